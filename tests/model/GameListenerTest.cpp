// Registering and unregistering listeners: each call raises exactly one component event, and the
// list is one object shared by every instance of the component.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generated/game/GameContext.h"
#include "tests/model/EventRecorder.h"

namespace bix {
namespace {

// Follows listener lists through registration, removal, replacement and pooling, using the
// DeadListener component, index 25, as the example. Adding or removing a listener edits the shared
// list and then replaces the component, so observers get an event while the list object stays the
// same. The tests read the list through the component and the events through an EventRecorder.
// Listener implements three interfaces and logs its callbacks, but only the last test calls them;
// elsewhere its address is what counts.
struct Listener final : IDeadListener, IGameAnyAssetRemovedListener, IGamePositionListener {
    std::vector<std::string> calls;
    void OnDead(GameEntity*) override { calls.push_back("OnDead"); }
    void OnAnyAssetRemoved(GameEntity*) override { calls.push_back("OnAnyAssetRemoved"); }
    void OnPosition(GameEntity*, Vector3 position) override {
        calls.push_back("OnPosition " + std::to_string(position.x));
    }
};

class GameListenerTest : public ::testing::Test {
protected:
    // Returns a copy of the list. The component must be present, since its pointer is dereferenced
    // unchecked.
    std::vector<IDeadListener*> list() const { return *entity->deadListener()->value; }

    GameContext context;
    GameEntity* entity = context.CreateEntity();
    Listener l, m, k;
};

// Removal takes out the first match only and raises an event even when nothing matched. If the
// list is then empty, the component is removed, unless the last argument is false, in which case
// it stays with an empty list. The calls without that argument behave as with true.
TEST_F(GameListenerTest, RegistrationCases) {
    struct Step {
        const char* what;
        // A plain function pointer accepts only lambdas without captures, so the listeners are
        // passed in as arguments.
        void (*run)(GameEntity*, Listener&, Listener&, Listener&);
        const char* event;          // the one event the step raises
        std::vector<int> expected;  // the list afterwards, by listener (0 = l, 1 = m, 2 = k); -1: no component
    };
    // The steps build on each other: each starts from the list the one before left, so none can be
    // moved or dropped alone. The list runs l; l, m; l, m, l; m, l; m, l; l; empty; then the
    // component goes.
    const Step steps[] = {
        {"first add",
         [](GameEntity* e, Listener& l, Listener&, Listener&) { e->AddDeadListener(&l); },
         "added 25",
         {0}},
        {"second add",
         [](GameEntity* e, Listener&, Listener& m, Listener&) { e->AddDeadListener(&m); },
         "replaced 25",
         {0, 1}},
        {"duplicate add",
         [](GameEntity* e, Listener& l, Listener&, Listener&) { e->AddDeadListener(&l); },
         "replaced 25",
         {0, 1, 0}},
        {"remove first occurrence",
         [](GameEntity* e, Listener& l, Listener&, Listener&) { e->RemoveDeadListener(&l); },
         "replaced 25",
         {1, 0}},
        {"remove one not registered",
         [](GameEntity* e, Listener&, Listener&, Listener& k) { e->RemoveDeadListener(&k, true); },
         "replaced 25",
         {1, 0}},
        {"remove keeping the component",
         [](GameEntity* e, Listener&, Listener& m, Listener&) { e->RemoveDeadListener(&m, false); },
         "replaced 25",
         {0}},
        {"remove last keeping the component",
         [](GameEntity* e, Listener& l, Listener&, Listener&) { e->RemoveDeadListener(&l, false); },
         "replaced 25",
         {}},
        {"remove from an empty list",
         [](GameEntity* e, Listener&, Listener&, Listener& k) { e->RemoveDeadListener(&k, true); },
         "removed 25",
         {-1}},
        {"add again",
         [](GameEntity* e, Listener& l, Listener&, Listener&) { e->AddDeadListener(&l); },
         "added 25",
         {0}},
        {"remove last",
         [](GameEntity* e, Listener& l, Listener&, Listener&) { e->RemoveDeadListener(&l); },
         "removed 25",
         {-1}},
        {"remove without the component",
         [](GameEntity* e, Listener& l, Listener&, Listener&) { e->RemoveDeadListener(&l); },
         "",
         {-1}},
    };
    // The order must match the numbers used in the expected lists.
    IDeadListener* const byIndex[] = {&l, &m, &k};
    for (const Step& step : steps) {
        // A new recorder for each step keeps the events of earlier steps out of the comparison.
        EventRecorder events(*entity);
        step.run(entity, l, m, k);
        EXPECT_EQ(events.text(), step.event) << step.what;
        // The marker is handled before the lookup below, where -1 would index outside the array.
        // An empty expected list is a different case: the component is there and holds no
        // listener.
        if (step.expected == std::vector<int>{-1}) {
            EXPECT_FALSE(entity->hasDeadListener()) << step.what;
            continue;
        }
        ASSERT_TRUE(entity->hasDeadListener()) << step.what;
        std::vector<IDeadListener*> expected;
        for (int i : step.expected) expected.push_back(byIndex[i]);
        EXPECT_EQ(list(), expected) << step.what;
    }
}

TEST_F(GameListenerTest, ReplacementKeepsOneListAndPoolsTheOldInstance) {
    entity->AddDeadListener(&l);
    DeadListenerComponent* first = entity->deadListener();
    // This copies the pointer to the list, not the list. The copy is needed because the first
    // instance is reused further down and then points to another list.
    auto shared = first->value;
    EventRecorder events(*entity);
    entity->AddDeadListener(&m);
    ASSERT_EQ(events.replaced.size(), 1u);
    // Each recorded pair holds the previous instance, then the new one.
    EXPECT_EQ(events.replaced[0].first, first);
    EXPECT_NE(events.replaced[0].second, first);
    EXPECT_EQ(entity->deadListener()->value, shared);

    // The old instance went back to the pool of index 25.
    GameEntity* other = context.CreateEntity();
    other->AddDeadListener(&k);
    EXPECT_EQ(other->deadListener(), first);
    // The reused instance must come with a list of its own. Had it kept the old one, k would have
    // joined the first entity's list, which still holds just l and m.
    EXPECT_NE(other->deadListener()->value, shared);
    EXPECT_EQ(shared->size(), 2u);
}

TEST_F(GameListenerTest, AListHandedInShowsLaterRegistrations) {
    auto mine = std::make_shared<std::vector<IDeadListener*>>();
    // This overload stores the caller's list as it is, so the two registrations that follow are
    // written into the caller's own vector.
    entity->AddDeadListener(mine);
    entity->AddDeadListener(&l);
    entity->AddDeadListener(&m);
    EXPECT_EQ(*mine, (std::vector<IDeadListener*>{&l, &m}));
}

TEST_F(GameListenerTest, CallbackNamesDropTheContextPrefix) {
    IDeadListener& dead = l;
    IGameAnyAssetRemovedListener& asset = l;
    IGamePositionListener& position = l;
    dead.OnDead(entity);
    asset.OnAnyAssetRemoved(entity);
    position.OnPosition(entity, Vector3{2, 0, 0});
    // std::to_string prints a float with six decimals, hence 2.000000.
    EXPECT_EQ(l.calls, (std::vector<std::string>{"OnDead", "OnAnyAssetRemoved", "OnPosition 2.000000"}));
}

}  // namespace
}  // namespace bix
