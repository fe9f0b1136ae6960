#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/testing/Harness.h"

namespace engine {
namespace {

class Holder : public Script {
public:
    Ref<SceneObject> Target;
    Ref<Holder> Peer;
    AssetRef<TextAsset> Text;
    int Value = 0;
    std::string seenAtWake;
    std::string said;

    template <class V>
    void fields(V& v) {
        v("Target", Target);
        v("Peer", Peer);
        v("Text", Text);
        v("Value", Value);
    }
    template <class M>
    static void methods(M& m) {
        m("Add", &Holder::Add);
        m("Say", &Holder::Say);
    }
    void Add(int n) { Value += n; }
    void Say(const std::string& s) { said += s; }

protected:
    void onWake() override {
        seenAtWake = std::to_string(Value) + (Target ? " target=" + Target->name() : "") +
                     (Peer ? " peer=" + std::to_string(Peer->Value) : "");
    }
};

class Louder : public Holder {
public:
    template <class M>
    static void methods(M& m) {
        m("Shout", &Louder::Shout);
    }
    void Shout() { said += "!"; }
};

constexpr const char* kLeaf = R"({"kind":"template","version":1,"objects":[
  {"id":1,"name":"Leaf","components":[{"id":2,"type":"Holder",
     "fields":{"Value":5,"Target":{"obj":3},"Text":{"asset":"Texts/Hello"}}}]},
  {"id":3,"name":"Tip","parent":1,"layer":9,"components":[{"id":4,"type":"Holder","fields":{"Peer":{"cmp":2}}}]}]})";

constexpr const char* kOuter = R"({"kind":"template","version":1,"objects":[
  {"id":1,"name":"Outer","components":[{"id":2,"type":"Holder","fields":{"Peer":{"cmp":"10:2"},"Target":{"obj":"10:3"}}}]},
  {"id":10,"template":"Templates/Leaf","parent":1,"name":"Inner","transform":{"pos":[1,2,0]},
   "set":[{"cmp":"10:4","fields":{"Value":9}}],
   "add":[{"id":11,"type":"Holder","enabled":false,"fields":{"Value":11}}]}]})";

// Records, when its scene's fields are all set, what it and its peer hold.
class Finisher : public Holder, public LoadedFieldsReceiver {
public:
    std::string seenWhenLoaded;
    static inline std::vector<Finisher*> order;
    void onFieldsLoaded() override {
        order.push_back(this);
        seenWhenLoaded = std::to_string(Value) + (Peer ? " peer=" + std::to_string(Peer->Value) : "") +
                         (woken() ? " woken" : " asleep");
        if (Value < 0) throw std::runtime_error("cannot finish");
    }
};

class TemplateTest : public testing::EngineTest {
protected:
    TemplateTest() {
        world().catalog().add<Holder>("Holder");
        world().catalog().add<Louder, Holder>("Louder");
        world().catalog().add<Finisher, Holder>("Finisher");
        writeResource("Texts/Hello.txt", "hello");
        writeResource("Templates/Leaf.tpl.json", kLeaf);
        writeResource("Templates/Outer.tpl.json", kOuter);
    }
    std::shared_ptr<ObjectTemplate> outer() { return world().assets().load<ObjectTemplate>("Templates/Outer"); }

    // Checks one spawned copy of Outer; every internal reference points into this copy.
    void expectCopy(SceneObject& root) {
        ASSERT_EQ(root.name(), "Outer");
        Transform* innerT = root.transform().find("Inner");
        ASSERT_NE(innerT, nullptr);
        SceneObject& inner = innerT->sceneObject();
        SceneObject& tip = innerT->find("Tip")->sceneObject();
        auto* outerHolder = root.find<Holder>();
        std::vector<Holder*> innerHolders;
        inner.findAll(innerHolders);
        ASSERT_EQ(innerHolders.size(), 2u);
        auto* tipHolder = tip.find<Holder>();
        EXPECT_EQ(outerHolder->Peer.get(), innerHolders[0]);
        EXPECT_EQ(outerHolder->Target.get(), &tip);
        EXPECT_EQ(innerHolders[0]->Target.get(), &tip);
        EXPECT_EQ(tipHolder->Peer.get(), innerHolders[0]);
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
    EXPECT_NE(first->find<Holder>()->Peer.get(), second->find<Holder>()->Peer.get());
    EXPECT_EQ(log().count(LogLevel::Error) + log().count(LogLevel::Warning), 0);
}

TEST_F(TemplateTest, SpawnPosesUnderAParent) {
    auto tpl = world().assets().load<ObjectTemplate>("Templates/Leaf");
    writeResource("Templates/Posed.tpl.json",
                  R"({"kind":"template","objects":[{"id":1,"name":"P","transform":{"pos":[1,0,0]}}]})");
    auto posed = world().assets().load<ObjectTemplate>("Templates/Posed");
    SceneObject& parent = world().create("Parent");
    parent.transform().setPosition({10, 0, 0});
    EXPECT_EQ(world().spawn(*posed, &parent.transform())->transform().position(), (Vec3{11, 0, 0}));
    EXPECT_EQ(world().spawn(*posed, &parent.transform(), true)->transform().position(), (Vec3{1, 0, 0}));
    SceneObject* at = world().spawnAt(*tpl, {0, 1000, 0}, Quat::identity());
    EXPECT_EQ(at->transform().position(), (Vec3{0, 1000, 0}));
    EXPECT_EQ(at->transform().find("Tip")->position(), (Vec3{0, 1000, 0}));
}

TEST_F(TemplateTest, CloneOfALiveObjectEqualsASpawnOfItsFile) {
    SceneObject* original = world().spawn(*outer());
    SceneObject& outside = world().create("Outside");
    original->find<Holder>()->Peer.reset();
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
    EXPECT_EQ(tip.find<Holder>()->Value, 9);
    EXPECT_EQ(copy->find<Holder>()->Target.get(), &tip);
    EXPECT_FALSE(copy->find<Holder>()->Peer);
}

TEST_F(TemplateTest, MalformedTemplateFilesGiveAClearErrorAndTheProgramGoesOn) {
    struct Case {
        const char* text;
        const char* message;
    };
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
        world().assets().unload("Templates/Bad");
        EXPECT_EQ(world().assets().load<ObjectTemplate>("Templates/Bad"), nullptr) << c.text;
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
    SceneObject& leaf = trimmed->transform().find("Leaf")->sceneObject();
    SceneObject& tip = leaf.transform().find("Tip")->sceneObject();
    EXPECT_EQ(tip.find<Holder>(), nullptr);
    EXPECT_EQ(tip.componentCount(), 1);  // the transform
    EXPECT_EQ(tip.layer(), 9);
    ASSERT_NE(leaf.find<Louder>(), nullptr);
    EXPECT_EQ(leaf.find<Holder>()->Value, 5);
    EXPECT_EQ(leaf.find<Holder>()->seenAtWake, "5 target=Tip");
    EXPECT_EQ(log().count(LogLevel::Error) + log().count(LogLevel::Warning), 0);

    // What names a removed or unknown component is reported; the rest of the instance is made.
    writeResource("Templates/Gutted.tpl.json", R"({"kind":"template","objects":[{"id":1,"name":"Gutted"},
      {"id":10,"template":"Templates/Leaf","parent":1,"remove":[{"cmp":"10:2"},{"cmp":"10:99"}],
       "set":[{"cmp":"10:2","fields":{"Value":1}}]}]})");
    SceneObject* gutted = world().spawn(*world().assets().load<ObjectTemplate>("Templates/Gutted"));
    ASSERT_NE(gutted, nullptr);
    SceneObject& bare = gutted->transform().find("Leaf")->sceneObject();
    EXPECT_EQ(bare.find<Holder>(), nullptr);
    Holder* tipHolder = bare.transform().find("Tip")->sceneObject().find<Holder>();
    ASSERT_NE(tipHolder, nullptr);
    EXPECT_FALSE(tipHolder->Peer);  // it pointed at the removed holder
    EXPECT_TRUE(log().contains("'remove' names component 10:99, which the template does not have"));
    EXPECT_TRUE(log().contains("'set' names component 10:2, which the template does not have"));
    EXPECT_TRUE(log().contains("Tip/Holder: field 'Peer'"));
}

TEST_F(TemplateTest, BrokenContentInsideAValidFileIsLoggedAndSkipped) {
    writeResource("Templates/Odd.tpl.json", R"({"kind":"template","objects":[
      {"id":1,"name":"Odd","components":[{"id":2,"type":"Nope"},{"id":3,"type":"Holder",
        "fields":{"Target":{"obj":99},"Peer":{"obj":1},"Value":"many","Text":{"asset":"../../etc/passwd"}}}]},
      {"id":4,"parent":1,"template":"Templates/Missing"}]})");
    auto tpl = world().assets().load<ObjectTemplate>("Templates/Odd");
    ASSERT_TRUE(tpl);
    SceneObject* o = world().spawn(*tpl);
    ASSERT_NE(o, nullptr);
    Holder* h = o->find<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->Target);
    EXPECT_EQ(h->Peer.get(), h);  // an object where a component is wanted: its first one of that type
    EXPECT_FALSE(h->Text);
    EXPECT_EQ(h->Value, 0);
    EXPECT_EQ(o->transform().childCount(), 0);
    EXPECT_TRUE(log().contains("unknown component type 'Nope'"));
    EXPECT_TRUE(log().contains("template 'Templates/Missing'"));
    EXPECT_TRUE(log().contains("Templates/Odd.tpl.json: Odd/Holder: field 'Target'"));
    EXPECT_TRUE(log().contains("not allowed"));
}

TEST_F(TemplateTest, TemplatesThatIncludeThemselvesStopAtTheDepthLimit) {
    writeResource(
        "Templates/Loop.tpl.json",
        R"({"kind":"template","objects":[{"id":1,"name":"L"},{"id":2,"parent":1,"template":"Templates/Loop"}]})");
    SceneObject* o = world().spawn(*world().assets().load<ObjectTemplate>("Templates/Loop"));
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(log().contains("nested deeper"));
}

// A template or scene file: a root (templates only), `plain` empty children and `copies` instances
// of each template named, all under the root.
std::string expansionFile(bool isTemplate, int plain, std::vector<std::pair<std::string, int>> instances = {}) {
    std::string objects = isTemplate ? R"({"id":0,"name":"Root"})" : "";
    const std::string parent = isTemplate ? R"(,"parent":0)" : "";
    int id = 1;
    auto add = [&](const std::string& body) {
        objects += (objects.empty() ? "{\"id\":" : ",{\"id\":") + std::to_string(id++) + parent + body + "}";
    };
    for (int i = 0; i < plain; ++i) add("");
    for (const auto& [path, copies] : instances)
        for (int i = 0; i < copies; ++i) add(R"(,"template":")" + path + "\"");
    return std::string(R"({"kind":")") + (isTemplate ? "template" : "scene") + R"(","objects":[)" + objects + "]}";
}

TEST_F(TemplateTest, ExpansionIsCountedFirstAndRefusedWholePastTheLimit) {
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
    writeResource("Templates/Limit.tpl.json", expansionFile(true, 9, {{"Templates/Ten", 9999}}));
    writeResource("Templates/PastLimit.tpl.json", expansionFile(true, 10, {{"Templates/Ten", 9999}}));
    writeResource("Scenes/Eleven.scene.json", expansionFile(false, 0, {{"Templates/Limit", 11}}));
    writeResource("Scenes/Chain.scene.json", expansionFile(false, 1, {{"Templates/Chain0", 1}}));
    writeResource("Scenes/Ten.scene.json", expansionFile(false, 5, {{"Templates/Ten", 3}}));
    writeResource("Templates/Broken.tpl.json", "{");
    writeResource("Scenes/Broken.scene.json", expansionFile(false, 1, {{"Templates/Broken", 2}}));
    world().scenes().setBuildList({"Scenes/Eleven", "Scenes/Chain", "Scenes/Ten", "Scenes/Broken"});
    struct Case {
        const char* name;
        const char* spawn;    // a template to spawn, or else
        int sceneIndex;       // a scene to load
        int made;             // -1: refused
        const char* message;  // logged once when refused, once per instance of a broken template
    };
    const Case cases[] = {
        {"a template of itself", "Templates/Fan", -1, -1,
         "Templates/Fan.tpl.json: template 'Templates/Fan' would make more than 100000 objects, the limit for one "
         "spawn, through template 'Templates/Fan'; nothing was made"},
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
        // Each instance of a broken template is reported once, by the builder, not by the count.
        {"a scene of broken templates", nullptr, 3, 1, "Templates/Broken.tpl.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        log().clear();
        const int before = world().objectCount();
        const int scenes = world().sceneCount();
        SceneObject* root = c.spawn ? world().spawn(*world().assets().load<ObjectTemplate>(c.spawn)) : nullptr;
        Scene* scene = c.spawn ? nullptr : world().scenes().loadNow(c.sceneIndex, SceneLoad::Add);
        EXPECT_EQ(root != nullptr || scene != nullptr, c.made >= 0) << c.name;
        EXPECT_EQ(world().objectCount() - before, std::max(c.made, 0)) << c.name;
        if (root) world().destroyNow(*root);
        if (c.made >= 0) {
            EXPECT_EQ(log().count(LogLevel::Error), c.message ? 2 : 0) << c.name;
            if (c.message) {
                EXPECT_EQ(log().count(LogLevel::Error, c.message), 2) << c.name;
            }
            continue;
        }
        EXPECT_EQ(world().sceneCount(), scenes) << c.name;
        EXPECT_EQ(log().count(LogLevel::Error, c.message), 1) << c.name << ": " << log().entries.at(0).message;
    }
}

TEST_F(TemplateTest, ASceneLoadFinishesItsComponentsOnceEveryFieldIsSet) {
    // The first finisher's peer is set later in the file, and inside a template instance.
    writeResource("Templates/Finished.tpl.json", R"({"kind":"template","objects":[
      {"id":1,"name":"Inside","components":[{"id":2,"type":"Finisher","fields":{"Value":3}}]}]})");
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
    EXPECT_EQ(Finisher::order[0]->seenWhenLoaded, "1 peer=7 asleep");
    EXPECT_EQ(Finisher::order[1]->seenWhenLoaded, "-1 asleep");
    EXPECT_EQ(Finisher::order[2]->seenWhenLoaded, "4 asleep");  // the instance's override is set
    // One that throws is logged with its object; the others and the load go on.
    EXPECT_EQ(log().count(LogLevel::Exception, "cannot finish"), 1);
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
    mutable std::map<std::string, int> looks;
    Entry probe(const std::string& path) const override {
        ++looks[path];
        return files.probe(path);
    }
    bool read(const std::string& path, std::string& out, std::string& why) const override {
        return files.read(path, out, why);
    }
    void list(const std::string& folder, std::vector<std::string>& out) const override { files.list(folder, out); }
};

TEST_F(TemplateTest, WhatCannotBeHadIsLookedAtOncePerBuildHoweverOftenItIsNamed) {
    auto counting = std::make_shared<CountingFiles>();
    std::string objects = R"({"id":0,"name":"Root"})";
    for (int i = 1; i <= 50; ++i)
        objects += ",{\"id\":" + std::to_string(i) + R"(,"parent":0,"template":"Templates/Broken"})" +
                   ",{\"id\":" + std::to_string(100 + i) +
                   R"(,"parent":0,"components":[{"type":"Holder","fields":{"Text":{"asset":"Texts/Gone"}}}]})";
    counting->files.files = {{"Templates/Many.tpl.json", R"({"kind":"template","objects":[)" + objects + "]}"},
                             {"Templates/Broken.tpl.json", "{"}};
    world().assets().setFiles(counting);
    auto many = world().assets().load<ObjectTemplate>("Templates/Many");
    ASSERT_TRUE(many);
    ASSERT_NE(world().spawn(*many), nullptr);
    EXPECT_EQ(log().count(LogLevel::Error, "template 'Templates/Broken' cannot be loaded"), 50);
    EXPECT_EQ(log().count(LogLevel::Warning, "Texts/Gone is missing"), 50);
    // Once by the count before the build, once by the build.
    EXPECT_EQ(counting->looks["Templates/Broken.tpl.json"], 2);
    EXPECT_EQ(counting->looks["Texts/Gone.txt"], 1);
}

TEST_F(TemplateTest, NamedCallsReachEveryComponentWithTheOperation) {
    SceneObject& o = world().create("Caller");
    auto& a = o.add<Holder>();
    auto& b = o.add<Louder>();
    CallArguments args;
    args.intValue = 4;
    args.stringValue = "hi";
    const TypeCatalog& catalog = world().catalog();
    EXPECT_EQ(catalog.callNamed(o, "Add", args), 2);  // Louder has it through its base
    EXPECT_EQ(a.Value, 4);
    EXPECT_EQ(b.Value, 4);
    EXPECT_EQ(catalog.callNamed(o, "Say", args), 2);
    EXPECT_EQ(catalog.callNamed(o, "Shout"), 1);
    EXPECT_EQ(b.said, "hi!");
    EXPECT_EQ(catalog.callNamed(o, "Missing"), 0);
    EXPECT_EQ(catalog.find("Louder")->base(), catalog.find("Holder"));
}

}  // namespace
}  // namespace engine
