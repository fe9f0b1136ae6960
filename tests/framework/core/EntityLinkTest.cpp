/*
 * Covers the link between a scene object and an entity, with the entity's retain count as the
 * measure of ownership. Linking adds one hold to the context's own, and unlinking or destroying
 * the object gives it back. Each test makes its own world and context, and log entries show
 * whether destroying a linked object was reported.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ecs/Context.h"
#include "engine/testing/Harness.h"
#include "framework/core/EntityLink.h"

namespace bix {
namespace {

// The entities outlive the world, as the contexts outlive the engine in the game.
struct EntityContext {
    ContextBase context{1, {}, 0, nullptr, nullptr, nullptr};
    // Initialized from the member above, so the context has to be declared first.
    Entity* entity = context.CreateEntity();
};

// Bases are built in the order written and destroyed in reverse, so EntityContext must come first
// for the entity to be alive while the world is torn down.
class EntityLinkTest : public EntityContext, public engine::testing::EngineTest {};

TEST_F(EntityLinkTest, LinkRetainsAndUnlinkReleases) {
    engine::SceneObject& object = world().create("Soldier");
    EXPECT_EQ(GetEntityLink(object), nullptr);
    EntityLink& link = Link(object, entity);
    EXPECT_EQ(GetEntityLink(object), &link);
    EXPECT_EQ(link.entity(), entity);
    EXPECT_EQ(entity->retainCount(), 2);  // the context and the link
    EXPECT_EQ(link.ToString(), "EntityLink(Soldier)");

    link.Unlink();
    EXPECT_EQ(link.entity(), nullptr);
    EXPECT_EQ(entity->retainCount(), 1);
    EXPECT_EQ(&Link(object, entity), &link);  // the link on the object is used again
}

TEST_F(EntityLinkTest, LinkingTwiceOrUnlinkingTwiceFailsAndChangesNothing) {
    // Added directly to the object, the component starts without an entity, so even the first
    // Unlink has to fail.
    EntityLink& link = world().create("A").add<EntityLink>();
    EXPECT_THROW(
        {
            try {
                link.Unlink();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "EntityLink is already unlinked!");
                // Thrown again so that the surrounding check still sees the exception after its
                // text was compared.
                throw;
            }
        },
        std::runtime_error);
    link.Link(entity);
    Entity* other = context.CreateEntity();
    try {
        link.Link(other);
        FAIL() << "a second link was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "EntityLink is already linked to " + entity->ToString() + "!");
    }
    EXPECT_EQ(link.entity(), entity);
    // The refused link must not have retained the second entity; the context's hold is the only
    // one.
    EXPECT_EQ(other->retainCount(), 1);
    link.Unlink();
}

TEST_F(EntityLinkTest, DestroyedWhileLinkedWarnsAndReleases) {
    engine::SceneObject& object = world().create("Drone");
    Link(object, entity);
    world().destroy(object);
    // Destruction takes effect during the frame, so the log and the count are read after a step.
    step();
    EXPECT_EQ(
        log().count(engine::LogLevel::Warning, "EntityLink got destroyed but is still linked to " + entity->ToString() +
                                                   "!\nPlease call gameObject.Unlink() before it is destroyed."),
        1);
    EXPECT_EQ(entity->retainCount(), 1);
}

TEST_F(EntityLinkTest, NoWarningWhileTheApplicationQuits) {
    engine::SceneObject& object = world().create("Drone");
    Link(object, entity);
    // Must come before the destroy. Quitting silences the warning, but the entity is still
    // released.
    world().broadcastQuit();
    world().destroy(object);
    step();
    EXPECT_EQ(log().count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(entity->retainCount(), 1);
}

}  // namespace
}  // namespace bix
