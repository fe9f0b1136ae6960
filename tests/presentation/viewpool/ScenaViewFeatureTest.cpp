#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/AssetResolver.h"
#include "data/tables/Databases.h"
#include "engine/testing/Harness.h"
#include "gameplay/timing/Emitters.h"
#include "model/types/PooledViews.h"
#include "presentation/view/ViewBehaviour.h"
#include "presentation/viewpool/ScenaViewFeature.h"

namespace bix {
namespace {

using Journal = std::vector<std::string>;

// A view that writes "link Drone#1 e3" and "unlink Drone#1 e3" (object name, its serial, the
// entity's creation index) into the journal of the running test.
class PoolProbeView final : public ViewBehaviour {
public:
    static inline Journal* journal = nullptr;
    static inline int made = 0;
    int serial = 0;

protected:
    void OnAwake() override { serial = ++made; }
    void OnLink() override { Write("link"); }
    void OnUnlink() override { Write("unlink"); }

private:
    void Write(const char* what) const {
        journal->push_back(std::string(what) + " " + sceneObject().name() + "#" + std::to_string(serial) + " e" +
                           std::to_string(Entity->creationIndex()));
    }
};

constexpr int kDrone = 10;     // a template with a view
constexpr int kFood = 11;      // a template with a view, preloaded
constexpr int kBare = 12;      // a template without a view
constexpr int kMissing = 13;   // a GUID the resolver does not hold
constexpr int kUnset = 14;     // a table entry without a reference
constexpr int kUnlisted = 15;  // no table entry

class ScenaViewFeatureTest : public engine::testing::EngineTest {
protected:
    ScenaViewFeatureTest() {
        PoolProbeView::journal = &journal;
        PoolProbeView::made = 0;
        world().catalog().add<PoolProbeView>("PoolProbeView");
        const char* withView = R"({"kind":"template","version":1,"objects":[{"id":1,"name":"NAME",
            "components":[{"id":2,"type":"PoolProbeView"}]}]})";
        for (const char* name : {"Drone", "Food"}) {
            std::string text = withView;
            text.replace(text.find("NAME"), 4, name);
            writeResource(std::string("Templates/") + name + ".tpl.json", text);
        }
        writeResource("Templates/Bare.tpl.json",
                      R"({"kind":"template","version":1,"objects":[{"id":1,"name":"Bare"}]})");

        auto prefabs = std::make_shared<PrefabDatabase>();
        for (const auto& [id, guid] : std::map<int, const char*>{
                 {kDrone, "g-drone"}, {kFood, "g-food"}, {kBare, "g-bare"}, {kMissing, "g-missing"}}) {
            PrefabData entry = PrefabData::CreateNew(id);
            entry.Reference = std::make_shared<EditorFileReference>(guid, "", guid, 0);
            prefabs->Entries.push_back(entry);
        }
        prefabs->Entries.push_back(PrefabData::CreateNew(kUnset));
        PrefabDatabase::AssignInstance(prefabs);

        auto labels = std::make_shared<ObjectLabelDatabase>();
        for (const auto& [id, label] :
             std::vector<std::pair<int, LabelTypeEnum>>{{kDrone, LabelTypeEnum::Enemy},
                                                        {kFood, LabelTypeEnum::RuntimeAsset},
                                                        {kUnset, LabelTypeEnum::RuntimeAsset},
                                                        {kUnlisted, LabelTypeEnum::RuntimeAsset}}) {
            ObjectLabelData entry = ObjectLabelData::CreateNew(id);
            entry.Label = label;
            labels->Entries.push_back(entry);
        }
        ObjectLabelDatabase::AssignInstance(labels);

        auto resolver = std::make_shared<AssetResolver>();
        for (const char* name : {"Drone", "Food", "Bare"}) {
            std::string guid = "g-" + std::string(name);
            for (char& c : guid) c = static_cast<char>(std::tolower(c));
            resolver->AssetMap.push_back(
                {guid, world().assets().load<engine::ObjectTemplate>(std::string("Templates/") + name)});
        }
        AssetResolver::Instance(resolver);
        AssetResolver::hasInstance = true;

        feature = std::make_unique<ScenaViewFeature>(contexts);
        feature->Initialize();
    }
    ~ScenaViewFeatureTest() override {
        for (ViewEntity* e : Members(ViewMatcher::ViewsIView()))
            if (auto* view = dynamic_cast<ViewBehaviour*>(e->viewsIView()->View); view && view->isLinked)
                view->Unlink();
        feature.reset();
        PrefabDatabase::ResetForTests();
        ObjectLabelDatabase::ResetForTests();
        AssetResolver::ResetForTests();
        PoolProbeView::journal = nullptr;
    }

    // One run of the feature, then the destruction of flagged Game entities that ends a frame.
    Journal Frame() {
        feature->Execute();
        std::vector<GameEntity*> flagged;
        for (GameEntity* e : contexts.game().GetEntities(flagged))
            if (e->isDestroy()) e->Destroy();
        return std::exchange(journal, {});
    }
    GameEntity* Show(int id) {
        GameEntity* e = contexts.game().CreateEntity();
        e->AddID(id);
        e->isVisible(true);
        return e;
    }
    static std::string E(const GameEntity* e) { return "e" + std::to_string(e->creationIndex()); }

    std::vector<ViewEntity*> Members(const ViewMatcher::MatcherType& matcher) {
        std::vector<ViewEntity*> members;
        contexts.view().GetGroup(matcher).GetEntities(members);
        return members;
    }
    int Count(const ViewMatcher::MatcherType& matcher) {
        return static_cast<int>(contexts.view().GetGroup(matcher).count());
    }
    // The pooled objects in creation order, and whether each is active.
    std::vector<engine::SceneObject*> Objects() {
        std::vector<ViewEntity*> entities = Members(ViewMatcher::ViewsGameObject());
        std::sort(entities.begin(), entities.end(),
                  [](ViewEntity* a, ViewEntity* b) { return a->creationIndex() < b->creationIndex(); });
        std::vector<engine::SceneObject*> objects;
        for (ViewEntity* e : entities) objects.push_back(e->viewsGameObject()->GameObject.get());
        return objects;
    }
    // Every owner points at its object and back, and no Game entity has two owners.
    void ExpectPairedOwners() {
        std::map<GameEntity*, int> owners;
        for (ViewEntity* owner : Members(ViewMatcher::CreationLink())) {
            EXPECT_EQ(++owners[owner->gameEntity()->GameEntity], 1);
            if (!owner->hasViewsAssignedView()) continue;
            ViewEntity* object = owner->viewsAssignedView()->GameObjectEntity;
            ASSERT_TRUE(object->hasViewsInUse());
            EXPECT_EQ(object->viewsInUse()->OwnerEntity, owner);
        }
        for (ViewEntity* object : Members(ViewMatcher::ViewsInUse()))
            EXPECT_EQ(object->viewsInUse()->OwnerEntity->viewsAssignedView()->GameObjectEntity, object);
    }

    Journal journal;
    Contexts contexts;
    std::unique_ptr<ScenaViewFeature> feature;
};

TEST_F(ScenaViewFeatureTest, ObjectsOfAKindAreMadeOnceThenParkedAndHandedOnInPoolOrder) {
    GameEntity* a = Show(kDrone);
    GameEntity* b = Show(kDrone);
    // A kind seen for the first time: both objects are made now, parked high up, and kept across
    // scene loads; they link in the next frame.
    EXPECT_EQ(Frame(), Journal{});
    const std::vector<engine::SceneObject*> made = Objects();
    ASSERT_EQ(made.size(), 2u);
    for (engine::SceneObject* o : made) {
        EXPECT_EQ(o->transform().position(), (engine::Vec3{0.0f, 1000.0f, 0.0f}));
        EXPECT_EQ(&o->scene(), &world().persistentScene());
    }
    EXPECT_EQ(Frame(), (Journal{"link Drone#1 " + E(a), "link Drone#2 " + E(b)}));
    EXPECT_EQ(LinkedEntityOf(*made[0]), a);
    ExpectPairedOwners();

    // Hiding b parks its object in the same frame; the owner is gone.
    b->isVisible(false);
    EXPECT_EQ(Frame(), Journal{"unlink Drone#2 " + E(b)});
    EXPECT_FALSE(made[1]->activeSelf());
    EXPECT_FALSE(b->hasView());
    EXPECT_EQ(Count(ViewMatcher::CreationLink()), 1);

    // Destroying a and showing c in one frame: a's object is parked and c takes the first free
    // object in pool order (Drone#1, older than the Drone#2 parked earlier), all in that frame.
    a->isDestroy(true);
    GameEntity* c = Show(kDrone);
    EXPECT_EQ(Frame(), (Journal{"unlink Drone#1 " + E(a), "link Drone#1 " + E(c)}));
    EXPECT_TRUE(made[0]->activeSelf());
    EXPECT_EQ(Objects(), made);  // no object was made
    EXPECT_EQ(Count(ViewMatcher::CreationLink()), 1);
    ExpectPairedOwners();
}

// A script of the level that may have kinds shown at once.
class PoolUser final : public engine::Script, public IPooledViewsUser {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    std::vector<PooledViewsNeed> needs;
    void PooledViewsNeeded(std::vector<PooledViewsNeed>& out) const override {
        out.insert(out.end(), needs.begin(), needs.end());
    }
};

TEST_F(ScenaViewFeatureTest, TheWarmUpHoldsWhatTheLevelsScriptsMayShowAtOnce) {
    GameEntity* shown = Show(kDrone);
    Frame();
    EXPECT_EQ(Frame(), Journal{"link Drone#1 " + E(shown)});
    // Three drones at once in all (the one shown counts), none of a kind without a table entry;
    // an inactive script is not asked.
    world().create("Shooter").add<PoolUser>().needs = {{kDrone, 2}, {kUnlisted, 3}, {kBare, 0}};
    world().create("Second").add<PoolUser>().needs = {{kDrone, 1}};
    engine::SceneObject& parked = world().create("Parked");
    parked.add<PoolUser>().needs = {{kDrone, 5}};
    parked.setActive(false);
    ScenaViewFeature::ReserveObjects(contexts.view());
    // The preloaded run-time asset's free object, then two drones, all parked inactive.
    const std::vector<engine::SceneObject*> objects = Objects();
    ASSERT_EQ(objects.size(), 4u);
    for (std::size_t i = 1; i < objects.size(); ++i) EXPECT_FALSE(objects[i]->activeSelf()) << i;
    EXPECT_EQ(objects[1]->name(), "Food");
    EXPECT_EQ(objects[3]->name(), "Drone");
    ScenaViewFeature::ReserveObjects(contexts.view());
    EXPECT_EQ(Objects().size(), 4u) << "held already";

    // Two more drones shown take the parked ones in that frame; a fourth is made as before.
    GameEntity* a = Show(kDrone);
    GameEntity* b = Show(kDrone);
    EXPECT_EQ(Frame(), (Journal{"link Drone#3 " + E(a), "link Drone#4 " + E(b)}));
    EXPECT_EQ(Objects().size(), 4u);
    GameEntity* c = Show(kDrone);
    EXPECT_EQ(Frame(), Journal{});
    EXPECT_EQ(Frame(), Journal{"link Drone#5 " + E(c)});
    ExpectPairedOwners();
}

TEST_F(ScenaViewFeatureTest, AnEntityEmitterHasTwoOfItsKindHeld) {
    auto& crack = world().create("Crack").add<RuntimeEntityEmitterBehaviour>();
    crack.EntityID = kDrone;
    crack.gameContext = &contexts.game();
    world().create("Unset").add<RuntimeEntityEmitterBehaviour>();  // no kind: asks for nothing
    ScenaViewFeature::ReserveObjects(contexts.view());
    const auto drones = [this] {
        int n = 0;
        for (const engine::SceneObject* o : Objects()) n += o->name() == "Drone" ? 1 : 0;
        return n;
    };
    EXPECT_EQ(drones(), 2);
    const std::size_t held = Objects().size();
    // What it emits while the last one is still shown takes the second parked object in its frame.
    crack.Emit({1.0f, 0.0f, 0.0f});
    crack.Emit({2.0f, 0.0f, 0.0f});
    EXPECT_EQ(Frame().size(), 2u);
    EXPECT_EQ(Objects().size(), held);
    ExpectPairedOwners();
}

TEST_F(ScenaViewFeatureTest, RequestsAreServedOldestFirstWhateverSlotsTheirGroupReused) {
    // A request that never leaves keeps the request group from starting its slots over.
    Show(kMissing);
    GameEntity* p = Show(kDrone);
    Show(kDrone);
    Show(kDrone);
    Frame();
    EXPECT_EQ(Frame().size(), 3u);  // p, q and r linked; their requests left the group in that order
    // Two new requests compete for the one object parked in this frame: the older one wins, though
    // it took a later slot of the group (the most recently vacated one).
    p->isVisible(false);
    GameEntity* s = Show(kDrone);
    GameEntity* t = Show(kDrone);
    EXPECT_EQ(Frame(), (Journal{"unlink Drone#1 " + E(p), "link Drone#1 " + E(s)}));
    EXPECT_EQ(Frame(), Journal{"link Drone#4 " + E(t)});
}

TEST_F(ScenaViewFeatureTest, ANewKindLinksTheNextFrame_AParkedKindTheSameFrame) {
    GameEntity* first = Show(kFood);
    EXPECT_EQ(Frame(), Journal{});
    EXPECT_EQ(Frame(), Journal{"link Food#1 " + E(first)});
    first->isVisible(false);
    GameEntity* second = Show(kDrone);
    EXPECT_EQ(Frame(), Journal{"unlink Food#1 " + E(first)});
    EXPECT_EQ(Frame(), Journal{"link Drone#2 " + E(second)});
    // Showing the first again: the parked Food object comes straight back.
    first->isVisible(true);
    EXPECT_EQ(Frame(), Journal{"link Food#1 " + E(first)});
    EXPECT_EQ(Objects().size(), 2u);
}

TEST_F(ScenaViewFeatureTest, AnEntityHiddenWhileItsNewObjectIsMadeNeverGetsIt) {
    GameEntity* early = Show(kDrone);
    EXPECT_EQ(Frame(), Journal{});  // the object is made
    early->isVisible(false);
    EXPECT_EQ(Frame(), Journal{});
    EXPECT_FALSE(early->hasView());
    EXPECT_EQ(Count(ViewMatcher::CreationLink()), 0);
    EXPECT_EQ(Count(ViewMatcher::ViewsInUse()), 0);
    // The object waits for the next entity of its kind; showing the first again is no fault.
    GameEntity* next = Show(kDrone);
    early->isVisible(true);
    EXPECT_EQ(Frame(), Journal{"link Drone#1 " + E(next)});
    EXPECT_EQ(Frame(), Journal{"link Drone#2 " + E(early)});
    ExpectPairedOwners();
}

TEST_F(ScenaViewFeatureTest, VisibleGainedAndLostBeforeTheFeatureRunsLeavesNoTrace) {
    GameEntity* blink = Show(kDrone);
    blink->isVisible(false);
    GameEntity* doomed = Show(kDrone);
    doomed->isDestroy(true);
    EXPECT_EQ(Frame(), Journal{});
    EXPECT_EQ(Frame(), Journal{});
    EXPECT_EQ(Count(ViewMatcher::CreationLink()), 0);
    EXPECT_EQ(ContextsExtensions::GetEntityWithViewsPrefabHash(contexts.view(), "g-drone"), nullptr);
    EXPECT_TRUE(Objects().empty());
}

TEST_F(ScenaViewFeatureTest, PreloadRequestsLoadTheirTemplateButGetNoObjectAndAreGoneAfterTheFirstRun) {
    // Made at start for the run-time assets that have a reference: only Food.
    EXPECT_EQ(Count(ViewMatcher::ViewsPreload()), 1);
    EXPECT_EQ(Frame(), Journal{});
    EXPECT_EQ(Count(ViewMatcher::ViewsPreload()), 0);
    EXPECT_EQ(Count(ViewMatcher::ViewsPrefabRequest()), 0);
    ASSERT_EQ(Count(ViewMatcher::ViewsPrefabHash()), 1);
    EXPECT_NE(ContextsExtensions::GetEntityWithViewsPrefabHash(contexts.view(), "g-food"), nullptr);
    EXPECT_TRUE(Objects().empty());
    Frame();
    EXPECT_TRUE(Objects().empty());
    // The loaded template serves a later request as any other.
    GameEntity* food = Show(kFood);
    EXPECT_EQ(Frame(), Journal{});
    EXPECT_EQ(Frame(), Journal{"link Food#1 " + E(food)});
}

TEST_F(ScenaViewFeatureTest, ReplacingTheIDOfAVisibleEntitySwapsItsObject) {
    GameEntity* e = Show(kDrone);
    Frame();
    EXPECT_EQ(Frame(), Journal{"link Drone#1 " + E(e)});
    e->ReplaceID(kFood);
    EXPECT_EQ(Frame(), Journal{"unlink Drone#1 " + E(e)});
    EXPECT_EQ(Frame(), Journal{"link Food#2 " + E(e)});
    EXPECT_FALSE(Objects()[0]->activeSelf());
    // Back to the first kind: its parked object, at once.
    e->ReplaceID(kDrone);
    EXPECT_EQ(Frame(), (Journal{"unlink Food#2 " + E(e), "link Drone#1 " + E(e)}));
    // The same kind again: the same object is freed and handed back in the frame.
    e->ReplaceID(kDrone);
    EXPECT_EQ(Frame(), (Journal{"unlink Drone#1 " + E(e), "link Drone#1 " + E(e)}));
    EXPECT_EQ(Count(ViewMatcher::CreationLink()), 1);
    ExpectPairedOwners();
    // A kind without a table entry: the old object goes and the owner with it.
    e->ReplaceID(kUnlisted);
    EXPECT_EQ(Frame(), Journal{"unlink Drone#1 " + E(e)});
    EXPECT_EQ(Count(ViewMatcher::CreationLink()), 0);
}

TEST_F(ScenaViewFeatureTest, PooledObjectsOutliveTheSceneTheyWereMadeIn) {
    engine::Scene& level = world().createScene("Level");
    world().setActiveScene(level);
    GameEntity* e = Show(kDrone);
    Frame();
    Frame();
    engine::Ref<engine::SceneObject> object = Objects()[0];
    e->isDestroy(true);
    Frame();
    world().unloadScene(level);
    ASSERT_TRUE(object);
    GameEntity* next = Show(kDrone);
    EXPECT_EQ(Frame(), Journal{"link Drone#1 " + E(next)});
    EXPECT_EQ(Objects().size(), 1u);
}

TEST_F(ScenaViewFeatureTest, DataErrorsAreReportedOnceAndShowNothing) {
    struct Case {
        int id;
        const char* logged;  // nullptr: nothing
    };
    const Case cases[] = {
        {kMissing, "No object template has the GUID g-missing"},
        {kBare, "The object template Templates/Bare (GUID g-bare) has no view; its objects are not linked"},
        {kUnset, nullptr},
        {kUnlisted, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const int errorsBefore = log().count(engine::LogLevel::Error, "");
        for (int round = 0; round < 3; ++round) {
            GameEntity* e = Show(c.id);
            EXPECT_EQ(Frame(), Journal{});
            EXPECT_EQ(Frame(), Journal{});
            e->isDestroy(true);
            EXPECT_EQ(Frame(), Journal{});
        }
        if (c.logged != nullptr) {
            EXPECT_EQ(log().count(engine::LogLevel::Error, c.logged), 1);
        }
        EXPECT_EQ(log().count(engine::LogLevel::Error, ""), errorsBefore + (c.logged != nullptr ? 1 : 0));
        EXPECT_EQ(Count(ViewMatcher::CreationLink()), 0);
    }
    // The template without a view made one object, handed out again at each showing, never linked.
    EXPECT_EQ(Objects().size(), 1u);
}

}  // namespace
}  // namespace bix
