/*
 * Checks how views and entities are tied together and released, by reading a journal that probe
 * objects write to. The fixture builds a scene object with a listener, an inactive child with
 * another and a probe view, and each callback records what the entity held at that moment. Tests
 * link directly, through ScenaViewService or through systems, then compare the journal, the
 * entity's components and the error log. A view has to be unlinked while its entity's contexts
 * still exist, so the fixture keeps a list of the views it made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "framework/core/EntityLink.h"
#include "generated/game/GameEventSystems.h"
#include "presentation/view/ScenaViewService.h"
#include "presentation/view/ViewBehaviour.h"
#include "presentation/view/ViewSystems.h"

namespace bix {
namespace {

using Journal = std::vector<std::string>;

// Read inside the callbacks, so an entry shows whether View was already added or removed when that
// callback ran. Position serves as a control: it should still be there after unlinking.
std::string State(GameEntity* e) {
    return std::string(e->hasView() ? "view" : "no view") + (e->hasPosition() ? " position" : "");
}

class ProbeListener final : public EntityListenerBehaviour {
public:
    explicit ProbeListener(Journal& j) : _j(j) {}

protected:
    void OnLink() override { _j.push_back(sceneObject().name() + " link: " + State(entity)); }
    void OnUnLink() override { _j.push_back(sceneObject().name() + " unlink: " + State(entity)); }

private:
    Journal& _j;
};

class ProbeView final : public ViewBehaviour {
public:
    explicit ProbeView(Journal& j) : _j(j) {}

protected:
    // The listener count is taken at awake, which shows that the view has gathered its listeners
    // by then.
    void OnAwake() override { _j.push_back("awake: " + std::to_string(entityListeners.size()) + " listeners"); }
    void OnLink() override { _j.push_back("view link: " + State(Entity)); }
    void OnUnlink() override { _j.push_back("view unlink: " + State(Entity)); }

private:
    Journal& _j;
};

// A view that is no scene component.
class LooseView final : public IView {
public:
    void Link(GameEntity*, Contexts&) override {}
    void Unlink() override {}
};

class ViewLinkTest : public engine::testing::EngineTest {
protected:
    ProbeView& View(const char* name) {
        engine::SceneObject& o = world().create(name);
        // Kept inactive while it is put together, so that the view wakes at setActive(true) below,
        // with both listeners in place.
        o.setActive(false);
        o.add<ProbeListener>(journal);
        engine::SceneObject& child = world().create(std::string(name) + ".child", &o.transform());
        child.setActive(false);  // inactive children count too
        child.add<ProbeListener>(journal);
        ProbeView& view = o.add<ProbeView>(journal);
        o.setActive(true);
        views.push_back(&view);
        return view;
    }
    // The views let go of their entities before the contexts go.
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so the unlink callbacks still find the
        // journal and the contexts. The isLinked test matters because unlinking a view that is not
        // linked logs an error.
        for (ProbeView* v : views)
            if (v->isLinked) v->Unlink();
    }
    GameEntity* Entity() {
        GameEntity* e = contexts.game().CreateEntity();
        e->AddPosition({1.0f, 2.0f, 3.0f});
        return e;
    }
    // Empties the journal as it returns it, so each check sees just the entries since the previous
    // Take.
    Journal Take() { return std::exchange(journal, {}); }

    Journal journal;
    Contexts contexts;
    std::vector<ProbeView*> views;
};

TEST_F(ViewLinkTest, LinkingAddsViewThenLinksListenersThenTheView_UnlinkingReverses) {
    ProbeView& view = View("Enemy");
    EXPECT_EQ(Take(), (Journal{"awake: 2 listeners"}));
    GameEntity* e = Entity();
    view.Link(e, contexts);
    EXPECT_EQ(e->view()->Value, &view);
    EXPECT_EQ(Take(),
              (Journal{"Enemy link: view position", "Enemy.child link: view position", "view link: view position"}));
    view.Unlink();
    // The listeners come in the same order as on linking and the view is again last; what reverses
    // is the View component, which is gone before the first callback.
    EXPECT_EQ(Take(), (Journal{"Enemy unlink: no view position", "Enemy.child unlink: no view position",
                               "view unlink: no view position"}));
    EXPECT_EQ(view.Entity, e);  // kept after unlinking
    EXPECT_FALSE(view.isLinked);
    // A second unlink logs once and changes nothing.
    view.Unlink();
    EXPECT_EQ(Take(), Journal{});
    EXPECT_EQ(log().count(engine::LogLevel::Error, "Gameobject is not linked to entity. Enemy"), 1);
}

TEST_F(ViewLinkTest, RelinkingALinkedViewLogsThenUnlinksTheOldEntityFirst) {
    ProbeView& view = View("Drone");
    GameEntity* first = Entity();
    GameEntity* second = Entity();
    view.Link(first, contexts);
    // Drops the entries of the first link, so that the count below covers the relink alone.
    Take();
    view.Link(second, contexts);
    EXPECT_EQ(log().count(engine::LogLevel::Error, "Gameobject is already linked to entity. Drone"), 1);
    EXPECT_FALSE(first->hasView());
    EXPECT_EQ(second->view()->Value, &view);
    EXPECT_EQ(Take().size(), 6u);  // three unlinks, three links
    // Adding View to an entity that shows another view fails.
    ProbeView& other = View("Other");
    EXPECT_ANY_THROW(other.Link(second, contexts));
}

TEST_F(ViewLinkTest, TheServiceUnlinksDestroyedEntitiesAndHidesThoseThatAskForIt) {
    ScenaViewService service;
    service.Initialize(contexts);
    GameEventSystems events(contexts);
    ProbeView& hidden = View("Soldier");
    ProbeView& kept = View("Crate");
    GameEntity* a = Entity();
    // Only a carries this flag, which is what makes its object inactive after the destroy event;
    // b's object is released but stays active.
    a->isRemoveAssetIfDestroyed(true);
    GameEntity* b = Entity();
    service.Connect(a, &hidden);
    service.Connect(b, &kept);
    EXPECT_TRUE(hidden.isLinked);
    a->isDestroy(true);
    b->isDestroy(true);
    // Setting isDestroy alone does not reach the service here; the event systems deliver it when
    // they execute.
    events.Execute();
    EXPECT_FALSE(hidden.isLinked);
    EXPECT_FALSE(hidden.sceneObject().activeSelf());
    EXPECT_FALSE(kept.isLinked);
    EXPECT_TRUE(kept.sceneObject().activeSelf());
    // Without a View nothing happens; a view that is no scene object is reported.
    service.Destroy(a);
    LooseView loose;
    GameEntity* c = Entity();
    // Added by hand because Connect is not needed to reach the case: the service finds an IView
    // that has no scene object to act on.
    c->AddView(&loose);
    service.Destroy(c);
    EXPECT_EQ(log().count(engine::LogLevel::Error, "Missing view"), 1);
    // Covers the repeated Destroy of a as well: a second unlink of its view would have logged this
    // text.
    EXPECT_EQ(log().count(engine::LogLevel::Error, "not linked"), 0);
}

TEST_F(ViewLinkTest, LeavingTheSceneFlagsEveryViewedEntityAndUnlinksPlacedOnesOnce) {
    DestroyVisibleEntitiesBeforeSceneLoadSystem destroy(contexts);
    UnlinkEntitiesBeforeSceneLoadSystem unlink(contexts);
    ProbeView& placed = View("Placed");
    ProbeView& pooled = View("Pooled");
    GameEntity* a = Entity();
    GameEntity* b = Entity();
    // Visibility is the one difference between the two entities, and it decides which view the
    // unlink system leaves alone.
    b->isVisible(true);
    placed.Link(a, contexts);
    pooled.Link(b, contexts);
    Take();
    destroy.TearDown();
    unlink.TearDown();
    EXPECT_TRUE(a->isDestroy());
    EXPECT_TRUE(b->isDestroy());
    EXPECT_FALSE(placed.isLinked);
    EXPECT_TRUE(pooled.isLinked);  // the view pool releases it
    // Two listeners and the view of Placed, once each; an entry from Pooled or a second unlink
    // would raise the count.
    EXPECT_EQ(Take().size(), 3u);
    EXPECT_EQ(log().entries.size(), 0u);
}

TEST_F(ViewLinkTest, AnEntityThatGainsAGameObjectIsLinkedToIt) {
    CreateEntityLinkSystem system(contexts);
    engine::SceneObject& o = world().create("Linked");
    GameEntity* e = contexts.game().CreateEntity();
    e->AddGameObject(&o);
    static_cast<IExecuteSystem&>(system).Execute();
    ASSERT_TRUE(e->hasEntityLink());
    EXPECT_EQ(e->entityLink()->Link, GetEntityLink(o));
    EXPECT_EQ(GetEntityLink(o)->entity(), e);
    // This link is not in the fixture's list of views, so the test releases the entity itself
    // before the contexts go.
    GetEntityLink(o)->Unlink();
}

}  // namespace
}  // namespace bix
