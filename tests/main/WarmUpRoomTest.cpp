// What a level's start makes ahead for its play is sized by what can be in play at once, not by the
// level's enemies: a scratch copy of a shipped level with copies of one of its enemies added starts,
// and the bytes asked for in the step of its warm-up grow by little for each enemy added once more
// (unbounded, the room of every listener list grew with the square of the entities, and the pooled
// objects with the sum of every enemy's shots).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/tables/Databases.h"
#include "engine/core/Json.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiWorld.h"
#include "framework/core/TarnInput.h"
#include "generated/Contexts.h"
#include "presentation/audio/AudioManager.h"
#include "tests/main/ContentFiles.h"
#include "tests/main/MainTestState.h"
#include "tests/support/AllocationCounter.h"

#ifndef BIX_CONTENT_DIR
#error "the test starts copies of the shipped content"
#endif

namespace bix {
namespace {

namespace fs = std::filesystem;
using bix::testing::Read;

// Whether the id (a number, or a template instance's "id:inner") is one of `ids`; its number.
bool Among(const engine::Json& id, const std::vector<std::int64_t>& ids, std::string* rest = nullptr) {
    std::int64_t n = 0;
    if (id.is_number_integer()) {
        n = id.get<std::int64_t>();
    } else if (id.is_string()) {
        const std::string text = id.get<std::string>();
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos || colon == 0) return false;
        try {
            n = std::stoll(text.substr(0, colon));
        } catch (const std::exception&) {
            return false;
        }
        if (rest) *rest = text.substr(colon);
    } else {
        return false;
    }
    return std::find(ids.begin(), ids.end(), n) != ids.end();
}

// The copy's ids and the references to them get the copy's prefix.
void Renumber(engine::Json& value, const std::vector<std::int64_t>& ids, const std::string& prefix) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            const std::string& key = it.key();
            std::string rest;
            if ((key == "id" || key == "parent" || key == "obj" || key == "cmp") && Among(it.value(), ids, &rest))
                it.value() = prefix + (it.value().is_string() ? it.value().get<std::string>()
                                                              : std::to_string(it.value().get<std::int64_t>()));
            else
                Renumber(it.value(), ids, prefix);
        }
    } else if (value.is_array()) {
        for (engine::Json& item : value) Renumber(item, ids, prefix);
    }
}

// Adds `copies` copies of the first object of that name (with its children) to the scene file.
void AddCopies(const fs::path& scene, const std::string& name, int copies) {
    engine::Json json;
    std::string error;
    ASSERT_TRUE(engine::parseJson(Read(scene), json, error)) << error;
    engine::Json& objects = json["objects"];
    std::vector<engine::Json> copied;
    std::vector<std::int64_t> ids;
    for (const engine::Json& o : objects) {
        const bool root = copied.empty() && o.value("name", "") == name;
        const bool child = !copied.empty() && o.contains("parent") && Among(o["parent"], ids);
        if (!root && !child) continue;
        copied.push_back(o);
        for (const char* list : {"components", "add"})
            for (const engine::Json& c : o.value(list, engine::Json::array()))
                if (c.contains("id") && c["id"].is_number_integer()) ids.push_back(c["id"].get<std::int64_t>());
        ids.push_back(o["id"].get<std::int64_t>());
    }
    ASSERT_FALSE(copied.empty()) << scene << " has no object " << name;
    for (int k = 0; k < copies; ++k)
        for (const engine::Json& o : copied) {
            engine::Json copy = o;
            Renumber(copy, ids, "copy" + std::to_string(k) + ":");
            objects.push_back(std::move(copy));
        }
    std::ofstream(scene, std::ios::binary | std::ios::trunc) << engine::dumpJson(json);
}

struct Crowd {
    const char* name;  // the case's name
    int level;
    const char* enemy;  // the scene object copied
    int copies;
};

void PrintTo(const Crowd& c, std::ostream* out) { *out << c.name; }

// The bytes asked for in the step that starts the level, its warm-up among them, with the copies
// of the enemy added; 0 when the level did not start.
std::size_t StartBytes(const Crowd& crowd, int copies) {
    TarnInput::ResetForTests();
    PrefabDatabase::ResetForTests();
    ObjectLabelDatabase::ResetForTests();
    DeathSoundDatabase::ResetForTests();
    SpawnSoundDatabase::ResetForTests();
    AudioManager::ResetForTests();
    std::size_t bytes = 0;
    {
        engine::testing::Harness harness;
        engine::installUi(harness.engine());
        testing::StartMain(harness.engine());
        fs::copy(fs::path(BIX_CONTENT_DIR) / "Resources", harness.root() / "Resources",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        AddCopies(
            harness.root() / "Resources" / "Scenes" / ("BakedLevel" + std::to_string(crowd.level) + ".scene.json"),
            crowd.enemy, copies);
        if (!testing::BootIntoLevel(harness.engine(), harness.root(), crowd.level)) return 0;
        harness.boot();
        Contexts& contexts = Contexts::sharedInstance();
        auto started = [&] { return contexts.meta().isInGameSceneMode() && contexts.game().playerEntity() != nullptr; };
        for (int frame = 0; frame < 300 && !started(); ++frame) {
            const std::size_t before = testing::allocatedBytes();
            harness.step();
            bytes = testing::allocatedBytes() - before;
        }
        if (!started()) bytes = 0;
    }
    // The engine is gone: the game's process-wide state goes with it.
    testing::ResetMainState();
    TarnInput::ResetForTests();
    return bytes;
}

// The most bytes the start of a level may ask for beyond a crowded level's for each enemy added
// again: its entity and its share of the room made ahead (about 1 KiB a soldier), now that the
// level's pooled objects are at their most.
constexpr std::size_t kBytesPerEnemy = 16 * 1024;
// The most bytes the start of a crowded level may ask for: the levels here ask for 9 and 30 MiB (the
// room of 128 pooled objects of a kind and of their entities); room for every entity of a context
// in every listener list of the room made ahead asks for five times as much.
constexpr std::size_t kStartBytes = 64u << 20;

class WarmUpRoomTest : public ::testing::TestWithParam<Crowd> {};

TEST_P(WarmUpRoomTest, GrowsByLittleForEachEnemy) {
    const Crowd& c = GetParam();
    const std::size_t crowded = StartBytes(c, c.copies);
    ASSERT_GT(crowded, 0u) << "the level with " << c.copies << " more did not start";
    const std::size_t twice = StartBytes(c, 2 * c.copies);
    ASSERT_GT(twice, 0u) << "the level with " << 2 * c.copies << " more did not start";
    const std::size_t grown = twice > crowded ? twice - crowded : 0;
    const std::string asked = "the start asked for " + std::to_string(crowded) + " bytes with " +
                              std::to_string(c.copies) + " more, " + std::to_string(twice) + " with " +
                              std::to_string(2 * c.copies);
    EXPECT_LE(grown / static_cast<std::size_t>(c.copies), kBytesPerEnemy) << asked;
    EXPECT_LE(twice, kStartBytes) << asked;
}

INSTANTIATE_TEST_SUITE_P(EachEnemy, WarmUpRoomTest,
                         ::testing::Values(Crowd{"Soldiers", 2, "Soldier", 100},
                                           Crowd{"CoverSoldiers", 11, "SoldierCover", 200}),
                         [](const ::testing::TestParamInfo<Crowd>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bix
