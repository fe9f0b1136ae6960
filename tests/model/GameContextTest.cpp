// GameContext construction, matchers, the entity buffer and the unique members.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ecs/MorvelException.h"
#include "generated/game/GameContext.h"

namespace bix {
namespace {

// Drives GameContext through its public members and checks what its entities and groups show
// afterwards. The unique-component tests turn on the number of holders: with none, one or two, a
// member returns nothing, works on the holder or throws. Each test builds its own context, so
// creation indices and entity counts start from zero, while GameContext::EntityBuffer is static
// and shared by every context. FakeCamera gives distinct ICamera addresses to compare; its
// conversions hand the point back unchanged and play no part in the results.
struct FakeCamera final : ICamera {
    Vector3 ViewportToWorldPoint(Vector3 p) const override { return p; }
    Vector3 ScreenToViewportPoint(Vector3 p) const override { return p; }
    Vector3 ScreenToWorldPoint(Vector3 p) const override { return p; }
    Vector3 WorldToViewportPoint(Vector3 p) const override { return p; }
};

TEST(GameContext, ConstructionAndFirstEntity) {
    GameContext context;
    EXPECT_EQ(context.ToString(), "Game");
    GameEntity* first = context.CreateEntity();
    EXPECT_EQ(first->creationIndex(), 0);
    EXPECT_EQ(context.CreateEntity()->creationIndex(), 1);
}

TEST(GameMatcher, CachedSingleMatchersAndHelpers) {
    // Comparing addresses shows that the accessor hands out one cached matcher, not an equal one
    // built for each call.
    EXPECT_EQ(&GameMatcher::Position(), &GameMatcher::Position());
    EXPECT_EQ(GameMatcher::Player().ToString(), "AllOf(Player)");
    EXPECT_EQ(GameMatcher::ActivateRemovedListener().ToString(), "AllOf(ActivateRemovedListener)");
    // Indices are sorted and duplicates dropped: {150, 78, 150} becomes 78, 150. This form prints
    // bare numbers, while a matcher combined from other matchers prints component names.
    EXPECT_EQ(GameMatcher::AllOf({150, 78, 150}).ToString(), "AllOf(78, 150)");
    EXPECT_EQ(GameMatcher::AllOf({&GameMatcher::Position(), &GameMatcher::Player()}).ToString(),
              "AllOf(Position, Player)");
    EXPECT_EQ(GameMatcher::AnyOf({&GameMatcher::Dead(), &GameMatcher::Destroy()}).ToString(), "AnyOf(Dead, Destroy)");

    GameContext context;
    // One matcher leads to one group per context, so asking again returns the existing group by
    // reference.
    EXPECT_EQ(&context.GetGroup(GameMatcher::Position()), &context.GetGroup(GameMatcher::Position()));
}

TEST(GameContext, EntityBufferStartsReservedAndRefillsFromAGroup) {
    EXPECT_EQ(GameContext::EntityBufferCount, 1024);
    // The capacity is compared with "at least" because a vector may hold more than was reserved.
    EXPECT_GE(GameContext::EntityBuffer.capacity(), 1024u);
    GameContext context;
    // Three stale entries go in first, so an empty buffer afterwards proves that GetEntities
    // replaces the contents and does not append. No entity of this context is Dead.
    GameContext::EntityBuffer.assign(3, nullptr);
    context.GetGroup(GameMatcher::Dead()).GetEntities(GameContext::EntityBuffer);
    EXPECT_TRUE(GameContext::EntityBuffer.empty());
}

// The members of a unique data component with no, one and two holders.
TEST(GameContextUnique, DataComponentByNumberOfHolders) {
    // Both cameras are declared outside the blocks, so they outlive each context that points at
    // them.
    FakeCamera a, b;
    {
        GameContext context;  // no holder
        EXPECT_EQ(context.cameraEntity(), nullptr);
        EXPECT_EQ(context.camera(), nullptr);
        EXPECT_FALSE(context.hasCamera());
        context.RemoveCamera();  // nothing to remove
        EXPECT_EQ(context.GetEntities().size(), 0u);
        context.ReplaceCamera(&a);  // makes the holder
        ASSERT_TRUE(context.hasCamera());
        EXPECT_EQ(context.camera()->Camera, &a);
    }
    {
        GameContext context;  // one holder
        GameEntity* holder = context.SetCamera(&a);
        // The second component makes the later removal telling: if RemoveCamera took off only the
        // camera, this entity would survive with its position and the count would be 1, not 0.
        holder->AddPosition(Vector3{1, 2, 3});
        EXPECT_EQ(context.cameraEntity(), holder);
        try {
            // Setting is refused while a holder exists, even for another camera; the check after
            // the catch shows that the first camera stayed in place.
            context.SetCamera(&b);
            FAIL() << "no exception";
        } catch (const MorvelException& e) {
            EXPECT_STREQ(e.what(),
                         "Could not set Camera!\nGame already has an entity with CameraComponent!\n"
                         "You should check if the context already has a cameraEntity before setting it or use "
                         "context.ReplaceCamera().");
        }
        EXPECT_EQ(context.camera()->Camera, &a);
        // Replacing changes the component on the existing holder and makes no new entity, so a
        // kept holder pointer still names the camera entity.
        context.ReplaceCamera(&b);
        EXPECT_EQ(context.cameraEntity(), holder);
        EXPECT_EQ(context.camera()->Camera, &b);
        context.RemoveCamera();  // the whole holder goes
        EXPECT_EQ(context.cameraEntity(), nullptr);
        EXPECT_EQ(context.GetEntities().size(), 0u);
    }
    {
        GameContext context;  // two holders: every member fails
        // Adding the component directly on entities goes past the check in SetCamera; that is how
        // a context comes to have two holders of a unique component.
        context.CreateEntity()->AddCamera(&a);
        context.CreateEntity()->AddCamera(&b);
        const std::vector<std::pair<const char*, std::function<void()>>> members = {
            {"cameraEntity", [&] { context.cameraEntity(); }},     {"camera", [&] { context.camera(); }},
            {"hasCamera", [&] { context.hasCamera(); }},           {"SetCamera", [&] { context.SetCamera(&a); }},
            {"ReplaceCamera", [&] { context.ReplaceCamera(&a); }}, {"RemoveCamera", [&] { context.RemoveCamera(); }},
        };
        // A member that fails to throw is reported with ADD_FAILURE, which does not return, so the
        // remaining members are still tried.
        for (const auto& [name, call] : members) {
            try {
                call();
                ADD_FAILURE() << name << " did not throw";
            } catch (const GroupSingleEntityException& e) {
                // Only the start of the message is matched; the text after the colon is left open.
                EXPECT_NE(std::string(e.what()).find("Cannot get the single entity from Group(AllOf(Camera))!\n"
                                                     "Group contains 2 entities:"),
                          std::string::npos)
                    << name << ": " << e.what();
            }
        }
        // Still two entities: the failed set and replace made no third one, and the failed remove
        // destroyed neither.
        EXPECT_EQ(context.GetEntities().size(), 2u);
    }
}

TEST(GameContextUnique, FlagByNumberOfHolders) {
    GameContext context;
    EXPECT_FALSE(context.isPlayer());
    context.isPlayer(false);  // no holder: nothing happens
    EXPECT_EQ(context.GetEntities().size(), 0u);

    context.isPlayer(true);
    context.isPlayer(true);  // already held: no second holder
    ASSERT_EQ(context.GetEntities().size(), 1u);
    GameEntity* player = context.playerEntity();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isPlayer());
    // Health is added so that the check after the removal can show the holder's other components
    // going with the flag.
    player->AddHealth(5.0f);

    context.isPlayer(false);  // destroys the holder with its data components
    EXPECT_EQ(context.playerEntity(), nullptr);
    EXPECT_EQ(context.GetEntities().size(), 0u);
    EXPECT_FALSE(player->hasHealth());

    context.CreateEntity()->isPlayer(true);
    context.CreateEntity()->isPlayer(true);
    EXPECT_THROW(context.playerEntity(), GroupSingleEntityException);
    EXPECT_THROW(context.isPlayer(), GroupSingleEntityException);
    EXPECT_THROW(context.isPlayer(false), GroupSingleEntityException);
    // Setting to true throws as well, although the flag is already held: the setter looks for the
    // single holder before it decides whether there is anything to do.
    EXPECT_THROW(context.isPlayer(true), GroupSingleEntityException);
}

TEST(GameContextUnique, EveryUniqueOfTheContext) {
    GameContext context;
    context.SetTime(0.5f);
    EXPECT_EQ(context.time()->DeltaTime, 0.5f);
    context.isClicked(true);
    context.isDisableAudioSource(true);
    EXPECT_NE(context.clickedEntity(), nullptr);
    EXPECT_NE(context.disableAudioSourceEntity(), context.clickedEntity());
    // Time, Clicked and DisableAudioSource each get an entity of their own, hence three; unique
    // components do not share a holder.
    EXPECT_EQ(context.GetEntities().size(), 3u);
}

}  // namespace
}  // namespace bix
