// The sight rule inside the real game system group: sight colliders in a small physics world,
// the player probed at its outline points, and what being seen leads to in the same frame.
#include <gtest/gtest.h>

#include <memory>

#include "data/tables/PlayerConstants.h"
#include "engine/physics2d/Body2D.h"
#include "engine/testing/Harness.h"
#include "main/Core.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {
namespace {

class SightRoadTest : public engine::testing::EngineTest {
protected:
    Contexts contexts;
    GameContext& game = contexts.game();
    std::unique_ptr<GameSystems> systems;
    // The tree's last member, at the end of each frame.
    std::unique_ptr<IExecuteSystem> destroyer = std::make_unique<DestroyEntitySystem>(contexts);
    std::vector<ViewBehaviour*> views;

    void SetUp() override { PlayerConstants::AssignInstance(std::make_shared<PlayerConstants>()); }
    void TearDown() override {
        for (ViewBehaviour* v : views)
            if (v->isLinked) v->Unlink();
        systems.reset();
        PlayerConstants::ResetForTests();
    }
    // One frame of the group; the end of the frame (its cleanup and the destroyer) comes with
    // the next one, so that what the frame did can be read in between.
    void Frame() {
        if (!systems) {
            // Made with the level's first frame, as a level start enables the group.
            systems = std::make_unique<GameSystems>(contexts);
            contexts.meta().isInGameSceneMode(true);
        }
        End();
        contexts.command().CreateEntity()->AddTick(1.0f / 60.0f);
        systems->Step();
    }
    void End() {
        systems->Cleanup();
        destroyer->Execute();
        for (CommandEntity* e : contexts.command().GetEntities()) e->Destroy();
    }
    GameEntity* Player(Vector3 at, float turn = 0.0f) {
        GameEntity* p = game.CreateEntity();
        p->isPlayer(true);
        p->AddPosition(at);
        p->AddRotation(Quaternion::aboutZ(turn));
        return p;
    }
    // A small box collider at `at` on `layer`, with a static body or none, and a view linked to
    // an entity that carries Sight or not.
    engine::SceneObject& Collider(Vector3 at, int layer, bool body = true) {
        engine::SceneObject& o = world().create("Collider");
        o.setLayer(layer);
        o.transform().setPosition(at);
        if (body) o.add<engine::Body2D>().setType(engine::BodyType2D::Static);
        auto& box = o.add<engine::BoxShape2D>();
        box.size = {0.02f, 0.02f};
        box.trigger = true;
        return o;
    }
    ViewBehaviour* Viewed(engine::SceneObject& o, bool sight) {
        GameEntity* e = game.CreateEntity();
        e->isSight(sight);
        auto& view = o.add<ViewBehaviour>();
        view.Link(e, contexts);
        views.push_back(&view);
        return &view;
    }
    int Sightings() { return static_cast<int>(game.GetGroup(GameMatcher::SightTargetSeen()).count()); }
};

// The right outline point turned by 45 degrees: no other point of the outline lies there.
constexpr Vector3 kTurnedRight{0.0636396f, 0.0636396f, 0.0f};

TEST_F(SightRoadTest, ATurnedPlayersRightPointInASightColliderDiesThatFrame) {
    ViewBehaviour* field = Viewed(Collider(kTurnedRight, 14), true);
    GameEntity* upright = Player({0.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_FALSE(upright->isDead()) << "unturned, no outline point is in the collider";
    EXPECT_FALSE(upright->hasBlockedBy());
    EXPECT_EQ(Sightings(), 0);

    upright->ReplaceRotation(Quaternion::aboutZ(45.0f));
    Frame();
    EXPECT_TRUE(upright->isDead());
    EXPECT_TRUE(upright->isDestroy()) << "the death rules of the frame ran on it";
    EXPECT_EQ(game.GetGroup(GameMatcher::MapReload()).count(), 1u) << "the reload is on its way";
    ASSERT_EQ(Sightings(), 1);
    const SightTargetSeenComponent* seen =
        game.GetGroup(GameMatcher::SightTargetSeen()).GetSingleEntity()->sightTargetSeen();
    EXPECT_EQ(seen->SightEntity, field->Entity);
    EXPECT_EQ(seen->SightTargetEntity, upright);
    EXPECT_EQ(upright->blockedBy()->BlockedEntity.get(), field);
}

TEST_F(SightRoadTest, APlainEnemyColliderOnlyBlocksRenewedEachFrameUntilTheFirstClearOne) {
    Viewed(Collider({1.0f, 0.0f, 0.0f}, 14), true);  // a sight elsewhere, so the rule runs
    ViewBehaviour* enemy = Viewed(Collider({0.09f, 0.0f, 0.0f}, 10), false);
    GameEntity* p = Player({0.0f, 0.0f, 0.0f});
    Frame();
    ASSERT_TRUE(p->hasBlockedBy());
    EXPECT_EQ(p->blockedBy()->BlockedEntity.get(), enemy);
    EXPECT_FALSE(p->isDead());
    EXPECT_EQ(Sightings(), 0);
    p->ReplaceBlockedBy(SceneRef<ViewBehaviour>());
    Frame();
    EXPECT_EQ(p->blockedBy()->BlockedEntity.get(), enemy) << "set again in the next frame";
    p->ReplacePosition({0.0f, 0.5f, 0.0f});
    Frame();
    EXPECT_FALSE(p->hasBlockedBy());
}

TEST_F(SightRoadTest, AHitWithoutABodyOrAViewBlocksWithNoViewAndNoEvent) {
    struct Case {
        const char* name;
        bool body;
    };
    for (const Case c : {Case{"a collider without a body", false}, Case{"a body without a view", true}}) {
        SCOPED_TRACE(c.name);
        Viewed(Collider({1.0f, 0.0f, 0.0f}, 14), true);
        engine::SceneObject& bare = Collider({0.0f, 0.09f, 0.0f}, 9, c.body);
        GameEntity* p = Player({0.0f, 0.0f, 0.0f});
        Frame();
        ASSERT_TRUE(p->hasBlockedBy());
        EXPECT_EQ(p->blockedBy()->BlockedEntity.get(), nullptr);
        EXPECT_FALSE(p->isDead());
        EXPECT_EQ(Sightings(), 0);
        p->Destroy();
        world().destroyNow(bare);
    }
}

TEST_F(SightRoadTest, WithoutASightEntityOrAPlayerRotationBlockedByIsLeftAlone) {
    Viewed(Collider({0.09f, 0.0f, 0.0f}, 10), false);
    GameEntity* p = Player({0.0f, 0.5f, 0.0f});  // clear of every collider
    p->AddBlockedBy(SceneRef<ViewBehaviour>());
    Frame();
    EXPECT_TRUE(p->hasBlockedBy()) << "no Sight entity: the rule does nothing";

    ViewBehaviour* field = Viewed(Collider({-0.09f, 0.0f, 0.0f}, 14), true);  // the first point
    p->ReplacePosition({0.0f, 0.0f, 0.0f});
    p->RemoveRotation();
    Frame();
    EXPECT_TRUE(p->hasBlockedBy());
    EXPECT_EQ(p->blockedBy()->BlockedEntity.get(), nullptr) << "no Rotation: the rule does nothing";
    EXPECT_FALSE(p->isDead());
    p->AddRotation(Quaternion::identity());
    Frame();
    EXPECT_EQ(p->blockedBy()->BlockedEntity.get(), field);
    EXPECT_TRUE(p->isDead());
}

// The rule started with a player that died; its entity, reused by another kind, is not the player.
TEST_F(SightRoadTest, APlayerThatDiedIsNotFollowedIntoItsReusedEntity) {
    Viewed(Collider({0.0f, 0.09f, 0.0f}, 14), true);
    GameEntity* first = Player({0.0f, 2.0f, 0.0f});
    Frame();
    End();
    first->Destroy();
    GameEntity* other = game.CreateEntity();
    ASSERT_EQ(other, first) << "the pool hands the entity out again";
    other->AddPosition({0.0f, 0.0f, 0.0f});
    other->AddRotation(Quaternion::identity());
    Frame();
    EXPECT_FALSE(other->isDead());
    EXPECT_EQ(Sightings(), 0);
    GameEntity* next = Player({0.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_TRUE(next->isDead()) << "a new player is followed";
}

}  // namespace
}  // namespace bix
