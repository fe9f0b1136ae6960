#pragma once

// A fixture that starts the shipped game in "BakedLevel0" as `--level 0` does, on the shipped
// content, with saves in the harness's scratch folder, and steers the player frame by frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/tables/Databases.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "generated/Contexts.h"
#include "tests/main/MainTestState.h"

#ifndef BIX_CONTENT_DIR
#error "the fixture reads the shipped content"
#endif

namespace bix::testing {

class ShippedLevelTest : public engine::testing::EngineTest {
protected:
    static constexpr Vector2 kWalk{1.0f, 0.0f};
    static constexpr Vector2 kFly{0.7f, 0.7f};
    static constexpr Vector2 kStill{0.0f, 0.0f};

    void SetUp() override {
        StartMain(engine());
        // Tables load once per process; an earlier test may have loaded others than the shipped ones.
        PrefabDatabase::ResetForTests();
        ObjectLabelDatabase::ResetForTests();
        DeathSoundDatabase::ResetForTests();
        SpawnSoundDatabase::ResetForTests();
        ASSERT_TRUE(BootIntoLevel(engine(), BIX_CONTENT_DIR, 0));
    }

    static Contexts& contexts() { return Contexts::sharedInstance(); }
    static GameEntity* Player() { return contexts().game().playerEntity(); }
    static Vector3 Where() { return Player()->position()->Position; }

    // Boots and runs until the level plays.
    void StartLevelZero() { StartLevel(0); }
    void StartLevel(int level) {
        harness.boot();
        ASSERT_NE(Until([] { return contexts().meta().isInGameSceneMode() && Player() != nullptr; }, kStill, 10), -1);
        ASSERT_EQ(world().activeScene().name(), "BakedLevel" + std::to_string(level));
    }

    // Frames with the stick held at `stick` on the living player, as the touch road steers it (the
    // input of a held stick and Moving; a centred stick is a lifted finger: neither), until `done`
    // holds; the frames taken, or -1 when `limit` frames pass first.
    int Until(const std::function<bool()>& done, Vector2 stick, int limit) {
        const bool held = stick.x != 0.0f || stick.y != 0.0f;
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) return frame;
            if (GameEntity* player = Player(); player != nullptr && !player->isDead()) {
                if (held) player->ReplaceMovementInput(stick);
                player->isMoving(held);
            }
            step();
        }
        return done() ? limit : -1;
    }

    // The Game entities of one kind, oldest first.
    static std::vector<GameEntity*> OfKind(int id) {
        std::vector<GameEntity*> found;
        for (GameEntity* e : contexts().game().GetEntities())
            if (e->hasID() && e->iD()->ID == id) found.push_back(e);
        std::sort(found.begin(), found.end(),
                  [](const GameEntity* a, const GameEntity* b) { return a->creationIndex() < b->creationIndex(); });
        return found;
    }
};

}  // namespace bix::testing
