// The shipped test level of the alien soldier played headless: it walks, shields, shoots a soldier
// and the wall, takes a grenade and ends at the factory entrance; a picture shows the alien and a
// soldier where the camera puts them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/render/Camera.h"
#include "tests/main/MainTestState.h"

#ifndef BIX_CONTENT_DIR
#error "the test plays the shipped content"
#endif

namespace bix {
namespace {

class AlienLevelTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        testing::StartMain(engine());
        std::vector<std::string> buildList;
        ASSERT_TRUE(testing::UseContent(world(), BIX_CONTENT_DIR, buildList));
        buildList.emplace_back("Scenes/Test_Alien");
        const int index = static_cast<int>(buildList.size()) - 1;
        world().scenes().setBuildList(std::move(buildList));
        engine::World& w = world();
        engine().setFirstSceneLoader([&w, index] { w.scenes().loadNow(index, engine::SceneLoad::Replace); });
        harness.boot();
        // The scene is no "BakedLevel": in its place the start asks for the game scene of its map.
        for (InputEntity* e : contexts().input().GetEntities())
            if (e->hasChangeScene()) e->Destroy();
        AppController::ChangeGameScene(Scenes::Game, 2);
        ASSERT_TRUE(testing::StepUntil(
            harness, [] { return contexts().meta().isInGameSceneMode() && Alien() != nullptr && Alien()->hasHealth(); },
            20));
    }
    static Contexts& contexts() { return Contexts::sharedInstance(); }
    static GameEntity* Alien() { return contexts().game().playerEntity(); }
    // The alien while it lives; nullptr once it died or went with its scene.
    static GameEntity* LivingAlien() {
        GameEntity* a = Alien();
        return a != nullptr && !a->isDead() ? a : nullptr;
    }
    static std::vector<GameEntity*> OfId(int id) {
        std::vector<GameEntity*> found;
        for (GameEntity* e : contexts().game().GetEntities())
            if (e->hasID() && e->iD()->ID == id && !e->isDestroy()) found.push_back(e);
        return found;
    }
    // Frames with the stick at x (0: let go) until done, at most limit; false when it never holds,
    // and as soon as the alien has died: what `done` waits for reads the living alien.
    bool Until(const std::function<bool()>& done, float stick, int limit) {
        for (int i = 0; i < limit; ++i) {
            GameEntity* a = LivingAlien();
            if (a == nullptr) return false;
            if (done()) return true;
            if (stick != 0.0f)
                a->ReplaceMovementInput({stick, 0.0f});
            else if (a->hasMovementInput())
                a->RemoveMovementInput();
            a->isMoving(stick != 0.0f);
            step();
        }
        return LivingAlien() != nullptr && done();
    }
    // Shoots at the current target until it is gone.
    bool ShootUntilDead(GameEntity* target, int limit) {
        return Until(
            [target] {
                if (!target->isEnabled() || target->isDead() || target->isDestroy()) return true;
                GameEntity* a = Alien();
                if (a->hasTarget() && !a->isAttacking() && !a->isDefending()) a->isAttacking(true);
                return false;
            },
            0.0f, limit);
    }
    // Whether a pixel near the screen point has about that colour.
    bool Near(Vector3 world, engine::Color32 colour, int radius) {
        engine::SoftwareSurface* picture = backend().pixels();
        if (picture == nullptr) return false;
        std::vector<engine::Color32> pixels;
        picture->readPixels(pixels);
        const ICamera* camera = contexts().game().cameraEntity()->camera()->Camera;
        const Vector3 v = camera->WorldToViewportPoint(world);
        const int cx = static_cast<int>(v.x * picture->width());
        // Rows from the top or from the bottom: either way round.
        for (const int cy :
             {static_cast<int>((1.0f - v.y) * picture->height()), static_cast<int>(v.y * picture->height())})
            for (int y = cy - radius; y <= cy + radius; ++y)
                for (int x = cx - radius; x <= cx + radius; ++x) {
                    if (x < 0 || y < 0 || x >= picture->width() || y >= picture->height()) continue;
                    const engine::Color32 p = pixels[static_cast<std::size_t>(y * picture->width() + x)];
                    if (std::abs(p.r - colour.r) < 12 && std::abs(p.g - colour.g) < 12 && std::abs(p.b - colour.b) < 12)
                        return true;
                }
        return false;
    }
};

TEST_F(AlienLevelTest, TheAlienFightsThroughToTheEntrance) {
    const float start = Alien()->position()->Position.x;
    GameEntity* soldier = OfId(486).at(0);
    // Walking right until the first soldier is its target.
    ASSERT_TRUE(Until([&] { return Alien()->hasTarget() && Alien()->target()->Target == soldier; }, 1.0f, 600));
    EXPECT_GT(Alien()->position()->Position.x, start + 0.5f);

    // The picture: the alien's torso and the soldier's body where the camera shows them.
    backend().drawPixels(true);
    step();
    EXPECT_TRUE(Near(Alien()->position()->Position + Vector3{0.0f, 0.4f, 0.0f}, {70, 190, 110, 255}, 12));
    EXPECT_TRUE(Near(soldier->position()->Position + Vector3{0.0f, 0.12f, 0.0f}, {170, 110, 50, 255}, 12));
    backend().drawPixels(false);

    // Shielded until a soldier's bullet strikes sparks on the shield.
    Alien()->isDefending(true);
    EXPECT_TRUE(Until([] { return !OfId(504).empty(); }, 0.0f, 600));
    ASSERT_NE(LivingAlien(), nullptr) << "the alien died behind its shield";
    Alien()->isDefending(false);
    step();

    ASSERT_TRUE(ShootUntilDead(soldier, 900));
    // On towards the grenadier: its grenades land and burst beside the alien.
    GameEntity* grenadier = OfId(486).at(0);
    ASSERT_TRUE(Until([&] { return Alien()->hasTarget() && Alien()->target()->Target == grenadier; }, 1.0f, 600));
    const float before = Alien()->health()->Health;
    int blasts = 0;
    Until(
        [&] {
            for (GameEntity* g : OfId(501))
                if (g->isExploding()) ++blasts;
            return blasts > 0;
        },
        0.0f, 900);
    EXPECT_GT(blasts, 0);
    step(2);  // the blast's damage is applied in the frames after it
    ASSERT_NE(LivingAlien(), nullptr) << "the alien died before the grenadier fell";
    EXPECT_LT(Alien()->health()->Health, before);
    ASSERT_TRUE(ShootUntilDead(grenadier, 900));

    // The wall, then its entrance ends the map.
    GameEntity* wall = OfId(489).at(0);
    ASSERT_TRUE(Until([&] { return Alien()->hasTarget() && Alien()->target()->Target == wall; }, 1.0f, 900));
    ASSERT_TRUE(ShootUntilDead(wall, 900));
    EXPECT_TRUE(Until(
        [] {
            for (InputEntity* e : contexts().input().GetEntities())
                if (e->hasMessage() || e->hasChangeScene()) return true;
            return false;
        },
        0.0f, 120));
    EXPECT_NE(LivingAlien(), nullptr) << "the alien survived its fight";
}

}  // namespace
}  // namespace bix
