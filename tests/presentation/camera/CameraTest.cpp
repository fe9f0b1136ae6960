/*
 * Drives the camera's systems frame by frame and checks where the camera ends up, how its height
 * band blends, which entities count as in range or on screen, and how the view and the authoring
 * code feed those systems. The usual path runs from the player's Position and Viewport through the
 * systems to the camera entity's Position, and from there through the view to the scene camera,
 * which the next frame reads. Section entities supply the path and the band. Tests on the fixture
 * call its start step before its frames, while those about one decision build their own contexts
 * and run single systems by hand. The authoring tests at the end use no systems and check only
 * what is baked or previewed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "data/tables/PlayerConstants.h"
#include "engine/core/Display.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "gameplay/camera/CameraSystems.h"
#include "gameplay/timing/TimingSystems.h"
#include "generated/game/GameEventSystems.h"
#include "presentation/camera/CameraAuthoring.h"
#include "presentation/camera/CameraViewBehaviour.h"

namespace bix {
namespace {

using Path = std::vector<Vector3>;

// A screen ten units wide from x 0, whatever the camera does.
class TenUnitScreen final : public ICamera {
public:
    // Scales only x, and WorldToViewportPoint divides by the same ten, so the two undo each other:
    // world x 10 is viewport x 1.
    Vector3 ViewportToWorldPoint(Vector3 p) const override { return {p.x * 10.0f, p.y, p.z}; }
    Vector3 ScreenToViewportPoint(Vector3 p) const override { return p; }
    Vector3 ScreenToWorldPoint(Vector3 p) const override { return p; }
    Vector3 WorldToViewportPoint(Vector3 p) const override { return {p.x / 10.0f, p.y, p.z}; }
};

// A straight path at height 1 and depth -8 from x0 to x1, its ends doubled as the bake leaves them.
Path Straight(float x0, float x1, float y = 1.0f) {
    // For 0 to 20 the x values are 0, 0, 20, 20, so the first and last points are the real ends
    // and a lookup by either end needs no special case.
    return {{x0, y, -8.0f}, {x0, y, -8.0f}, {x1, y, -8.0f}, {x1, y, -8.0f}};
}

// The camera's systems in the game's order with the lerps and the event systems behind them, on a
// scene camera linked through its view; each frame is 1/60 s.
class CameraTest : public ::testing::Test {
protected:
    // The world goes first, unlinking its views while the entities still exist.
    Contexts contexts;
    // A reference into contexts, so it has to be declared after it.
    GameContext& game = contexts.game();
    Systems systems;
    engine::World world;
    engine::ScopedLogCapture logs;
    // The world owns the object and both components, and these are references into it. The scene
    // camera is added before the view, in the order of declaration.
    engine::SceneObject& cameraObject = world.create("MainCamera");
    engine::Camera& sceneCamera = cameraObject.add<engine::Camera>();
    CameraViewBehaviour& view = cameraObject.add<CameraViewBehaviour>();
    GameEntity* camera = nullptr;
    GameEntity* player = nullptr;
    // Not owned: systems holds the shared pointer. Kept so that tests can read the tangent and
    // aspect it works with.
    CheckVisibilityInRangeSystem* visibility = nullptr;
    double time = 0.0;

    // Builds the player and the linked camera but no section, and does not initialise the systems,
    // so each test can add its sections before it starts them.
    void SetUp() override {
        PlayerConstants::AssignInstance(std::make_shared<PlayerConstants>());
        // Has to be hooked up before the first CreateEntity below, or the camera and the player
        // would have no runtime ID. The zone test finds its lerp entities through these IDs.
        game.OnEntityCreated.Add([](ContextBase*, Entity* entity) {
            auto* e = static_cast<GameEntity*>(entity);
            e->AddRuntimeID(e->creationIndex());
        });
        // Set before Link, which gives an entity without Camera the position its object has at
        // that moment. The camera entity therefore starts at (0, 1, -8).
        cameraObject.transform().setPosition({0.0f, 1.0f, -8.0f});
        camera = game.CreateEntity();
        view.Link(camera, contexts);
        player = game.CreateEntity();
        player->isPlayer(true);
        // No Viewport is added, so the player is held at the middle of the screen until a test
        // gives it another fraction.
        player->AddPosition({5.0f, 1.0f, 0.0f});

        // The order matters. Sections and ranges are settled before the target and the path are
        // chosen, the lerps then advance on those choices, and the event systems come last so that
        // the view hears of a new Position in the frame that set it.
        systems.Add(std::make_shared<InitializeCameraSectionSystem>(contexts));
        systems.Add(std::make_shared<CheckInRangeSystem>(contexts));
        auto checkVisibility = std::make_shared<CheckVisibilityInRangeSystem>(contexts);
        visibility = checkVisibility.get();
        systems.Add(checkVisibility);
        systems.Add(std::make_shared<InViewportOverrideRangeSystem>(contexts));
        systems.Add(std::make_shared<CheckOnScreenSystem>(contexts));
        systems.Add(std::make_shared<AddCameraTargetSystem>(contexts));
        systems.Add(std::make_shared<CameraSectionValidatorSystem>(contexts));
        systems.Add(std::make_shared<CameraMovingStateSystem>(contexts));
        systems.Add(std::make_shared<LerpWithDurationSystem>(contexts));
        systems.Add(std::make_shared<LerpSinEaseOutProgressSystem>(contexts));
        systems.Add(std::make_shared<CameraLerpBoundariesSystem>(contexts));
        systems.Add(std::make_shared<LerpViewportSystem>(contexts));
        systems.Add(std::make_shared<LerpFinishSystem>(contexts));
        systems.Add(std::make_shared<GameEventSystems>(contexts));
    }
    void TearDown() override { PlayerConstants::ResetForTests(); }

    // The two modifiers are offsets from the path's height, not heights: a path at height 1 with 1
    // and -1 gives a band from 0 to 2. The camera later holds the same shared path as the section,
    // so tests can tell sections apart by comparing pointers.
    GameEntity* Section(Path points, float maxY = 1.0f, float minY = -1.0f) {
        GameEntity* s = game.CreateEntity();
        s->isCameraSection(true);
        s->AddPoints(std::make_shared<Path>(std::move(points)));
        s->AddCameraSectionYModifier(maxY, minY);
        return s;
    }
    void Start() { systems.Initialize(); }
    // Runs one whole frame. The clock moves on before any system runs, so clock and Tick carry the
    // same dt.
    void Frame(float dt = 1.0f / 60.0f) {
        time += dt;
        world.clock().beginFrame(dt, time);
        // Last frame's command entities go before the new Tick is made. With an old Tick left
        // over, the systems would see two steps of time in one frame.
        for (CommandEntity* e : contexts.command().GetEntities()) e->Destroy();
        contexts.command().CreateEntity()->AddTick(dt);
        systems.Execute();
        systems.Cleanup();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Reads the camera entity, while PlayerOnScreen measures through the scene camera. The second
    // is therefore right only if the view has also passed the position on.
    Vector3 CameraAt() const { return camera->position()->Position; }
    const Path* CameraPath() const { return camera->points()->Points.get(); }
    float PlayerOnScreen() const { return sceneCamera.worldToViewport(player->position()->Position).x; }
};

TEST_F(CameraTest, TheTargetSettlesAtItsViewportFraction) {
    struct Case {
        bool hasViewport;
        float viewport;
        float expected;
    };
    // The rows run on one camera without a restart, so 0.3 to 0.7 is also a change in mid-run. The
    // last row takes away the Viewport the second one left, and the target must drift back to the
    // middle.
    const Case cases[] = {{true, 0.3f, 0.3f}, {true, 0.7f, 0.7f}, {false, 0.0f, 0.5f}};
    Section(Straight(0.0f, 20.0f));
    Start();
    for (const Case& c : cases) {
        if (c.hasViewport)
            player->ReplaceViewport(c.viewport);
        else if (player->hasViewport())
            player->RemoveViewport();
        // Half a second, enough for the camera to close in to within a thousandth of the screen.
        Frames(30);
        EXPECT_NEAR(PlayerOnScreen(), c.expected, 1e-3f) << c.viewport;
        EXPECT_FLOAT_EQ(CameraAt().z, -8.0f);  // the depth of the path
    }
}

// Entering the first section sets the camera's Position before the view has moved the scene
// camera there: the first frame still shows the target at its fraction, wherever the scene camera
// was authored.
TEST_F(CameraTest, TheFrameThatEntersTheFirstSectionShowsTheTargetAtItsFraction) {
    struct Case {
        float viewport;
        float authoredX;
    };
    const Case cases[] = {{0.5f, 5.0f}, {0.3f, 9.0f}};
    Section(Straight(0.0f, 20.0f));
    for (const Case& c : cases) {
        // The object and the entity are moved together, so both start from the authored place and
        // neither holds the result of the previous row.
        cameraObject.transform().setPosition({c.authoredX, 1.0f, -8.0f});
        camera->ReplacePosition({c.authoredX, 1.0f, -8.0f});
        player->ReplaceViewport(c.viewport);
        Start();  // the game group switched on again: the first section is entered anew
        // One frame only: with more, the camera would have time to settle and a wrong first frame
        // would go unnoticed.
        Frame();
        EXPECT_NEAR(PlayerOnScreen(), c.viewport, 1e-3f) << "authored at x " << c.authoredX;
    }
}

TEST_F(CameraTest, TheCameraHeightStaysInTheBandWhateverTheTargetDoes) {
    Section(Straight(0.0f, 20.0f), 1.0f, -1.0f);  // the band is [0, 2] at every x
    Start();
    // Both start well outside the band, so the first frame replaces them.
    float highest = -100.0f, lowest = 100.0f;
    for (int i = 0; i < 240; ++i) {
        // The target jumps between 11 and -9 every 60 frames, ten units from the path's height of
        // 1, while x creeps from 5 to 7.39. Frames 0 to 59 pull up, 60 to 119 pull down, and so on
        // for four spells.
        player->ReplacePosition({5.0f + 0.01f * i, (i / 60) % 2 == 0 ? 11.0f : -9.0f, 0.0f});
        Frame();
        const float y = CameraAt().y;
        EXPECT_GE(y, 0.0f) << i;
        EXPECT_LE(y, 2.0f) << i;
        highest = std::max(highest, y);
        lowest = std::min(lowest, y);
    }
    // It follows the target to both edges of the band.
    EXPECT_FLOAT_EQ(highest, 2.0f);
    // Without these two checks a camera that stood still at height 1 would pass the loop above.
    EXPECT_FLOAT_EQ(lowest, 0.0f);
}

// A target that is no finite point (a body broken by its numbers) leaves the camera where it was
// for that frame; it follows again once the target is finite.
TEST_F(CameraTest, ATargetThatIsNoFinitePointLeavesTheCameraWhereItIs) {
    Section(Straight(0.0f, 20.0f));
    Start();
    player->ReplacePosition({5.0f, 0.0f, 0.0f});
    Frames(30);
    const Vector3 settled = CameraAt();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Covers not-a-number and infinity, and each of the three axes, since one bad number is enough
    // to make the point unusable.
    for (const Vector3 bad :
         {Vector3{nan, 0.0f, 0.0f}, Vector3{5.0f, nan, 0.0f}, Vector3{5.0f, 0.0f, inf}, Vector3{-inf, 0.0f, 0.0f}}) {
        player->ReplacePosition(bad);
        Frame();
        // Compared exactly and against the same settled point each time, so even a tiny drift from
        // one bad frame would show in this one or a later one.
        EXPECT_EQ(CameraAt(), settled);
    }
    // One unit further along the path. The camera must cover more than half of it, which shows
    // that no bad value stayed behind in its state.
    player->ReplacePosition({6.0f, 0.0f, 0.0f});
    Frames(30);
    EXPECT_GT(CameraAt().x, settled.x + 0.5f);
}

TEST_F(CameraTest, TheFinalLevelFollowsTheAlienBossAndEveryLevelStartsAtTheDefaultViewport) {
    struct Case {
        const char* name;
        int level;
        int bosses;
        bool followsPlayer;
    };
    // Level 15 is the final one here. Its second row has no boss, so boss stays null and the
    // camera is expected to have a CameraTarget that holds no entity, rather than to fall back on
    // the player.
    const Case cases[] = {
        {"a level", 3, 1, true},
        {"the level before the last", 14, 1, true},
        {"the final level", 15, 1, false},
        {"the final level without its boss", 15, 0, false},
    };
    for (const Case& c : cases) {
        Contexts local;
        GameEntity* cam = local.game().CreateEntity();
        cam->AddCamera(&view);
        GameEntity* p = local.game().CreateEntity();
        p->isPlayer(true);
        // Anything but 0.5 would do: it shows that the default replaces a value left from before.
        p->AddViewport(0.9f);
        GameEntity* boss = nullptr;
        for (int i = 0; i < c.bosses; ++i) {
            boss = local.game().CreateEntity();
            boss->isAlienBoss(true);
        }
        // Has to come before the two Initialize calls, as the level decides whom the camera
        // follows.
        local.meta().SetActiveScene(Scenes::Game, c.level);
        AddCameraTargetSystem(local).Initialize();
        ApplyDefaultViewportSystem(local).Initialize();
        ASSERT_TRUE(cam->hasCameraTarget()) << c.name;
        EXPECT_EQ(cam->cameraTarget()->Entity, c.followsPlayer ? p : boss) << c.name;
        EXPECT_FLOAT_EQ(p->viewport()->Viewport, 0.5f) << c.name;
    }
}

// Without a section the camera has neither path nor band, so even a player 30 units away must not
// pull it.
TEST_F(CameraTest, NothingMovesBeforeTheCameraHasAPathAndABand) {
    Start();
    player->ReplacePosition({-30.0f, 1.0f, 0.0f});
    Frames(5);
    EXPECT_EQ(CameraAt(), (Vector3{0.0f, 1.0f, -8.0f}));
    EXPECT_FALSE(camera->hasPoints());
    // The first section that appears later is entered.
    Section(Straight(-40.0f, 0.0f));
    // No frame has run since the section was made, so the camera enters it as the section is being
    // built. It is put at the start of the path, x -40, and not over the player at -30.
    ASSERT_NE(camera->points()->Points, nullptr);
    EXPECT_EQ(CameraAt(), (Vector3{-40.0f, 1.0f, -8.0f}));
}

TEST_F(CameraTest, LeavingTheSectionSwitchesToTheNearestEnd) {
    struct Case {
        const char* name;
        float playerX;
        int expected;  // index into the sections below
    };
    // Current: x 10..20. Walking left the last points count (8, 5, 10), walking right the first
    // points (22, 21).
    const Case cases[] = {
        {"left, nearest last point", 8.5f, 1},
        {"left, a tie goes to the first", 9.0f, 1},
        {"right, nearest first point", 21.4f, 4},
        {"inside: no switch", 15.0f, 0},
    };
    for (const Case& c : cases) {
        Contexts local;
        CameraSectionValidatorSystem validator(local);
        GameContext& g = local.game();
        GameEntity* cam = g.CreateEntity();
        cam->AddCamera(&view);
        GameEntity* p = g.CreateEntity();
        p->isPlayer(true);
        std::vector<GameEntity*> sections;
        for (const Path& path : {Straight(10.0f, 20.0f), Straight(0.0f, 8.0f), Straight(-5.0f, 5.0f),
                                 Straight(9.0f, 10.0f), Straight(21.0f, 30.0f), Straight(22.0f, 30.0f)}) {
            GameEntity* s = g.CreateEntity();
            s->isCameraSection(true);
            s->AddPoints(std::make_shared<Path>(path));
            s->AddCameraSectionYModifier(1.0f, -1.0f);
            sections.push_back(s);
        }
        // The camera starts on section 0 by sharing its pointer. The check below compares pointers
        // too, so it tells which section was taken and not merely that the points are equal.
        cam->AddPoints(sections[0]->points()->Points);
        cam->AddCameraSectionYModifier(1.0f, -1.0f);
        p->AddPosition({c.playerX, 0.0f, 0.0f});
        validator.Execute();
        EXPECT_EQ(cam->points()->Points, sections[static_cast<std::size_t>(c.expected)]->points()->Points) << c.name;
    }
}

// Each switch blends the band over two seconds. A switch in the middle of a blend has to start
// from the values reached so far, or the camera's height limits would jump.
TEST_F(CameraTest, ASecondSwitchWithinTheBlendRestartsFromTheBandReached) {
    Section(Straight(10.0f, 20.0f), 1.0f, -1.0f);
    GameEntity* left = Section(Straight(0.0f, 10.0f), 3.0f, -3.0f);
    GameEntity* right = Section(Straight(20.0f, 30.0f), 1.0f, -1.0f);
    player->ReplacePosition({15.0f, 1.0f, 0.0f});
    Start();
    // Left of the middle section's start at 10. The left section's last point is 1 away and the
    // right one's 21, so the left section is entered.
    player->ReplacePosition({9.0f, 1.0f, 0.0f});
    Frames(60);  // one second of the two-second blend
    EXPECT_EQ(camera->points()->Points, left->points()->Points);
    const float maxY = camera->cameraSectionYModifier()->MaxY;
    // Halfway from 1 to 3.
    EXPECT_NEAR(maxY, 2.0f, 0.05f);

    // Now right of the left section, which ends at 10. Of the first points, 20 is 5 away and 10 is
    // 15 away, so the middle section is skipped.
    player->ReplacePosition({25.0f, 1.0f, 0.0f});
    Frame();
    EXPECT_EQ(camera->points()->Points, right->points()->Points);
    const LerpCameraSectionComponent* blend = camera->lerpCameraSection();
    // In this component the MinX fields carry MaxY values and the MinY fields carry MinY values.
    // The blend starts near 2, the height reached, and not at the left section's 3.
    EXPECT_NEAR(blend->PrevMinX, maxY, 0.05f);
    EXPECT_FLOAT_EQ(blend->NewMinX, 1.0f);
    EXPECT_FLOAT_EQ(blend->NewMinY, -1.0f);
    // The blend takes 120 frames and five more leave room for rounding, so the end values can be
    // compared exactly.
    Frames(125);
    EXPECT_FLOAT_EQ(camera->cameraSectionYModifier()->MaxY, 1.0f);
    EXPECT_TRUE(camera->isLerpFinished());
}

// The player stays outside the path even after the switch, so the validator looks for a section in
// every frame and finds the one it already has. If that restarted the blend, the band would not
// reach 3 and -3.
TEST_F(CameraTest, BeyondTheOutermostSectionTheBlendIsNotRestarted) {
    Section(Straight(10.0f, 20.0f), 1.0f, -1.0f);
    Section(Straight(0.0f, 10.0f), 3.0f, -3.0f);
    player->ReplacePosition({15.0f, 1.0f, 0.0f});
    Start();
    player->ReplacePosition({-5.0f, 1.0f, 0.0f});  // left of every section: the nearest is the one entered
    Frames(125);
    EXPECT_FLOAT_EQ(camera->cameraSectionYModifier()->MaxY, 3.0f);
    EXPECT_FLOAT_EQ(camera->cameraSectionYModifier()->MinY, -3.0f);
}

TEST_F(CameraTest, AShortPathUsesItsNearestPoint) {
    const Path shortPath = {{0.0f, 1.0f, -8.0f}, {10.0f, 3.0f, -9.0f}};
    // With two points there is no curve to run through, so an end is returned as it is, height and
    // depth included. No points at all give the zero vector.
    EXPECT_EQ(CameraPathPoint(shortPath, 0.9f, 9.0f), shortPath[1]);
    EXPECT_EQ(CameraPathPoint(shortPath, 0.1f, 1.0f), shortPath[0]);
    EXPECT_EQ(CameraPathPoint({}, 0.5f, 1.0f), Vector3{});
    // A path of one point, doubled by the bake, has equal end points: the inverse lerp gives 0.
    Section({{4.0f, 2.0f, -8.0f}, {4.0f, 2.0f, -8.0f}});
    Start();
    Frames(3);
    // Start and end share one x, so the path has no length to divide by. The result must still be
    // finite and stay under the band's top, 2 + 1 = 3.
    EXPECT_FLOAT_EQ(CameraAt().z, -8.0f);
    EXPECT_TRUE(std::isfinite(CameraAt().x));
    EXPECT_LE(CameraAt().y, 3.0f);
}

TEST_F(CameraTest, ATargetDestroyedAndReusedIsNotFollowed) {
    Section(Straight(0.0f, 20.0f));
    Start();
    Frames(2);
    const Vector3 before = CameraAt();
    player->Destroy();
    // The context may hand back the object that was the player, so a bare pointer to the old
    // target could look alive again. At x 15 it would visibly pull the camera if it were followed.
    GameEntity* reused = game.CreateEntity();
    reused->AddPosition({15.0f, 1.0f, 0.0f});
    Frames(2);
    EXPECT_EQ(CameraAt(), before);
}

TEST_F(CameraTest, RangesAndTheScreenCountTheirBoundsAsInside) {
    Section(Straight(0.0f, 20.0f));
    Start();
    Frame();
    struct Case {
        float x;
        bool inRange;
    };
    // The zone is made after the first frame, so the range check must also pick up zones that
    // appear during play.
    GameEntity* zone = game.CreateEntity();
    zone->AddXRange(2.0f, 4.0f);
    for (const Case& c :
         {Case{2.0f, true}, Case{4.0f, true}, Case{3.0f, true}, Case{1.99f, false}, Case{4.01f, false}}) {
        player->ReplacePosition({c.x, 1.0f, 0.0f});
        Frame();
        EXPECT_EQ(zone->isInRange(), c.inRange) << c.x;
    }
    // On screen: the viewport x of the entity from 0 to 1, both ends included.
    TenUnitScreen screen;
    // Swaps the view for the ten-unit screen, so the expected values no longer depend on where the
    // camera stands: x 10 is viewport 1 and still on screen, while 10.1 is 1.01 and off.
    camera->camera()->Camera = &screen;
    GameEntity* watched = game.CreateEntity();
    watched->isCheckOnScreen(true);
    for (const auto& [x, on] : {std::pair{0.0f, true}, {10.0f, true}, {5.0f, true}, {-0.1f, false}, {10.1f, false}}) {
        watched->ReplacePosition({x, 0.0f, 0.0f});
        Frame();
        EXPECT_EQ(watched->isOnScreen(), on) << x;
    }
}

TEST_F(CameraTest, AVisibilityRangeCountsOnceTheVisibleSpanReachesIt) {
    Start();
    GameEntity* e = game.CreateEntity();
    e->AddPosition({10.0f, 0.0f, 0.0f});
    // The range is relative to the entity: -4 and 4 around x 10 cover 6 to 14.
    e->AddVisibilityRange(-4.0f, 4.0f);
    // There is no section in this test, so nothing but the test itself moves the camera.
    camera->ReplacePosition({0.0f, 1.0f, -8.4f});
    Frame();
    // Half the width seen at depth 0 from 8.4 units away. Worked out from the system's own values
    // after a frame, so it holds for whatever screen size the tests run with.
    const float h = 8.4f * visibility->tangent * visibility->aspect;
    EXPECT_NEAR(visibility->tangent, std::tan(10.0f * engine::kDeg2Rad), 1e-6f);
    for (const auto& [right, in] : {std::pair{5.9f, false}, {6.0f, true}, {14.0f, true}, {30.0f, false}}) {
        // Puts the right edge of the visible span at the given x. At 5.9 the span has not reached
        // 6, and at 6.0 it touches and counts. At 30 its left edge has already passed 14.
        camera->ReplacePosition({right - h, 1.0f, -8.4f});
        Frame();
        EXPECT_EQ(e->isInVisibilityRange(), in) << right;
    }
    // Spans that only touch overlap, here at 14. A gap of a hundredth is enough to part them.
    EXPECT_TRUE(VisibilityOverlaps(6.0f, 14.0f, 14.0f, 20.0f));
    EXPECT_FALSE(VisibilityOverlaps(6.0f, 14.0f, 14.01f, 20.0f));
}

TEST_F(CameraTest, TheVisibleSpanFollowsTheMainCameraAndTheScreenSize) {
    // The display size is shared by the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const int width = engine::Display::width(), height = engine::Display::height();
    // Marks this camera as the one the system measures by. The tangent is of half the vertical
    // angle, hence 15 degrees for a field of view of 30.
    sceneCamera.isMain = true;
    sceneCamera.verticalFov = 30.0f;
    engine::Display::setSize(1000, 1000);
    Start();
    Frame();
    EXPECT_NEAR(visibility->tangent, std::tan(15.0f * engine::kDeg2Rad), 1e-6f);
    EXPECT_FLOAT_EQ(visibility->aspect, 1.0f);
    // Resized while running: the next frame must use 1600 / 800 = 2, so the aspect cannot be a
    // value read once at the start.
    engine::Display::setSize(1600, 800);
    Frame();
    EXPECT_FLOAT_EQ(visibility->aspect, 2.0f);
    engine::Display::setSize(width, height);
}

// A zone eases the player's Viewport to its own value while the player is inside and back
// afterwards. Turning round halfway must carry on from the value on screen, or the camera would
// jump.
TEST_F(CameraTest, LeavingAZoneRestartsItsLerpFromTheCurrentViewport) {
    Section(Straight(0.0f, 20.0f));
    player->ReplaceViewport(0.5f);
    Start();
    GameEntity* zone = game.CreateEntity();
    zone->AddXRange(2.0f, 4.0f);
    zone->AddViewport(0.8f);
    player->ReplacePosition({3.0f, 1.0f, 0.0f});
    Frame();
    ASSERT_TRUE(zone->hasOwnerRuntimeID());
    // The zone and its lerp entity point at each other by runtime ID: the zone's owner ID names
    // the lerp, and the lerp's owner ID names the zone.
    GameEntity* entering = ContextsExtensions::GetEntityWithRuntimeID(game, zone->ownerRuntimeID()->OwnerRuntimeID);
    ASSERT_NE(entering, nullptr);
    EXPECT_FLOAT_EQ(entering->targetViewport()->TargetViewport, 0.8f);
    EXPECT_EQ(entering->ownerRuntimeID()->OwnerRuntimeID, zone->runtimeID()->RuntimeID);
    Frames(30);
    const float halfway = player->viewport()->Viewport;
    EXPECT_GT(halfway, 0.5f);
    EXPECT_LT(halfway, 0.8f);

    player->ReplacePosition({5.0f, 1.0f, 0.0f});
    Frame();
    // Leaving destroys the running lerp. Two lerps at once would both write the player's Viewport.
    EXPECT_FALSE(entering->isEnabled());
    GameEntity* leaving = ContextsExtensions::GetEntityWithRuntimeID(game, zone->ownerRuntimeID()->OwnerRuntimeID);
    ASSERT_NE(leaving, nullptr);
    // Starts from about the value reached, neither the zone's 0.8 nor the original 0.5. The
    // tolerance allows for the step of the frame in between.
    EXPECT_NEAR(leaving->targetViewport()->StartViewport, halfway, 0.02f);
    EXPECT_FLOAT_EQ(leaving->targetViewport()->TargetViewport, 0.5f);
    Frames(125);
    EXPECT_FLOAT_EQ(player->viewport()->Viewport, 0.5f);
}

TEST_F(CameraTest, LinkingToAnEntityThatHasCameraFillsItInPlace) {
    GameEntity* stored = game.CreateEntity();
    stored->AddCamera(nullptr);  // the stored form holds no view
    stored->isRemoveAssetIfDestroyed(true);
    // Made after AddCamera, so it would only catch a change made by Link itself. Its count of 0
    // below shows that the view is filled in without an event.
    auto watch = CreateCollector(game, GameMatcher::Camera());
    engine::SceneObject& other = world.create("Other");
    other.transform().setPosition({3.0f, 2.0f, -8.4f});
    other.add<engine::Camera>();
    auto& second = other.add<CameraViewBehaviour>();
    view.Unlink();
    second.Link(stored, contexts);
    EXPECT_EQ(stored->camera()->Camera, &second);
    EXPECT_EQ(watch->count(), 0);
    // The object stands at (3, 2, -8.4), yet no Position is added: for an entity that already has
    // Camera, its stored state is left to decide.
    EXPECT_FALSE(stored->hasPosition());
    EXPECT_FALSE(stored->isRemoveAssetIfDestroyed());
    // An entity without Camera gets it with the object's position.
    camera->RemoveCamera();
    // With Camera and Position both gone, the same Link call takes its other way and adds the two
    // afresh.
    camera->RemovePosition();
    view.Link(camera, contexts);
    EXPECT_EQ(camera->camera()->Camera, &view);
    EXPECT_EQ(camera->position()->Position, (Vector3{0.0f, 1.0f, -8.0f}));
}

TEST_F(CameraTest, TheSoundListenerIsOffWhileAnyEntityDisablesAudio) {
    auto& mover = cameraObject.add<AudioListenerMover>();
    // The mover was added after the fixture had linked the view, so the view is linked again with
    // the mover in place.
    view.Unlink();
    view.Link(camera, contexts);
    Start();
    ASSERT_TRUE(mover.go);
    GameEntity* cutscene = game.CreateEntity();
    cutscene->isDisableAudioSource(true);
    // The flag reaches the listener through the event systems, so a frame has to pass after each
    // change.
    Frame();
    EXPECT_FALSE(mover.go->activeSelf());
    cutscene->isDisableAudioSource(false);
    Frame();
    EXPECT_TRUE(mover.go->activeSelf());
    // Unlinked, the view no longer hears the flag.
    view.Unlink();
    cutscene->isDisableAudioSource(true);
    Frame();
    EXPECT_TRUE(mover.go->activeSelf());
}

TEST(CameraAuthoringTest, TheBakeDoublesTheEndPointsAndLeavesThePathAsAuthored) {
    Contexts contexts;
    engine::World world;
    auto& section = world.create("Section").add<CameraSectionBehaviour>();
    section.Path = {{0.0f, 1.0f, -8.4f}, {5.0f, 2.0f, -8.4f}, {9.0f, 1.5f, -8.4f}};
    section.MaxY = 1.5f;
    section.MinY = -0.5f;
    // Bakes twice from one section. If the doubling were done on the authored path, the second
    // bake would give seven points instead of five.
    for (int bake = 0; bake < 2; ++bake) {
        GameEntity* e = contexts.game().CreateEntity();
        section.OnSerializeRuntimeComponent(nullptr, e);
        EXPECT_TRUE(e->isCameraSection());
        const Path expected = {section.Path[0], section.Path[0], section.Path[1], section.Path[2], section.Path[2]};
        EXPECT_EQ(*e->points()->Points, expected) << bake;
        EXPECT_FLOAT_EQ(e->cameraSectionYModifier()->MaxY, 1.5f);
        EXPECT_FLOAT_EQ(e->cameraSectionYModifier()->MinY, -0.5f);
    }
    EXPECT_EQ(section.Path.size(), 3u);
    section.StartCameraZ = -8.0f;
    section.EndCameraZ = -10.0f;
    // Depth is spread by index and not by distance: the middle one of three points gets halfway
    // from -8 to -10, which is -9. By x, 5 of 9, it would be about -9.11.
    section.NormalizeZPosition();
    EXPECT_FLOAT_EQ(section.Path[1].z, -9.0f);
    EXPECT_FLOAT_EQ(section.Path[2].z, -10.0f);

    auto& zone = world.create("Zone").add<CustomPlayerViewportBehaviour>();
    zone.sceneObject().transform().setLocalPosition({4.0f, 1.0f, 0.0f});
    zone.Center = {0.5f, -1.0f};
    zone.Size = {2.0f, 3.0f};
    // Center shifts the rectangle's x and y directly, without taking off half of Size: 4 + 0.5 =
    // 4.5 and 1 - 1 = 0.
    const engine::Rect r = zone.Zone();
    EXPECT_EQ((std::vector<float>{r.x, r.y, r.width, r.height}), (std::vector<float>{4.5f, 0.0f, 2.0f, 3.0f}));
}

TEST(CameraAuthoringTest, ThePreviewShowsTheBandAndTheVisibleRectanglesForTheSimulatedAspect) {
    Contexts contexts;
    engine::World world;
    engine::SceneObject& root = world.create("Sections");
    auto& combiner = root.add<CameraSectionCombinerBehaviour>();
    // A child of the combiner's object, which is how the combiner reaches it.
    auto& section = world.create("Section", &root.transform()).add<CameraSectionBehaviour>();
    section.Path = {{0.0f, 1.0f, -8.4f}, {10.0f, 2.0f, -8.4f}, {20.0f, 1.0f, -8.4f}};
    section.MaxY = 1.0f;
    section.MinY = -1.0f;
    section.ForceRevalidate = true;
    const float tangent = std::tan(10.0f * engine::kDeg2Rad);
    struct Case {
        CameraSectionAspectEnum aspect;
        // Half of what is seen at depth 0 from 8.4 units away. For 4:3 the height grows by (16/9)
        // / (4/3) = 4/3, so 8.4 becomes 11.2 and the width stays the same.
        float halfHeight;
        float halfWidth;
    };
    // 4:3 sees the same width as 16:9 and more height.
    const Case cases[] = {{CameraSectionAspectEnum::Aspect_16_9, 8.4f * tangent, 8.4f * tangent * 16.0f / 9.0f},
                          {CameraSectionAspectEnum::Aspect_4_3, 11.2f * tangent, 8.4f * tangent * 16.0f / 9.0f}};
    for (const Case& c : cases) {
        combiner.SimulateAspect = c.aspect;
        combiner.RevalidateSections();
        // Already cleared when the second row runs, so a change of aspect alone must be enough to
        // rebuild the preview.
        EXPECT_FALSE(section.ForceRevalidate);
        ASSERT_EQ(section.CameraPath.size(), 3u);
        // The preview keeps x and y but draws every point at one depth, -0.1, in place of the
        // camera's own.
        EXPECT_EQ(section.CameraPath[1], (Vector3{10.0f, 2.0f, -0.1f}));
        // The outer lines show what can be seen and not where the camera can go: height 2, plus
        // the band's 1, plus half the visible height.
        EXPECT_NEAR(section.CameraMaxPath[1].y, 2.0f + c.halfHeight + 1.0f, 1e-4f);
        EXPECT_NEAR(section.CameraMinPath[1].y, 2.0f - 1.0f - c.halfHeight, 1e-4f);
        // Four corners and the first one again, so that drawing the points in turn closes the
        // outline.
        ASSERT_EQ(section.StartCameraRect.size(), 5u);
        EXPECT_EQ(section.StartCameraRect.front(), section.StartCameraRect.back());
        EXPECT_NEAR(section.StartCameraRect[0].x, -c.halfWidth, 1e-4f);
        EXPECT_NEAR(section.StartCameraRect[2].y, 1.0f + c.halfHeight, 1e-4f);
        EXPECT_NEAR(section.EndCameraRect[1].x, 20.0f + c.halfWidth, 1e-4f);
    }
}

}  // namespace
}  // namespace bix
