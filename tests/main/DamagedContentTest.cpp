// The shipped level 0 started from a scratch copy of the shipped content in which one template is
// damaged: an entity template (Generated/Database/) emptied to {} or without one of its components,
// or a view template (Prefabs/) without one of its components or children. Scripted touches walk,
// fly, shoot and run into the rat, so that every kind of the level and every pooled view is made and
// linked. The game reports what a reader misses, naming the template, and goes on stepping.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/tables/Databases.h"
#include "engine/core/Json.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiWorld.h"
#include "framework/core/TarnInput.h"
#include "generated/Contexts.h"
#include "tests/main/ContentFiles.h"
#include "tests/main/MainTestState.h"

#ifndef BIX_CONTENT_DIR
#error "the test damages a copy of the shipped content"
#endif

namespace bix {
namespace {

namespace fs = std::filesystem;
using bix::testing::Parse;
using bix::testing::Read;

// The warning or error lines a damage is reported by: each holds all of its texts (the template's
// name and what is missing). None when no reader needs what was damaged.
using Lines = std::vector<std::vector<std::string>>;

// One damage to the content: the template file under Resources/ and what is taken out of it.
struct Damage {
    const char* name;  // the case's name
    std::string file;
    // An entity template: the stored component identifier taken out, or kEmpty; kNone for a view
    // template.
    int storedId;
    // A view template: the object (by name) that loses the component of that type, or itself when
    // the type is null.
    const char* object;
    const char* component;
    Lines reported;
};

void PrintTo(const Damage& c, std::ostream* out) { *out << c.name; }

constexpr int kEmpty = -1;  // the file becomes {}
constexpr int kNone = -2;

// Stored identifiers of the components the shipped entity templates hold.
constexpr int kAttackProjectile = 1, kCameraSection = 3, kCheckpoint = 5, kDamage = 11, kDeathAsset = 13,
              kDestroyOnContact = 14, kEnemy = 17, kFood = 18, kID = 21, kMapEnd = 25, kMaxHealth = 26,
              kPhysics2DBody = 29, kPlayer = 30, kRemoveAssetIfDestroyed = 34, kSpawnHealthCost = 39;

// An entity template by its name ("Player" is Generated/Database/Player.json).
Damage EntityTemplate(const char* name, const char* templateName, int storedId, Lines reported = {}) {
    return {name,     std::string("Generated/Database/") + templateName + ".json",
            storedId, nullptr,
            nullptr,  std::move(reported)};
}
Damage ViewTemplate(const char* name, const char* file, const char* object, const char* component,
                    Lines reported = {}) {
    return {name, file, kNone, object, component, std::move(reported)};
}
// An entity template that is {} or has no ID: its components go to no entity; `more` the lines of
// the readers that miss them.
Damage NoID(const char* name, const char* templateName, int storedId, Lines more = {}) {
    more.insert(more.begin(), {std::string("The entity template Generated/Database/") + templateName, "has no ID"});
    return EntityTemplate(name, templateName, storedId, std::move(more));
}

// The player view's line about an entity of the player's kind without its template.
const Lines kPlayerWithoutTemplate = {
    {"PlayerViewBehaviour on Player: the entity of ID 69 (no template has it) has no MaxHealth"}};

const std::vector<Damage>& Cases() {
    static const std::vector<Damage> cases = {
        // The player: its view reads MaxHealth; without its template the entity has no MaxHealth either.
        NoID("PlayerEmpty", "Player", kEmpty, kPlayerWithoutTemplate),
        NoID("PlayerWithoutID", "Player", kID, kPlayerWithoutTemplate),
        EntityTemplate("PlayerWithoutMaxHealth", "Player", kMaxHealth,
                       {{"PlayerViewBehaviour on Player: the entity of template Player (ID 69) has no MaxHealth"}}),
        EntityTemplate("PlayerWithoutAttackProjectile", "Player", kAttackProjectile),
        EntityTemplate("PlayerWithoutDeathAsset", "Player", kDeathAsset),
        EntityTemplate("PlayerWithoutPhysics2DBody", "Player", kPhysics2DBody),
        EntityTemplate("PlayerWithoutPlayer", "Player", kPlayer),
        // The other kinds placed in level 0.
        NoID("FoodEmpty", "BixFood", kEmpty),
        NoID("FoodWithoutID", "BixFood", kID),
        EntityTemplate("FoodWithoutFood", "BixFood", kFood),
        EntityTemplate("FoodWithoutRemoveAssetIfDestroyed", "BixFood", kRemoveAssetIfDestroyed),
        NoID("CheckpointEmpty", "Checkpoint", kEmpty),
        NoID("CheckpointWithoutID", "Checkpoint", kID),
        EntityTemplate("CheckpointWithoutCheckpoint", "Checkpoint", kCheckpoint),
        NoID("RatEmpty", "Rat", kEmpty),
        NoID("RatWithoutID", "Rat", kID),
        EntityTemplate("RatWithoutEnemy", "Rat", kEnemy),
        NoID("MapEndEmpty", "Level_End", kEmpty),
        NoID("MapEndWithoutID", "Level_End", kID),
        EntityTemplate("MapEndWithoutMapEnd", "Level_End", kMapEnd),
        NoID("CameraEmpty", "MainCamera", kEmpty),
        NoID("CameraWithoutID", "MainCamera", kID),
        NoID("CameraSectionEmpty", "CameraSection", kEmpty),
        NoID("CameraSectionWithoutID", "CameraSection", kID),
        EntityTemplate("CameraSectionWithoutCameraSection", "CameraSection", kCameraSection),
        // The kinds spawned while playing: the shot, the death burst and the splatter.
        NoID("ShotEmpty", "PlayerProjectile", kEmpty),
        NoID("ShotWithoutID", "PlayerProjectile", kID),
        EntityTemplate("ShotWithoutDamage", "PlayerProjectile", kDamage),
        EntityTemplate("ShotWithoutDeathAsset", "PlayerProjectile", kDeathAsset),
        EntityTemplate("ShotWithoutDestroyOnContact", "PlayerProjectile", kDestroyOnContact),
        EntityTemplate("ShotWithoutSpawnHealthCost", "PlayerProjectile", kSpawnHealthCost),
        NoID("DeathBurstEmpty", "PlayerDeathParticle", kEmpty),
        NoID("DeathBurstWithoutID", "PlayerDeathParticle", kID),
        NoID("SplatterEmpty", "BixSplatter", kEmpty),
        NoID("SplatterWithoutID", "BixSplatter", kID),
        // The view templates of the pooled kinds.
        ViewTemplate("ShotViewWithoutView", "Prefabs/PlayerProjectile.tpl.json", "PlayerProjectile",
                     "PlayerProjectileViewBehaviour",
                     {{"The object template Prefabs/PlayerProjectile", "has no view"}}),
        ViewTemplate("ShotViewWithoutBody", "Prefabs/PlayerProjectile.tpl.json", "PlayerProjectile", "Body2D",
                     {{"PhysicsEntityListenerBehaviour on PlayerProjectile", "no 2D body"}}),
        ViewTemplate("ShotViewWithoutShape", "Prefabs/PlayerProjectile.tpl.json", "PlayerProjectile", "CircleShape2D"),
        ViewTemplate("ShotViewWithoutSprite", "Prefabs/PlayerProjectile.tpl.json", "PlayerProjectile", "SpriteDraw",
                     {{"PlayerProjectileViewBehaviour on PlayerProjectile", "no SpriteDraw"}}),
        ViewTemplate("ShotViewWithoutPositionListener", "Prefabs/PlayerProjectile.tpl.json", "PlayerProjectile",
                     "PositionEntityListenerBehaviour"),
        ViewTemplate("ShotViewWithoutPhysicsListener", "Prefabs/PlayerProjectile.tpl.json", "PlayerProjectile",
                     "PhysicsEntityListenerBehaviour"),
        ViewTemplate("BurstViewWithoutView", "Prefabs/PlayerDeathParticle.tpl.json", "PlayerDeathParticle",
                     "PlayerDeathParticleViewBehaviour",
                     {{"The object template Prefabs/PlayerDeathParticle", "has no view"}}),
        ViewTemplate("BurstViewWithoutPositionListener", "Prefabs/PlayerDeathParticle.tpl.json", "PlayerDeathParticle",
                     "PositionEntityListenerBehaviour"),
        ViewTemplate("BurstViewWithoutParticleNode", "Prefabs/PlayerDeathParticle.tpl.json", "ParticleNode", nullptr,
                     {{"PlayerDeathParticleViewBehaviour on PlayerDeathParticle", "no ParticleNode"}}),
        ViewTemplate("BurstViewWithoutParticles", "Prefabs/PlayerDeathParticle.tpl.json", "ParticleNode", "ParticleFx"),
        ViewTemplate("BurstViewWithoutColour", "Prefabs/PlayerDeathParticle.tpl.json", "ParticleNode",
                     "PlayerColorParticleReceiver"),
        ViewTemplate("SplatterViewWithoutView", "Prefabs/BixSplatter.tpl.json", "BixSplatter",
                     "BixSplatterViewBehaviour", {{"The object template Prefabs/BixSplatter", "has no view"}}),
        ViewTemplate("SplatterViewWithoutImage", "Prefabs/BixSplatter.tpl.json", "SplatterImage", nullptr,
                     {{"BixSplatterViewBehaviour on BixSplatter", "no SplatterImage"}}),
        ViewTemplate("SplatterViewWithoutSprite", "Prefabs/BixSplatter.tpl.json", "SplatterImage", "SpriteDraw",
                     {{"BixSplatterViewBehaviour on BixSplatter", "no SpriteDraw"}}),
    };
    return cases;
}

void Write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// Takes the entries that `drop` holds out of the array; false when none was.
template <class F>
bool EraseIf(engine::Json& array, F&& drop) {
    const std::size_t before = array.size();
    for (std::size_t i = array.size(); i-- > 0;)
        if (drop(array[i])) array.erase(i);
    return array.size() != before;
}

// Scripted touches as a player makes them: the stick held on the left half and moved, taps on the
// right half, each for a number of frames.
class ScriptedTouches {
public:
    explicit ScriptedTouches(engine::testing::Harness& harness) : _harness(harness) {
        const float w = static_cast<float>(harness.backend().screenWidth());
        const float h = static_cast<float>(harness.backend().screenHeight());
        _tenth = 0.1f * h;
        _pivot = {0.25f * w, 0.4f * h};
        _tap = {0.75f * w, 0.4f * h};
    }
    // Holds the stick at (right, up) tenths of the screen height from where it went down, tapping
    // every 15 frames when `attack` holds, for `frames` frames or until `done`.
    template <class F>
    void Hold(float right, float up, bool attack, int frames, F&& done) {
        engine::InputScript& script = _harness.backend().input();
        if (!_down) {
            script.down(Next(), kStick, _pivot);
            _harness.step();
            _down = true;
        }
        script.move(Next(), kStick, {_pivot.x + right * _tenth, _pivot.y + up * _tenth});
        for (int frame = 0; frame < frames && !done(); ++frame) {
            if (attack && frame % 15 == 0) script.down(Next(), kTapper, _tap);
            if (attack && frame % 15 == 1) script.up(Next(), kTapper, _tap);
            _harness.step();
        }
        if (attack) script.up(Next(), kTapper, _tap);
    }
    // Lifts the stick and waits `frames` frames or until `done`.
    template <class F>
    void LetGo(int frames, F&& done) {
        if (_down) _harness.backend().input().up(Next(), kStick, _pivot);
        _down = false;
        for (int frame = 0; frame < frames && !done(); ++frame) _harness.step();
    }

private:
    static constexpr std::int64_t kStick = 1;
    static constexpr std::int64_t kTapper = 2;
    std::uint64_t Next() { return _harness.clock().frame() + 1; }

    engine::testing::Harness& _harness;
    float _tenth = 0.0f;
    engine::Vec2 _pivot, _tap;
    bool _down = false;
};

class DamagedContentTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        TarnInput::ResetForTests();
        engine::installUi(engine());
        testing::StartMain(engine());
        PrefabDatabase::ResetForTests();
        ObjectLabelDatabase::ResetForTests();
        // The scratch copy of the shipped content is the harness's own folder.
        fs::copy(fs::path(BIX_CONTENT_DIR) / "Resources", harness.root() / "Resources",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    void TearDown() override { TarnInput::ResetForTests(); }

    static Contexts& contexts() { return Contexts::sharedInstance(); }
    fs::path Resource(const std::string& path) { return harness.root() / "Resources" / path; }

    // Takes the damage's part out of its template in the scratch copy.
    void TakeOut(const Damage& d) {
        const fs::path file = Resource(d.file);
        ASSERT_TRUE(fs::exists(file)) << file;
        if (d.storedId == kEmpty) {
            Write(file, "{}");
            return;
        }
        engine::Json json = Parse(file);
        if (d.storedId != kNone) {
            ASSERT_TRUE(EraseIf(json["d"], [&](const engine::Json& c) { return c["e"] == d.storedId; }))
                << "the shipped template holds the component";
        } else if (d.component == nullptr) {
            ASSERT_TRUE(EraseIf(json["objects"], [&](const engine::Json& o) {
                return o.value("name", "") == d.object;
            })) << "the shipped template holds the object";
        } else {
            bool found = false;
            for (engine::Json& o : json["objects"])
                if (o.value("name", "") == d.object)
                    found = EraseIf(o["components"], [&](const engine::Json& c) { return c["type"] == d.component; });
            ASSERT_TRUE(found) << "the shipped template holds the component";
        }
        Write(file, engine::dumpJson(json));
    }

    // Boots into level 0 and plays: flies shooting, falls, walks right into the rat and on, shooting,
    // after the level is loaded again; the last kGoOn frames count the game's steps.
    void Play() {
        Watch();
        EXPECT_TRUE(testing::BootIntoLevel(engine(), harness.root(), 0));
        harness.boot();
        const auto never = [] { return false; };
        testing::StepUntil(
            harness, [] { return contexts().meta().isInGameSceneMode(); }, 120);
        ScriptedTouches player(harness);
        player.Hold(0.3f, 3.0f, true, 90, never);
        player.LetGo(240, [] {
            GameEntity* hero = contexts().game().playerEntity();
            return hero == nullptr || hero->isLanded();
        });
        player.Hold(3.0f, 0.0f, false, 1200, [this] { return died; });
        player.LetGo(240, [this] { return lives > 1; });
        player.Hold(3.0f, 0.0f, true, 240, never);
        const int before = ticks;
        player.Hold(0.5f, 2.0f, true, kGoOn, never);
        lastTicks = ticks - before;
    }

    // Counts what the run made: the kinds of the entities that took an ID, the player's lives and
    // deaths, the game's steps (one Command tick each).
    void Watch() {
        contexts()
            .command()
            .GetGroup(CommandMatcher::Tick())
            .OnEntityAdded.Add([this](GroupBase*, Entity*, int, IComponent*) { ++ticks; });
        GameContext& game = contexts().game();
        game.GetGroup(GameMatcher::ID()).OnEntityAdded.Add([this](GroupBase*, Entity* e, int, IComponent*) {
            ++kinds[static_cast<GameEntity*>(e)->iD()->ID];
        });
        game.GetGroup(GameMatcher::Player()).OnEntityAdded.Add([this](GroupBase*, Entity*, int, IComponent*) {
            ++lives;
        });
        game.GetGroup(GameMatcher::Dead()).OnEntityAdded.Add([this](GroupBase*, Entity* e, int, IComponent*) {
            died = died || static_cast<GameEntity*>(e)->isPlayer();
        });
    }

    // Whether one warning or error line holds every text.
    bool Reported(const std::vector<std::string>& texts) {
        for (const engine::LogEntry& entry : log().entries) {
            if (entry.level != engine::LogLevel::Warning && entry.level != engine::LogLevel::Error) continue;
            bool all = true;
            for (const std::string& text : texts) all = all && entry.message.find(text) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
    std::string Problems() {
        std::string out;
        for (const engine::LogEntry& entry : log().entries)
            if (entry.level != engine::LogLevel::Info) out += entry.message + "\n";
        return out;
    }

    // The game stepping to the end in the level, nothing thrown, and the damage reported when a
    // reader needs what it damaged.
    void ExpectTheLevelGoesOn(const Lines& reported) {
        EXPECT_EQ(lastTicks, kGoOn) << "the game stepped in each of the last frames";
        EXPECT_TRUE(contexts().meta().isInGameSceneMode());
        EXPECT_EQ(world().activeScene().name(), "BakedLevel0");
        EXPECT_EQ(log().count(engine::LogLevel::Exception), 0) << Problems();
        for (const std::vector<std::string>& line : reported)
            EXPECT_TRUE(Reported(line)) << line.front() << "\n" << Problems();
    }

    int Made(int kind) const {
        const auto found = kinds.find(kind);
        return found != kinds.end() ? found->second : 0;
    }

    static constexpr int kGoOn = 30;
    std::map<int, int> kinds;  // the entities made of each kind
    int ticks = 0;
    int lastTicks = 0;
    int lives = 0;
    bool died = false;
};

// Each damage that takes something out of a template.
class TakenOutTest : public DamagedContentTest, public ::testing::WithParamInterface<Damage> {};

// An entity template that holds more than the shipped one: the stored components added to it.
struct Addition {
    const char* name;  // the case's name
    // A template's name and one stored component, in the place of one the template holds there.
    std::vector<std::pair<const char*, const char*>> added;
    Lines reported;
    // Kinds of which the run makes at least so many entities: the damage was met.
    std::vector<std::pair<int, int>> made;
};

void PrintTo(const Addition& c, std::ostream* out) { *out << c.name; }

const std::vector<Addition>& Additions() {
    static const std::vector<Addition> cases = {
        // What the views and systems add after the template was copied: the template's is kept or
        // replaced, never added twice.
        {"CameraWithPosition",
         {{"MainCamera", R"({"e":33,"f":"{\"Position\":{\"x\":0.0,\"y\":1.0,\"z\":-8.4}}"})"}},
         {},
         {{ObjectDatabase::MainCamera, 1}}},
        {"ShotWithBodyType",
         {{"PlayerProjectile", R"({"e":29,"f":"{\"Type\":1}"})"}},
         {},
         {{ObjectDatabase::PlayerProjectile, 2}}},
        // A player of little health dies of its shots' cost and drops food.
        {"DroppedFoodWithHealAndPosition",
         {{"Player", R"({"e":26,"f":"{\"MaxHealth\":4.0}"})"},
          {"Player",
           R"({"e":16,"f":"{\"MinHealth\":1.0,\"MaxHealth\":2.0,\"MinQuantity\":2,\"MaxQuantity\":2,\"Zone\":{\"x\":6.0,\"y\":0.5,\"width\":2.0,\"height\":0.5}}"})"},
          {"BixFood", R"({"e":19,"f":"{\"Heal\":3.0}"})"},
          {"BixFood", R"({"e":33,"f":"{\"Position\":{\"x\":0.0,\"y\":0.0,\"z\":0.0}}"})"}},
         {},
         {{ObjectDatabase::BixFood, 3}}},
        // The components one entity holds at most: the second holder goes without.
        {"RatAsPlayer",
         {{"Rat", R"({"e":30,"f":"{}"})"}},
         {{"The template copy leaves Player off the entity of template Rat (ID 4)", "template Player (ID 69) does"}},
         {{ObjectDatabase::Rat, 1}}},
        {"RatWithCamera",
         {{"Rat", R"({"e":2,"f":"{\"Camera\":{}}"})"}},
         {{"The template copy leaves Camera off the entity of template Rat (ID 4)",
           "template MainCamera (ID 68) does"}},
         {{ObjectDatabase::Rat, 1}}},
    };
    return cases;
}

class AddedTest : public DamagedContentTest, public ::testing::WithParamInterface<Addition> {
protected:
    // Appends the addition's components to their templates in the scratch copy.
    void Add(const Addition& a) {
        for (const auto& [name, component] : a.added) {
            const fs::path file = Resource(std::string("Generated/Database/") + name + ".json");
            engine::Json json = Parse(file);
            engine::Json added;
            std::string error;
            ASSERT_TRUE(engine::parseJson(component, added, error)) << error;
            EraseIf(json["d"], [&](const engine::Json& c) { return c["e"] == added["e"]; });
            json["d"].push_back(added);
            Write(file, engine::dumpJson(json));
        }
    }
};

// Damage to a level rather than to a template: a file of the scratch copy changed or taken away.
struct LevelDamage {
    const char* name;  // the case's name
    std::function<void(const fs::path& resources)> damage;
    Lines reported;        // error lines, each holding all of its texts
    bool staysInTheLevel;  // the level still plays (else the game runs on in the menu)
};

void PrintTo(const LevelDamage& c, std::ostream* out) { *out << c.name; }

// The scene's objects by name, with the edit made to the first of that name.
void EditObject(const fs::path& scene, const std::string& object, const std::function<void(engine::Json&)>& edit) {
    engine::Json json = Parse(scene);
    for (engine::Json& o : json["objects"])
        if (o.value("name", "") == object) {
            edit(o);
            break;
        }
    Write(scene, engine::dumpJson(json));
}

const std::vector<LevelDamage>& LevelDamages() {
    static const std::vector<LevelDamage> cases = {
        // The rat's baked ID names no template: its entity is made without one.
        {"UnknownBakedID",
         [](const fs::path& resources) {
             EditObject(resources / "Scenes/BakedLevel0.scene.json", "Rat", [](engine::Json& rat) {
                 for (engine::Json& c : rat["components"])
                     if (c.value("type", "") == "RuntimeEntityBehaviour") {
                         std::string text = c["fields"]["SerializedJsonEntity"].get<std::string>();
                         const std::string from = R"(\"ID\": 4})", to = R"(\"ID\": 9999})";
                         text.replace(text.find(from), from.size(), to);
                         c["fields"]["SerializedJsonEntity"] = text;
                     }
             });
         },
         {{"The baked entity of Rat in the scene BakedLevel0 has the ID 9999, which no template has"}},
         true},
        // A clip of the player's animator graph is gone: the graph is refused.
        {"MissingClip",
         [](const fs::path& resources) { fs::remove(resources / "Anim/Player/Walk.clip.json"); },
         {{"Scenes/BakedLevel0.scene.json: Body/StateAnimator", "Anim/Player/Walk"}},
         true},
        // The shot's object template is gone: the shots have nothing to show them.
        {"MissingObjectTemplate",
         [](const fs::path& resources) { fs::remove(resources / "Prefabs/PlayerProjectile.tpl.json"); },
         {{"AssetResolver.rec.json", "Prefabs/PlayerProjectile.tpl.json is missing"}},
         true},
        // The level's list of baked objects names each of them twice (a hand-merged scene): the
        // repeats are refused, and each object makes its one entity.
        {"RepeatedBakedObjects",
         [](const fs::path& resources) {
             EditObject(resources / "Scenes/BakedLevel0.scene.json", "Map", [](engine::Json& map) {
                 for (engine::Json& c : map["components"])
                     if (c.value("type", "") == "RuntimeEntityInitializerBehaviour") {
                         engine::Json& entities = c["fields"]["Entities"];
                         const engine::Json once = entities;
                         for (const engine::Json& entry : once) entities.push_back(entry);
                     }
             });
         },
         {{"Scenes/BakedLevel0.scene.json: Map/RuntimeEntityInitializerBehaviour: field 'Entities' names 7 objects "
           "more than once (",
           "7 repeats dropped); each object makes one entity"}},
         true},
        // The level's root object has no Map: the level cannot name its index.
        {"LevelWithoutMap",
         [](const fs::path& resources) {
             EditObject(resources / "Scenes/BakedLevel0.scene.json", "Map", [](engine::Json& map) {
                 EraseIf(map["components"], [](const engine::Json& c) { return c.value("type", "") == "Map"; });
             });
         },
         {{"BakedLevel0", "has no Map"}},
         false},
    };
    return cases;
}

class LevelDamageTest : public DamagedContentTest, public ::testing::WithParamInterface<LevelDamage> {};

// The shipped content: the script makes every kind of level 0 and each pooled one, the player dies
// on the rat and lives again after the reload; nothing is reported about the templates.
TEST_F(DamagedContentTest, TheScriptMakesEveryKindOnTheShippedContent) {
    Play();
    ExpectTheLevelGoesOn({});
    for (int kind :
         {ObjectDatabase::Player, ObjectDatabase::BixFood, ObjectDatabase::Checkpoint, ObjectDatabase::Rat,
          ObjectDatabase::Level_End, ObjectDatabase::MainCamera, ObjectDatabase::CameraSection,
          ObjectDatabase::PlayerProjectile, ObjectDatabase::PlayerDeathParticle, ObjectDatabase::BixSplatter})
        EXPECT_GE(Made(kind), 1) << "kind " << kind << " was never made";
    EXPECT_TRUE(died) << "the walk never met the rat";
    EXPECT_GE(lives, 2) << "the level was not loaded again";
    EXPECT_FALSE(Reported({"template"})) << Problems();
    EXPECT_FALSE(Reported({"has no"})) << Problems();
}

// Each damage: no crash and no exception, the damage reported naming its template, and the level
// still steps with the script's touches to the end.
TEST_P(TakenOutTest, IsReportedAndTheLevelGoesOn) {
    const Damage& d = GetParam();
    TakeOut(d);
    if (HasFatalFailure()) return;
    Play();
    ExpectTheLevelGoesOn(d.reported);
}

// Each addition: the same, and the run met it.
TEST_P(AddedTest, IsReportedAndTheLevelGoesOn) {
    const Addition& a = GetParam();
    Add(a);
    if (HasFatalFailure()) return;
    Play();
    ExpectTheLevelGoesOn(a.reported);
    for (const auto& [kind, least] : a.made) EXPECT_GE(Made(kind), least) << "of kind " << kind;
}

// Each damage to a level: reported by a line naming the file and the object, nothing thrown, and the game stepping on
// (in the level, or in the menu when it cannot be played).
TEST_P(LevelDamageTest, IsReportedAndTheGameRunsOn) {
    const LevelDamage& d = GetParam();
    d.damage(harness.root() / "Resources");
    if (!d.staysInTheLevel) {
        Watch();
        EXPECT_TRUE(testing::BootIntoLevel(engine(), harness.root(), 0));
        harness.boot();
        const int before = ticks;
        step(kGoOn);
        EXPECT_EQ(ticks - before, kGoOn) << "the game stepped in each frame";
        EXPECT_TRUE(contexts().meta().isInMenuSceneMode() || contexts().meta().hasNextScene()) << Problems();
        EXPECT_FALSE(contexts().meta().isInGameSceneMode());
    } else {
        Play();
        ExpectTheLevelGoesOn({});
    }
    EXPECT_EQ(log().count(engine::LogLevel::Exception), 0) << Problems();
    for (const std::vector<std::string>& line : d.reported)
        EXPECT_TRUE(Reported(line)) << "no line with " << line.front() << "\n" << Problems();
}

INSTANTIATE_TEST_SUITE_P(EachDamage, LevelDamageTest, ::testing::ValuesIn(LevelDamages()),
                         [](const ::testing::TestParamInfo<LevelDamage>& info) {
                             return std::string(info.param.name);
                         });
INSTANTIATE_TEST_SUITE_P(EachTemplate, TakenOutTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(EachTemplate, AddedTest, ::testing::ValuesIn(Additions()),
                         [](const ::testing::TestParamInfo<Addition>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bix
