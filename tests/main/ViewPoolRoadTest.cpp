#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/AssetResolver.h"
#include "data/tables/Databases.h"
#include "engine/anim/StateAnimator.h"
#include "engine/particles/ParticleFx.h"
#include "presentation/config/BixConfiguration.h"
#include "presentation/views/PickupViews.h"
#include "presentation/views/PlayerAnimatorEntityListenerBehaviour.h"
#include "presentation/views/PlayerViews.h"
#include "tests/main/ShippedLevelTest.h"

namespace bix {
namespace {

constexpr int kShot = ObjectDatabase::PlayerProjectile;
constexpr int kDeathBurst = ObjectDatabase::PlayerDeathParticle;
constexpr int kSplatter = ObjectDatabase::BixSplatter;

// The shipped level 0 with its run-time objects: shots, the death burst and splatters are shown
// by pooled objects made from the shipped templates; the player's animator follows its entity.
class ViewPoolRoadTest : public testing::ShippedLevelTest {
protected:
    // The view of the scene object that shows e, or nullptr when e is not shown.
    template <class T>
    static T* ShownBy(GameEntity* e) {
        if (e == nullptr || !e->hasView()) return nullptr;
        return dynamic_cast<T*>(e->view()->Value);
    }
    static engine::Color PlayerColor() { return BixConfiguration::Instance()->PlayerColors.at(0); }

    // Flies up from the ground, clear of it.
    void TakeOff() {
        ASSERT_NE(Until([] { return !Player()->isLanded() && Where().y > 0.6f; }, {0.0f, 1.0f}, 120), -1);
    }
    // An attack request as a tap on the right half makes it; the new shot.
    GameEntity* Shoot() {
        const std::size_t before = OfKind(kShot).size();
        Player()->isAttacking(true);
        Until([] { return false; }, kFly, 1);
        const std::vector<GameEntity*> shots = OfKind(kShot);
        return shots.size() == before + 1 ? shots.back() : nullptr;
    }
    // The frames so far gave no warning or error about the pool, its templates or the animator: a
    // template or asset that cannot be had, an object without a view, a link out of turn, an
    // animator parameter the graph lacks. (Other parts of the start-up have their own lines.)
    void ExpectNothingLoggedAboutViews() {
        static const char* const kAbout[] = {"template",
                                             "GUID",
                                             "linked",
                                             "Prefabs/",
                                             "Anim/",
                                             "Art/",
                                             "Marker",
                                             "animator",
                                             "collider",
                                             "PlayerProjectile",
                                             "PlayerDeathParticle",
                                             "BixSplatter"};
        for (const auto& entry : log().entries) {
            if (entry.level != engine::LogLevel::Warning && entry.level != engine::LogLevel::Error) continue;
            for (const char* about : kAbout) EXPECT_EQ(entry.message.find(about), std::string::npos) << entry.message;
        }
    }
};

// Every kind the pool shows on level 0 has a table entry, a template the resolver holds, preloaded
// at start, whose objects carry the view of that kind; the drop zones' "Marker" carries its sign.
TEST_F(ViewPoolRoadTest, EveryPooledKindHasAPreloadedTemplateWithItsView) {
    StartLevelZero();
    struct Kind {
        int id;
        const char* name;
        bool (*shows)(engine::SceneObject&);
    };
    const Kind kinds[] = {
        {kShot, "PlayerProjectile",
         [](engine::SceneObject& o) {
             return dynamic_cast<PlayerProjectileViewBehaviour*>(o.find<IView>()) != nullptr;
         }},
        {kDeathBurst, "PlayerDeathParticle",
         [](engine::SceneObject& o) {
             auto* view = dynamic_cast<PlayerDeathParticleViewBehaviour*>(o.find<IView>());
             return view != nullptr && view->ParticleNode && !view->ParticleNode->activeSelf() &&
                    view->ParticleNode->find<engine::ParticleFx>() != nullptr;
         }},
        {kSplatter, "BixSplatter",
         [](engine::SceneObject& o) {
             auto* view = dynamic_cast<BixSplatterViewBehaviour*>(o.find<IView>());
             return view != nullptr && view->SplatterImage && view->colorRenderer != nullptr;
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const PrefabData* entry = PrefabDatabase::Instance().Query(kind.id);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(entry->Reference, nullptr);
        EXPECT_EQ(entry->Reference->Name, kind.name);
        const std::string& guid = entry->Reference->GUID;
        ViewEntity* loaded = ContextsExtensions::GetEntityWithViewsPrefabHash(contexts().view(), guid);
        ASSERT_NE(loaded, nullptr) << "preloaded at start";
        ASSERT_TRUE(loaded->hasViewsPrefabObject());
        EXPECT_EQ(loaded->viewsPrefabObject()->GameObject, AssetResolver::Instance()->GetAsset(guid));
        ASSERT_TRUE(loaded->viewsPrefabObject()->GameObject);
        engine::SceneObject* made = world().spawn(*loaded->viewsPrefabObject()->GameObject);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(kind.shows(*made));
        world().destroy(*made);
    }
    const auto sign = world().assets().load<engine::ObjectTemplate>(MarkerEntityListenerBehaviour::MarkerTemplate);
    ASSERT_TRUE(sign);
    engine::SceneObject* made = world().spawn(*sign);
    ASSERT_NE(made, nullptr);
    Marker* marker = made->find<Marker>();
    ASSERT_NE(marker, nullptr);
    ASSERT_TRUE(marker->ColorRenderer);
    EXPECT_EQ(marker->Renderers, std::vector<engine::SpriteDraw*>{marker->ColorRenderer.get()});
    step();
    ExpectNothingLoggedAboutViews();
}

// A flying player's attack spawns a shot that a pooled object shows where the player is; it falls,
// dies on the ground, leaves a player-coloured splatter there and its object is parked; the next
// shot gets the parked object back instead of a new one.
TEST_F(ViewPoolRoadTest, AShotIsShownLandsAsASplatterAndItsObjectIsReused) {
    StartLevelZero();
    TakeOff();
    const float health = Player()->health()->Health;
    const Vector3 from = Where();
    GameEntity* shot = Shoot();
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shot->isVisible());
    EXPECT_LT(Player()->health()->Health, health - 0.99f) << "the shot costs a point besides the flight";

    // A kind seen the first time: its object is made in the spawn frame and linked in the next.
    ASSERT_NE(Until([&] { return ShownBy<PlayerProjectileViewBehaviour>(shot) != nullptr; }, kFly, 2), -1);
    PlayerProjectileViewBehaviour* view = ShownBy<PlayerProjectileViewBehaviour>(shot);
    engine::SceneObject& object = view->sceneObject();
    EXPECT_TRUE(object.activeInTree());
    EXPECT_EQ(view->Entity, shot);
    ASSERT_NE(view->colorRenderer, nullptr);
    EXPECT_EQ(view->colorRenderer->color, PlayerColor());
    // Placed at the player before its first step, not left where new objects wait.
    EXPECT_NEAR(object.transform().position().x, from.x, 0.1f);
    EXPECT_NEAR(object.transform().position().y, from.y, 0.2f);

    // It falls and grows; the player's own body does not stop it.
    ASSERT_NE(Until([&] { return shot->position()->Position.y < from.y - 0.1f; }, kStill, 30), -1);
    EXPECT_GT(object.transform().localScale().x, 0.0f);
    bool ended = false;
    contexts().game().GetGroup(GameMatcher::Dead()).OnEntityAdded.Add([&](GroupBase*, Entity* e, int, IComponent*) {
        ended = ended || e == shot;
    });
    const int frames = Until([&] { return !view->isLinked; }, kStill, 120);
    ASSERT_NE(frames, -1) << "the shot never hit the ground";
    EXPECT_TRUE(ended);
    EXPECT_FALSE(object.activeSelf()) << "parked";

    // The splatter lies on the ground where the shot landed, tinted, shown within a frame or two.
    std::vector<GameEntity*> splatters = OfKind(kSplatter);
    ASSERT_EQ(splatters.size(), 1u);
    GameEntity* splatter = splatters.front();
    ASSERT_NE(Until([&] { return ShownBy<BixSplatterViewBehaviour>(splatter) != nullptr; }, kStill, 2), -1);
    BixSplatterViewBehaviour* stain = ShownBy<BixSplatterViewBehaviour>(splatter);
    EXPECT_TRUE(stain->sceneObject().activeInTree());
    const Vector3 at = stain->sceneObject().transform().position();
    EXPECT_NEAR(at.x, from.x, 0.5f);
    EXPECT_NEAR(at.y, 0.0f, 0.1f) << "the ground's top";
    EXPECT_FLOAT_EQ(at.z, -0.1f);
    ASSERT_NE(stain->colorRenderer, nullptr);
    EXPECT_EQ(stain->colorRenderer->color, PlayerColor());

    // The next shot takes the parked object, linked in its spawn frame.
    TakeOff();
    GameEntity* second = Shoot();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(ShownBy<PlayerProjectileViewBehaviour>(second), view);
    EXPECT_TRUE(object.activeSelf());
    std::vector<PlayerProjectileViewBehaviour*> made;
    world().findAll(made, true);
    EXPECT_EQ(made.size(), 1u);
    ExpectNothingLoggedAboutViews();
}

// Dying shows the player-coloured burst where the player died, and it stays shown, its particles
// spent, until the level is left.
TEST_F(ViewPoolRoadTest, ThePlayersDeathShowsTheBurst) {
    StartLevelZero();
    // The dead player is destroyed in the frame it dies; where it was is kept here.
    bool dead = false;
    Vector3 died;
    contexts().game().GetGroup(GameMatcher::Dead()).OnEntityAdded.Add([&](GroupBase*, Entity* e, int, IComponent*) {
        auto* entity = static_cast<GameEntity*>(e);
        if (!entity->isPlayer()) return;
        dead = true;
        died = entity->position()->Position;
    });
    ASSERT_NE(Until([&] { return dead; }, kWalk, 900), -1) << "the walk never met the rat";
    std::vector<GameEntity*> bursts;
    ASSERT_NE(Until(
                  [&] {
                      bursts = OfKind(kDeathBurst);
                      return bursts.size() == 1 && ShownBy<PlayerDeathParticleViewBehaviour>(bursts[0]) != nullptr;
                  },
                  kStill, 2),
              -1);
    auto* view = ShownBy<PlayerDeathParticleViewBehaviour>(bursts[0]);
    ASSERT_TRUE(view->ParticleNode);
    EXPECT_TRUE(view->ParticleNode->activeInTree());
    EXPECT_NEAR(view->sceneObject().transform().position().x, died.x, 0.01f);
    EXPECT_NEAR(view->sceneObject().transform().position().y, died.y, 0.01f);
    auto* fx = view->ParticleNode->find<engine::ParticleFx>();
    ASSERT_NE(fx, nullptr);
    step();
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_GT(fx->particleCount(), 0);
    EXPECT_EQ(fx->startColor, PlayerColor());
    // Its object stays linked and shown until the level asks to be loaded again.
    for (int frame = 0; frame < 60 && !contexts().meta().hasNextScene(); ++frame) {
        EXPECT_TRUE(view->isLinked) << frame;
        EXPECT_TRUE(view->sceneObject().activeSelf()) << frame;
        step();
    }
    EXPECT_TRUE(contexts().meta().hasNextScene()) << "the death asks for the level again";
    ExpectNothingLoggedAboutViews();
}

// The animator's state follows the entity: standing, flying either way, an attack in flight,
// falling back to the ground, walking either way and standing again.
TEST_F(ViewPoolRoadTest, TheAnimatorFollowsWalkingFlyingAndAttacking) {
    StartLevelZero();
    auto* listener = world().findFirst<PlayerAnimatorEntityListenerBehaviour>();
    ASSERT_NE(listener, nullptr);
    engine::StateAnimator* animator = listener->animator;
    ASSERT_NE(animator, nullptr);
    using Keys = PlayerAnimatorEntityListenerBehaviour;

    struct Phase {
        const char* what;
        Vector2 stick;
        const char* state;
        float walkSpeed;  // the speed multipliers of this input; < 0: no input, the last ones stay
        float flySpeed;
    };
    const Phase phases[] = {
        {"standing", kStill, "Idle", -1.0f, -1.0f},
        {"flying", kFly, "Fly", 0.85f, 0.95f},
        {"flying back", {-0.7f, 0.7f}, "FlyBack", 0.85f, 0.95f},
        {"flying on", {0.2f, 1.0f}, "Fly", 0.6f, 0.8f},
        {"falling to the ground", kStill, "Idle", -1.0f, -1.0f},
        {"walking", kWalk, "Walk", 1.0f, 0.8f},
        {"walking back", {-0.5f, 0.0f}, "WalkBack", 0.75f, 1.05f},
        {"standing again", kStill, "Idle", -1.0f, -1.0f},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.what);
        const bool forward = phase.stick.x > -0.01f;
        ASSERT_NE(Until([&] { return animator->currentState(0) == phase.state; }, phase.stick, 120), -1)
            << "still " << animator->currentState(0);
        // An attack in flight keeps the flight going.
        if (std::string(phase.state) == "Fly") {
            ASSERT_NE(Shoot(), nullptr);
        }
        // The state holds while the input does: a walk stays a walk, a flight a flight.
        for (int frame = 0; frame < 20 && animator->currentState(0) == phase.state; ++frame)
            Until([] { return false; }, phase.stick, 1);
        EXPECT_EQ(animator->currentState(0), phase.state);
        EXPECT_EQ(animator->getBool(Keys::IsLandedAnimKey), Player()->isLanded());
        EXPECT_EQ(animator->getBool(Keys::IsMovingAnimKey), Player()->isMoving());
        EXPECT_FALSE(animator->getBool(Keys::OnWallAnimKey)) << "the level's ground is flat";
        if (phase.walkSpeed >= 0.0f) {
            EXPECT_EQ(animator->getBool(Keys::IsMovingForwardAnimKey), forward);
            EXPECT_NEAR(animator->getFloat(Keys::WalkAnimSpeedMultiplierAnimKey), phase.walkSpeed, 1e-4f);
            EXPECT_NEAR(animator->getFloat(Keys::FlyAnimSpeedMultiplierAnimKey), phase.flySpeed, 1e-4f);
        }
    }
    ExpectNothingLoggedAboutViews();
}

}  // namespace
}  // namespace bix
