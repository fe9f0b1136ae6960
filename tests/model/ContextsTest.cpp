// The root of the contexts: creation order, the shared instance and the three entity indices.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generated/Contexts.h"

namespace bix {
namespace {

// The order matters to code that picks a context by position, as the check of element 4 does. The
// index checks show that each index is registered with its own context, and that asking for a name
// the context lacks gives null.
TEST(Contexts, FifteenContextsInCreationOrder) {
    Contexts contexts;
    std::vector<std::string> names;
    for (ContextBase* context : contexts.allContexts()) names.push_back(context->ToString());
    EXPECT_EQ(names,
              (std::vector<std::string>{"Audio", "Command", "Database", "EditorOnly", "Game", "GameState", "Input",
                                        "Map", "Menu", "Meta", "Mouse", "PlayerPrefs", "Touch", "Scena", "View"}));
    // Compares addresses: the list must refer to the same object as the accessor, not to a second
    // Game context.
    EXPECT_EQ(contexts.allContexts()[4], &contexts.game());
    EXPECT_EQ(contexts.game().GetEntityIndex("RuntimeID")->name(), "RuntimeID");
    EXPECT_NE(contexts.view().GetEntityIndex("CreationLink"), nullptr);
    EXPECT_NE(contexts.view().GetEntityIndex("ViewsPrefabHash"), nullptr);
    EXPECT_EQ(contexts.game().GetEntityIndex("CreationLink"), nullptr);
}

// Resets at the start so an instance left by an earlier test can't count, and at the end so none
// is left for later ones.
TEST(Contexts, SharedInstanceIsMadeOnceUntilReset) {
    Contexts::ResetSharedInstanceForTests();
    Contexts& first = Contexts::sharedInstance();
    EXPECT_EQ(&Contexts::sharedInstance(), &first);
    first.game().CreateEntity();
    Contexts::ResetSharedInstanceForTests();
    // The missing entity proves the instance is new; an address would not, since a new object may
    // land where the old one was.
    EXPECT_EQ(Contexts::sharedInstance().game().GetEntities().size(), 0u);
    Contexts::ResetSharedInstanceForTests();
}

// Follows a key through each way an entity can lose it: removal, destruction and replacement.
TEST(Contexts, IndicesFindTheHolderOfAKey) {
    Contexts contexts;
    GameContext& game = contexts.game();
    EXPECT_EQ(ContextsExtensions::GetEntityWithRuntimeID(game, 42), nullptr);
    GameEntity* e = game.CreateEntity();
    e->AddRuntimeID(42);
    EXPECT_EQ(ContextsExtensions::GetEntityWithRuntimeID(game, 42), e);
    e->RemoveRuntimeID();
    EXPECT_EQ(ContextsExtensions::GetEntityWithRuntimeID(game, 42), nullptr);
    // The key is given again so that Destroy, without a removal before it, has to clear it from
    // the index.
    e->AddRuntimeID(42);
    e->Destroy();
    EXPECT_EQ(ContextsExtensions::GetEntityWithRuntimeID(game, 42), nullptr);

    ViewContext& view = contexts.view();
    ViewEntity* owner = view.CreateEntity();
    owner->AddCreationLink(7);
    owner->AddViewsPrefabHash("a");
    EXPECT_EQ(ContextsExtensions::GetEntityWithCreationLink(view, 7), owner);
    // Replacing must drop the old key as well as enter the new one, or "a" would still find the
    // owner.
    owner->ReplaceViewsPrefabHash("b");
    EXPECT_EQ(ContextsExtensions::GetEntityWithViewsPrefabHash(view, "a"), nullptr);
    EXPECT_EQ(ContextsExtensions::GetEntityWithViewsPrefabHash(view, "b"), owner);
}

TEST(Contexts, ResetEmptiesEveryContext) {
    Contexts contexts;
    contexts.game().CreateEntity();
    contexts.meta().isInPlayingMode(true);
    contexts.Reset();
    EXPECT_EQ(contexts.game().GetEntities().size(), 0u);
    EXPECT_FALSE(contexts.meta().isInPlayingMode());
    // An entity was already created before the reset, so index 0 shows that the numbering started
    // over too.
    EXPECT_EQ(contexts.game().CreateEntity()->creationIndex(), 0);
}

}  // namespace
}  // namespace bix
