/*
 * Plays the game's level flow in tests: checkpoints, death and restart, finishing a level, the
 * checkpoint reset on a scene change, and cinematics. Levels are written as JSON text on scene
 * objects; Load sets the active scene and runs a Frame, in which the game systems turn that text
 * into entities. Tests then queue contacts or set flags, run more frames, and read the outcome
 * from the contexts. The level tests share the process-wide contexts, so SetUp and TearDown reset
 * them, while the checkpoint reset and cinematic tests own theirs. PlaceLevel has to come before
 * Load, and entity pointers must be fetched again after each Load.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/tables/PlayerConstants.h"
#include "data/templates/DatabaseToGameConverter.h"
#include "data/templates/RuntimeEntityBehaviour.h"
#include "data/templates/ViewToEntityService.h"
#include "engine/core/Analytics.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Log.h"
#include "engine/platform/App.h"
#include "engine/scene/SceneDirector.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "gameplay/flow/LevelFlowSystems.h"
#include "main/Core.h"

namespace bix {
namespace {

// The backslashes belong to the output, because this object ends up inside a JSON string. Vec(4,
// 0.5) gives {\"x\":4.000000,\"y\":0.500000,\"z\":0.0}; with bare quotes, the one before x would
// end the outer string.
std::string Vec(float x, float y) {
    return R"({\"x\":)" + std::to_string(x) + R"(,\"y\":)" + std::to_string(y) + R"(,\"z\":0.0})";
}
// Two layers of JSON: the outer object pairs the number in "e" with a string in "f", and that
// string is itself an object. The last piece closes the inner object first, then the string, then
// the outer object.
std::string At(float x, float y) { return R"({"e":33,"f":"{\"Position\":)" + Vec(x, y) + R"(}"})"; }
std::string Entity(const std::vector<std::string>& components) {
    std::string text = R"({"d":[)";
    // The comma goes in front of all elements but the first, so there is no trailing one, and an
    // empty list gives {"d":[]}.
    for (std::size_t i = 0; i < components.size(); ++i) text += (i > 0 ? "," : "") + components[i];
    return text + "]}";
}
// The height is fixed at 0.5 while the players are placed at 0.1, so a restart at a checkpoint
// shows in y as well as in x.
std::string Checkpoint(int id, float x) {
    return Entity(
        {R"({"e":5,"f":"{}"})", R"({"e":6,"f":"{\"CheckpointID\":)" + std::to_string(id) + R"(}"})", At(x, 0.5f)});
}

// A placed object whose view flags its entity as one that does not come back after a restart.
class NoResurrectView final : public engine::Script, public IView {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    // The flag comes from linking and not from the baked text, so an entity has it only once the
    // service has connected this view.
    void Link(GameEntity* entity, Contexts&) override { entity->isDisableResurrect(true); }
    void Unlink() override {}
};

class LinkingService final : public IViewToEntityService {
public:
    // Hands over the same shared contexts that the fixture builds GameSystems on.
    void Connect(GameEntity* gameEntity, IView* view) override { view->Link(gameEntity, Contexts::sharedInstance()); }
};

// A level as the game bakes it: the player at x 1, checkpoints 1 (x 4) and 2 (x 6), enemies that
// stay dead at x 3 and x 8 and the map end at x 11. The build list holds levels 0 and 1 only.
// Loading a level runs the game systems' level start on the shared contexts, as the game does.
class LevelFlowTest : public ::testing::Test {
protected:
    engine::World world;
    engine::ScopedLogCapture logs;
    LinkingService service;
    std::unique_ptr<GameSystems> systems;
    std::unique_ptr<Systems> destroyer;

    static Contexts& contexts() { return Contexts::sharedInstance(); }
    static GameContext& game() { return contexts().game(); }
    static MetaContext& meta() { return contexts().meta(); }

    void SetUp() override {
        // Comes first, since the handler and the systems below attach to the shared contexts, and
        // entities left by an earlier test would be counted in this one.
        Contexts::ResetSharedInstanceForTests();
        PlayerConstants::AssignInstance(std::make_shared<PlayerConstants>());
        Services::ViewToEntityService = &service;
        // Subscribed before a level is loaded, because the handler gives a RuntimeID only to
        // entities created after this point.
        game().OnEntityCreated.Add([](ContextBase*, bix::Entity* entity) {
            auto* e = static_cast<GameEntity*>(entity);
            e->AddRuntimeID(e->creationIndex());
        });
        // The menu takes the first place, so level 0 is the second entry: a level's index is the
        // number in its scene name, not its position in this list.
        world.scenes().setBuildList({"Scenes/Main_Menu", "Scenes/BakedLevel0", "Scenes/BakedLevel1"});
        systems = std::make_unique<GameSystems>(contexts());
        // Kept apart from GameSystems so that Frame can run the destruction after Cleanup.
        destroyer = std::make_unique<Systems>();
        destroyer->Add(std::make_shared<DestroyEntitySystem>(contexts()));
    }
    void TearDown() override {
        // The systems go before the contexts they were built on are reset.
        systems.reset();
        destroyer.reset();
        // The service is a member of the fixture, so the static pointer would dangle after the
        // test.
        Services::ViewToEntityService = nullptr;
        RuntimeEntityInitializerBehaviour::Listeners.clear();
        PlayerConstants::ResetForTests();
        Contexts::ResetSharedInstanceForTests();
    }

    // Call it once per test: a second call would add another initializer and another set of
    // objects to the same world. The list keeps pointers to components of those objects, so they
    // must stay alive for as long as levels are loaded.
    void PlaceLevel(const std::string& player) {
        auto& initializer = world.create("Map").add<RuntimeEntityInitializerBehaviour>();
        initializer.Entities = {&Place("Player", player),
                                &Place("Checkpoint1", Checkpoint(1, 4.0f)),
                                &Place("Checkpoint2", Checkpoint(2, 6.0f)),
                                &Place("Passed", Entity({At(3.0f, 0.1f)}), true),
                                &Place("Ahead", Entity({At(8.0f, 0.1f)}), true),
                                &Place("Level_End", Entity({R"({"e":25,"f":"{}"})", At(11.0f, 0.5f)}))};
    }
    // The first component brings the MaxHealth that the refill needs; the test of a player without
    // health leaves it out and keeps the other two.
    static std::string Creature() {
        return Entity({R"({"e":26,"f":"{\"MaxHealth\":40.0}"})", R"({"e":30,"f":"{}"})", At(1.0f, 0.1f)});
    }
    RuntimeEntityBehaviour& Place(const std::string& name, std::string text, bool noResurrect = false) {
        engine::SceneObject& object = world.create(name);
        if (noResurrect) object.add<NoResurrectView>();
        auto& baked = object.add<RuntimeEntityBehaviour>();
        baked.SerializedJsonEntity = std::move(text);
        return baked;
    }

    // Leaves the running level (its entities go, as the loading step does), then starts `index`.
    void Load(int index) {
        // Switching the mode off gets a frame of its own, so the systems step once outside the
        // level before the next one starts. The first Load of a test has no level to leave and
        // skips this.
        if (meta().isInGameSceneMode()) {
            meta().isInGameSceneMode(false);
            Frame();
        }
        // Persistent entities survive. Pointers to the others are stale from here on, which is why
        // tests ask for the player and checkpoints again after a Load.
        for (GameEntity* e : game().GetEntities())
            if (!e->isPersistent()) e->Destroy();
        meta().ReplaceActiveScene(Scenes::Game, index);
        meta().isInGameSceneMode(true);
        Frame();
    }
    // One frame is a tick entity, Step, Cleanup, then the destroyer. Command entities are wiped at
    // the end, so the next frame finds a single tick and a contact is seen in one frame only.
    void Frame(float tick = 1.0f / 60.0f) {
        contexts().command().CreateEntity()->AddTick(tick);
        systems->Step();
        systems->Cleanup();
        destroyer->Execute();
        for (CommandEntity* e : contexts().command().GetEntities()) e->Destroy();
    }
    // Only queues the contact; the next Frame handles it. Two calls before a Frame make two
    // reports within the same frame.
    void Contact(GameEntity* a, GameEntity* b) {
        CommandEntity* c = contexts().command().CreateEntity();
        c->isCollisionEnter(true);
        c->AddEntityA(a);
        c->AddEntityB(b);
    }
    // Searches by the ID and not by the checkpoint flag, which a checkpoint loses when it fires.
    // An unknown ID gives null.
    static GameEntity* Named(int checkpointId) {
        for (GameEntity* e : game().GetEntities())
            if (e->hasCheckpointID() && e->checkpointID()->CheckpointID == checkpointId) return e;
        return nullptr;
    }
    static GameEntity* MapEnd() {
        for (GameEntity* e : game().GetGroup(GameMatcher::MapEnd()).GetEntities()) return e;
        return nullptr;
    }
    // -100 means that there is no selection component at all, which keeps it apart from the -1
    // that a cleared selection holds.
    static int Selected() {
        return meta().hasSelectedCheckpointID() ? meta().selectedCheckpointID()->CheckpointID : -100;
    }
    // The scene changes requested so far, taken out of the Input context.
    static std::vector<std::pair<Scenes, int>> TakeRequests() {
        // Taking a request destroys its entity, so the next call reports only newer ones. Other
        // Input entities, such as messages, stay.
        std::vector<std::pair<Scenes, int>> out;
        for (InputEntity* e : contexts().input().GetEntities())
            if (e->hasChangeScene()) {
                out.emplace_back(e->changeScene()->RequestedScene, e->changeScene()->Index);
                e->Destroy();
            }
        return out;
    }
    // Gives the x of the flagged entities still in the game, so an enemy that was removed is the
    // one missing from the list.
    static std::vector<float> PassedEnemies() {
        std::vector<float> xs;
        for (GameEntity* e : game().GetGroup(GameMatcher::DisableResurrect()).GetEntities())
            xs.push_back(e->position()->Position.x);
        return xs;
    }
    static int Maps(int id) {
        int n = 0;
        for (PlayerPrefsEntity* e : contexts().playerPrefs().GetEntities())
            if (e->isMap() && e->hasID() && e->iD()->ID == id) ++n;
        return n;
    }
    // Frames of `tick` until a scene change is requested; the seconds of ticks it took.
    float SecondsUntilRequest(float tick, float limit) {
        // The request that ends the wait is consumed here. Reaching the limit gives -1, which
        // fails the callers' lower bounds, so a request that never comes cannot pass.
        float spent = 0.0f;
        while (spent < limit) {
            Frame(tick);
            spent += tick;
            if (!TakeRequests().empty()) return spent;
        }
        return -1.0f;
    }
};

TEST_F(LevelFlowTest, DeathAfterACheckpointRestartsThereWithPassedEnemiesGone) {
    PlaceLevel(Creature());
    Load(0);
    GameEntity* player = game().playerEntity();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->position()->Position.x, 1.0f);
    EXPECT_EQ(PassedEnemies(), (std::vector<float>{3.0f, 8.0f}));  // no checkpoint yet: everything stays

    Contact(player, Named(1));
    Frame();
    EXPECT_EQ(Selected(), 1);
    player->isDead(true);
    Frame();
    // 0.1 s of ticks: not yet after 5 frames of 1/60 s, requested by the 7th (float sums of 6 may
    // fall short of 0.1).
    const float took = SecondsUntilRequest(1.0f / 60.0f, 1.0f);
    // The bounds lie between whole frames: 6 frames (0.1 s) and 7 frames (about 0.117 s) pass, 5
    // and 8 do not.
    EXPECT_GT(took, 5.5f / 60.0f);
    EXPECT_LT(took, 7.5f / 60.0f);

    Load(0);
    player = game().playerEntity();
    ASSERT_NE(player, nullptr);
    // Both coordinates are those of checkpoint 1, not the baked 1 and 0.1. The enemy at x 3 lies
    // before x 4 and is gone; the one at x 8 is still ahead and stays.
    EXPECT_EQ(player->position()->Position, (Vector3{4.0f, 0.5f, 0.0f}));
    EXPECT_EQ(PassedEnemies(), (std::vector<float>{8.0f}));
}

TEST_F(LevelFlowTest, TheFirstLevelFrameSeesAZeroTickAndAsksForASave) {
    PlaceLevel(Creature());
    meta().ReplaceActiveScene(Scenes::Game, 0);
    meta().isInGameSceneMode(true);
    CommandEntity* tick = contexts().command().CreateEntity();
    tick->AddTick(0.5f);
    // Step is called directly because Frame would add a second tick and destroy both before the
    // value could be read.
    systems->Step();
    EXPECT_EQ(tick->tick()->Tick, 0.0f);
    EXPECT_TRUE(contexts().playerPrefs().forceSavePlayerPrefs());
}

TEST_F(LevelFlowTest, TheSelectionNeverMovesBackAndEachCheckpointFiresOnce) {
    PlaceLevel(Creature());
    Load(0);
    GameEntity* player = game().playerEntity();
    GameEntity* second = Named(2);
    Contact(player, second);
    Frame();
    // The flag is dropped as the checkpoint fires, so a further contact has no checkpoint to
    // report.
    EXPECT_FALSE(second->isCheckpoint());
    // Checkpoint 1 is touched for the first time here, so it is the lower ID, not a spent
    // checkpoint, that must leave the selection at 2.
    Contact(player, Named(1));
    Frame();
    EXPECT_EQ(Selected(), 2);
}

TEST_F(LevelFlowTest, ACheckpointRefillsToHalfAndNoMore) {
    struct Case {
        float health;
        float expected;
    };
    // MaxHealth 40: half is 20.
    const Case cases[] = {{24.0f, 24.0f}, {20.0f, 20.0f}, {12.0f, 20.0f}};
    for (const Case& c : cases) {
        // The player is missing only in the first round; later rounds load the objects already
        // placed.
        if (game().playerEntity() == nullptr) PlaceLevel(Creature());
        Load(0);
        GameEntity* player = game().playerEntity();
        player->ReplaceHealth(c.health);
        Contact(player, Named(1));
        Frame();
        EXPECT_FLOAT_EQ(player->health()->Health, c.expected) << c.health;
        EXPECT_EQ(Selected(), 1);
        // Without this the next Load would be a restart at checkpoint 1, and the check of the
        // selection could pass on the value of the round before.
        meta().RemoveSelectedCheckpointID();
    }
}

// Selecting and refilling are separate outcomes of one contact: the missing health costs one
// warning and does not hold back the selection.
TEST_F(LevelFlowTest, APlayerWithoutHealthIsNotRefilledButTheCheckpointIsSelected) {
    PlaceLevel(Entity({R"({"e":30,"f":"{}"})", At(1.0f, 0.1f)}));
    Load(0);
    Contact(game().playerEntity(), Named(2));
    Frame();
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(logs.sink.count(engine::LogLevel::Warning, "no Health or MaxHealth"), 1);
}

TEST_F(LevelFlowTest, FinishingALevelRecordsAndRequestsTheNextOrShowsTheLastLevelMessage) {
    struct Case {
        int index;
        bool next;  // level index + 1 recorded and requested; else the message
    };
    // Level 1's next scene is not in the build list; 15 is the last level.
    const Case cases[] = {{0, true}, {1, false}, {15, false}};
    PlaceLevel(Creature());
    for (const Case& c : cases) {
        Load(c.index);
        Contact(game().playerEntity(), MapEnd());
        Contact(game().playerEntity(), MapEnd());  // a second report: MapEnd fires once
        Frame();
        // Level 0 must leave one record with ID 1, while levels 1 and 15 must leave none with IDs
        // 2 and 16.
        EXPECT_EQ(Maps(c.index + 1), c.next ? 1 : 0) << c.index;
        const auto requests = TakeRequests();
        int messages = 0;
        for (InputEntity* e : contexts().input().GetEntities()) {
            if (!e->hasMessage()) continue;
            ++messages;
            const MessageComponent* m = e->message();
            EXPECT_EQ(m->Label, "Congratulation!");
            EXPECT_EQ(m->Text,
                      "You've reached the last level! This is a beta version though. The finale is coming soon! Stay "
                      "tuned!");
            EXPECT_EQ(m->YesText, "OK");
            EXPECT_EQ(m->NoText, "");
            EXPECT_FALSE(static_cast<bool>(m->OnYesAction));
            EXPECT_FALSE(static_cast<bool>(m->OnNoAction));
            EXPECT_TRUE(m->Cancelable);
            // Removed so that the next case counts its own messages from zero.
            e->Destroy();
        }
        if (c.next) {
            EXPECT_EQ(requests, (std::vector<std::pair<Scenes, int>>{{Scenes::Game, c.index + 1}}));
            EXPECT_EQ(messages, 0);
        } else {
            EXPECT_TRUE(requests.empty()) << c.index;
            EXPECT_EQ(messages, 1) << c.index;
        }
    }
    EXPECT_EQ(logs.sink.count(engine::LogLevel::Warning, "BakedLevel2 does not exist"), 1);
}

// A level played again and again (as from the level carousel) must not pile up records of the next
// one: each would be kept, and reserved for at every level start, until the game quits.
TEST_F(LevelFlowTest, FinishingALevelAgainKeepsTheOneRecordOfTheNext) {
    PlaceLevel(Creature());
    std::size_t entities = 0;  // of the PlayerPrefs context once the first finish recorded level 1
    for (int round = 0; round < 4; ++round) {
        Load(0);
        Contact(game().playerEntity(), MapEnd());
        Frame();
        EXPECT_EQ(TakeRequests(), (std::vector<std::pair<Scenes, int>>{{Scenes::Game, 1}})) << round;
        EXPECT_EQ(Maps(1), 1) << round;
        const std::size_t now = contexts().playerPrefs().GetEntities().size();
        // The first round sets the baseline. Comparing the size of the whole context also catches
        // leftovers that Maps does not count, such as entities without the Map flag.
        if (round == 0) entities = now;
        EXPECT_EQ(now, entities) << round;
    }
}

TEST_F(LevelFlowTest, AMapFinishedWithoutAnActiveSceneOnlyLogs) {
    PlaceLevel(Creature());
    Load(0);
    // Removed only after Load, which sets the active scene itself.
    meta().RemoveActiveScene();
    game().CreateEntity()->isMapFinished(true);
    // Two finished maps in one frame must still give a single error.
    game().CreateEntity()->isMapFinished(true);
    Frame();
    EXPECT_TRUE(TakeRequests().empty());
    EXPECT_EQ(contexts().input().GetEntities().size(), 0u);
    EXPECT_EQ(logs.sink.count(engine::LogLevel::Error, "without an active scene"), 1);
}

TEST_F(LevelFlowTest, TheAlienPlayerRestartsAfterTwoAndAHalfSeconds) {
    PlaceLevel(Entity({R"({"e":26,"f":"{\"MaxHealth\":40.0}"})", R"({"e":30,"f":"{}"})", At(1.0f, 0.1f)}));
    Load(0);
    GameEntity* alien = game().playerEntity();
    alien->isAlien(true);
    alien->isDead(true);
    // A tick of zero lets the systems see the death without using up any of the delay, so the
    // measured time covers all of it.
    Frame(0.0f);
    // The creature's 0.1 s timer ends first; the restart waits for the alien's.
    const float took = SecondsUntilRequest(0.1f, 5.0f);
    // 25 ticks of 0.1 s make 2.5, and a 26th is allowed for float sums. A request from the shorter
    // timer would come at about 0.1 and fail.
    EXPECT_GT(took, 2.45f);
    EXPECT_LT(took, 2.65f);
}

// PlaceLevel is left out on purpose. The second count checks that the error carries the scene's
// name.
TEST_F(LevelFlowTest, ALevelSceneWithoutInitializerIsNamedAndRunsEmpty) {
    meta().ReplaceActiveScene(Scenes::Game, 0);
    meta().isInGameSceneMode(true);
    Frame();
    EXPECT_EQ(logs.sink.count(engine::LogLevel::Error, "has no RuntimeEntityInitializerBehaviour"), 1);
    EXPECT_EQ(logs.sink.count(engine::LogLevel::Error, world.activeScene().name()), 1);
    EXPECT_EQ(game().playerEntity(), nullptr);
}

// ClearCheckpointSystem on the Command ChangeScene of the frame.
TEST(ClearCheckpointSystemTest, KeepsTheCheckpointOnlyForARestartOrWhileLoading) {
    struct Case {
        const char* name;
        bool active;
        Scenes requested;
        int index;
        int expected;
    };
    // The active level is 5 and the selection starts at 2. Asking for Game 5 is a restart and
    // keeps 2; Game 6 resets it to -1, and so does Game 5 when no scene is active to compare with.
    const Case cases[] = {
        {"restart", true, Scenes::Game, 5, 2},           {"another level", true, Scenes::Game, 6, -1},
        {"no active scene", false, Scenes::Game, 5, -1}, {"menu", true, Scenes::Menu, -1, -1},
        {"loading", true, Scenes::Loading, -1, 2},
    };
    for (const Case& c : cases) {
        // Fresh contexts for each case, so no selection or request carries over.
        Contexts contexts;
        ClearCheckpointSystem system(contexts);
        contexts.meta().SetSelectedCheckpointID(2);
        if (c.active) contexts.meta().SetActiveScene(Scenes::Game, 5);
        contexts.command().CreateEntity()->AddChangeScene(c.requested, c.index);
        static_cast<IExecuteSystem&>(system).Execute();
        EXPECT_EQ(contexts.meta().selectedCheckpointID()->CheckpointID, c.expected) << c.name;
    }
}

// Cinematics through the whole tree: a tap in the input stage ends the cinematic in that frame.
class CinematicFlowTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerConstants::AssignInstance(std::make_shared<PlayerConstants>()); }
    void TearDown() override {
        core.reset();
        PlayerConstants::ResetForTests();
        // The screen flag is static and would otherwise stay on for later tests when one ends
        // during a cinematic.
        engine::App::keepScreenOn(false);
    }
    void Frame() {
        clock.beginFrame(0.02f, 0.0);
        core->Step();
    }
    // Only asks for the cinematic: the next Frame consumes the activate flag and, if the cinematic
    // is to play, sets the active one.
    GameEntity* Cinematic(CinematicEnumType type) {
        GameEntity* e = contexts.game().CreateEntity();
        e->isCinematic(true);
        e->AddCinematicType(type);
        e->isActivate(true);
        return e;
    }

    engine::World world;
    engine::FrameClock clock;
    engine::RecordingAnalytics analytics;
    engine::ScopedLogCapture logs;
    Contexts contexts;
    // Declared after the contexts, clock and analytics it is given, since members are initialized
    // in order. It is also built before SetUp assigns the PlayerConstants.
    std::unique_ptr<Core> core = std::make_unique<Core>(contexts, clock, analytics);
    MetaContext& meta = contexts.meta();
    GameEntity* player = nullptr;

    // Has to run before a cinematic is made: it enters the level, and the player pointer is null
    // until then.
    void Start() {
        meta.isInGameSceneMode(true);
        Frame();
        player = contexts.game().CreateEntity();
        player->isPlayer(true);
    }
};

TEST_F(CinematicFlowTest, ATapEndsTheCinematicInTheSameFrame) {
    Start();
    GameEntity* cinematic = Cinematic(CinematicEnumType::Intro);
    Frame();
    EXPECT_TRUE(cinematic->isActive());
    EXPECT_FALSE(cinematic->isActivate());
    EXPECT_TRUE(player->isFreezePosition());
    EXPECT_TRUE(engine::App::screenKeptOn());
    Frame();  // the Cinematic mode request is applied
    EXPECT_TRUE(meta.isInCinematicMode());

    contexts.input().CreateEntity()->isFinishActiveCinematic(true);
    Frame();
    EXPECT_FALSE(cinematic->isEnabled());  // dead and destroyed at the end of the frame
    EXPECT_FALSE(player->isFreezePosition());
    // This is still a request; like the switch to Cinematic mode above, it is applied in a later
    // frame.
    EXPECT_TRUE(meta.isSwitchToPlayingMode());
    EXPECT_FALSE(engine::App::screenKeptOn());
    ASSERT_TRUE(contexts.playerPrefs().hasCinematicWatched());
    EXPECT_EQ(contexts.playerPrefs().cinematicWatched()->Cinematic, CinematicEnumType::Intro);
}

TEST_F(CinematicFlowTest, LeavingTheLevelDuringACinematicLetsTheScreenSleepAgain) {
    Start();
    Cinematic(CinematicEnumType::Intro);
    Frame();
    ASSERT_TRUE(engine::App::screenKeptOn());
    meta.isInGameSceneMode(false);
    Frame();
    EXPECT_FALSE(engine::App::screenKeptOn());
}

TEST_F(CinematicFlowTest, AWatchedCinematicIsSkippedAndAnActiveOneDeactivated) {
    Start();
    // Marks the Intro as watched beforehand, so its activation is consumed without freezing the
    // player, keeping the screen on or asking for the mode.
    contexts.playerPrefs().SetCinematicWatched(CinematicEnumType::Intro);
    GameEntity* intro = Cinematic(CinematicEnumType::Intro);
    Frame();
    EXPECT_FALSE(intro->isActive());
    EXPECT_FALSE(intro->isActivate());
    EXPECT_FALSE(meta.isSwitchToCinematicMode());
    EXPECT_FALSE(player->isFreezePosition());
    EXPECT_FALSE(engine::App::screenKeptOn());

    GameEntity* other = Cinematic(CinematicEnumType::HolographicProjection);
    Frame();
    Frame();
    ASSERT_TRUE(other->isActive());
    Cinematic(CinematicEnumType::Intro);
    Frame();
    EXPECT_FALSE(other->isActive());  // superseded, though the new one does not play
}

TEST_F(CinematicFlowTest, AHolographicProjectionKeepsThePlayerFrozen) {
    Start();
    // The earlier Intro entry shows that finishing another cinematic adds to the watched value
    // instead of replacing it.
    contexts.playerPrefs().SetCinematicWatched(CinematicEnumType::Intro);
    GameEntity* projection = Cinematic(CinematicEnumType::HolographicProjection);
    Frame();
    ASSERT_TRUE(player->isFreezePosition());
    projection->isFinished(true);  // the scene's end call, handled at the next game step
    Frame();
    EXPECT_TRUE(player->isFreezePosition());
    // Either state will do: the request may still be pending or already applied after this frame.
    EXPECT_TRUE(meta.isSwitchToPlayingMode() || meta.isInPlayingMode());
    EXPECT_EQ(contexts.playerPrefs().cinematicWatched()->Cinematic,
              CinematicEnumType::Intro | CinematicEnumType::HolographicProjection);
}

}  // namespace
}  // namespace bix
