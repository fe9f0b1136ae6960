// Nothing that can kill is drawn under the health bar or the pause button during the motions the
// levels author for it, nor any field of vision wherever the player brings the camera. Each level
// plays with the player resting out of every danger's sight (on the last level, in the cover it
// reaches first), so that no chase starts and no field closes onto the player, until every patrol
// has gone there and back and at least 20 s have passed (several turns of the 2 s sweeps and the
// idle clips, and the last level's 16 s walk of the mech); then every crack lets a stone fall to
// the ground. Then each level's route is played, which brings every field of vision into view
// (most show only near the camera), until the player is seen or dies; a chasing drone is left
// out. Every frame, each danger's drawn rectangle (bodies, their fields' fans and boxes, stones)
// is checked with the camera at the bottom, the middle and the top of its band at every x where
// the danger is in view and at each viewport value the level's zones set; on the last level,
// whose camera follows the mech at a fixed height, at the camera's own placement. Zer Ozu's idle
// shots carry no damage and are not checked; its aimed one follows a field closed onto the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Widgets.h"
#include "gameplay/camera/CameraSystems.h"
#include "gameplay/timing/Emitters.h"
#include "presentation/enemies/SightReactions.h"
#include "presentation/enemies/SoldierViews.h"
#include "presentation/sight/CircleShapeGenerator.h"
#include "presentation/view/ViewBehaviour.h"
#include "tests/main/LevelRouteTest.h"
#include "ui/controls/ControlScreens.h"
#include "ui/hud/InGameScreens.h"

namespace bix::testing {
namespace {

struct Box {
    float left, bottom, right, top;
    bool empty() const { return left > right; }
    bool overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};
constexpr Box kNothing{1e9f, 1e9f, -1e9f, -1e9f};

void Grow(Box& b, float x, float y) {
    b.left = std::min(b.left, x), b.right = std::max(b.right, x);
    b.bottom = std::min(b.bottom, y), b.top = std::max(b.top, y);
}

// The world rectangle of what the draw components draw; empty for none.
template <class Parts>
Box Drawn(const Parts& parts) {
    Box b = kNothing;
    for (const engine::DrawComponent* part : parts) {
        if (part == nullptr || !part->activeAndEnabled()) continue;
        const engine::Bounds local = part->localBounds();
        const engine::Mat4 m = part->transform().localToWorld();
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                const engine::Vec3 w =
                    m.multiplyPoint3x4(local.center + engine::Vec3{sx * local.extents.x, sy * local.extents.y, 0.0f});
                Grow(b, w.x, w.y);
            }
    }
    return b;
}

// A root object that can kill: an enemy or boss (layer 10, falling stones too), the last level's
// mech and searchlight (layer 14), a lookout's soldier or a crack.
bool Danger(const engine::SceneObject& o) {
    return o.layer() == 10 || o.layer() == 14 || o.find<SoldierInHouseViewBehaviour>() != nullptr ||
           o.find<RuntimeEntityEmitterBehaviour>() != nullptr;
}

// Where the player rests while the level's dangers run their cycles.
struct Rest {
    int level;
    std::vector<Leg> legs;
    bool cameraFollowsTheBoss = false;  // the camera's own placement in each frame, not the player's
};
const std::vector<Rest>& Rests() {
    static const std::vector<Rest> rests = [] {
        std::vector<Rest> r;
        for (int level = 0; level < 15; ++level)
            if (level != 1) r.push_back({level, {}});  // level 1 holds nothing that can kill
        // The searchlight catches a player left at the start, and the mech's camera leaves one
        // behind: it rests at the cover's far end, as its route waits for the mech's death.
        r.push_back(
            {15,
             {{"walk into the cover", kWalk, Until::XAtLeast, 5.7f, 10}, {"stop", kLetGo, Until::Lasted, 0.5f, 2}},
             true});
        return r;
    }();
    return rests;
}

void PrintTo(const Rest& rest, std::ostream* out) { *out << "BakedLevel" << rest.level; }

class HudClearFixture : public LevelRouteTest {
protected:
    static Box ScreenBox(engine::UiRect& rect) {
        rect.refresh();
        std::array<engine::Vec3, 4> corners;
        rect.worldCorners(corners);
        Box b = kNothing;
        for (const engine::Vec3& c : corners) Grow(b, c.x, c.y);
        return b;
    }

    struct Placement {
        float x, y, z;  // the camera
    };

    // The camera's placements at the bottom, the middle and the top of its band for the player at
    // every x it reaches, at each viewport value.
    std::vector<Placement> BandPlacements() {
        std::vector<Placement> placements;
        engine::Camera* camera = engine::Camera::main();
        EXPECT_NE(camera, nullptr);
        if (camera == nullptr) return placements;
        std::vector<GameEntity*> sections;
        std::vector<float> viewports{0.5f};
        float right = -1e9f;
        for (GameEntity* e : contexts().game().GetEntities()) {
            if (e->isCameraSection() && e->hasPoints() && e->points()->Points && !e->points()->Points->empty() &&
                e->hasCameraSectionYModifier())
                sections.push_back(e);
            if (e->hasViewport() && e->hasXRange()) viewports.push_back(e->viewport()->Viewport);
            if (e->isMapEnd() && e->hasPosition()) right = std::max(right, e->position()->Position.x + 1.0f);
        }
        EXPECT_FALSE(sections.empty());
        float left = 1e9f;
        for (GameEntity* s : sections) {
            left = std::min(left, s->points()->Points->front().x);
            right = std::max(right, s->points()->Points->back().x);
        }
        const float halfWidth = CameraConstants::FollowDistance * Tangent() * kAspect;
        for (float x = left; x <= right + 1e-4f; x += 0.05f)
            for (GameEntity* s : sections) {
                const std::vector<Vector3>& path = *s->points()->Points;
                if (x < path.front().x - 1e-4f || x > path.back().x + 1e-4f) continue;
                const float t = (x - path.front().x) / std::max(1e-6f, path.back().x - path.front().x);
                const Vector3 q = CameraPathPoint(path, t, x);
                const CameraSectionYModifierComponent* band = s->cameraSectionYModifier();
                for (const float y : {band->MinY, 0.5f * (band->MinY + band->MaxY), band->MaxY})
                    for (const float v : viewports)
                        placements.push_back({x - (v - 0.5f) * 2.0f * halfWidth, q.y + y, q.z});
            }
        return placements;
    }

    // Records the first placement that shows `drawn` under a HUD rectangle, once per danger.
    void Check(const std::string& name, const Box& drawn, const char* when) {
        if (drawn.empty() || under.count(name) != 0) return;
        ++checked;
        for (const Placement& c : placements) {
            const float h = -c.z * Tangent();
            const auto sx = [&](float wx) { return 683.0f + (wx - c.x) / (h * kAspect) * 683.0f; };
            const auto sy = [&](float wy) { return 384.0f + (wy - c.y) / h * 384.0f; };
            const Box s{sx(drawn.left), sy(drawn.bottom), sx(drawn.right), sy(drawn.top)};
            if (s.right < 0.0f || s.left > 1366.0f) continue;  // out of view
            for (const auto& [what, rect] : hud)
                if (s.overlaps(rect)) {
                    std::ostringstream out;
                    out << "under " << what << " " << when << ", drawn over y " << drawn.bottom << " to " << drawn.top
                        << " (x " << drawn.left << " to " << drawn.right << "), the camera at " << c.x << ", " << c.y
                        << ", " << c.z;
                    under[name] = out.str();
                    return;
                }
        }
    }

    // Checks every danger and every vision field's fan as drawn in this frame, in the level's scene
    // and in the one that holds the pooled views (the stones).
    void CheckFrame(const char* when) {
        if (cameraFollowsTheBoss) {
            const engine::Vec3 c = engine::Camera::main()->transform().position();
            placements = {{c.x, c.y, c.z}};
        }
        std::vector<const engine::Scene*> scenes{&world().persistentScene()};
        for (int i = 0; i < world().sceneCount(); ++i)
            if (&world().sceneAt(i) != scenes.front()) scenes.push_back(&world().sceneAt(i));
        for (const engine::Scene* scene : scenes) CheckScene(*scene, when);
    }
    void CheckScene(const engine::Scene& scene, const char* when) {
        for (int i = 0; i < scene.rootCount(); ++i) {
            const engine::SceneObject& o = *scene.root(i);
            if (!o.activeInTree() || !Danger(o)) continue;
            std::vector<engine::DrawComponent*> parts;
            o.findAllInTree(parts);
            Check(o.name(), Drawn(parts), when);
            std::vector<CircleShapeGenerator*> fields;
            o.findAllInTree(fields);
            for (const CircleShapeGenerator* field : fields)
                Check(o.name() + "'s field", Drawn(std::array<const engine::DrawComponent*, 1>{field->meshFilter}),
                      when);
        }
    }

    // The health bar's and the pause button's rectangles on the screen, and the camera's
    // placements: its own where it follows the boss, else every one its band allows.
    void ReadTheHud(bool followsTheBoss) {
        step();
        PlayerHealthBarGUI* bar = world().findFirst<PlayerHealthBarGUI>(true);
        InGamePauseButtonGUI* pause = world().findFirst<InGamePauseButtonGUI>(true);
        ASSERT_TRUE(bar != nullptr && pause != nullptr);
        std::vector<engine::UiButton*> buttons;
        pause->sceneObject().findAllInTree(buttons, true);
        ASSERT_EQ(buttons.size(), 1u);
        hud = {{"the health bar", ScreenBox(*bar->sceneObject().find<engine::UiRect>())},
               {"the pause button", ScreenBox(*buttons[0]->sceneObject().find<engine::UiRect>())}};
        cameraFollowsTheBoss = followsTheBoss;
        if (!followsTheBoss) placements = BandPlacements();
        ASSERT_TRUE(followsTheBoss || !placements.empty());
    }

    // Checks every field of vision as drawn in this frame: the soldiers' and hunters' swept boxes and
    // every fan of rays, but not the fan of a drone that chases the player. Notes each field found,
    // and each shown at its length (a fan shows only while its owner is near the view).
    void CheckFields(const char* when) {
        const engine::Scene& scene = world().activeScene();
        for (int i = 0; i < scene.rootCount(); ++i) {
            const engine::SceneObject& o = *scene.root(i);
            if (!o.activeInTree() || !Danger(o)) continue;
            if (o.findInTree<SweepingFieldViewBehaviour>() != nullptr) {
                std::vector<engine::DrawComponent*> parts;
                o.findAllInTree(parts);
                const Box drawn = Drawn(parts);
                fields.insert(o.name());
                if (!drawn.empty()) shown.insert(o.name());
                Check(o.name(), drawn, when);
            }
            const GameEntity* owner = LinkedEntityOf(o);
            if (owner != nullptr && owner->hasDroneType() && owner->droneType()->Type == DroneType::Following) continue;
            std::vector<CircleShapeGenerator*> fans;
            o.findAllInTree(fans);
            for (const CircleShapeGenerator* fan : fans) {
                const std::string name = o.name() + "'s field";
                const Box drawn = Drawn(std::array<const engine::DrawComponent*, 1>{fan->meshFilter});
                fields.insert(name);
                if (fan->enabled() && !drawn.empty() &&
                    std::max(drawn.right - drawn.left, drawn.top - drawn.bottom) > 0.5f * fan->Radius)
                    shown.insert(name);
                Check(name, drawn, when);
            }
        }
    }

    // What no HUD rectangle may cover, one line each.
    std::string Under() const {
        std::ostringstream all;
        for (const auto& [name, what] : under) all << name << ": " << what << "\n";
        return all.str();
    }

    static constexpr float kAspect = 1366.0f / 768.0f;
    static float Tangent() { return std::tan(engine::Camera::main()->verticalFov * 0.5f * engine::kDeg2Rad); }
    bool cameraFollowsTheBoss = false;
    std::vector<Placement> placements;
    std::vector<std::pair<const char*, Box>> hud;
    std::map<std::string, std::string> under;
    int checked = 0;
    std::set<std::string> fields, shown;  // the fields of vision found, and those shown at their length
};

class HudClearTest : public HudClearFixture, public ::testing::WithParamInterface<Rest> {};

TEST_P(HudClearTest, NoDangerIsDrawnUnderTheHealthBarOrThePauseButtonThroughItsAuthoredCycle) {
    const Rest& rest = GetParam();
    Boot(rest.level);
    ASSERT_FALSE(HasFatalFailure());
    Play(rest.legs);
    ASSERT_FALSE(HasFatalFailure());
    ReadTheHud(rest.cameraFollowsTheBoss);
    ASSERT_FALSE(HasFatalFailure());

    // Each drone's patrol has gone there and back once its direction has turned twice.
    std::vector<GameEntity*> drones;
    std::map<GameEntity*, std::pair<bool, int>> patrols;  // its direction and the turns seen
    for (GameEntity* e : contexts().game().GetEntities()) {
        if (!e->hasDroneType()) continue;
        drones.push_back(e);
        if (e->hasWaypoint() && e->waypoint()->Points && e->waypoint()->Points->size() > 1)
            patrols[e] = {e->waypoint()->IsForward, 0};
    }
    const auto patrolling = [&] {
        bool any = false;
        for (auto& [e, state] : patrols) {
            if (e->hasWaypoint() && e->waypoint()->IsForward != state.first)
                state = {e->waypoint()->IsForward, state.second + 1};
            any = any || state.second < 2;
        }
        return any;
    };
    for (int frame = 0; patrolling() ? frame < 90 * kSecond : frame < 20 * kSecond; ++frame) {
        step();
        ASSERT_TRUE(Alive()) << "the player was caught where it rests, in frame " << frame;
        for (const GameEntity* drone : drones)
            ASSERT_NE(drone->droneType()->Type, DroneType::Following) << "a drone saw the player, in frame " << frame;
        CheckFrame("in its cycle");
    }
    EXPECT_FALSE(patrolling()) << "a patrol did not go there and back in 90 s";

    // Every crack lets a stone fall, which lands within 3 s.
    std::vector<Emitter*> cracks;
    world().findAll(cracks);
    for (Emitter* crack : cracks) crack->Emit();
    for (int fall = 0; fall < 3 * kSecond; ++fall) {
        step();
        CheckFrame("in a stone's fall");
    }

    EXPECT_EQ(Under(), "");
    EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, HudClearTest, ::testing::ValuesIn(Rests()),
                         [](const ::testing::TestParamInfo<Rest>& info) {
                             return "BakedLevel" + std::to_string(info.param.level);
                         });

// The levels whose routes lead past fields of vision: all but the last, whose camera follows the
// mech and whose searchlight the rest above checks.
class FieldsClearOfTheHudTest : public HudClearFixture, public ::testing::WithParamInterface<int> {};

TEST_P(FieldsClearOfTheHudTest, NoFieldOfVisionIsDrawnUnderTheHudWhereverTheRouteBringsTheCamera) {
    const int level = GetParam();
    Boot(level);
    ASSERT_FALSE(HasFatalFailure());
    ReadTheHud(false);
    ASSERT_FALSE(HasFatalFailure());
    CheckFields("as the route begins");
    if (fields.empty()) return;  // nothing of the level sees

    // A field that has seen the player closes onto it or follows it (the bosses' freeze, a bite,
    // a soldier's sighting), until the level starts again.
    int life = -1;
    bool seen = false;
    onFrame = [&] {
        if (!Alive()) return;
        if (Player()->creationIndex() != life) {
            life = Player()->creationIndex();
            seen = false;
        }
        seen = seen || Player()->isFreezePosition() || Player()->hasBitten();
        for (GameEntity* e : contexts().game().GetEntities()) seen = seen || e->hasSightTargetSeen();
        if (!seen) CheckFields("along the route");
    };
    const LevelRoute* route = RouteOf(level);
    ASSERT_NE(route, nullptr);
    for (std::size_t part = 0; part < route->parts.size(); ++part) {
        PlayPart(part);
        ASSERT_FALSE(HasFatalFailure());
    }
    onFrame = nullptr;

    std::ostringstream hidden;
    for (const std::string& field : fields)
        if (shown.count(field) == 0) hidden << field << " ";
    EXPECT_EQ(hidden.str(), "") << "never shown at its length along the route";
    EXPECT_EQ(Under(), "");
}

INSTANTIATE_TEST_SUITE_P(Levels, FieldsClearOfTheHudTest, ::testing::Range(0, 15),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "BakedLevel" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace bix::testing
