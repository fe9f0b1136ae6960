/*
 * Checks how template files become live objects: nested instances, overrides, references, clones,
 * error lines and the limits on what one spawn or scene load may make. Most tests write JSON, load
 * it through the asset store, spawn it or load a scene, and read the result back from Holder
 * components. The store keeps what it has loaded, so a test that rewrites a path unloads it first.
 * Some problems are reported once per world, so log counts depend on what ran earlier in the same
 * test. The helper functions between the tests generate files too large to write by hand.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/testing/Harness.h"

namespace engine {
namespace {

// Has one field of each kind a file can set: an object reference, a component reference, an asset
// and a plain number.
class Holder : public Script {
public:
    Ref<SceneObject> Target;
    Ref<Holder> Peer;
    AssetRef<TextAsset> Text;
    int Value = 0;
    // A snapshot taken in the wake hook. It shows what was already set at that moment, which the
    // fields themselves cannot tell afterwards.
    std::string seenAtWake;
    std::string said;

    template <class V>
    void fields(V& v) {
        v("Target", Target);
        v("Peer", Peer);
        v("Text", Text);
        v("Value", Value);
    }
    // Lists the operations that can be called by name. It is static because the list belongs to
    // the type and not to an instance.
    template <class M>
    static void methods(M& m) {
        m("Add", &Holder::Add);
        m("Say", &Holder::Say);
    }
    void Add(int n) { Value += n; }
    void Say(const std::string& s) { said += s; }

protected:
    // The peer's Value is read too, so the text is right only if the other component was filled
    // before this one woke. "9 peer=5" means an own Value of 9 and a peer that already held 5.
    void onWake() override {
        seenAtWake = std::to_string(Value) + (Target ? " target=" + Target->name() : "") +
                     (Peer ? " peer=" + std::to_string(Peer->Value) : "");
    }
};

// Lists only its own operation. Add and Say are found through the base type given when Louder is
// registered.
class Louder : public Holder {
public:
    template <class M>
    static void methods(M& m) {
        m("Shout", &Louder::Shout);
    }
    void Shout() { said += "!"; }
};

// Leaf's Holder points forward to object 3, which comes later in the file, and Tip's Holder points
// back to component 2. References therefore have to be resolved after all the objects exist.
constexpr const char* kLeaf = R"({"kind":"template","version":1,"objects":[
  {"id":1,"name":"Leaf","components":[{"id":2,"type":"Holder",
     "fields":{"Value":5,"Target":{"obj":3},"Text":{"asset":"Texts/Hello"}}}]},
  {"id":3,"name":"Tip","parent":1,"layer":9,"components":[{"id":4,"type":"Holder","fields":{"Peer":{"cmp":2}}}]}]})";

// An id such as "10:2" means component 2 inside the instance that is object 10 here. The instance
// renames Leaf to Inner, moves it, sets the Value of Tip's Holder to 9 and adds a second, disabled
// Holder with Value 11 to Inner.
constexpr const char* kOuter = R"({"kind":"template","version":1,"objects":[
  {"id":1,"name":"Outer","components":[{"id":2,"type":"Holder","fields":{"Peer":{"cmp":"10:2"},"Target":{"obj":"10:3"}}}]},
  {"id":10,"template":"Templates/Leaf","parent":1,"name":"Inner","transform":{"pos":[1,2,0]},
   "set":[{"cmp":"10:4","fields":{"Value":9}}],
   "add":[{"id":11,"type":"Holder","enabled":false,"fields":{"Value":11}}]}]})";

// Records, when its scene's fields are all set, what it and its peer hold.
class Finisher : public Holder, public LoadedFieldsReceiver {
public:
    std::string seenWhenLoaded;
    // Shared by all Finishers and holding raw pointers, so a test clears it before the load it
    // wants to watch and reads it only while those objects live.
    static inline std::vector<Finisher*> order;
    void onFieldsLoaded() override {
        // Recorded before anything can throw, so a Finisher that fails still appears in the order.
        order.push_back(this);
        seenWhenLoaded = std::to_string(Value) + (Peer ? " peer=" + std::to_string(Peer->Value) : "") +
                         (woken() ? " woken" : " asleep");
        // A negative Value lets a scene file choose which component fails.
        if (Value < 0) throw std::runtime_error("cannot finish");
    }
};

class TemplateTest : public testing::EngineTest {
protected:
    TemplateTest() {
        world().catalog().add<Holder>("Holder");
        // The second type names the base, which must match the C++ one. Named calls on a Louder
        // reach Holder's operations through it.
        world().catalog().add<Louder, Holder>("Louder");
        world().catalog().add<Finisher, Holder>("Finisher");
        writeResource("Texts/Hello.txt", "hello");
        writeResource("Templates/Leaf.tpl.json", kLeaf);
        writeResource("Templates/Outer.tpl.json", kOuter);
    }
    std::shared_ptr<ObjectTemplate> outer() { return world().assets().load<ObjectTemplate>("Templates/Outer"); }

    // A scene load at or past one of a scene's bounds: what it makes, or its one refusal line.
    struct BoundCase {
        const char* name;
        std::string scene;
        // Also the sign the helper goes by: 0 or more expects a scene, -1 expects none.
        int made;             // -1: refused
        const char* through;  // the template named when refused
    };
    // Loads each case's scene as `name` and checks the objects made, or the refusal naming
    // `limit` ("more than 256 objects with a physics body") and the template it came through.
    void expectBoundedLoads(const std::string& name, const std::vector<BoundCase>& cases, const std::string& limit) {
        for (const BoundCase& c : cases) {
            log().clear();
            writeResource("Scenes/" + name + ".scene.json", c.scene);
            // All rows write the same path. Without this the store could hand back the scene of
            // the row before.
            world().assets().unload("Scenes/" + name);
            world().scenes().setBuildList({"Scenes/" + name});
            // Counted before each load, so what the world already holds does not matter.
            const int objects = world().objectCount();
            Scene* scene = world().scenes().loadNow(0, SceneLoad::Add);
            ASSERT_EQ(scene != nullptr, c.made >= 0) << c.name;
            if (scene) {
                EXPECT_EQ(world().objectCount() - objects, c.made) << c.name;
                EXPECT_EQ(log().count(LogLevel::Error), 0) << c.name;
                // Takes the row's objects away again, so that large rows do not pile up in the
                // world.
                world().unloadScene(*scene);
                continue;
            }
            // A refusal is all or nothing: not even the objects within the limit may be left
            // behind.
            EXPECT_EQ(world().objectCount(), objects) << c.name;
            // The template part appears only where the limit is crossed inside an instance;
            // objects written straight into the scene give the shorter line.
            const std::string message =
                "Scenes/" + name + ".scene.json: the scene would make " + limit + ", the limit for one scene load" +
                (c.through ? std::string(", through template '") + c.through + "'" : std::string()) +
                "; nothing was made";
            // Counts entries of every level, so a warning beside the refusal would fail too.
            ASSERT_EQ(log().entries.size(), 1u) << c.name;
            EXPECT_EQ(log().entries[0].message, message) << c.name;
        }
    }

    // Checks one spawned copy of Outer; every internal reference points into this copy.
    void expectCopy(SceneObject& root) {
        ASSERT_EQ(root.name(), "Outer");
        Transform* innerT = root.transform().find("Inner");
        ASSERT_NE(innerT, nullptr);
        SceneObject& inner = innerT->sceneObject();
        SceneObject& tip = innerT->find("Tip")->sceneObject();
        auto* outerHolder = root.find<Holder>();
        // The first Holder on Inner comes from Leaf and the second is the one the instance added.
        // The checks below rely on that order.
        std::vector<Holder*> innerHolders;
        inner.findAll(innerHolders);
        ASSERT_EQ(innerHolders.size(), 2u);
        auto* tipHolder = tip.find<Holder>();
        // Outer's "10:2" and "10:3" must lead to the Holder and the Tip of this copy, not to those
        // of another spawn.
        EXPECT_EQ(outerHolder->Peer.get(), innerHolders[0]);
        EXPECT_EQ(outerHolder->Target.get(), &tip);
        EXPECT_EQ(innerHolders[0]->Target.get(), &tip);
        EXPECT_EQ(tipHolder->Peer.get(), innerHolders[0]);
        // Leaf.tpl.json gives Tip's Holder no Value, so 9 can only come from the instance's `set`
        // entry.
        EXPECT_EQ(tipHolder->Value, 9);
        EXPECT_EQ(innerHolders[1]->Value, 11);
        EXPECT_FALSE(innerHolders[1]->enabled());
        EXPECT_EQ(tip.layer(), 9);
        EXPECT_EQ(inner.transform().localPosition(), (Vec3{1, 2, 0}));
        // External references stay: the text asset is the store's one copy.
        EXPECT_EQ(innerHolders[0]->Text, world().assets().load<TextAsset>("Texts/Hello"));
        EXPECT_EQ(innerHolders[0]->Text->text, "hello");
        // Hooks ran after every field of the copy was set.
        EXPECT_EQ(outerHolder->seenAtWake, "0 target=Tip peer=5");
        EXPECT_EQ(tipHolder->seenAtWake, "9 peer=5");
    }
};

TEST_F(TemplateTest, SpawningATwoLevelTemplate) {
    auto tpl = outer();
    ASSERT_TRUE(tpl);
    SceneObject* first = world().spawn(*tpl);
    SceneObject* second = world().spawn(*tpl);
    ASSERT_TRUE(first && second);
    expectCopy(*first);
    expectCopy(*second);
    // Each copy is correct by itself above; this rules out that both point at one shared Inner.
    EXPECT_NE(first->find<Holder>()->Peer.get(), second->find<Holder>()->Peer.get());
    EXPECT_EQ(log().count(LogLevel::Error) + log().count(LogLevel::Warning), 0);
}

TEST_F(TemplateTest, SpawnPosesUnderAParent) {
    auto tpl = world().assets().load<ObjectTemplate>("Templates/Leaf");
    writeResource("Templates/Posed.tpl.json",
                  R"({"kind":"template","objects":[{"id":1,"name":"P","transform":{"pos":[1,0,0]}}]})");
    auto posed = world().assets().load<ObjectTemplate>("Templates/Posed");
    SceneObject& parent = world().create("Parent");
    // The parent is off the origin so that local and world positions differ.
    parent.transform().setPosition({10, 0, 0});
    // By default the template's position is local to the parent: 10 + 1 = 11.
    EXPECT_EQ(world().spawn(*posed, &parent.transform())->transform().position(), (Vec3{11, 0, 0}));
    // With the last argument true the template's position is kept in the world, so x stays 1
    // although the parent stands at 10.
    EXPECT_EQ(world().spawn(*posed, &parent.transform(), true)->transform().position(), (Vec3{1, 0, 0}));
    SceneObject* at = world().spawnAt(*tpl, {0, 1000, 0}, Quat::identity());
    EXPECT_EQ(at->transform().position(), (Vec3{0, 1000, 0}));
    // Tip has no offset of its own, so it lands exactly where the root was put.
    EXPECT_EQ(at->transform().find("Tip")->position(), (Vec3{0, 1000, 0}));
}

// An instance placed outside the sane ranges (positions within 10 000 either way, scales of 0 or of
// 0.001 to 1000 either way) keeps its template's value of the refused field, in one line naming the
// field; the other fields of the placement are taken, and a placement at a range's end is taken.
TEST_F(TemplateTest, AnInstancePlacedPastTheRangesKeepsItsTemplatesPlacement) {
    // These are the values a refused field falls back to. They differ from every value in the
    // rows, so the source of a result is clear.
    writeResource("Templates/Posed.tpl.json", R"({"kind":"template","objects":[{"id":1,"name":"P",
        "transform":{"pos":[1,2,3],"scale":[2,2,2]}}]})");
    struct Row {
        const char* name;
        const char* transform;
        Vec3 position;
        Vec3 scale;
        const char* line;  // nullptr: no line
    };
    // A refused vector is dropped whole: "pos" [0,10000.001,0] gives (1,2,3), not a mix of both.
    // Each refused field is paired with a good one, which must still be taken.
    const Row rows[] = {
        {"a position past the range",
         R"({"pos":[0,10000.001,0],"scale":[3,3,3]})",
         {1, 2, 3},
         {3, 3, 3},
         "(P): 'pos' holds 10000.001, outside [-10000, 10000]"},
        {"a position below the range",
         R"({"pos":[-10000.001,0,0],"scale":[3,3,3]})",
         {1, 2, 3},
         {3, 3, 3},
         "(P): 'pos' holds -10000.001"},
        {"a position at the range's ends",
         R"({"pos":[-10000,10000,0],"scale":[3,3,3]})",
         {-10000, 10000, 0},
         {3, 3, 3},
         nullptr},
        {"a scale past the range",
         R"({"pos":[4,5,6],"scale":[1,1000.001,1]})",
         {4, 5, 6},
         {2, 2, 2},
         "(P): 'scale' holds 1000.001"},
        {"a scale below the range",
         R"({"pos":[4,5,6],"scale":[0.0009,1,1]})",
         {4, 5, 6},
         {2, 2, 2},
         "(P): 'scale' holds 0.0009"},
        {"scales at the range's ends and 0",
         R"({"pos":[4,5,6],"scale":[-1000,0.001,0]})",
         {4, 5, 6},
         {-1000, 0.001f, 0},
         nullptr},
    };
    int n = 0;
    for (const Row& r : rows) {
        // Each row has a path of its own, so neither a stored template nor an earlier report of
        // the same problem can affect it.
        const std::string path = "Templates/Placed" + std::to_string(n++);
        writeResource(path + ".tpl.json", std::string(R"({"kind":"template","objects":[{"id":1,"name":"Root"},
            {"id":2,"template":"Templates/Posed","parent":1,"transform":)") +
                                              r.transform + "}]}");
        // Cleared before the load and not before the spawn, so the line is counted whichever of
        // the two writes it.
        log().clear();
        auto tpl = world().assets().load<ObjectTemplate>(path);
        ASSERT_TRUE(tpl) << r.name;
        SceneObject* root = world().spawn(*tpl);
        ASSERT_NE(root, nullptr) << r.name;
        // The instance gives no name, so the object is found under its template's name.
        Transform* placed = root->transform().find("P");
        ASSERT_NE(placed, nullptr) << r.name;
        EXPECT_EQ(placed->localPosition(), r.position) << r.name;
        EXPECT_EQ(placed->localScale(), r.scale) << r.name;
        EXPECT_EQ(log().entries.size(), r.line ? 1u : 0u) << r.name;
        if (r.line) {
            EXPECT_TRUE(log().contains(r.line)) << r.name;
        }
    }
}

TEST_F(TemplateTest, CloneOfALiveObjectEqualsASpawnOfItsFile) {
    SceneObject* original = world().spawn(*outer());
    SceneObject& outside = world().create("Outside");
    // The file gives this reference a target. Clearing it shows that the clone copies the live
    // state and does not read the template again.
    original->find<Holder>()->Peer.reset();
    // Points out of the tree being cloned, while Tip's Peer still points into it. The two must be
    // treated differently.
    original->transform().find("Inner")->find("Tip")->sceneObject().find<Holder>()->Target = Ref<SceneObject>(&outside);
    original->transform().setPosition({3, 4, 5});
    SceneObject* copy = world().clone(*original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->transform().position(), (Vec3{3, 4, 5}));
    SceneObject& tip = copy->transform().find("Inner")->find("Tip")->sceneObject();
    EXPECT_EQ(tip.find<Holder>()->Target.get(), &outside);               // reference out of the tree stays
    EXPECT_EQ(tip.find<Holder>()->Peer->sceneObject().name(), "Inner");  // reference into the tree is remapped
    EXPECT_NE(&tip.find<Holder>()->Peer->sceneObject(), &original->transform().find("Inner")->sceneObject());
    // The instance's override of 9 is part of the live state and is copied with it.
    EXPECT_EQ(tip.find<Holder>()->Value, 9);
    // The original's Target was its own Tip, so the copy's must be the copy's Tip.
    EXPECT_EQ(copy->find<Holder>()->Target.get(), &tip);
    EXPECT_FALSE(copy->find<Holder>()->Peer);
}

TEST_F(TemplateTest, MalformedTemplateFilesGiveAClearErrorAndTheProgramGoesOn) {
    struct Case {
        const char* text;
        // A part of the expected line; the file's name is checked separately.
        const char* message;
    };
    // The rows that name template "T" need no such file, because the bad `remove` entry is refused
    // while this file itself is read.
    const Case cases[] = {
        {"{\"kind\":\"template\",", "not valid JSON"},
        {"[]", "must hold a JSON object"},
        {R"({"kind":"scene","objects":[]})", "kind \"template\""},
        {R"({"kind":"template","objects":[]})", "exactly one root"},
        {R"({"kind":"template","objects":[{"id":1},{"id":2}]})", "exactly one root"},
        {R"({"kind":"template","objects":[{"id":1},{"id":2,"parent":7}]})", "parent 7"},
        {R"({"kind":"template","objects":[{"id":1},{"id":1,"parent":1}]})", "used twice"},
        {R"({"kind":"template","objects":[{"id":1,"components":[{"id":2}]}]})", "needs a 'type'"},
        {R"({"kind":"template","objects":[{"id":1,"layer":32}]})", "'layer'"},
        {R"({"kind":"template","objects":[{"id":1,"transform":{"pos":[1,2]}}]})", "'pos'"},
        {R"({"kind":"template","objects":[{"id":true}]})", "an id must be"},
        {R"({"kind":"template","objects":[{"id":1,"set":[]}]})", "'set' needs a 'template'"},
        {R"({"kind":"template","objects":[{"id":1,"remove":[]}]})", "'remove' needs a 'template'"},
        {R"({"kind":"template","objects":[{"id":1,"template":"T","remove":[{"id":2}]}]})",
         "'remove' entry needs 'cmp'"},
        {R"({"kind":"template","objects":[{"id":1,"template":"T","remove":{"cmp":2}}]})", "'remove' must be an array"},
    };
    for (const Case& c : cases) {
        log().clear();
        writeResource("Templates/Bad.tpl.json", c.text);
        // Makes the store read the new text, as every row reuses the path.
        world().assets().unload("Templates/Bad");
        EXPECT_EQ(world().assets().load<ObjectTemplate>("Templates/Bad"), nullptr) << c.text;
        // One mistake gives exactly one error, with no follow-up lines.
        ASSERT_EQ(log().count(LogLevel::Error), 1) << c.text;
        EXPECT_TRUE(log().contains("Templates/Bad.tpl.json")) << log().entries[0].message;
        EXPECT_TRUE(log().contains(c.message)) << log().entries[0].message;
    }
    step();  // the engine goes on
}

TEST_F(TemplateTest, AnInstanceCanLeaveOutComponentsOfItsTemplate) {
    // Tip's holder goes; the instance adds a Louder in its place on the instance root.
    writeResource("Templates/Trimmed.tpl.json", R"({"kind":"template","objects":[{"id":1,"name":"Trimmed"},
      {"id":10,"template":"Templates/Leaf","parent":1,"remove":[{"cmp":"10:4"}],"add":[{"id":11,"type":"Louder"}]}]})");
    SceneObject* trimmed = world().spawn(*world().assets().load<ObjectTemplate>("Templates/Trimmed"));
    ASSERT_NE(trimmed, nullptr);
    // The instance keeps the name Leaf because it gives none itself.
    SceneObject& leaf = trimmed->transform().find("Leaf")->sceneObject();
    SceneObject& tip = leaf.transform().find("Tip")->sceneObject();
    EXPECT_EQ(tip.find<Holder>(), nullptr);
    EXPECT_EQ(tip.componentCount(), 1);  // the transform
    EXPECT_EQ(tip.layer(), 9);
    ASSERT_NE(leaf.find<Louder>(), nullptr);
    // A Louder is a Holder too, yet the search returns Leaf's own Holder with Value 5: it stands
    // ahead of the added component.
    EXPECT_EQ(leaf.find<Holder>()->Value, 5);
    EXPECT_EQ(leaf.find<Holder>()->seenAtWake, "5 target=Tip");
    EXPECT_EQ(log().count(LogLevel::Error) + log().count(LogLevel::Warning), 0);

    // What names a removed or unknown component is reported; the rest of the instance is made.
    writeResource("Templates/Gutted.tpl.json", R"({"kind":"template","objects":[{"id":1,"name":"Gutted"},
      {"id":10,"template":"Templates/Leaf","parent":1,"remove":[{"cmp":"10:2"},{"cmp":"10:99"}],
       "set":[{"cmp":"10:2","fields":{"Value":1}}]}]})");
    // The instance removes component 10:2 and also tries to set it. Removal counts first, so the
    // `set` entry finds nothing and is reported, as is the removal of 10:99, which never existed.
    SceneObject* gutted = world().spawn(*world().assets().load<ObjectTemplate>("Templates/Gutted"));
    ASSERT_NE(gutted, nullptr);
    SceneObject& bare = gutted->transform().find("Leaf")->sceneObject();
    EXPECT_EQ(bare.find<Holder>(), nullptr);
    Holder* tipHolder = bare.transform().find("Tip")->sceneObject().find<Holder>();
    ASSERT_NE(tipHolder, nullptr);
    EXPECT_FALSE(tipHolder->Peer);  // it pointed at the removed holder
    EXPECT_TRUE(log().contains("'remove' names component 10:99, which the template does not have"));
    EXPECT_TRUE(log().contains("'set' names component 10:2, which the template does not have"));
    // The reference inside Leaf was valid until this instance took its target away, so the line
    // names the field that lost it.
    EXPECT_TRUE(log().contains("Tip/Holder: field 'Peer'"));
}

TEST_F(TemplateTest, BrokenContentInsideAValidFileIsLoggedAndSkipped) {
    writeResource("Templates/Odd.tpl.json", R"({"kind":"template","objects":[
      {"id":1,"name":"Odd","components":[{"id":2,"type":"Nope"},{"id":3,"type":"Holder",
        "fields":{"Target":{"obj":99},"Peer":{"obj":1},"Value":"many","Text":{"asset":"../../etc/passwd"}}}]}]})");
    // The file's structure is sound, so it loads. The bad parts are skipped one by one when it is
    // spawned.
    auto tpl = world().assets().load<ObjectTemplate>("Templates/Odd");
    ASSERT_TRUE(tpl);
    SceneObject* o = world().spawn(*tpl);
    ASSERT_NE(o, nullptr);
    Holder* h = o->find<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->Target);
    EXPECT_EQ(h->Peer.get(), h);  // an object where a component is wanted: its first one of that type
    EXPECT_FALSE(h->Text);
    // Text where a number is wanted leaves the field at its default.
    EXPECT_EQ(h->Value, 0);
    EXPECT_EQ(o->transform().childCount(), 0);
    EXPECT_TRUE(log().contains("unknown component type 'Nope'"));
    EXPECT_TRUE(log().contains("Templates/Odd.tpl.json: Odd/Holder: field 'Target'"));
    // The asset path climbs out of the resource folders and is refused as a path, leaving Text
    // empty.
    EXPECT_TRUE(log().contains("not allowed"));
}

// A template or scene file: a root (templates only), `plain` empty children and `copies` instances
// of each template named, all under the root.
std::string expansionFile(bool isTemplate, int plain, std::vector<std::pair<std::string, int>> instances = {}) {
    // A template needs exactly one root, which takes id 0; the children then start at 1. A scene
    // has no root, so its objects have no parent and the list starts empty.
    std::string objects = isTemplate ? R"({"id":0,"name":"Root"})" : "";
    const std::string parent = isTemplate ? R"(,"parent":0)" : "";
    int id = 1;
    // Adds one object with the next id. The comma is left out only for the first object of a
    // scene, since a template's list already holds the root.
    auto add = [&](const std::string& body) {
        objects += (objects.empty() ? "{\"id\":" : ",{\"id\":") + std::to_string(id++) + parent + body + "}";
    };
    // The plain children take the first ids, so the first instance has the id `plain` + 1. With
    // one plain child it is object 2, the number the error texts below rely on.
    for (int i = 0; i < plain; ++i) add("");
    for (const auto& [path, copies] : instances)
        for (int i = 0; i < copies; ++i) add(R"(,"template":")" + path + "\"");
    return std::string(R"({"kind":")") + (isTemplate ? "template" : "scene") + R"(","objects":[)" + objects + "]}";
}

TEST_F(TemplateTest, ExpansionIsCountedFirstAndRefusedWholePastTheLimit) {
    // The sizes and messages below are worked out for these two limits; if a limit changes, this
    // stops the test before the rows mislead.
    ASSERT_EQ(World::kMaxSpawnObjects, 100000u);
    ASSERT_EQ(World::kMaxSceneObjects, 1000000u);
    // Eight children that each instance the template itself: 8^8 objects within the depth limit.
    writeResource("Templates/Fan.tpl.json", expansionFile(true, 0, {{"Templates/Fan", 8}}));
    // Eight distinct templates, six instances of the next one each: about 6^8 objects.
    for (int i = 0; i < 8; ++i)
        writeResource(
            "Templates/Chain" + std::to_string(i) + ".tpl.json",
            i < 7 ? expansionFile(true, 0, {{"Templates/Chain" + std::to_string(i + 1), 6}}) : expansionFile(true, 6));
    // Ten objects; then 1 + 9 999 x 10 + 9 = exactly the spawn limit, and one more.
    writeResource("Templates/Ten.tpl.json", expansionFile(true, 9));
    // The root and 9 plain children make 10, and 9 999 instances of ten objects make 99 990,
    // together exactly 100 000.
    writeResource("Templates/Limit.tpl.json", expansionFile(true, 9, {{"Templates/Ten", 9999}}));
    writeResource("Templates/PastLimit.tpl.json", expansionFile(true, 10, {{"Templates/Ten", 9999}}));
    // Ten instances of 100 000 objects just fill a scene's limit of 1 000 000; the eleventh passes
    // it.
    writeResource("Scenes/Eleven.scene.json", expansionFile(false, 0, {{"Templates/Limit", 11}}));
    // The chain is eight templates deep, which the depth limit allows, so the object count is what
    // refuses it.
    writeResource("Scenes/Chain.scene.json", expansionFile(false, 1, {{"Templates/Chain0", 1}}));
    // 5 plain objects and 3 instances of ten make 35.
    writeResource("Scenes/Ten.scene.json", expansionFile(false, 5, {{"Templates/Ten", 3}}));
    writeResource("Templates/Broken.tpl.json", "{");
    writeResource("Scenes/Broken.scene.json", expansionFile(false, 1, {{"Templates/Broken", 2}}));
    world().scenes().setBuildList({"Scenes/Eleven", "Scenes/Chain", "Scenes/Ten", "Scenes/Broken"});
    struct Case {
        const char* name;
        const char* spawn;    // a template to spawn, or else
        int sceneIndex;       // a scene to load
        int made;             // -1: refused
        const char* message;  // logged once when refused
    };
    // Each refused row expects the first limit that is met. Fan is stopped by its depth, because
    // its first instance leads back to itself, while the chain of distinct templates is stopped by
    // its count.
    const Case cases[] = {
        // Refused where the first chain of instances reaches the depth limit, before the count passes 100 000.
        {"a template of itself", "Templates/Fan", -1, -1,
         "Templates/Fan.tpl.json: template 'Templates/Fan' cannot be made: object 1 of Templates/Fan.tpl.json names "
         "template 'Templates/Fan', nested deeper than 8 levels; nothing was made"},
        {"eight templates six wide", "Templates/Chain0", -1, -1,
         "Templates/Chain0.tpl.json: template 'Templates/Chain0' would make more than 100000 objects"},
        {"exactly the spawn limit", "Templates/Limit", -1, 100000, nullptr},
        {"one past the spawn limit", "Templates/PastLimit", -1, -1,
         "Templates/PastLimit.tpl.json: template 'Templates/PastLimit' would make more than 100000 objects, the limit "
         "for one spawn, through template 'Templates/Ten'; nothing was made"},
        {"a scene past its limit", nullptr, 0, -1,
         "Scenes/Eleven.scene.json: the scene would make more than 1000000 objects, the limit for one scene load, "
         "through template 'Templates/Limit'; nothing was made"},
        {"a scene of eight templates", nullptr, 1, -1,
         "Scenes/Chain.scene.json: the scene would make more than 1000000 objects, the limit for one scene load, "
         "through template 'Templates/Chain0'"},
        {"a scene within its limit", nullptr, 2, 35, nullptr},
        {"a scene of broken templates", nullptr, 3, -1,
         "Scenes/Broken.scene.json: the scene cannot be made: object 2 of Scenes/Broken.scene.json names template "
         "'Templates/Broken', which cannot be loaded: Templates/Broken.tpl.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        log().clear();
        const int before = world().objectCount();
        // Compared after a refusal, to show that a refused load leaves no empty scene behind.
        const int scenes = world().sceneCount();
        // A row fills either `root` or `scene`; the other stays null.
        SceneObject* root = c.spawn ? world().spawn(*world().assets().load<ObjectTemplate>(c.spawn)) : nullptr;
        Scene* scene = c.spawn ? nullptr : world().scenes().loadNow(c.sceneIndex, SceneLoad::Add);
        EXPECT_EQ(root != nullptr || scene != nullptr, c.made >= 0) << c.name;
        EXPECT_EQ(world().objectCount() - before, std::max(c.made, 0)) << c.name;
        // Removes up to 100 000 objects at once, so later rows do not run beside them.
        if (root) world().destroyNow(*root);
        if (c.made >= 0) {
            EXPECT_EQ(log().count(LogLevel::Error), 0) << c.name;
            continue;
        }
        EXPECT_EQ(world().sceneCount(), scenes) << c.name;
        EXPECT_EQ(log().count(LogLevel::Error), 1) << c.name;
        // The error's count is checked twice: one error in all, and that one holding the expected
        // text.
        EXPECT_EQ(log().count(LogLevel::Error, c.message), 1) << c.name << ": " << log().entries.at(0).message;
    }
}

TEST_F(TemplateTest, ASceneLoadFinishesItsComponentsOnceEveryFieldIsSet) {
    // The first finisher's peer is set later in the file, and inside a template instance.
    writeResource("Templates/Finished.tpl.json", R"({"kind":"template","objects":[
      {"id":1,"name":"Inside","components":[{"id":2,"type":"Finisher","fields":{"Value":3}}]}]})");
    // In file order the Finishers are A's, the second component of B and the one in the instance.
    // A's peer is component 4, written later in the file, so A sees 7 only if the call waits for
    // all fields.
    writeResource("Scenes/Finish.scene.json", R"({"kind":"scene","objects":[
      {"id":1,"name":"A","components":[{"id":2,"type":"Finisher","fields":{"Value":1,"Peer":{"cmp":4}}}]},
      {"id":3,"name":"B","components":[{"id":4,"type":"Holder","fields":{"Value":7}},
                                       {"id":5,"type":"Finisher","fields":{"Value":-1}}]},
      {"id":6,"template":"Templates/Finished","set":[{"cmp":"6:2","fields":{"Value":4}}]}]})");
    world().scenes().setBuildList({"Scenes/Finish"});
    Finisher::order.clear();
    Scene* scene = world().scenes().loadNow(0, SceneLoad::Add);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(Finisher::order.size(), 3u);
    // "asleep" shows that the call comes after the fields are set but before any waking.
    EXPECT_EQ(Finisher::order[0]->seenWhenLoaded, "1 peer=7 asleep");
    // This one throws right after recording; the third entry shows that the calls went on.
    EXPECT_EQ(Finisher::order[1]->seenWhenLoaded, "-1 asleep");
    EXPECT_EQ(Finisher::order[2]->seenWhenLoaded, "4 asleep");  // the instance's override is set
    // One that throws is logged with its object; the others and the load go on.
    EXPECT_EQ(log().count(LogLevel::Exception, "cannot finish"), 1);
    // Awake once the load has returned, although the Finisher before it threw.
    EXPECT_TRUE(Finisher::order[2]->woken());
    // Spawning a template is no scene load.
    Finisher::order.clear();
    world().spawn(*world().assets().load<ObjectTemplate>("Templates/Finished"));
    EXPECT_TRUE(Finisher::order.empty());
}

// Files served from memory, counting how often each path is looked at.
class CountingFiles final : public AssetFiles {
public:
    MemoryAssetFiles files;
    // Mutable because the interface's probe is const.
    mutable std::map<std::string, int> looks;
    // Only probes are counted; reading a file does not add to its count.
    Entry probe(const std::string& path) const override {
        ++looks[path];
        return files.probe(path);
    }
    bool read(const std::string& path, std::string& out, std::string& why) const override {
        return files.read(path, out, why);
    }
    void list(const std::string& folder, std::vector<std::string>& out) const override { files.list(folder, out); }
};

// Looked at once per build, and reported once in the world: a template spawned at every shot
// repeats no line.
TEST_F(TemplateTest, WhatCannotBeHadIsLookedAtOncePerBuildAndReportedOnceHoweverOftenItIsNamed) {
    auto counting = std::make_shared<CountingFiles>();
    std::string objects = R"({"id":0,"name":"Root"})";
    // Fifty children name the same absent text, so a look per reference would show as 50 and not
    // 1.
    for (int i = 1; i <= 50; ++i)
        objects += ",{\"id\":" + std::to_string(i) +
                   R"(,"parent":0,"components":[{"type":"Holder","fields":{"Text":{"asset":"Texts/Gone"}}}]})";
    counting->files.files = {{"Templates/Many.tpl.json", R"({"kind":"template","objects":[)" + objects + "]}"}};
    // Replaces the fixture's files; from here the store sees only what the counting files hold.
    world().assets().setFiles(counting);
    auto many = world().assets().load<ObjectTemplate>("Templates/Many");
    ASSERT_TRUE(many);
    for (int spawn = 1; spawn <= 2; ++spawn) {
        ASSERT_NE(world().spawn(*many), nullptr);
        // The count equals the spawn's number: each spawn looks once for all fifty references, and
        // the second spawn looks again.
        EXPECT_EQ(counting->looks["Texts/Gone.txt"], spawn);
        // Still 1 after the second spawn, although that spawn looked for the file anew.
        EXPECT_EQ(log().count(LogLevel::Warning, "Texts/Gone is missing"), 1);
    }
}

// Templates in a tree that fans out: each of `name`0..3 holds `wide` instances of the next one, the
// last `wide` instances of `leaf`.
void fanOut(MemoryAssetFiles& files, const std::string& name, int wide, const std::string& leaf) {
    // With `wide` at 6, a spawn of `name`0 would hold 6 x 6 x 6 = 216 copies of `name`3, each
    // naming `leaf` six times. A check made per instance would repeat its work that often.
    for (int i = 0; i < 4; ++i)
        files.files["Templates/" + name + std::to_string(i) + ".tpl.json"] =
            expansionFile(true, 0, {{i < 3 ? "Templates/" + name + std::to_string(i + 1) : leaf, wide}});
}

TEST_F(TemplateTest, ATemplateThatCannotBeInstancedRefusesTheLoadAndIsReportedOnce) {
    auto counting = std::make_shared<CountingFiles>();
    MemoryAssetFiles& files = counting->files;
    // 6^4 instances of the last template, each naming the missing or broken one six times.
    fanOut(files, "Fan", 6, "Templates/Missing");
    // Ends in a file that exists but cannot be parsed, where the other tree ends in one that is
    // absent.
    fanOut(files, "Cracked", 6, "Templates/Broken");
    files.files["Templates/Broken.tpl.json"] = "{";
    files.files["Templates/Loop.tpl.json"] = expansionFile(true, 0, {{"Templates/Loop", 2}});
    files.files["Templates/Good.tpl.json"] = expansionFile(true, 2);
    files.files["Scenes/Fan.scene.json"] = expansionFile(false, 3, {{"Templates/Fan0", 6}});
    // The plain object is 1, the instance of Good is 2 and the first missing one is 3, the number
    // the message gives.
    files.files["Scenes/Missing.scene.json"] =
        expansionFile(false, 1, {{"Templates/Good", 1}, {"Templates/Missing", 9}});
    world().assets().setFiles(counting);
    world().scenes().setBuildList({"Scenes/Fan", "Scenes/Missing"});
    const std::string missing = "which cannot be loaded: Templates/Missing.tpl.json is missing; nothing was made";
    struct Case {
        const char* name;
        const char* spawn;  // a template to spawn, or else
        int sceneIndex;     // a scene to load
        std::string message;
        // Null where no file is at fault, as in the template that names itself.
        const char* looked;  // the file that cannot be had, looked at once
    };
    const Case cases[] = {
        {"a scene fanning out to a missing template", nullptr, 0,
         "Scenes/Fan.scene.json: the scene cannot be made: object 1 of Templates/Fan3.tpl.json names template "
         "'Templates/Missing', " +
             missing,
         "Templates/Missing.tpl.json"},
        {"a spawn fanning out to a missing template", "Templates/Fan0", -1,
         "Templates/Fan0.tpl.json: template 'Templates/Fan0' cannot be made: object 1 of Templates/Fan3.tpl.json "
         "names template 'Templates/Missing', " +
             missing,
         "Templates/Missing.tpl.json"},
        {"a spawn fanning out to a broken template", "Templates/Cracked0", -1,
         "Templates/Cracked0.tpl.json: template 'Templates/Cracked0' cannot be made: object 1 of "
         "Templates/Cracked3.tpl.json names template 'Templates/Broken', which cannot be loaded: "
         "Templates/Broken.tpl.json: not valid JSON",
         "Templates/Broken.tpl.json"},
        {"a scene naming a missing template beside a good one", nullptr, 1,
         "Scenes/Missing.scene.json: the scene cannot be made: object 3 of Scenes/Missing.scene.json names template "
         "'Templates/Missing', " +
             missing,
         "Templates/Missing.tpl.json"},
        {"a template of itself", "Templates/Loop", -1,
         "Templates/Loop.tpl.json: template 'Templates/Loop' cannot be made: object 1 of Templates/Loop.tpl.json "
         "names template 'Templates/Loop', nested deeper than 8 levels; nothing was made",
         nullptr},
    };
    for (const Case& c : cases) {
        log().clear();
        // Each row counts its own looks, even where an earlier row met the same absent file.
        counting->looks.clear();
        const int objects = world().objectCount();
        const int scenes = world().sceneCount();
        if (c.spawn) {
            EXPECT_EQ(world().spawn(*world().assets().load<ObjectTemplate>(c.spawn)), nullptr) << c.name;
        } else {
            EXPECT_EQ(world().scenes().loadNow(c.sceneIndex, SceneLoad::Add), nullptr) << c.name;
        }
        EXPECT_EQ(world().objectCount(), objects) << c.name;
        EXPECT_EQ(world().sceneCount(), scenes) << c.name;
        // One line per refusal, however many instances name the bad template. The same missing
        // file is reported again in a later row because the line is about another scene or
        // template.
        ASSERT_EQ(log().entries.size(), 1u) << c.name << ": " << log().entries.size() << " lines";
        const std::string& logged = log().entries[0].message;
        // True only if the message begins with the expected text. The end is checked by itself,
        // because after "not valid JSON" the parser's details may stand between the two.
        EXPECT_EQ(logged.rfind(c.message, 0), 0u) << c.name << ": " << logged;
        EXPECT_TRUE(logged.ends_with("; nothing was made")) << c.name << ": " << logged;
        if (c.looked) {
            EXPECT_EQ(counting->looks[c.looked], 1) << c.name;
        }
    }
    // The refusal of a scene that also named Good has not spoilt Good itself.
    EXPECT_NE(world().spawn(*world().assets().load<ObjectTemplate>("Templates/Good")), nullptr);
}

// Reported at the first load, not once per instance nor once per load: a scene loaded again at
// each death repeats no line.
TEST_F(TemplateTest, ProblemsInsideATemplateAreReportedOnceNotOncePerInstanceOrLoad) {
    // One template with four separate problems: an unknown type, a number given as text, a missing
    // asset and a `set` entry for a component Leaf does not have.
    writeResource("Templates/Flawed.tpl.json", R"({"kind":"template","objects":[{"id":1,"name":"Flawed",
      "components":[{"type":"Nope"},{"type":"Holder","fields":{"Value":"many","Text":{"asset":"Texts/Gone"}}}]},
      {"id":2,"parent":1,"template":"Templates/Leaf","set":[{"cmp":"2:9","fields":{}}]}]})");
    // Two more objects are put in right behind the opening bracket of the list, each ending in a
    // comma so that the generated ones can follow. Their ids are strings and cannot clash with the
    // numbers 1 to 40.
    writeResource("Scenes/Flawed.scene.json", expansionFile(false, 0, {{"Templates/Flawed", 40}})
                                                  .insert(std::string(R"({"kind":"scene","objects":[)").size(),
                                                          R"({"id":"a","name":"A","components":[{"type":"Zip"}]},)"
                                                          R"({"id":"b","name":"B","components":[{"type":"Zip"}]},)"));
    world().scenes().setBuildList({"Scenes/Flawed"});
    struct Line {
        LogLevel level;
        const char* text;
        int times;
    };
    const Line lines[] = {
        {LogLevel::Error, "Templates/Flawed.tpl.json: object 'Flawed': unknown component type 'Nope'", 1},
        {LogLevel::Error, "Templates/Flawed.tpl.json: object 2: 'set' names component 2:9", 1},
        {LogLevel::Warning, "Templates/Flawed.tpl.json: Flawed/Holder: field 'Value'", 1},
        {LogLevel::Warning, "Texts/Gone is missing", 1},
        // Distinct objects of the scene are reported each.
        {LogLevel::Error, "Scenes/Flawed.scene.json: object 'A': unknown component type 'Zip'", 1},
        {LogLevel::Error, "Scenes/Flawed.scene.json: object 'B': unknown component type 'Zip'", 1},
    };
    // The log is not cleared between the two loads, so unchanged counts in the second round prove
    // that nothing was repeated.
    for (int load = 1; load <= 2; ++load) {
        const int objects = world().objectCount();
        ASSERT_NE(world().scenes().loadNow(0, SceneLoad::Add), nullptr);
        // Each instance makes three objects, its root and the two of Leaf, so a load makes 2 + 40
        // x 3 = 122. Both A and B are made without their unknown component.
        EXPECT_EQ(world().objectCount() - objects, 2 + 40 * 3);
        for (const Line& l : lines) EXPECT_EQ(log().count(l.level, l.text), l.times) << l.text;
        // The six lines listed are the only errors and warnings.
        EXPECT_EQ(log().count(LogLevel::Error) + log().count(LogLevel::Warning), 6);
    }
}

// A scene of `copies` objects, each the given members after its id.
std::string sceneOf(int copies, const std::string& members) {
    // The members are given without a comma in front or a closing brace; both are added here. The
    // ids run from 1.
    std::string objects;
    for (int i = 1; i <= copies; ++i)
        objects += (i == 1 ? "{\"id\":" : ",{\"id\":") + std::to_string(i) + "," + members + "}";
    return R"({"kind":"scene","objects":[)" + objects + "]}";
}

TEST_F(TemplateTest, PhysicsBodiesOfOneSceneLoadAreCountedFirstAndBounded) {
    ASSERT_EQ(World::kMaxSceneBodies, 256u);
    // Body and shape sit on one object and count once, so 256 balls fit although they have 512
    // such components.
    const std::string ball = R"("components":[{"type":"Body2D"},{"type":"CircleShape2D"}])";
    // A body with a shape on a child: two objects with a body, at most.
    writeResource("Templates/Cart.tpl.json", R"({"kind":"template","objects":[
      {"id":1,"components":[{"type":"Body2D"}]},{"id":2,"parent":1,"components":[{"type":"BoxShape2D"}]}]})");
    // Has no body of its own, so any body counted for its instances comes from their `add`
    // entries.
    writeResource("Templates/Plain.tpl.json", R"({"kind":"template","objects":[{"id":1}]})");
    // A cart counts as two, so 128 of them make exactly 256 and 129 make 258. A shape without a
    // body on its object counts as well, which is why 257 edges are refused, while a thousand
    // Holders are not counted at all.
    expectBoundedLoads(
        "Bodies",
        {
            {"exactly the most bodies", sceneOf(256, ball), 256, nullptr},
            {"one body more", sceneOf(257, ball), -1, nullptr},
            {"shapes alone", sceneOf(257, R"("components":[{"type":"EdgeShape2D"}])"), -1, nullptr},
            {"the most through a template", sceneOf(128, R"("template":"Templates/Cart")"), 256, nullptr},
            {"one past it through a template", sceneOf(129, R"("template":"Templates/Cart")"), -1, "Templates/Cart"},
            {"bodies added to instances", sceneOf(257, R"("template":"Templates/Plain","add":[{"type":"Body2D"}])"), -1,
             "Templates/Plain"},
            {"objects without a body are not counted", sceneOf(1000, R"("components":[{"type":"Holder"}])"), 1000,
             nullptr},
        },
        "more than 256 objects with a physics body");
}

// A component that makes its object an enemy, as the game's enemy views do.
class Foe : public Script {};

TEST_F(TemplateTest, EnemiesOfOneSceneLoadAreCountedFirstAndBounded) {
    ASSERT_EQ(World::kMaxSceneEnemies, 1000u);
    // The catalog entry carries the mark, so enemies can be counted from the type names in a file
    // before any object exists.
    world().catalog().add<Foe>("Foe").countAsEnemy();
    const std::string foe = R"("components":[{"type":"Foe"}])";
    // A pair of foes: one on the root, one on a child.
    writeResource("Templates/Pair.tpl.json", R"({"kind":"template","objects":[
      {"id":1,"components":[{"type":"Foe"}]},{"id":2,"parent":1,"components":[{"type":"Foe"}]}]})");
    writeResource("Templates/Plain.tpl.json", R"({"kind":"template","objects":[{"id":1}]})");
    // Objects are counted, not components: 1000 objects with two Foes each still pass. A pair is
    // two objects, so 500 pairs reach 1000 and 501 pairs would be 1002.
    expectBoundedLoads(
        "Foes",
        {
            {"exactly the most enemies", sceneOf(1000, foe), 1000, nullptr},
            {"one enemy more", sceneOf(1001, foe), -1, nullptr},
            {"two on one object count once", sceneOf(1000, R"("components":[{"type":"Foe"},{"type":"Foe"}])"), 1000,
             nullptr},
            {"the most through a template", sceneOf(500, R"("template":"Templates/Pair")"), 1000, nullptr},
            {"one past it through a template", sceneOf(501, R"("template":"Templates/Pair")"), -1, "Templates/Pair"},
            {"enemies added to instances", sceneOf(1001, R"("template":"Templates/Plain","add":[{"type":"Foe"}])"), -1,
             "Templates/Plain"},
            {"other objects are not counted", sceneOf(1001, R"("components":[{"type":"Holder"}])"), 1001, nullptr},
        },
        "more than 1000 enemies and bosses");
}

// A file of one chain of objects, each the parent of the next; the last one's members follow its id.
std::string chainOf(bool isTemplate, int levels, const std::string& last = "") {
    std::string objects;
    // Object i hangs under object i - 1, and the first has no parent. The number of objects is
    // thus also the depth of the chain.
    for (int i = 1; i <= levels; ++i) {
        objects += (i == 1 ? "{\"id\":" : ",{\"id\":") + std::to_string(i);
        if (i > 1) objects += ",\"parent\":" + std::to_string(i - 1);
        // Only the foot of the chain gets the extra members, so an instance named there continues
        // the chain downwards.
        objects += (i == levels ? last : std::string()) + "}";
    }
    return std::string(R"({"kind":")") + (isTemplate ? "template" : "scene") + R"(","objects":[)" + objects + "]}";
}

TEST_F(TemplateTest, ParentChainsOfScenesAndSpawnsAreBounded) {
    ASSERT_EQ(World::kMaxTreeLevels, 1000u);
    // Ten levels, one of them reached through a nested template of two.
    writeResource("Templates/Two.tpl.json", chainOf(true, 2));
    // The ninth object is the instance and at the same time the root of Two, so Two adds just one
    // level: 8 + 2 = 10.
    writeResource("Templates/Ten.tpl.json", chainOf(true, 9, R"(,"template":"Templates/Two")"));
    writeResource("Templates/Long.tpl.json", chainOf(true, 1000));
    writeResource("Templates/TooLong.tpl.json", chainOf(true, 1001));
    struct Case {
        const char* name;
        std::string scene;    // a scene to load, or else
        const char* spawn;    // a template to spawn
        // The existing chain counts towards the limit: 990 links and the ten levels of Ten make
        // 1000, while 991 links make 1001.
        int under;            // under the last of a chain of that many levels made first
        int made;             // -1: refused
        const char* message;  // its text after the file's name
    };
    const char* const kSceneDeep =
        "the scene would hang objects more than 1000 levels deep (a parent chain), the limit for one scene load";
    // The instance itself takes the chain's last place, so a scene chain of 991 ending in Ten is
    // 990 + 10 = 1000 levels deep, and one of 992 is 1001. The scene's line names the template its
    // own file uses, Ten; the spawn's line names the nested Two.
    const Case cases[] = {
        {"a chain of the most levels", chainOf(false, 1000), nullptr, 0, 1000, nullptr},
        {"one level more", chainOf(false, 1001), nullptr, 0, -1, kSceneDeep},
        {"ten levels at the foot of the chain", chainOf(false, 991, R"(,"template":"Templates/Ten")"), nullptr, 0, 1000,
         nullptr},
        {"ten levels one below it", chainOf(false, 992, R"(,"template":"Templates/Ten")"), nullptr, 0, -1,
         "the scene would hang objects more than 1000 levels deep (a parent chain), the limit for one scene load, "
         "through template 'Templates/Ten'"},
        {"a template of the most levels", "", "Templates/Long", 0, 1000, nullptr},
        {"a template of one level more", "", "Templates/TooLong", 0, -1,
         "template 'Templates/TooLong' would hang objects more than 1000 levels deep (a parent chain), the limit "
         "for one spawn"},
        {"a spawn that reaches the most levels", "", "Templates/Ten", 990, 10, nullptr},
        {"a spawn one level past them", "", "Templates/Ten", 991, -1,
         "template 'Templates/Ten' would hang objects more than 1000 levels deep (a parent chain), the limit for "
         "one spawn, through template 'Templates/Two'"},
    };
    for (const Case& c : cases) {
        log().clear();
        SceneObject* foot = nullptr;
        // Each link is made under the one before, so `foot` ends as the deepest, or stays null
        // when the row wants no chain.
        for (int i = 0; i < c.under; ++i) foot = &world().create("Link", foot ? &foot->transform() : nullptr);
        // Kept so that the whole chain can later be destroyed through its first link.
        SceneObject* top = foot ? &foot->transform().root().sceneObject() : nullptr;
        // Counted after the links are made, so they are not taken for objects of the load.
        const int objects = world().objectCount();
        const std::string file = c.spawn ? std::string(c.spawn) + ".tpl.json" : "Scenes/Chain.scene.json";
        bool made = false;
        if (c.spawn) {
            SceneObject* root =
                world().spawn(*world().assets().load<ObjectTemplate>(c.spawn), foot ? &foot->transform() : nullptr);
            made = root != nullptr;
            if (root) world().destroyNow(*root);
        } else {
            writeResource("Scenes/Chain.scene.json", c.scene);
            world().assets().unload("Scenes/Chain");
            world().scenes().setBuildList({"Scenes/Chain"});
            Scene* scene = world().scenes().loadNow(0, SceneLoad::Add);
            made = scene != nullptr;
            if (scene) {
                EXPECT_EQ(world().objectCount() - objects, c.made) << c.name;
                world().unloadScene(*scene);
            }
        }
        // Done before the checks, because the refused rows end in an assertion that leaves the
        // test.
        if (top) world().destroyNow(*top);
        EXPECT_EQ(made, c.made >= 0) << c.name;
        if (made) {
            EXPECT_EQ(log().count(LogLevel::Error), 0) << c.name;
            continue;
        }
        ASSERT_EQ(log().entries.size(), 1u) << c.name;
        // Rows that succeed have no message and have already moved on, so the text is never null
        // here.
        EXPECT_EQ(log().entries[0].message, file + ": " + c.message + "; nothing was made") << c.name;
    }
}

TEST_F(TemplateTest, NamedCallsReachEveryComponentWithTheOperation) {
    SceneObject& o = world().create("Caller");
    auto& a = o.add<Holder>();
    auto& b = o.add<Louder>();
    // One set of arguments serves both calls: Add takes the number and Say the text.
    CallArguments args;
    args.intValue = 4;
    args.stringValue = "hi";
    const TypeCatalog& catalog = world().catalog();
    // The result is the number of components the call reached.
    EXPECT_EQ(catalog.callNamed(o, "Add", args), 2);  // Louder has it through its base
    EXPECT_EQ(a.Value, 4);
    EXPECT_EQ(b.Value, 4);
    EXPECT_EQ(catalog.callNamed(o, "Say", args), 2);
    // Holder does not list Shout, so only the Louder answers; the base is searched for a derived
    // type's calls, not the other way round.
    EXPECT_EQ(catalog.callNamed(o, "Shout"), 1);
    EXPECT_EQ(b.said, "hi!");
    // A name no component knows is not an error; it just reaches none.
    EXPECT_EQ(catalog.callNamed(o, "Missing"), 0);
    EXPECT_EQ(catalog.find("Louder")->base(), catalog.find("Holder"));
}

// Up to 16 components (the transform one of them) are called from ids kept on the stack, more from
// a list: both call each one.
TEST_F(TemplateTest, NamedCallsReachEveryComponentOnEitherSideOfTheStackedCount) {
    // With the transform, 15 Holders make 16 components, the most that fit on the stack, and 16
    // Holders make 17, the first count that needs the list.
    for (const int count : {15, 16}) {
        SceneObject& o = world().create("Many");
        std::vector<Holder*> holders;
        for (int i = 0; i < count; ++i) holders.push_back(&o.add<Holder>());
        CallArguments args;
        args.intValue = 3;
        // The transform is among the components looked at but has no Add, so the result is the
        // number of Holders alone.
        EXPECT_EQ(world().catalog().callNamed(o, "Add", args), count) << count;
        // Exactly 3 means each Holder was called once; a second call would have made it 6.
        for (const Holder* h : holders) EXPECT_EQ(h->Value, 3) << count;
    }
}

}  // namespace
}  // namespace engine
