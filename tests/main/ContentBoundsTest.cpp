// A shipped level played from a scratch copy of the shipped content that holds one number past its
// bound (the smallest past it: 257 points, 1 025 events, 513 rays ...) or one part taken out that
// makes the level impossible to finish. The level plays a few hundred frames along its route: no
// crash and nothing thrown, the game steps every frame in a sane mode, the player is a finite point,
// and what was refused is logged in exactly one line however often it is met. The rows at the bound
// itself log nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/tables/Databases.h"
#include "engine/core/Json.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiWorld.h"
#include "framework/core/TarnInput.h"
#include "generated/Contexts.h"
#include "tests/main/ContentFiles.h"
#include "tests/main/LevelRouteTest.h"
#include "tests/main/LevelRoutes.h"
#include "tests/main/MainTestState.h"

#ifndef BIX_CONTENT_DIR
#error "the test damages a copy of the shipped content"
#endif

namespace bix::testing {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const engine::Json& json) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << engine::dumpJson(json);
}

// The first object of that name in a scene or template file, changed by `edit`.
void EditObject(const fs::path& file, const std::string& object, const std::function<void(engine::Json&)>& edit) {
    engine::Json json = Parse(file);
    for (engine::Json& o : json["objects"])
        if (o.value("name", "") == object) {
            edit(o);
            Write(file, json);
            return;
        }
    throw std::runtime_error(file.string() + " has no object " + object);
}

// The fields of the first component of that type on the object.
void EditFields(const fs::path& file, const std::string& object, const std::string& type,
                const std::function<void(engine::Json&)>& edit) {
    EditObject(file, object, [&](engine::Json& o) {
        for (engine::Json& c : o["components"])
            if (c.value("type", "") == type) {
                edit(c["fields"]);
                return;
            }
        throw std::runtime_error(object + " has no " + type);
    });
}

void SetField(const fs::path& file, const std::string& object, const std::string& type, const std::string& field,
              engine::Json value) {
    EditFields(file, object, type, [&](engine::Json& fields) { fields[field] = value; });
}

// One key of a JSON file's top object.
void SetKey(const fs::path& file, const std::string& key, engine::Json value) {
    engine::Json json = Parse(file);
    json[key] = value;
    Write(file, json);
}

// A field that an instance of a template sets on one of its components.
void SetOverride(const fs::path& file, const std::string& object, const std::string& field, engine::Json value) {
    EditObject(file, object, [&](engine::Json& o) {
        for (engine::Json& set : o["set"])
            if (set["fields"].contains(field)) {
                set["fields"][field] = value;
                return;
            }
        throw std::runtime_error(object + " sets no " + field);
    });
}

void RemoveComponent(const fs::path& file, const std::string& object, const std::string& type) {
    EditObject(file, object, [&](engine::Json& o) {
        engine::Json& list = o["components"];
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].value("type", "") == type) {
                list.erase(i);
                return;
            }
        throw std::runtime_error(object + " has no " + type);
    });
}

// A convex outline of `count` distinct points on a circle of radius 0.2 about (x, y).
engine::Json Ring(int count, float x, float y) {
    engine::Json points = engine::Json::array();
    for (int i = 0; i < count; ++i) {
        const double a = 2.0 * 3.14159265358979 * i / count;
        engine::Json p = engine::Json::object();
        p["x"] = x + 0.2 * std::cos(a);
        p["y"] = y + 0.2 * std::sin(a);
        points.push_back(p);
    }
    return points;
}

// Zer Ozu's idle clip with as many events as asked: the shot event repeated at its own time.
void CrowdIdleClip(const fs::path& resources, int events) {
    const fs::path file = resources / "Anim/Bosses/vod_voz_idle.clip.json";
    engine::Json clip = Parse(file);
    engine::Json shot = clip["events"][0];
    while (static_cast<int>(clip["events"].size()) < events) clip["events"].push_back(shot);
    Write(file, clip);
}

// A template's root with `children` empty objects below it.
void WidenTemplate(const fs::path& file, int children) {
    engine::Json json = Parse(file);
    const engine::Json root = json["objects"][0]["id"];
    for (int i = 0; i < children; ++i) {
        engine::Json o = engine::Json::object();
        o["id"] = "wide" + std::to_string(i);
        o["parent"] = root;
        json["objects"].push_back(o);
    }
    Write(file, json);
}

// Takes a stored component out of an entity template (Generated/Database/).
void RemoveStored(const fs::path& file, int storedId) {
    engine::Json json = Parse(file);
    engine::Json& list = json["d"];
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]["e"] == storedId) {
            list.erase(i);
            Write(file, json);
            return;
        }
    throw std::runtime_error(file.string() + " has no component " + std::to_string(storedId));
}

constexpr int kMaxHealth = 26;  // the stored identifier of MaxHealth

using Texts = std::vector<std::string>;

struct Case {
    const char* name;
    int level;
    std::function<void(const fs::path& resources)> damage;
    // The texts of the one line that reports the damage; none for a row at the bound, which no line
    // may report (then `quiet` holds a text no line may hold).
    Texts reported;
    std::string quiet = {};
    int frames = 420;
};

// A row by its name in a failure's message.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

fs::path Scene(const fs::path& r, int level) {
    return r / "Scenes" / ("BakedLevel" + std::to_string(level) + ".scene.json");
}
const char* const kAlien = "Alien/Prefabs/AlienSoldier.tpl.json";
const char* const kWall = "Alien/Prefabs/FactoryWall.tpl.json";
const char* const kGrenade = "Alien/Prefabs/SoldierCoverGrenade.tpl.json";
const char* const kCoverBullet = "Alien/Prefabs/SoldierCoverBullet.tpl.json";
const char* const kDrone = "Prefabs/Enemies/Drone.tpl.json";

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        // Placements: the cat boss of level 6 scaled or placed past the sane range keeps its own.
        {"BossScaledPastTheBound",
         6,
         [](const fs::path& r) {
             EditObject(Scene(r, 6), "BossCat", [](engine::Json& o) {
                 o["transform"]["scale"] = {1000.001, 0.5, 1.0};
             });
         },
         {"BakedLevel6.scene.json", "(BossCat): 'scale' holds 1000.001", "within [0.001, 1000]"}},
        {"BossScaledToTheBound",
         6,
         [](const fs::path& r) {
             EditObject(Scene(r, 6), "BossCat", [](engine::Json& o) { o["transform"]["scale"] = {0.5, 1000.0, 1.0}; });
         },
         {},
         "'scale' holds"},
        {"BossPlacedPastTheBound",
         6,
         [](const fs::path& r) {
             EditObject(Scene(r, 6), "BossCat", [](engine::Json& o) {
                 o["transform"]["pos"] = {14.0, -10000.001, 0.0};
             });
         },
         {"BakedLevel6.scene.json", "(BossCat): 'pos' holds -10000.001, outside [-10000, 10000]"}},
        // The tunables a level sets on its bosses and enemies.
        {"ArcPastTheBound",
         6,
         [](const fs::path& r) {
             SetField(Scene(r, 6), "BossCat", "BossCatViewBehaviour", "TargetDistanceYModifier", 10.001);
         },
         {"BossCat/BossCatViewBehaviour: field 'TargetDistanceYModifier' is 10.001, outside [-10, 10]; keeps 0"}},
        {"ArcAtTheBound",
         6,
         [](const fs::path& r) {
             SetField(Scene(r, 6), "BossCat", "BossCatViewBehaviour", "TargetDistanceYModifier", -10.0);
         },
         {},
         "TargetDistanceYModifier"},
        {"SnapDistancePastTheBound",
         11,
         [](const fs::path& r) {
             SetField(r / kAlien, "AlienSoldier", "AlienGroundSnapBehaviour", "SnapDistance", 10.001);
         },
         {"AlienSoldier/AlienGroundSnapBehaviour: field 'SnapDistance' is 10.001, outside [0, 10]; keeps 0"}},
        {"BurstPastTheBound",
         11,
         [](const fs::path& r) {
             SetField(r / "Alien/Prefabs/SoldierCover.tpl.json", "SoldierCover", "SoldierCoverViewBehaviour",
                      "ShootQuantity", engine::Json{{"x", 2}, {"y", 101}});
         },
         {"SoldierCoverViewBehaviour: field 'ShootQuantity' holds 101, outside [0, 100]"}},
        // The decor's wind and look: the tree's material and the rock's sprite.
        {"WindPastTheBound",
         0,
         [](const fs::path& r) { SetKey(r / "Materials/Decor/WindTree.mat.json", "windStrength", 1e20); },
         {"Materials/Decor/WindTree.mat.json: field 'windStrength' is 1e+20, outside [-10, 10]; keeps 0"}},
        {"WindAtTheBound",
         0,
         [](const fs::path& r) { SetKey(r / "Materials/Decor/WindTree.mat.json", "windSpeed", -100.0); },
         {},
         "WindTree.mat.json"},
        {"MaterialKindPastTheList",
         0,
         [](const fs::path& r) { SetKey(r / "Materials/Decor/WindTree.mat.json", "kind", 9); },
         {"Materials/Decor/WindTree.mat.json: field 'kind' is 9, outside [0, 4]; keeps 0"}},
        {"SpriteWithoutPixels",
         0,
         [](const fs::path& r) { SetKey(r / "Art/Decor/Rock.sprite.json", "pixelsPerUnit", 0); },
         {"Art/Decor/Rock.sprite.json: field 'pixelsPerUnit' is 0, outside (0, 100000]; keeps 100"}},
        // The grenadier throws at every action at the top of its range; past it, it keeps its template's.
        {"GrenadesPastTheBound",
         11,
         [](const fs::path& r) { SetOverride(Scene(r, 11), "SoldierCoverGrenadier", "GrenadePercentage", 100.001); },
         {"BakedLevel11.scene.json: SoldierCover (set): field 'GrenadePercentage' is 100.001, outside [0, 100]; "
          "keeps 0"}},
        {"GrenadesAtTheBound",
         11,
         [](const fs::path& r) { SetOverride(Scene(r, 11), "SoldierCoverGrenadier", "GrenadePercentage", 100.0); },
         {},
         "'GrenadePercentage'"},
        // What reaches the physics: friction, bounciness and density of the thrown grenade, sizes
        // of the cover soldiers' bullet and of the wall's bricks as placed.
        {"FrictionBelowTheBound",
         11,
         [](const fs::path& r) { SetField(r / kGrenade, "SoldierCoverGrenade", "CircleShape2D", "friction", -0.001); },
         {"SoldierCoverGrenade/CircleShape2D: field 'friction' is -0.001, outside [0, 10]; keeps 0.4"}},
        {"BouncinessPastTheBound",
         11,
         [](const fs::path& r) {
             SetField(r / kGrenade, "SoldierCoverGrenade", "CircleShape2D", "bounciness", 10.001);
         },
         {"SoldierCoverGrenade/CircleShape2D: field 'bounciness' is 10.001, outside [0, 10]; keeps 0"}},
        {"DensityAtZero",
         11,
         [](const fs::path& r) { SetField(r / kGrenade, "SoldierCoverGrenade", "CircleShape2D", "density", 0.0); },
         {"SoldierCoverGrenade/CircleShape2D: field 'density' is 0, outside (0, 10000]; keeps 1"}},
        {"RadiusPastTheBound",
         11,
         [](const fs::path& r) {
             SetField(r / kCoverBullet, "SoldierCoverBullet", "CircleShape2D", "radius", 1000.001);
         },
         {"SoldierCoverBullet/CircleShape2D: field 'radius' is 1000.001, outside [0.001, 1000]; keeps 0.5"}},
        {"BricksScaledPastTheSize",
         11,
         [](const fs::path& r) {
             EditObject(r / kWall, "BricksCollider", [](engine::Json& o) {
                 o["transform"]["scale"] = {1.0, 625.001, 1.0};
             });
         },
         {"The collider of BricksCollider has sides 0.4 by 1000.00", "after scaling (at most 1000); no collider made"}},
        // A vision field: its opening and its rays.
        {"FieldAnglePastTheBound",
         4,
         [](const fs::path& r) { SetField(r / kDrone, "VisionField", "CircleShapeGenerator", "Angle", 360.001); },
         {"VisionField/CircleShapeGenerator: field 'Angle' is 360.001, outside [0, 360]; keeps 60"}},
        {"FieldClosedIntoADisc",
         4,
         [](const fs::path& r) { SetField(r / kDrone, "VisionField", "CircleShapeGenerator", "Angle", 360.0); },
         {},
         "'Angle'"},
        {"FieldRaysPastTheBound",
         4,
         [](const fs::path& r) { SetField(r / kDrone, "VisionField", "CircleShapeGenerator", "SegmentCount", 513); },
         {"VisionField/CircleShapeGenerator: field 'SegmentCount' is 513, outside [1, 512]; keeps 50"}},
        {"FieldRaysAtTheBound",
         4,
         [](const fs::path& r) { SetField(r / kDrone, "VisionField", "CircleShapeGenerator", "SegmentCount", 512); },
         {},
         "'SegmentCount'"},
        // The alien's shield outline, built again at every frame it moves on its bones.
        {"OutlinePastTheBound",
         11,
         [](const fs::path& r) {
             SetField(r / kAlien, "ShieldCollider", "PolygonShape2D", "points", Ring(257, -0.7f, 0.2f));
         },
         {"The collider of ShieldCollider has 257 distinct points (at most 256); no collider made"}},
        {"OutlineAtTheBoundWithARepeat",
         11,
         [](const fs::path& r) {
             engine::Json points = Ring(256, -0.7f, 0.2f);
             points.push_back(points[7]);  // a repeat, dropped before the points are counted
             SetField(r / kAlien, "ShieldCollider", "PolygonShape2D", "points", points);
         },
         {},
         "distinct points"},
        // Zer Ozu's idle clip: its events crowd the frame of its shot.
        {"ClipEventsPastTheBound",
         10,
         [](const fs::path& r) { CrowdIdleClip(r, 1025); },
         {"vod_voz_idle.clip.json", "holds 1025 events, more than 1024"}},
        {"ClipEventsAtTheBound", 10, [](const fs::path& r) { CrowdIdleClip(r, 1024); }, {}, "events, more than"},
        // Parts without which the alien's level cannot be finished.
        {"EntranceWithoutItsClip",
         11,
         [](const fs::path& r) { RemoveComponent(r / kWall, "Entrance", "ClipPlayer"); },
         {"FactoryWallViewBehaviour on FactoryWall: its entrance Entrance has no clip animation; the map does not "
          "end"}},
        {"WallWithoutMaxHealth",
         11,
         [](const fs::path& r) { RemoveStored(r / "Generated/Database/FactoryWall.json", kMaxHealth); },
         {"FactoryWallViewBehaviour on FactoryWall: the entity of template FactoryWall", "has no MaxHealth",
          "the map does not end"}},
        {"AlienWithoutItsClips",
         11,
         [](const fs::path& r) { RemoveComponent(r / kAlien, "AlienSoldier", "AlienEntityAnimationBehaviour"); },
         {"AlienViewBehaviour on AlienSoldier has no AlienEntityAnimationBehaviour; it plays no clip and never "
          "shoots"}},
        // A shot whose template would make more objects than one spawn may: refused at each shot,
        // reported once.
        {"ShotTemplatePastTheSpawnBound",
         11,
         [](const fs::path& r) { WidenTemplate(r / "Alien/Prefabs/AlienSoldierBullet.tpl.json", 100000); },
         {"AlienSoldierBullet.tpl.json", "would make more than 100000 objects", "nothing was made"}},
    };
    return cases;
}

class ContentBoundsTest : public LevelRouteTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        LevelRouteTest::SetUp();
        // The scratch copy of the shipped content is the harness's own folder.
        fs::copy(fs::path(BIX_CONTENT_DIR) / "Resources", harness.root() / "Resources",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    // The warning and error lines that hold every text.
    int Lines(const Texts& texts) {
        int lines = 0;
        for (const engine::LogEntry& entry : log().entries) {
            if (entry.level != engine::LogLevel::Warning && entry.level != engine::LogLevel::Error) continue;
            bool all = true;
            for (const std::string& text : texts) all = all && entry.message.find(text) != std::string::npos;
            lines += all ? 1 : 0;
        }
        return lines;
    }
    std::string Problems() {
        std::string out;
        for (const engine::LogEntry& entry : log().entries)
            if (entry.level != engine::LogLevel::Info) out += entry.message + "\n";
        return out;
    }

    engine::SeededRandom _random{0x5eed};
    engine::ScopedRandomSource _seeded{_random};
};

TEST_P(ContentBoundsTest, IsRefusedInOneLineAndTheLevelPlaysOn) {
    const Case& c = GetParam();
    ASSERT_NO_THROW(c.damage(harness.root() / "Resources"));
    int ticks = 0;
    contexts().command().GetGroup(CommandMatcher::Tick()).OnEntityAdded.Add([&](GroupBase*, Entity*, int, IComponent*) {
        ++ticks;
    });
    bool finite = true;
    RoutePlayer player(harness, [&] {
        GameEntity* hero = contexts().game().playerEntity();
        if (hero != nullptr && hero->hasPosition()) {
            const Vector3 p = hero->position()->Position;
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
        }
    });
    player.setLevel(c.level);
    ASSERT_TRUE(BootIntoLevel(engine(), harness.root(), c.level));
    harness.boot();
    ASSERT_TRUE(StepUntil(
        harness, [&] { return player.InLevel(); }, 10 * kSecond))
        << "BakedLevel" << c.level << " did not start\n"
        << Problems();
    const LevelRoute* route = RouteOf(c.level);
    ASSERT_NE(route, nullptr);
    const int before = ticks;
    const int played = player.PlayFor(*route, c.frames);
    EXPECT_EQ(played, c.frames);
    EXPECT_GE(ticks - before, played) << "the game stepped in every frame";
    EXPECT_TRUE(finite) << "the player left the finite numbers";
    EXPECT_TRUE(contexts().meta().isInGameSceneMode()) << Problems();
    EXPECT_EQ(log().count(engine::LogLevel::Exception), 0) << Problems();
    if (!c.reported.empty()) {
        EXPECT_EQ(Lines(c.reported), 1) << c.reported.front() << "\n" << Problems();
    }
    if (!c.quiet.empty()) {
        EXPECT_EQ(Lines({c.quiet}), 0) << Problems();
    }
}

INSTANTIATE_TEST_SUITE_P(EachDamage, ContentBoundsTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bix::testing
