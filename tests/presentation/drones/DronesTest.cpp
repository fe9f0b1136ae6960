/*
 * Runs drones assembled from their parts through patrol, chase, look-around, return and death,
 * with a fixed frame time that turns durations into frame counts. A test builds a drone with Make,
 * which links it to an entity, then reports a sighting through Chase or sets a flag on the entity,
 * and advances with step(); listener events need events.Execute(). The view takes the entity in
 * and out of its path, the follow behaviour runs the states of the chase, and the rotator carries
 * out the turns they ask for. Reports, scheduled jobs and debris poses live in static state, so
 * the fixture resets them before and after each test. The last tests build debris and check how
 * its pieces are restored and blown apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/templates/ContentReport.h"
#include "engine/anim/StateAnimator.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/physics2d/Body2D.h"
#include "engine/testing/Harness.h"
#include "framework/core/CallbackManagerBehaviour.h"
#include "generated/game/GameEventSystems.h"
#include "presentation/drones/DroneConstants.h"
#include "presentation/drones/DroneDynamicViewBehaviour.h"
#include "presentation/drones/DroneViewBehaviour.h"

namespace bix {
namespace {

using engine::Vec3;

// Holds the parameters the drone's animator behaviour sets and a single state without motion. The
// tests read the parameters back by key, so no clip has to play.
constexpr const char* kDroneGraph = R"({
  "parameters": [
    {"name": "IsPursuing", "type": "bool", "key": 1756009280},
    {"name": "IsPatroling", "type": "bool", "key": -299959322},
    {"name": "PatrolAnimRandomSeed", "type": "float", "key": -1289398033},
    {"name": "IsDead", "type": "bool", "key": 1270110494},
    {"name": "IsAttacking", "type": "bool", "key": -1130678506}],
  "layers": [{"name": "Base", "default": "Idle", "states": [{"name": "Idle"}]}]
})";

using Anim = DroneAnimatorEntityListenerBehaviour;
constexpr float kDt = 0.0625f;  // 16 frames a second, summed without rounding
// Frames in one second: 16 * 0.0625 = 1. It has to change together with kDt.
constexpr int kSecond = 16;

// Brings an angle into the range around zero, 330 to -30 and 360 to 0, so that equal directions
// compare as equal numbers.
float Signed(float degrees) { return engine::deltaAngle(0.0f, degrees); }

// Handles to the parts of one drone, owning none of them: the objects belong to the world and the
// entity to the context. Once the drone's object is destroyed, the part pointers dangle.
struct Drone {
    DroneViewBehaviour* view = nullptr;
    DroneFollowBehaviour* follow = nullptr;
    DroneRotatorBehaviour* rotator = nullptr;
    Anim* anim = nullptr;
    CircleShapeGenerator* field = nullptr;
    engine::SceneObject* particle = nullptr;
    GameEntity* e = nullptr;

    FollowType type() const { return follow->type; }
    float speed() const { return e->speed()->Speed; }
    // Needs a Waypoint on the entity. A drone made without points has none, and the dereference
    // would then be invalid.
    WaypointComponent& path() const { return *e->waypoint(); }
    bool animation(std::int32_t key) const { return anim->Animator->getBool(key); }
};

// Drones built in a small scene, linked to Game entities of their own contexts; the frame time
// is fixed and the job scheduler runs in every frame. Nothing moves the entities but the tests.
class DronesTest : public engine::testing::EngineTest {
protected:
    // Declared first because game and events are initialised from it.
    Contexts contexts;
    GameContext& game = contexts.game();
    GameEventSystems events{contexts};
    GameEntity* player = nullptr;
    std::vector<ViewBehaviour*> views;

    // Reset comes first to drop static state a previous test may have left. The callback manager
    // has to run before a rotator schedules a turn, and the graph must be written before Make
    // loads it.
    DronesTest() {
        Reset();
        backend().setDelta(kDt);
        harness.boot();
        CallbackManagerBehaviour::Initialize();
        writeResource("Anim/Drone.anim.json", kDroneGraph);
        player = game.CreateEntity();
        player->isPlayer(true);
        player->AddPosition({10.0f, 0.0f, 0.0f});
    }
    // The views are unlinked while the callback manager still exists; Reset then destroys it.
    ~DronesTest() override {
        for (ViewBehaviour* v : views)
            if (v->isLinked) v->Unlink();
        Reset();
    }
    // Without this a report already made in one test would stay silent in the next, and debris
    // would take its poses from an object of an earlier test.
    static void Reset() {
        ContentReport::Forget();
        CallbackManagerBehaviour::DestroyInstance();
        CallbackManager::ResetForTests();
        DroneDynamicViewBehaviour::ResetCacheForTests();
    }

    // A drone at `at` facing -x (looking forward), its field of radius 4 on a child, its animator
    // on another; the path's points as given (none: no Waypoint).
    Drone Make(std::vector<Vec3> points, Vec3 at, DroneType type = DroneType::Patrol, bool ranged = false) {
        engine::SceneObject& o = world().create("Drone");
        // The object stays off while parts and settings are added and goes on when it is complete,
        // so the components wake up with their siblings and their final values.
        o.setActive(false);
        o.transform().setPosition(at);
        Drone d;
        d.view = &o.add<DroneViewBehaviour>();
        d.follow = &o.add<DroneFollowBehaviour>();
        d.follow->UpSensor = {0.0f, 0.5f, 0.0f};
        d.follow->BottomSensor = {0.0f, -0.5f, 0.0f};
        d.rotator = &o.add<DroneRotatorBehaviour>();
        o.add<engine::CircleShape2D>().radius = 0.3f;
        engine::SceneObject& eye = world().create("Eye", &o.transform());
        eye.transform().setLocalEulerAngles({0.0f, 0.0f, 90.0f});
        d.field = &eye.add<CircleShapeGenerator>();
        d.field->Radius = 4.0f;
        d.field->SegmentCount = 4;
        // The fields are bit masks, one bit for each layer: 1 << 9 selects layer 9, the layer
        // Wall() gives its blocks.
        d.field->CollisionLayer = 1 << 9;
        d.field->EventLayer = 1 << 8;
        engine::SceneObject& rig = world().create("Rig", &o.transform());
        rig.add<engine::StateAnimator>().graph = world().assets().load<engine::AnimatorGraph>("Anim/Drone");
        d.anim = &rig.add<Anim>();
        rig.add<DroneAnimEventListenerBehaviour>();
        d.particle = &world().create("DeathParticle", &o.transform());
        d.particle->setActive(false);
        d.view->DeathParticle = engine::Ref<engine::SceneObject>(d.particle);
        o.setActive(true);
        d.e = game.CreateEntity();
        d.e->AddDroneType(type);
        d.e->AddPosition(at);
        // Starts at zero, so a speed seen later in a test was set by the drone or by the test.
        d.e->AddSpeed(0.0f);
        d.e->AddHeading({-1.0f, 0.0f, 0.0f});
        // An empty list gives no Waypoint at all, which is not the same case as a Waypoint holding
        // an empty list. The test of drones without a path covers both.
        if (!points.empty())
            d.e->AddWaypoint(std::make_shared<std::vector<Vector3>>(std::move(points)), 0, 0.0f, 0.5f, true, true,
                             true);
        // Added before Link, because the link already decides by it whether the field starts
        // switched off.
        if (ranged) d.e->AddVisibilityRange(-1.0f, 1.0f);
        d.view->Link(d.e, contexts);
        views.push_back(d.view);
        return d;
    }
    // From x = 4.6 the path points lie 1.4, 0.4 and 4.6 away, so the nearest is the one at x = 5,
    // index 1. It lies behind a drone that faces -x, so the way back begins with a half turn.
    Drone Make() { return Make({{6.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}, {4.6f, 0.0f, 0.0f}); }

    // Before a drone's object is destroyed.
    void Forget(const Drone& d) { views.erase(std::find(views.begin(), views.end(), d.view)); }
    // Only the point is filled in; the other fields keep their defaults.
    static engine::RayHit2D Hit(float x, float y) {
        engine::RayHit2D hit;
        hit.point = {x, y};
        return hit;
    }
    // The view's first sighting, then the follow behaviour's, as the field reports them.
    void Chase(Drone& d, float x = 3.0f, float y = 1.0f) {
        d.view->InsideVisionField(Hit(x, y));
        d.follow->InsideVisionField(Hit(x, y));
    }
    // A front-ground block of 0.2 by 0.2 centred at (x, y).
    engine::SceneObject& Wall(float x, float y) {
        engine::SceneObject& o = world().create("Wall");
        o.setLayer(9);
        o.transform().setPosition({x, y, 0.0f});
        o.add<engine::BoxShape2D>().size = {0.2f, 0.2f};
        return o;
    }
    // Counts the entities with an ID. The player and the drones made here carry none, so in the
    // drone tests the count is that of the debris.
    int Debris() { return static_cast<int>(game.GetGroup(GameMatcher::ID()).count()); }
};

// The share falls in a straight line from 1 at 0 or 180 degrees to 0 at 90: at 45 it is 1 - 45/90
// = 0.5, where a cosine would give about 0.71. Negative yaws and yaws above 180 follow the same
// line.
TEST(DroneRotatorTest, TheFieldKeepsAShareOfItsRadiusThatFallsToNothingSideways) {
    struct Case {
        float yaw;
        float k;
    };
    for (const Case& c :
         {Case{0, 1}, Case{45, 0.5f}, Case{90, 0}, Case{135, 0.5f}, Case{180, 1}, Case{225, 0.5f}, Case{270, 0},
          Case{315, 0.5f}, Case{360, 1}, Case{-45, 0.5f}, Case{-90, 0}, Case{-135, 0.5f}, Case{-180, 1}}) {
        EXPECT_NEAR(DroneRotatorBehaviour::RadiusFactor(c.yaw), c.k, 1e-6f) << c.yaw;
    }
    // Looking forward: [-90, 90] and [270, 360], bounds included.
    for (float yaw : {-90.0f, 0.0f, 90.0f, 270.0f, 360.0f})
        EXPECT_TRUE(DroneRotatorBehaviour::LooksForward(yaw)) << yaw;
    for (float yaw : {-90.5f, 90.5f, 180.0f, 269.5f}) EXPECT_FALSE(DroneRotatorBehaviour::LooksForward(yaw)) << yaw;
}

// Checks one turn twice, first by calling its steps by hand and then through the scheduler. With a
// radius of 4, a quarter of the way gives yaw -45, share 0.5 and radius 2. At -90 the radius is 0,
// and there the field can change sides unseen.
TEST_F(DronesTest, AHalfTurnShrinksTheFieldToNothingHalfWayGrowsItBackAndMirrorsItOnce) {
    Drone d = Make();
    const engine::Transform& eye = d.field->transform();
    int ends = 0;
    d.rotator->StartRotate(180.0f, 1.0f, [&ends] { ++ends; });
    struct Case {
        float f;
        float radius;
        float yaw;
    };
    // The steps of the turn as the job calls them.
    for (const Case& c : {Case{0.0f, 4.0f, 0.0f}, Case{0.25f, 2.0f, -45.0f}, Case{0.5f, 0.0f, -90.0f},
                          Case{0.75f, 2.0f, -135.0f}, Case{1.0f, 4.0f, -180.0f}}) {
        SCOPED_TRACE(c.f);
        d.rotator->OnCallback(DroneRotatorBehaviour::MID_ON_ROTATE, c.f);
        EXPECT_NEAR(d.field->Radius, c.radius, 1e-4f);
        EXPECT_FLOAT_EQ(d.rotator->currentAngle, c.yaw);
        // At exactly half way the yaw is -90, a bound that still counts as forward, so the field
        // is mirrored only after it.
        EXPECT_EQ(d.rotator->IsLookingForward, c.f <= 0.5f);
        EXPECT_NEAR(Signed(eye.localEulerAngles().z), c.f <= 0.5f ? 90.0f : -90.0f, 1e-3f);
    }
    // The same turn run by the scheduler, frame by frame.
    d.rotator->StartRotate(180.0f, 1.0f, [&ends] { ++ends; });
    int flips = 0;
    bool forward = d.rotator->IsLookingForward;
    // Sixteen frames make up the turn, and two more show that it neither flips again nor reports
    // its end twice.
    for (int i = 0; i < kSecond + 2; ++i) {
        step();
        if (d.rotator->IsLookingForward != forward) ++flips;
        forward = d.rotator->IsLookingForward;
    }
    EXPECT_EQ(flips, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(Signed(d.view->transform().eulerAngles().y), 0.0f, 1e-3f) << "from 180 back to 0";
    EXPECT_NEAR(d.field->Radius, 4.0f, 1e-4f);
    EXPECT_NEAR(Signed(eye.localEulerAngles().z), 90.0f, 1e-3f);
}

TEST_F(DronesTest, ASwitchedOffOrDestroyedRotatorStopsItsTurn) {
    Drone off = Make();
    // Null is allowed for the end callback. Four frames are a quarter of the turn, so the rotator
    // is switched off in mid-turn.
    off.rotator->StartRotate(180.0f, 1.0f, nullptr);
    step(4);
    off.rotator->setEnabled(false);
    EXPECT_FALSE(off.rotator->OnRotateToken.IsRunning());
    const float yaw = off.view->transform().eulerAngles().y;
    step(kSecond);
    EXPECT_FLOAT_EQ(off.view->transform().eulerAngles().y, yaw);

    // Switched off first, then told to turn: its destruction alone must end the job.
    Drone gone = Make();
    gone.rotator->setEnabled(false);
    bool ended = false;
    gone.rotator->StartRotate(180.0f, 1.0f, [&ended] { ended = true; });
    step(4);
    // A copy of the token, because the rotator that holds the original is gone when the state of
    // the job is read.
    const JobCancellationToken token = gone.rotator->OnRotateToken;
    gone.view->Unlink();
    // The view must leave the list before its object is destroyed, or the fixture's destructor
    // would read freed memory.
    Forget(gone);
    world().destroy(gone.view->sceneObject());
    step(kSecond + 2);  // the scheduler must not call the freed rotator (the sanitizer build sees it)
    EXPECT_FALSE(token.IsRunning());
    EXPECT_FALSE(ended);
}

// Times the chase after a single sighting. Follow lasts 16 frames, then the speed falls to zero
// over 32. The wait begins at frame 32, while the speed is still falling, and the way back at 48.
// Frame 31 has seen 16 of the 32 steps, so half of 1.3 is left: 0.65.
TEST_F(DronesTest, WithoutASightingTheChaseSlowsWaitsAndHeadsBackAtOneTwoAndThreeSeconds) {
    Drone d = Make();
    step();
    Chase(d);
    EXPECT_EQ(d.e->droneType()->Type, DroneType::Following);
    EXPECT_FALSE(d.path().IsEnabled);
    EXPECT_TRUE(d.e->isMoveForward());
    EXPECT_EQ(d.type(), FollowType::Follow);
    EXPECT_TRUE(d.animation(Anim::IsPursuingAnimKey));
    EXPECT_EQ(d.follow->lastPlayerPosition, (Vec3{3.0f, 1.0f, 0.0f}));
    struct Case {
        int frame;  // since the sighting
        FollowType type;
        // Frame 32 leaves it unchecked; zero is a real expectation at 47 and 48.
        float speed;  // negative: not checked
    };
    int at = 0;
    for (const Case& c : {Case{5, FollowType::Follow, DroneConstants::CATCH_SPEED}, Case{15, FollowType::Follow, 1.3f},
                          Case{16, FollowType::LostSigth, 1.3f * (1.0f - 1.0f / 32.0f)},
                          // 1 s of the 2 s stop, the first step in the frame it began
                          Case{31, FollowType::LostSigth, 0.65f}, Case{32, FollowType::WaitBeforeTurn, -1.0f},
                          Case{47, FollowType::WaitBeforeTurn, 0.0f}, Case{48, FollowType::HeadingBack, 0.0f}}) {
        SCOPED_TRACE(c.frame);
        // The frames in the table count from the sighting, so only the difference from the
        // previous row is stepped.
        step(c.frame - at);
        at = c.frame;
        EXPECT_EQ(d.type(), c.type);
        if (c.speed >= 0.0f) {
            EXPECT_NEAR(d.speed(), c.speed, 1e-5f);
        }
    }
    EXPECT_TRUE(d.animation(Anim::IsPatrolingAnimKey));
}

// Three seconds after the sighting the drone begins to look around. It turns 30 degrees one way,
// 60 the other and 30 back, and then turns toward its path.
TEST_F(DronesTest, TheLookAroundTurnsThirtyDegreesOneWaySixtyTheOtherAndBack) {
    Drone d = Make();
    step();
    Chase(d);
    step(3 * kSecond);
    ASSERT_EQ(d.type(), FollowType::HeadingBack);
    // The turns as the rotator starts them: each from where the one before ended.
    std::vector<std::pair<float, float>> turns;
    for (int i = 0; i < 2 * kSecond + 4; ++i) {
        const std::pair<float, float> turn{d.rotator->startAngle, d.rotator->endAngle};
        // A turn keeps the same pair of angles while it runs, so a new entry marks the start of a
        // new turn.
        if (turns.empty() || turns.back() != turn) turns.push_back(turn);
        step();
    }
    // A start angle is brought into 0 to 360 before the turn is added: -30 becomes 330, and 330 +
    // 60 = 390; that is 30, from which the third turn goes to 0.
    const std::pair<float, float> want[] = {{0.0f, -30.0f}, {330.0f, 390.0f}, {30.0f, 0.0f}, {0.0f, -180.0f}};
    ASSERT_EQ(turns.size(), std::size(want));
    for (std::size_t i = 0; i < turns.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(turns[i].first, want[i].first, 1e-3f);
        EXPECT_NEAR(turns[i].second, want[i].second, 1e-3f);
    }
    // The last, a half turn: back in the middle, the point at x = 5 lies behind the drone.
    EXPECT_TRUE(d.rotator->OnRotateToken.IsRunning());
    // The flight to the path point waits for the half turn, so the arrival check is not running
    // yet.
    EXPECT_FALSE(d.follow->CheckTargetReachedRoutine.running());
}

TEST_F(DronesTest, ASightingDuringTheLookAroundResumesTheChaseAtOnceAndKeepsIt) {
    Drone d = Make();
    step();
    Chase(d);
    // Four frames into the look-around, while its first turn is still going on.
    step(3 * kSecond + 4);
    ASSERT_EQ(d.type(), FollowType::HeadingBack);
    d.follow->InsideVisionField(Hit(2.0f, 0.5f));
    step();
    EXPECT_EQ(d.type(), FollowType::Follow);
    EXPECT_TRUE(d.animation(Anim::IsPursuingAnimKey));
    // The look-around ends while the player is still in sight: no return to the path.
    for (int i = 0; i < 3 * kSecond; ++i) {
        d.follow->InsideVisionField(Hit(2.0f, 0.5f));
        step();
    }
    EXPECT_EQ(d.type(), FollowType::Follow);
    EXPECT_FALSE(d.rotator->OnRotateToken.IsRunning());
    EXPECT_FALSE(d.follow->CheckTargetReachedRoutine.running());
    EXPECT_NEAR(d.speed(), DroneConstants::CATCH_SPEED, 1e-5f);
    EXPECT_EQ(d.e->droneType()->Type, DroneType::Following);
}

// Calls OnMiddleAgain directly, the step that follows the look-around, to check which point is
// chosen and where the patrol resumes. Only x counts for the distance. Segment i runs from point i
// to point i + 1, so with three points the last segment is 1, and a drone at point 2 resumes with
// index 1.
TEST_F(DronesTest, TheChaseEndsAtThePathPointNearestInXAndThePatrolGoesOnFromThere) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        float x;
        bool lookingForward;  // facing -x
        int target;
        bool turnsFirst;
        int index;
    };
    const Case cases[] = {
        {"nearest", {{0, 0, 0}, {5, 0, 0}, {6, 0, 0}}, 4.6f, false, 1, false, 1},
        {"a tie takes the lower index", {{0, 0, 0}, {2, 0, 0}}, 1.0f, true, 0, false, 0},
        {"a point behind: turn first", {{0, 0, 0}, {5, 0, 0}, {6, 0, 0}}, 4.6f, true, 1, true, 1},
        {"the last point: the last segment", {{0, 0, 0}, {5, 0, 0}, {6, 0, 0}}, 7.0f, true, 2, false, 1},
        {"one point: segment 0", {{3, 0, 0}}, 1.0f, false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drone d = Make(c.points, {c.x, 0.0f, 0.0f}, DroneType::Following);
        // Facing and state are set by hand to skip the chase. From x = 4.6 the point at 5 is ahead
        // of a drone facing +x but behind one facing -x, and only the latter turns first.
        d.rotator->IsLookingForward = c.lookingForward;
        d.follow->type = FollowType::HeadingBack;
        d.follow->OnMiddleAgain();
        EXPECT_EQ(d.follow->targetIndex, c.target);
        EXPECT_EQ(d.follow->targetPosition, c.points[static_cast<std::size_t>(c.target)]);
        EXPECT_EQ(d.rotator->OnRotateToken.IsRunning(), c.turnsFirst);
        if (c.turnsFirst) {
            EXPECT_FALSE(d.follow->CheckTargetReachedRoutine.running()) << "not before the turn";
            // The turn takes one second; the two extra frames let its end callback start the
            // flight.
            step(kSecond + 2);
        }
        ASSERT_TRUE(d.follow->CheckTargetReachedRoutine.running());
        const Vec3 to = c.points[static_cast<std::size_t>(c.target)];
        EXPECT_EQ(d.e->heading()->Heading, (to - Vec3{c.x, 0.0f, 0.0f}).normalized());
        // Nothing in the fixture moves entities along their heading, so the test puts the drone on
        // the point and the next frame notices the arrival.
        d.e->ReplacePosition(to);
        step();
        EXPECT_EQ(d.e->droneType()->Type, DroneType::Patrol);
        EXPECT_FALSE(d.e->isMoveForward());
        EXPECT_FLOAT_EQ(d.speed(), DroneConstants::PATROL_SPEED);
        EXPECT_FALSE(d.follow->isActivated);
        EXPECT_FALSE(d.follow->StateMachineRoutine.running());
        EXPECT_FALSE(d.follow->CheckTargetReachedRoutine.running());
        EXPECT_EQ(d.path().Index, c.index);
        EXPECT_EQ(d.path().Percentage, 0.0f);
        EXPECT_TRUE(d.path().IsEnabled);
        EXPECT_EQ(d.path().IsForward, d.rotator->IsLookingForward);
        // The patrol direction follows the way the drone faces on arrival. A half turn reverses
        // it, so the two flags of the case are compared as an exclusive or.
        EXPECT_EQ(d.path().IsForward, c.lookingForward != c.turnsFirst);
        d.view->Unlink();
    }
}

TEST_F(DronesTest, TheDroneArrivesWithinFiveHundredthsOfThePoint) {
    for (const float x : {0.05f, 0.0501f}) {
        SCOPED_TRACE(x);
        Drone d = Make({{0, 0, 0}, {-3, 0, 0}}, {0.5f, 0.0f, 0.0f}, DroneType::Following);
        d.follow->type = FollowType::HeadingBack;
        d.follow->OnMiddleAgain();
        d.e->ReplacePosition({x, 0.0f, 0.0f});
        step();
        EXPECT_EQ(d.e->droneType()->Type, x <= 0.05f ? DroneType::Patrol : DroneType::Following);
        d.view->Unlink();
    }
}

TEST_F(DronesTest, ADroneWithoutAPathEndsItsChaseWhereItStandsAndPatrols) {
    for (const bool emptyPath : {false, true}) {
        SCOPED_TRACE(emptyPath ? "a Waypoint without points" : "no Waypoint");
        // The lack of a path is reported once and then remembered. Both the memory and the log are
        // cleared so that the second case counts from zero again.
        ContentReport::Forget();
        log().clear();
        Drone d = Make({}, {2.0f, 0.0f, 0.0f}, DroneType::Sleeping);
        if (emptyPath) d.e->AddWaypoint(std::make_shared<std::vector<Vector3>>(), 0, 0.0f, 1.0f, true, true, true);
        EXPECT_EQ(d.e->droneType()->Type, DroneType::Sleeping) << "a sleeping drone does not patrol";
        step();
        Chase(d);
        // Three seconds until the drone heads back and two for the look-around, with four frames
        // to spare.
        step(3 * kSecond + 2 * kSecond + 4);  // the look-around done
        EXPECT_EQ(d.e->droneType()->Type, DroneType::Patrol);
        EXPECT_FALSE(d.e->isMoveForward());
        EXPECT_FALSE(d.follow->isActivated);
        EXPECT_FALSE(d.follow->StateMachineRoutine.running());
        EXPECT_EQ(d.e->position()->Position, (Vec3{2.0f, 0.0f, 0.0f}));
        const char* report =
            "DroneFollowBehaviour on Drone has no path points to fly back to; it patrols where it stands";
        EXPECT_EQ(log().count(engine::LogLevel::Warning, report), 1);
        // A second chase ends the same way, without a second report.
        Chase(d);
        step(6 * kSecond);
        EXPECT_EQ(d.e->droneType()->Type, DroneType::Patrol);
        EXPECT_EQ(log().count(engine::LogLevel::Warning, report), 1);
        d.view->Unlink();
    }
}

// The sensors sit 0.5 above and below the drone. The line from the upper one to the sighted point
// (5, 0) passes x = 2.5 at y = 0.25, within the upper block, which spans 0.2 to 0.4. The lower
// line is at -0.25 there and misses it. A blocked upper line adds -0.5 to the heading's y before
// it is normalised, a blocked lower one +0.5.
TEST_F(DronesTest, AWallInTheUpperSensorsLineBendsTheHeadingDownInTheLowerUp) {
    struct Case {
        const char* name;
        float wallY;  // 0: no wall
        float bend;
    };
    for (const Case& c : {Case{"no wall", 0.0f, 0.0f}, Case{"upper", 0.3f, -0.5f}, Case{"lower", -0.3f, 0.5f}}) {
        SCOPED_TRACE(c.name);
        engine::SceneObject* wall = c.wallY != 0.0f ? &Wall(2.5f, c.wallY) : nullptr;
        Drone d = Make({{0, 0, 0}, {-1, 0, 0}}, {0.0f, 0.0f, 0.0f});
        Chase(d, 5.0f, 0.0f);
        step();
        const Vec3 h = d.e->heading()->Heading;
        const Vec3 want = Vec3{1.0f, c.bend, 0.0f}.normalized();
        EXPECT_NEAR(h.x, want.x, 1e-5f);
        EXPECT_NEAR(h.y, want.y, 1e-5f);
        d.view->Unlink();
        Forget(d);
        // Drone and wall are removed at once, so that their shapes cannot block a sensor line in
        // the next case.
        world().destroyNow(d.view->sceneObject());
        if (wall != nullptr) world().destroyNow(*wall);
    }
}

// At the end of the path the drone turns and, one second later, walks on. Turn and wait both use
// scaled time, so a pause holds them back without using them up.
TEST_F(DronesTest, AtThePathsEndTheDroneTurnsAndWalksOnOneSecondLaterHeldWhilePaused) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused);
        Drone d = Make();
        d.path().IsEnabled = false;
        d.e->isWaypointEndReached(true);
        step();
        // The flag is taken back in the frame that handles it, so one arrival starts one turn.
        EXPECT_FALSE(d.e->isWaypointEndReached());
        EXPECT_TRUE(d.rotator->OnRotateToken.IsRunning());
        if (paused) {
            harness.clock().setScale(0.0f);
            step(3 * kSecond);
            EXPECT_FALSE(d.path().IsEnabled);
            EXPECT_TRUE(d.rotator->OnRotateToken.IsRunning());
            harness.clock().setScale(1.0f);
        }
        // The second counts from the frame that handled the flag: after 15 more frames the path is
        // still off, and the 16th switches it on.
        step(kSecond - 1);
        EXPECT_FALSE(d.path().IsEnabled);
        step();
        EXPECT_TRUE(d.path().IsEnabled);
        EXPECT_EQ(d.e->droneType()->Type, DroneType::Patrol);
        d.view->Unlink();
    }
}

// If the due walk-on were left running, it would switch the path back on in the middle of the
// chase.
TEST_F(DronesTest, AFirstSightingStopsTheWalkOnThatWasDue) {
    Drone d = Make();
    d.path().IsEnabled = false;
    d.e->isWaypointEndReached(true);
    step();
    Chase(d);
    EXPECT_FALSE(d.view->moveRoutine.running());
    step(kSecond + 2);
    EXPECT_FALSE(d.path().IsEnabled);
}

TEST_F(DronesTest, AnUnlinkedDroneLeavesNoRoutineAndItsFieldOff) {
    Drone d = Make();
    // Arrival and sighting together set off routines in both the view and the follow behaviour, so
    // that Unlink has something to stop.
    d.e->isWaypointEndReached(true);
    step();
    Chase(d);
    step(2);
    d.view->Unlink();
    EXPECT_FALSE(d.field->sceneObject().activeSelf());
    for (const engine::RoutineHandle* r :
         {&d.view->moveRoutine, &d.follow->StateMachineRoutine, &d.follow->PositionCacheRoutine,
          &d.follow->SpeedChangeRoutine, &d.follow->CheckTargetReachedRoutine, &d.anim->randomWalkAnimRoutine})
        EXPECT_FALSE(r->running());
    EXPECT_FALSE(d.e->hasDeadListener()) << "no listener left on the entity";
    // The drone also listens for the player's death, so the player's entity must lose its listener
    // too.
    EXPECT_FALSE(player->hasDeadListener());
}

// With a VisibilityRange the field is off from the link until the entity is flagged as in range,
// and then follows that flag. The component's own switch is checked here; the object it sits on is
// turned off by an unlink.
TEST_F(DronesTest, ADroneWithAVisibilityRangeSeesOnlyWhileInIt) {
    Drone d = Make({{1, 0, 0}, {0, 0, 0}}, {1.0f, 0.0f, 0.0f}, DroneType::Patrol, true);
    EXPECT_FALSE(d.field->enabled()) << "out of range from the link";
    for (const bool inRange : {true, false, true}) {
        SCOPED_TRACE(inRange);
        d.e->isInVisibilityRange(inRange);
        events.Execute();
        EXPECT_EQ(d.field->enabled(), inRange);
    }
    d.view->Unlink();
    // The last value heard was true, so a listener still attached would switch the field off now.
    d.e->isInVisibilityRange(false);
    events.Execute();
    EXPECT_TRUE(d.field->enabled()) << "an unlinked drone no longer follows its range";
    Drone always = Make();
    EXPECT_TRUE(always.field->enabled()) << "without a range the field is always on";
}

TEST_F(DronesTest, TheDKeyKillsTheDrone) {
    Drone d = Make();
    step();
    // The key is entered for the coming frame, the one the next step runs.
    backend().input().keyDown(harness.clock().frame() + 1, engine::Key::D);
    step();
    EXPECT_TRUE(d.e->isDead());
}

TEST_F(DronesTest, ThePlayersDeathStopsAChasingDroneAndShowsEveryDroneAttacking) {
    Drone chasing = Make();
    Drone patrolling = Make();
    step();
    Chase(chasing);
    step(3);
    // Makes sure the drone was really moving, or the zero after the player's death would prove
    // nothing.
    ASSERT_GT(chasing.speed(), 1.0f);
    // A speed the chase does not use, so that any change to the patrolling drone would show.
    patrolling.e->ReplaceSpeed(0.7f);
    player->isDead(true);
    events.Execute();
    EXPECT_EQ(chasing.speed(), 0.0f);
    EXPECT_FALSE(chasing.follow->StateMachineRoutine.running());
    EXPECT_FALSE(chasing.follow->PositionCacheRoutine.running());
    EXPECT_FLOAT_EQ(patrolling.speed(), 0.7f) << "a patrolling drone goes on";
    for (const Drone* d : {&chasing, &patrolling}) {
        EXPECT_TRUE(d->animation(Anim::IsAttackingAnimKey));
        EXPECT_FALSE(d->animation(Anim::IsPursuingAnimKey));
        EXPECT_FALSE(d->animation(Anim::IsPatrolingAnimKey));
    }
}

// Death and debris are two stages: the dead flag stops the drone and starts its animation, and the
// end of the animation creates the debris entity.
TEST_F(DronesTest, ItsOwnDeathLeavesOneDebrisEntityWhenTheDeathAnimationEnds) {
    Drone d = Make();
    step();
    Chase(d);
    step(2);
    // Read before the death, which moves the object to DEAD_DEPTH. The debris keeps this x and y
    // and takes the new depth.
    const Vec3 at = d.view->transform().position();
    d.e->isDead(true);
    events.Execute();
    EXPECT_TRUE(d.animation(Anim::IsDeadAnimKey));
    EXPECT_FALSE(d.animation(Anim::IsPursuingAnimKey));
    EXPECT_FALSE(d.follow->StateMachineRoutine.running());
    EXPECT_FALSE(d.view->sceneObject().find<engine::Shape2D>()->enabled());
    EXPECT_TRUE(d.particle->activeSelf());
    EXPECT_FLOAT_EQ(d.view->transform().position().z, DroneViewBehaviour::DEAD_DEPTH);
    EXPECT_FALSE(d.field->Mesh) << "the field is disabled for good";
    // The player's later death is not heard any more.
    player->isDead(true);
    events.Execute();
    // A view still listening would have switched to the attacking state and cleared this flag.
    EXPECT_TRUE(d.animation(Anim::IsDeadAnimKey));
    step(kSecond);
    EXPECT_EQ(Debris(), 0) << "not before the animation ends";
    // The test's animator graph has no death clip, so the event at its end is sent by hand.
    d.view->sceneObject().findInTree<DroneAnimEventListenerBehaviour>()->OnDeathAnimEnd();
    ASSERT_EQ(Debris(), 1);
    GameEntity* debris = static_cast<GameEntity*>(*game.GetGroup(GameMatcher::ID()).begin());
    EXPECT_EQ(debris->iD()->ID, DroneViewBehaviour::DEBRIS_ID);
    EXPECT_TRUE(debris->isVisible());
    EXPECT_EQ(debris->position()->Position, (Vec3{at.x, at.y, DroneViewBehaviour::DEAD_DEPTH}));
    EXPECT_TRUE(d.view->sceneObject().activeSelf()) << "the object goes a frame later";
    step();
    EXPECT_FALSE(d.view->sceneObject().activeSelf());
    EXPECT_EQ(Debris(), 1);
}

// One drone goes through all the cases in turn, so each switch also has to clear the flag left by
// the one before.
TEST_F(DronesTest, EachAnimationStateLeavesExactlyItsOwnFlagTrue) {
    Drone d = Make();
    struct Case {
        const char* name;
        // A pointer to the method under test, which lets the switches and the OnPlayerDead handler
        // share one loop.
        void (Anim::*to)();
        std::int32_t key;
    };
    const std::int32_t keys[] = {Anim::IsPursuingAnimKey, Anim::IsPatrolingAnimKey, Anim::IsDeadAnimKey,
                                 Anim::IsAttackingAnimKey};
    for (const Case& c : {Case{"pursuing", &Anim::SwitchToPursuingState, Anim::IsPursuingAnimKey},
                          Case{"patrol", &Anim::SwitchToPatrolState, Anim::IsPatrolingAnimKey},
                          Case{"dead", &Anim::SwitchToDeadState, Anim::IsDeadAnimKey},
                          Case{"attacking", &Anim::SwitchToAttackingState, Anim::IsAttackingAnimKey},
                          Case{"player dead", &Anim::OnPlayerDead, Anim::IsAttackingAnimKey}}) {
        SCOPED_TRACE(c.name);
        (d.anim->*c.to)();
        for (std::int32_t k : keys) EXPECT_EQ(d.animation(k), k == c.key) << k;
        EXPECT_EQ(d.anim->isPursuing, c.key == Anim::IsPursuingAnimKey);
    }
}

// Half a second is 8 frames, so in 48 frames the seed must change 6 times, at frames 8, 16, 24 and
// so on. A draw equal to the last would not count as a change, so the fixed random source keeps
// the result the same in every run.
TEST_F(DronesTest, ThePatrolAnimationSeedChangesEveryHalfSecond) {
    engine::SeededRandom random(7);
    engine::ScopedRandomSource scoped(random);
    Drone d = Make();
    int changes = 0;
    float seed = d.anim->Animator->getFloat(Anim::PatrolAnimRandomSeedAnimKey);
    for (int i = 1; i <= 3 * kSecond; ++i) {
        step();
        const float now = d.anim->Animator->getFloat(Anim::PatrolAnimRandomSeedAnimKey);
        EXPECT_GE(now, 0.0f);
        EXPECT_LE(now, 1.0f);
        if (now != seed) {
            ++changes;
            EXPECT_EQ(i % (kSecond / 2), 0) << "at frame " << i;
        }
        seed = now;
    }
    EXPECT_EQ(changes, 6);
}

// Sends a view without companion parts through link, sighting, path end and death. These steps
// would use the missing parts, and each one must be reported without stopping the rest.
TEST_F(DronesTest, ADroneMissingItsPartsIsReportedOnceAndGoesOn) {
    engine::SceneObject& o = world().create("Bare");
    auto& view = o.add<DroneViewBehaviour>();
    GameEntity* e = game.CreateEntity();
    e->AddDroneType(DroneType::Patrol);
    e->AddPosition({0.0f, 0.0f, 0.0f});
    view.Link(e, contexts);
    views.push_back(&view);
    view.InsideVisionField(Hit(1.0f, 0.0f));
    e->isWaypointEndReached(true);
    step(2);
    e->isDead(true);
    events.Execute();
    // Called on the view itself, as there is no event listener below it. The debris must appear
    // even without a death animation.
    view.OnDeathAnimEnd();
    EXPECT_EQ(Debris(), 1);
    for (const char* what : {"DroneFollowBehaviour", "DroneRotatorBehaviour", "DroneAnimatorEntityListenerBehaviour",
                             "vision field", "path (a Waypoint with points)", "DeathParticle"})
        EXPECT_EQ(log().count(engine::LogLevel::Warning, std::string("DroneViewBehaviour on Bare has no ") + what), 1)
            << what;
    // A second link looks for the same parts again but must not repeat the report.
    view.Unlink();
    view.Link(e, contexts);
    EXPECT_EQ(log().count(engine::LogLevel::Warning, "DroneViewBehaviour on Bare has no DroneFollowBehaviour"), 1);
}

// Debris: a root with three pieces under a piece root, the third switched off.
class DroneDebrisTest : public DronesTest {
protected:
    struct Pieces {
        DroneDynamicViewBehaviour* view;
        engine::Transform* a;
        engine::Transform* b;
        engine::Transform* c;
    };
    // Builds debris with A to the left, B to the right and C above, each at a distance of spread
    // from the centre. The object is off until the pieces are in place, because it records their
    // poses when it wakes.
    Pieces MakeDebris(float spread) {
        engine::SceneObject& o = world().create("Debris");
        o.setActive(false);
        auto& view = o.add<DroneDynamicViewBehaviour>();
        engine::SceneObject& root = world().create("Pieces", &o.transform());
        view.RigidbodyRoot = engine::Ref<engine::Transform>(&root.transform());
        view.ExplosionForce = 50.0f;
        view.ExplosionRadius = 4.0f;
        const auto piece = [&](const char* name, Vec3 local) {
            engine::SceneObject& p = world().create(name, &root.transform());
            p.transform().setLocalPosition(local);
            // Without gravity the explosion alone sets the pieces moving.
            p.add<engine::Body2D>().setGravityScale(0.0f);
            p.add<engine::CircleShape2D>().radius = 0.1f;
            return &p.transform();
        };
        Pieces pieces{&view, piece("A", {-spread, 0.0f, 0.0f}), piece("B", {spread, 0.0f, 0.0f}),
                      piece("C", {0.0f, spread, 0.0f})};
        pieces.c->sceneObject().setActive(false);
        o.setActive(true);
        views.push_back(&view);
        return pieces;
    }
    // An entity like the one a dead drone leaves: the debris ID and a position, which the linked
    // view takes over.
    GameEntity* At(Vec3 p) {
        GameEntity* e = game.CreateEntity();
        e->AddID(DroneViewBehaviour::DEBRIS_ID);
        e->AddPosition(p);
        return e;
    }
};

// The recorded poses are static and shared: all debris takes those of the object that woke first.
// The second object was built with a spread of 2, yet its pieces must return to 0.5.
TEST_F(DroneDebrisTest, EveryLinkRestoresTheFirstDebrisPosesAtItsPositionAndBlowsThePiecesApart) {
    Pieces first = MakeDebris(0.5f);
    Pieces second = MakeDebris(2.0f);  // woken later: the poses of the first hold
    // Still four entries after two objects, so the second one added none.
    ASSERT_EQ(DroneDynamicViewBehaviour::Cache.size(), 4u);
    // Moves, turns and pushes piece A, so that the link has a pose and a velocity to undo.
    for (const Pieces* p : {&first, &second}) {
        p->a->setLocalPosition({-3.0f, 2.0f, 0.0f});
        p->a->setLocalEulerAngles({0.0f, 0.0f, 40.0f});
        p->a->sceneObject().find<engine::Body2D>()->setVelocity({5.0f, 5.0f});
    }
    first.view->Link(At({10.0f, 1.0f, 0.0f}), contexts);
    second.view->Link(At({-4.0f, 0.0f, 0.0f}), contexts);
    EXPECT_EQ(first.view->transform().position(), (Vec3{10.0f, 1.0f, 0.0f}));
    EXPECT_EQ(second.view->transform().position(), (Vec3{-4.0f, 0.0f, 0.0f}));
    for (const Pieces* p : {&first, &second}) {
        EXPECT_EQ(p->a->localPosition(), (Vec3{-0.5f, 0.0f, 0.0f}));
        EXPECT_NEAR(Signed(p->a->localEulerAngles().z), 0.0f, 1e-4f);
        EXPECT_EQ(p->b->localPosition(), (Vec3{0.5f, 0.0f, 0.0f}));
        EXPECT_EQ(p->c->localPosition(), (Vec3{0.0f, 0.5f, 0.0f})) << "switched-off pieces too";
    }
    // The explosion shows as velocity once the physics has taken a step, so one is run by hand. A
    // and B lie mirrored about the centre, so their speeds must be equal and opposite.
    engine::PhysicsWorld2D::of(world()).step(0.1f);
    const engine::Vec2 a = first.a->sceneObject().find<engine::Body2D>()->velocity();
    const engine::Vec2 b = first.b->sceneObject().find<engine::Body2D>()->velocity();
    EXPECT_LT(a.x, 0.0f) << "the left piece flies left, its old velocity gone";
    EXPECT_NEAR(a.y, 0.0f, 1e-4f);
    EXPECT_GT(b.x, 0.0f);
    EXPECT_NEAR(a.x, -b.x, 1e-4f);
}

}  // namespace
}  // namespace bix
