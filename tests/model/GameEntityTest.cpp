// Typed accessors of GameEntity over the runtime: data components with pooling, flags, failures.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ecs/MorvelException.h"
#include "generated/game/GameContext.h"
#include "tests/model/EventRecorder.h"

namespace bix {
namespace {

using L = GameComponentsLookup;

// Exercises the typed accessors of one entity and checks both the values read back and the
// component events raised. Events and messages name components by index: 78 is Position, 51 Health
// and 138 Landed. Data components are objects that move between an entity's slot and a pool per
// index, so several tests compare pointers to see which object is in use; flags are bits backed by
// one shared instance each. The context is declared before the entity because the entity's
// initializer calls it, and each test gets a fresh pair.
class GameEntityTest : public ::testing::Test {
protected:
    GameContext context;
    GameEntity* entity = context.CreateEntity();
};

TEST_F(GameEntityTest, AbsentDataComponentReadsAsNothing) {
    EXPECT_FALSE(entity->hasPosition());
    // An absent data component reads as null, so callers check before they dereference; an absent
    // flag simply reads as false.
    EXPECT_EQ(entity->position(), nullptr);
    EXPECT_FALSE(entity->isLanded());
}

TEST_F(GameEntityTest, AddSetsEveryFieldInDeclarationOrder) {
    // The arguments all differ, so two swapped fields would show. The zone's width is the third
    // value of the Rect, 3.
    entity->AddDroppable(1.5f, 4.0f, 2, 5, Rect{1, 2, 3, 4});
    const DroppableComponent* d = entity->droppable();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->MinHealth, 1.5f);
    EXPECT_EQ(d->MaxHealth, 4.0f);
    EXPECT_EQ(d->MinQuantity, 2);
    EXPECT_EQ(d->MaxQuantity, 5);
    EXPECT_EQ(d->Zone.width, 3.0f);
    EXPECT_TRUE(entity->hasDroppable());
}

TEST_F(GameEntityTest, ReplaceWithoutComponentAddsIt) {
    EventRecorder events(*entity);
    entity->ReplacePosition(Vector3{1, 2, 3});
    ASSERT_TRUE(entity->hasPosition());
    EXPECT_EQ(entity->position()->Position, (Vector3{1, 2, 3}));
    // Without a component to replace, the call raises "added", so listeners to replacements alone
    // would not hear it.
    EXPECT_EQ(events.text(), "added 78");
}

TEST_F(GameEntityTest, ReplaceReturnsThePreviousObjectToThePoolOfItsIndex) {
    entity->AddPosition(Vector3{1, 0, 0});
    PositionComponent* first = entity->position();
    // The recorder starts after the first add, so its text holds the replacement alone.
    EventRecorder events(*entity);
    entity->ReplacePosition(Vector3{2, 0, 0});
    PositionComponent* second = entity->position();
    // The new value goes into a second object; the first is not overwritten in place. A component
    // pointer kept across a replacement therefore no longer belongs to the entity.
    EXPECT_NE(first, second);
    EXPECT_EQ(events.text(), "replaced 78");

    // The next Add of that index on any entity of the context takes the pooled object and
    // overwrites every field.
    GameEntity* other = context.CreateEntity();
    other->AddPosition(Vector3{9, 9, 9});
    EXPECT_EQ(other->position(), first);
    EXPECT_EQ(other->position()->Position, (Vector3{9, 9, 9}));
    EXPECT_EQ(entity->position()->Position, (Vector3{2, 0, 0}));
}

TEST_F(GameEntityTest, RemoveEmptiesTheSlotAndPoolsTheObject) {
    entity->AddHealth(10.0f);
    // The pointer is kept only to compare addresses. After the removal the object sits in the pool
    // and the next AddHealth hands it out again, now with 3.
    HealthComponent* held = entity->health();
    entity->RemoveHealth();
    EXPECT_FALSE(entity->hasHealth());
    EXPECT_EQ(entity->health(), nullptr);
    entity->AddHealth(3.0f);
    EXPECT_EQ(entity->health(), held);
    EXPECT_EQ(entity->health()->Health, 3.0f);
}

TEST_F(GameEntityTest, FailuresCarryTheRuntimeMessages) {
    entity->AddPosition(Vector3{1, 2, 3});
    try {
        entity->AddPosition(Vector3{4, 5, 6});
        FAIL() << "no exception";
    } catch (const EntityAlreadyHasComponentException& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Cannot add component 'Position' to Entity_0("), std::string::npos) << what;
        EXPECT_NE(what.find("\nEntity already has a component at index 78!"), std::string::npos) << what;
    }
    // The failed add changed nothing: the position is still 1, 2, 3 and not 4, 5, 6.
    EXPECT_EQ(entity->position()->Position, (Vector3{1, 2, 3}));

    try {
        entity->RemoveHealth();
        FAIL() << "no exception";
    } catch (const EntityDoesNotHaveComponentException& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Cannot remove component 'Health' from Entity_0("), std::string::npos) << what;
        EXPECT_NE(what.find("\nEntity does not have a component at index 51!"), std::string::npos) << what;
    }

    // A destroyed entity rejects add, replace and flag changes alike, before any question of
    // whether the component is present.
    entity->Destroy();
    EXPECT_THROW(entity->AddHealth(1.0f), EntityIsNotEnabledException);
    EXPECT_THROW(entity->ReplaceHealth(1.0f), EntityIsNotEnabledException);
    EXPECT_THROW(entity->isLanded(true), EntityIsNotEnabledException);
}

TEST_F(GameEntityTest, FlagSetterChangesOnlyWhenTheValueDiffers) {
    EventRecorder events(*entity);
    // Five calls raise two events: clearing a clear flag and repeating a value are silent, so
    // setters may be called without checking first.
    entity->isLanded(false);
    entity->isLanded(true);
    entity->isLanded(true);
    EXPECT_TRUE(entity->isLanded());
    entity->isLanded(false);
    entity->isLanded(false);
    EXPECT_FALSE(entity->isLanded());
    EXPECT_EQ(events.text(), "added 138, removed 138");
}

TEST_F(GameEntityTest, FlagsOfEveryEntityShareTheContextInstance) {
    GameEntity* other = context.CreateEntity();
    EventRecorder a(*entity), b(*other);
    entity->isLanded(true);
    other->isLanded(true);
    // The sizes are asserted first because the next lines index element 0.
    ASSERT_EQ(a.components.size(), 1u);
    ASSERT_EQ(b.components.size(), 1u);
    EXPECT_EQ(a.components[0], b.components[0]);
    // Landed has index 138 and the flag block starts at 104, so its instance is element 138 - 104
    // = 34.
    EXPECT_EQ(a.components[0], GameFlagComponentsLookup::flagComponents()[34]);
    // Flags in both words are independent bits.
    entity->isInRange(true);
    // InRange (135) is the last bit of slot 0, while Landed (138) and WaypointEndReached (160) lie
    // in slot 1. Clearing InRange must leave both of those set.
    entity->isWaypointEndReached(true);
    EXPECT_TRUE(entity->isInRange());
    EXPECT_TRUE(entity->isWaypointEndReached());
    EXPECT_FALSE(other->isInRange());
    entity->isInRange(false);
    EXPECT_TRUE(entity->isLanded());
    EXPECT_TRUE(entity->isWaypointEndReached());
}

TEST_F(GameEntityTest, ReferenceFieldsAreSharedNotCopied) {
    auto points = std::make_shared<std::vector<Vector3>>(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}});
    entity->AddPoints(points);
    GameEntity* camera = context.CreateEntity();
    camera->AddPoints(entity->points()->Points);
    // The camera was given the entity's own pointer, so a point pushed through one is seen through
    // the other: 2 + 1 = 3. An entity that needs a separate path must be given a new vector.
    camera->points()->Points->push_back(Vector3{2, 0, 0});
    EXPECT_EQ(entity->points()->Points->size(), 3u);
}

TEST_F(GameEntityTest, NewRecordsStartAtZero) {
    entity->AddRotation(Quaternion{0, 0, 0, 1});
    entity->RemoveRotation();
    // This is a plain local record, not one from the pool. Its w is 0, which is not the identity
    // rotation (w = 1), so a rotation must be set before use.
    RotationComponent fresh;
    EXPECT_EQ(fresh.Rotation.w, 0.0f);
    WaypointComponent waypoint;
    EXPECT_EQ(waypoint.Points, nullptr);
    EXPECT_FALSE(waypoint.IsEnabled);
    EXPECT_EQ(BlockedByComponent{}.BlockedEntity.id(), engine::ObjectId{});
}

TEST_F(GameEntityTest, ViewShowsInTheEntityText) {
    struct NamedView final : IView {
        void Link(GameEntity*, Contexts&) override {}
        void Unlink() override {}
        std::string ToString() const override { return "Soldier"; }
    } view;
    entity->AddView(&view);
    EXPECT_NE(entity->ToString().find("View: Soldier"), std::string::npos) << entity->ToString();
    // The view is local to this test and dies before the fixture's context, so the entity lets go
    // of it here.
    entity->ReplaceView(nullptr);
    EXPECT_EQ(ViewComponent{}.ToString(), "View: ");
}

}  // namespace
}  // namespace bix
