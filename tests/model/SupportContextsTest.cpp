// Particulars of the support contexts: Meta's unique members, the Input movement entity, the
// Scena event trigger and the View snapshots.

#include <gtest/gtest.h>

#include <string>

#include "ecs/MorvelException.h"
#include "generated/Contexts.h"
#include "generated/contexts/input/InputContext.h"
#include "generated/contexts/meta/MetaContext.h"
#include "generated/contexts/playerPrefs/PlayerPrefsContext.h"
#include "generated/contexts/scena/ScenaContext.h"
#include "model/contexts/input/InputContextExtension.h"
#include "model/contexts/view/ViewGroupExtension.h"
#include "tests/model/EventRecorder.h"

namespace bix {
namespace {

// Setting a unique flag on the context creates an entity to carry it, and clearing the flag
// destroys that entity. Code that keeps the holder's pointer must therefore look it up again after
// the flag changes.
TEST(MetaContext, UniqueFlagsMakeAndDestroyTheirHolder) {
    MetaContext meta;
    meta.isSwitchToPlayingMode(true);
    meta.isSwitchToPlayingMode(true);  // a second request changes nothing
    ASSERT_EQ(meta.GetEntities().size(), 1u);
    MetaEntity* request = meta.switchToPlayingModeEntity();
    ASSERT_NE(request, nullptr);
    EXPECT_TRUE(request->isSwitchToPlayingMode());
    meta.isInPlayingMode(true);
    // Two unique flags do not share a holder: the second gets its own entity, which brings the
    // count to 2.
    EXPECT_NE(meta.inPlayingModeEntity(), request);
    EXPECT_EQ(meta.GetEntities().size(), 2u);
    // Clearing one flag takes its holder away, from 2 entities to 1, and leaves the other flag's
    // holder in place.
    meta.isSwitchToPlayingMode(false);
    EXPECT_EQ(meta.switchToPlayingModeEntity(), nullptr);
    EXPECT_EQ(meta.GetEntities().size(), 1u);
    EXPECT_TRUE(meta.isInPlayingMode());
    // The flag whose own name starts with "Is" keeps the pattern.
    meta.isIsPlayback(true);
    EXPECT_NE(meta.isPlaybackEntity(), nullptr);
}

TEST(MetaContext, ReplaceActiveSceneCreatesOrReplaces) {
    MetaContext meta;
    meta.ReplaceActiveScene(Scenes::Game, 3);
    MetaEntity* holder = meta.activeSceneEntity();
    ASSERT_NE(holder, nullptr);
    // The recorder is attached after the first call, so its text covers just the second one. A
    // lone "replaced" entry on the same entity shows that the component was swapped in place and
    // the holder was not rebuilt.
    EventRecorder events(*holder);
    meta.ReplaceActiveScene(Scenes::Menu, -1);
    EXPECT_EQ(meta.activeSceneEntity(), holder);
    EXPECT_EQ(meta.activeScene()->Scene, Scenes::Menu);
    EXPECT_EQ(meta.activeScene()->Index, -1);
    EXPECT_EQ(events.text(), "replaced 0");
    try {
        // Set, unlike Replace, insists that no holder exists yet. The whole message is compared,
        // so any change to its wording has to be made here too.
        meta.SetActiveScene(Scenes::Game, 1);
        FAIL() << "no exception";
    } catch (const MorvelException& e) {
        EXPECT_STREQ(e.what(),
                     "Could not set ActiveScene!\nMeta already has an entity with ActiveSceneComponent!\n"
                     "You should check if the context already has a activeSceneEntity before setting it or use "
                     "context.ReplaceActiveScene().");
    }
}

// The "force" prefix stands in for "is" on both the entity and the context, while the accessor of
// the holder, savePlayerPrefsEntity, goes without a prefix.
TEST(PlayerPrefsContext, FlagPrefixAppliesToEntityAndContext) {
    PlayerPrefsContext prefs;
    prefs.forceSavePlayerPrefs(true);
    PlayerPrefsEntity* request = prefs.savePlayerPrefsEntity();
    ASSERT_NE(request, nullptr);
    EXPECT_TRUE(request->forceSavePlayerPrefs());
    prefs.forceSavePlayerPrefs(false);
    EXPECT_EQ(prefs.GetEntities().size(), 0u);
    EXPECT_EQ(PlayerPrefsContext::EntityBufferCount, 64);
}

TEST(InputContext, OneMovementEntityMadeOnFirstNeed) {
    InputContext input;
    InputEntity* movement = input.getMovementEntity();
    EXPECT_TRUE(movement->isMovement());
    EXPECT_TRUE(movement->isPersistent());
    // The two components are the Movement and Persistent flags; nothing else is added on creation.
    EXPECT_EQ(movement->GetComponents().size(), 2u);
    EXPECT_EQ(input.getMovementEntity(), movement);
    // The pivot marks the first entity. After Destroy, the next request must return an entity
    // without it; the check looks at components and not at the pointer, so it holds whether or not
    // the entity object is reused.
    movement->AddMovementPivot(Vector2{1, 2});
    movement->Destroy();
    InputEntity* next = input.getMovementEntity();
    EXPECT_FALSE(next->hasMovementPivot());
    EXPECT_EQ(input.GetEntities().size(), 1u);
    EXPECT_EQ(InputContext::EntityBufferCount, 128);
}

TEST(InputContextExtension, SceneChangeRequests) {
    Contexts contexts;
    InputContext& input = contexts.input();
    struct Case {
        const char* what;
        InputEntity* request;
        Scenes scene;
        int index;
    };
    // The requests are made while this array is initialised, so all three exist before the loop
    // starts. The two scenes that are not maps carry index -1.
    const Case cases[] = {
        {"map", InputContextExtension::CreateChangeToMapInput(input, 4), Scenes::Game, 4},
        {"main menu", InputContextExtension::CreateChangeToMainMenuInput(input), Scenes::Menu, -1},
        {"loading", InputContextExtension::CreateChangeToLoadingInput(input), Scenes::Loading, -1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.request->hasChangeScene()) << c.what;
        EXPECT_EQ(c.request->changeScene()->RequestedScene, c.scene) << c.what;
        EXPECT_EQ(c.request->changeScene()->Index, c.index) << c.what;
    }
    // Restarting needs an active scene; without one the request is refused with a clear error.
    EXPECT_THROW(InputContextExtension::CreateRestartMapInput(contexts), MorvelException);
    // Still the three requests from the table: the refused restart must leave no half-made entity
    // behind.
    EXPECT_EQ(input.GetEntities().size(), 3u);
    contexts.meta().SetActiveScene(Scenes::Game, 7);
    // The restart copies its target from Meta's active scene, here Game with index 7, which is why
    // it takes all the contexts and not just Input.
    InputEntity* restart = InputContextExtension::CreateRestartMapInput(contexts);
    EXPECT_EQ(restart->changeScene()->RequestedScene, Scenes::Game);
    EXPECT_EQ(restart->changeScene()->Index, 7);
}

TEST(ScenaContext, EventTriggerEntityHoldsCollectorAndAction) {
    ScenaContext scena;
    int runs = 0;
    const Action action([&runs] { ++runs; }, "MessageGUI", "OnMessage");
    // The collector may be null: its component is added all the same, so hasEventCollector tells
    // only that the component is there.
    ScenaEntity* trigger = scena.CreateEventTriggerEntity(nullptr, action);
    ASSERT_TRUE(trigger->hasEventCollector());
    ASSERT_TRUE(trigger->hasOnTriggerAction());
    trigger->onTriggerAction()->OnTriggerAction();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(trigger->onTriggerAction()->ToString(), "MessageGUI.OnMessage");
    EXPECT_EQ(scena.GetGroup(ScenaMatcher::EventCollector()).count(), 1);
    // A component with no action set prints as empty text instead of failing.
    EXPECT_EQ(OnTriggerActionComponent{}.ToString(), "");
}

TEST(ViewGroupExtension, SnapshotsComeFromThePool) {
    ViewContext view;
    auto& group = view.GetGroup(ViewMatcher::ViewsPrefabRequest());
    DisposableList<ViewEntity*>* empty = ViewGroupExtension::GetEntitiesPooled(group);
    EXPECT_TRUE(empty->empty());
    // Disposing hands the list back to the pool, and the next snapshot below receives the same
    // object. A caller must not touch a list after disposing it.
    empty->Dispose();

    ViewEntity* a = view.CreateEntity();
    ViewEntity* b = view.CreateEntity();
    a->AddViewsPrefabRequest(EditorFileReference{"a", "a.prefab", "1", 1});
    b->AddViewsPrefabRequest(EditorFileReference{"b", "b.prefab", "2", 2});
    DisposableList<ViewEntity*>* snapshot = ViewGroupExtension::GetEntitiesPooled(group);
    EXPECT_EQ(snapshot, empty);  // the list released before
    ASSERT_EQ(snapshot->size(), 2u);
    for (ViewEntity* e : *snapshot) e->RemoveViewsPrefabRequest();  // the walk changes the group, not the list
    EXPECT_EQ(snapshot->size(), 2u);
    EXPECT_EQ(group.count(), 0);
    snapshot->Dispose();
}

}  // namespace
}  // namespace bix
