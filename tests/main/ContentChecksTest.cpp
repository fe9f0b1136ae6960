// The content checks of every level scene the build list names and of the test scenes, as one
// table: a row per scene (the levels come from Scenes/build.txt, so a new level is checked once it
// is listed there), a column per check. Each scene is loaded headless as the game loads it and run
// for a second; its files, the object templates it reaches and the loaded objects (the pooled ones
// of the level's warm-up included) are then looked through:
// - the load logs no error line;
// - a level's root `Map` carries its number as `MapIndex`, and the game runs it as that level;
// - every baked `ID` has a template;
// - every kind the level shows at run time (shots, death bursts and the kinds they make in turn,
//   and any entity shown while it ran) has a `PrefabDatabase` entry whose object template exists
//   and whose GUID the `AssetResolver` maps to that template;
// - every asset named ({"asset": path}) by the scene, its templates and the sound registry exists,
//   every state of an animator graph names a clip that exists, every clip a clip list or an
//   animator holds was loaded, and every clip event names an operation of a behaviour on the
//   animated object; every sound a sound trigger or the sound tables name is registered;
// - every boss trigger's component sits on an object whose name is an operation of a behaviour on
//   it or a parent (the action of its target);
// - each camera section has at least 4 points (the spline's two ends and two guides);
// - a level has exactly one map end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/stored/JsonEntity.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/StateAnimator.h"
#include "engine/core/Json.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/ui/UiWorld.h"
#include "framework/core/TarnInput.h"
#include "presentation/cover/FactoryViews.h"
#include "tests/main/TestSceneLevelTest.h"

namespace bix {
namespace {

namespace fs = std::filesystem;

// Stored component identifiers the checks read.
constexpr int kStoredID = 21, kStoredPoints = 32;
constexpr int kMinCameraPoints = 4;
constexpr int kRunFrames = 60;

const fs::path& Resources() {
    static const fs::path root = fs::path(BIX_CONTENT_DIR) / "Resources";
    return root;
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The JSON of a resource file; null when it is missing or broken.
engine::Json ReadJson(const std::string& relative) {
    engine::Json json;
    std::string error;
    if (!engine::parseJson(Read(Resources() / relative), json, error)) return engine::Json();
    return json;
}

// The member's text; empty when it is missing or no text.
std::string Text(const engine::Json& value, const char* key) {
    if (!value.is_object() || !value.contains(key) || !value[key].is_string()) return "";
    return value[key].get<std::string>();
}

// One row of the table: a scene and the checks that apply to it.
struct Row {
    std::string scene;
    int level = -1;  // the level's number; -1 for a test scene, played as level 0
};
void PrintTo(const Row& row, std::ostream* out) { *out << row.scene; }

// The level scenes of the build list, then the test scenes.
std::vector<Row> Rows() {
    std::vector<Row> rows;
    engine::AssetStore store(Resources());
    std::vector<std::string> buildList;
    if (engine::SceneDirector::readBuildList(store, "Scenes/build", true, buildList)) {
        for (const std::string& path : buildList) {
            const std::string name = engine::SceneDirector::nameFromPath(path);
            const std::string prefix = "BakedLevel";
            if (name.rfind(prefix, 0) == 0) rows.push_back({name, std::stoi(name.substr(prefix.size()))});
        }
    }
    for (const char* scene : {"Test_Alien", "Test_Bosses", "Test_Drones", "Test_Sight"}) rows.push_back({scene, -1});
    return rows;
}

// What the scene's files hold, read without the game: the objects (with their template's), the
// baked entities and every asset named.
struct SceneFiles {
    std::vector<std::string> problems;
    std::vector<int> bakedIds;
    std::vector<std::vector<engine::Json>> bakedPoints;  // the points of each baked camera section
    std::set<std::string> assets;                        // every {"asset": path} met
    std::set<std::string> templates;                     // object templates read (paths without extension)
    std::vector<int> shotSounds;                         // the sound triggers' AudioID
    std::vector<std::string> bossTriggers;               // a line per boss trigger that names no action
    int mapIndex = -1;

    // Every {"asset": path} below the value; the stored entities of the scene's objects.
    void Walk(const engine::Json& value, const std::string& where) {
        if (value.is_object()) {
            if (value.contains("asset") && value["asset"].is_string()) assets.insert(value["asset"].get<std::string>());
            if (value.contains("template") && value["template"].is_string()) Template(value["template"], where);
            if (value.contains("SerializedJsonEntity") && value["SerializedJsonEntity"].is_string())
                Baked(value["SerializedJsonEntity"].get<std::string>(), where);
            if (Text(value, "type") == "ShotSound" && value.contains("fields"))
                shotSounds.push_back(value["fields"].value("AudioID", 0));
            for (const auto& [key, member] : value.items()) Walk(member, where);
        } else if (value.is_array()) {
            for (const engine::Json& member : value) Walk(member, where);
        }
    }
    void Template(const std::string& path, const std::string& where) {
        if (!templates.insert(path).second) return;
        const engine::Json json = ReadJson(path + ".tpl.json");
        if (json.is_null()) {
            problems.push_back(where + " names the object template " + path + ", which cannot be read");
            return;
        }
        Walk(json, path);
    }
    void Baked(const std::string& text, const std::string& where) {
        const std::optional<JsonEntity> entity = JsonEntity::Deserialize(text);
        if (!entity) {
            problems.push_back(where + " holds a stored entity that cannot be read: " + text);
            return;
        }
        for (const JsonComponent& c : entity->Components) {
            engine::Json fields;
            std::string error;
            if (!engine::parseJson(c.SerializedValue(), fields, error)) continue;
            if (c.ComponentID() == kStoredID) bakedIds.push_back(fields.value("ID", -1));
            if (c.ComponentID() == kStoredPoints) bakedPoints.push_back(fields.value("Points", engine::Json::array()));
        }
    }
};

// The scene's objects by component id, with their parents, for the boss triggers.
struct ObjectTree {
    struct Node {
        std::string name;
        std::vector<std::string> types;
        int parent = -1;
    };
    std::vector<Node> nodes;
    std::map<int, int> nodeOfComponent;  // component id -> node
    void Add(const engine::Json& object, int parent) {
        const int self = static_cast<int>(nodes.size());
        nodes.push_back({Text(object, "name"), {}, parent});
        for (const char* list : {"components", "add"})
            if (object.contains(list))
                for (const engine::Json& c : object[list]) {
                    nodes[static_cast<std::size_t>(self)].types.push_back(Text(c, "type"));
                    if (c.contains("id") && c["id"].is_number_integer()) nodeOfComponent[c["id"].get<int>()] = self;
                }
        if (object.contains("children"))
            for (const engine::Json& child : object["children"]) Add(child, self);
    }
};

SceneFiles ReadScene(const std::string& scene, const engine::TypeCatalog& catalog) {
    SceneFiles files;
    const std::string path = "Scenes/" + scene + ".scene.json";
    const engine::Json json = ReadJson(path);
    if (json.is_null() || !json.contains("objects") || !json["objects"].is_array() || json["objects"].empty()) {
        files.problems.push_back(path + " cannot be read or holds no object");
        return files;
    }
    const engine::Json& first = json["objects"][0];
    if (Text(first, "name") == "Map" && first.contains("components"))
        for (const engine::Json& c : first["components"])
            if (Text(c, "type") == "Map" && c.contains("fields")) files.mapIndex = c["fields"].value("MapIndex", -1);
    files.Walk(json, path);
    // Boss triggers: the component they fire is a trigger whose object's name is the action to run
    // on the boss (or ally) view that holds it.
    ObjectTree tree;
    for (const engine::Json& object : json["objects"]) tree.Add(object, -1);
    for (const engine::Json& object : json["objects"]) {
        std::function<void(const engine::Json&)> visit = [&](const engine::Json& o) {
            for (const char* list : {"components", "add"})
                if (o.contains(list))
                    for (const engine::Json& c : o[list]) {
                        if (Text(c, "type") != "BossTrigger") continue;
                        const std::string owner = Text(o, "name");
                        const engine::Json fields = c.value("fields", engine::Json::object());
                        const engine::Json target = fields.value("TriggerComponent", engine::Json::object());
                        const auto found = target.contains("cmp") && target["cmp"].is_number_integer()
                                               ? tree.nodeOfComponent.find(target["cmp"].get<int>())
                                               : tree.nodeOfComponent.end();
                        if (found == tree.nodeOfComponent.end()) {
                            files.bossTriggers.push_back("the boss trigger on " + owner + " names no component");
                            continue;
                        }
                        const std::string action = tree.nodes[static_cast<std::size_t>(found->second)].name;
                        bool named = false;
                        for (int n = found->second; n != -1 && !named;
                             n = tree.nodes[static_cast<std::size_t>(n)].parent)
                            for (const std::string& type : tree.nodes[static_cast<std::size_t>(n)].types)
                                if (const engine::TypeInfo* info = catalog.find(type);
                                    info != nullptr && info->method(action) != nullptr)
                                    named = true;
                        if (!named)
                            files.bossTriggers.push_back("the boss trigger on " + owner + " fires " + action +
                                                         ", which no behaviour of its target does");
                    }
            if (o.contains("children"))
                for (const engine::Json& child : o["children"]) visit(child);
        };
        visit(object);
    }
    return files;
}

// Every resource path without its extensions ("Art/Rat" for Art/Rat.sprite.json).
const std::set<std::string>& ResourceStems() {
    static const std::set<std::string> stems = [] {
        std::set<std::string> out;
        for (const auto& entry : fs::recursive_directory_iterator(Resources())) {
            if (!entry.is_regular_file()) continue;
            std::string relative = entry.path().lexically_relative(Resources()).generic_string();
            const std::size_t slash = relative.rfind('/');
            const std::size_t dot = relative.find('.', slash == std::string::npos ? 0 : slash + 1);
            out.insert(relative.substr(0, dot));
        }
        return out;
    }();
    return stems;
}

class ContentChecksTest : public testing::TestSceneLevelTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override {
        TarnInput::ResetForTests();
        engine::installUi(engine());
        const Row& row = GetParam();
        if (row.level >= 0) {
            testing::StartMain(engine());
            PrefabDatabase::ResetForTests();
            ObjectLabelDatabase::ResetForTests();
            DeathSoundDatabase::ResetForTests();
            SpawnSoundDatabase::ResetForTests();
            ASSERT_TRUE(testing::BootIntoLevel(engine(), BIX_CONTENT_DIR, row.level));
        } else {
            PlayScene(row.scene);
        }
    }
    void TearDown() override { TarnInput::ResetForTests(); }

    // The error lines of the run.
    std::string Errors() {
        std::string out;
        for (const engine::LogEntry& e : harness.log().entries) {
            // Logged by design: the save request's entity and the colour listener carry no key.
            if (e.message.rfind("Missing cloud key for entity: ", 0) == 0) continue;
            if (e.level == engine::LogLevel::Error || e.level == engine::LogLevel::Exception) out += e.message + "\n";
        }
        return out;
    }

    // The template ids the Database context holds, and the kinds each makes (shot, death asset).
    std::set<int> TemplateIds() const {
        std::set<int> ids;
        for (DatabaseEntity* e : contexts().database().GetEntities())
            if (e->hasID()) ids.insert(e->iD()->ID);
        return ids;
    }
    static DatabaseEntity* TemplateOf(int id) {
        for (DatabaseEntity* e : contexts().database().GetEntities())
            if (e->hasID() && e->iD()->ID == id) return e;
        return nullptr;
    }

    // Clip lists and animators of every loaded object: their clips loaded, their events received.
    std::vector<std::string> ClipProblems() {
        std::vector<std::string> problems;
        const engine::TypeCatalog& catalog = world().catalog();
        auto received = [&](engine::SceneObject& object, const engine::Clip& clip, const std::string& what) {
            std::vector<engine::Component*> components;
            object.findAll<engine::Component>(components);
            for (const engine::ClipEvent& event : clip.events) {
                bool found = false;
                for (engine::Component* c : components)
                    if (const engine::TypeInfo* info = catalog.of(*c); info != nullptr && info->method(event.method))
                        found = true;
                if (!found)
                    problems.push_back(what + " on " + object.name() + ": no behaviour there does " + event.method);
            }
        };
        std::vector<engine::ClipPlayer*> players;
        world().findAll(players, true);
        for (engine::ClipPlayer* player : players) {
            if (player->defaultClip) received(player->sceneObject(), *player->defaultClip, "the default clip");
            for (std::size_t i = 0; i < player->clips.size(); ++i) {
                if (!player->clips[i]) {
                    problems.push_back("clip " + std::to_string(i) + " of the clip list on " +
                                       player->sceneObject().name() + " was not loaded");
                    continue;
                }
                received(player->sceneObject(), *player->clips[i], "a clip");
            }
        }
        std::vector<engine::StateAnimator*> animators;
        world().findAll(animators, true);
        for (engine::StateAnimator* animator : animators) {
            if (!animator->graph) {
                problems.push_back("the animator on " + animator->sceneObject().name() + " has no graph");
                continue;
            }
            for (const engine::AnimatorGraph::Layer& layer : animator->graph->layers)
                for (const engine::AnimatorGraph::State& state : layer.states)
                    if (state.clip) received(animator->sceneObject(), *state.clip, "state " + state.name);
        }
        return problems;
    }
};

// The registered sounds' identifiers.
std::set<int> SoundIds() {
    std::set<int> ids;
    const engine::Json audio = ReadJson("AudioManager.rec.json");
    if (audio.contains("fields") && audio["fields"].contains("AudioItems"))
        for (const engine::Json& item : audio["fields"]["AudioItems"]) ids.insert(item.value("ID", -1));
    return ids;
}

// The sound tables' sound of each kind.
std::map<int, int> SoundTable(const std::string& file) {
    std::map<int, int> out;
    const engine::Json table = ReadJson("Generated/" + file + "_bs.json");
    if (table.contains("Entries"))
        for (const engine::Json& entry : table["Entries"])
            out[entry.value("ObjectID", -1)] = entry.value("AudioID", -1);
    return out;
}

TEST_P(ContentChecksTest, EveryCheckHolds) {
    const Row& row = GetParam();
    const engine::TypeCatalog& catalog = world().catalog();
    SceneFiles files = ReadScene(row.scene, catalog);
    // Kinds shown while the scene runs.
    std::set<int> shown;
    contexts().game().GetGroup(GameMatcher::Visible()).OnEntityAdded.Add([&](GroupBase*, Entity* e, int, IComponent*) {
        auto* entity = static_cast<GameEntity*>(e);
        if (entity->hasID()) shown.insert(entity->iD()->ID);
    });

    harness.boot();
    ASSERT_TRUE(testing::StepUntil(
        harness, [] { return contexts().meta().isInGameSceneMode() && Player() != nullptr; }, 10 * kRunFrames))
        << row.scene << " did not start\n"
        << Errors();
    step(kRunFrames);

    // The table: each check's findings, empty when it holds.
    std::map<std::string, std::vector<std::string>> table;
    auto check = [&](const std::string& name, std::vector<std::string> found) { table[name] = std::move(found); };

    const std::string errors = Errors();
    check("loads without an error line", errors.empty() ? std::vector<std::string>{} : std::vector{errors});
    check("scene files read", files.problems);

    if (row.level >= 0) {
        std::vector<std::string> index;
        if (files.mapIndex != row.level) index.push_back("the root Map has MapIndex " + std::to_string(files.mapIndex));
        const ActiveSceneComponent* active = contexts().meta().activeScene();
        if (active == nullptr || active->Scene != Scenes::Game || active->Index != row.level)
            index.push_back("the game does not run it as level " + std::to_string(row.level));
        check("MapIndex", index);
    }

    const std::set<int> templates = TemplateIds();
    std::vector<std::string> untemplated;
    for (int id : files.bakedIds)
        if (!templates.count(id)) untemplated.push_back("the baked ID " + std::to_string(id) + " has no template");
    if (files.bakedIds.empty()) untemplated.push_back("no baked entity");
    check("every baked ID has a template", untemplated);

    // The kinds made at run time: each template's shot and death asset, and theirs in turn.
    std::set<int> made;
    std::vector<int> open(files.bakedIds.begin(), files.bakedIds.end());
    std::set<int> seen(open.begin(), open.end());
    while (!open.empty()) {
        const int id = open.back();
        open.pop_back();
        DatabaseEntity* t = TemplateOf(id);
        if (t == nullptr) continue;
        for (int next : {t->hasAttackProjectile() ? t->attackProjectile()->AttackProjectileID : -1,
                         t->hasDeathAsset() ? t->deathAsset()->ID : -1})
            if (next >= 0) {
                made.insert(next);
                if (seen.insert(next).second) open.push_back(next);
            }
    }
    made.insert(shown.begin(), shown.end());
    std::map<int, engine::Json> prefabs;
    const engine::Json prefabTable = ReadJson("Generated/PrefabDatabase_bs.json");
    if (prefabTable.contains("Entries"))
        for (const engine::Json& entry : prefabTable["Entries"])
            prefabs[entry.value("ObjectID", -1)] = entry.value("Reference", engine::Json());
    std::map<std::string, std::string> resolver;
    const engine::Json resolverRecord = ReadJson("AssetResolver.rec.json");
    if (resolverRecord.contains("fields") && resolverRecord["fields"].contains("AssetMap"))
        for (const engine::Json& entry : resolverRecord["fields"]["AssetMap"])
            resolver[Text(entry, "GUID")] = Text(entry.value("Object", engine::Json::object()), "asset");
    std::vector<std::string> unshown;
    for (int kind : made) {
        const std::string k = "the shown kind " + std::to_string(kind);
        const auto entry = prefabs.find(kind);
        if (entry == prefabs.end() || !entry->second.is_object()) {
            unshown.push_back(k + " has no PrefabDatabase entry");
            continue;
        }
        const std::string path = Text(entry->second, "Path");
        const std::string guid = Text(entry->second, "GUID");
        if (!fs::is_regular_file(Resources() / (path + ".tpl.json")))
            unshown.push_back(k + ": its object template " + path + " does not exist");
        const auto mapped = resolver.find(guid);
        if (mapped == resolver.end() || mapped->second != path)
            unshown.push_back(k + ": the AssetResolver does not map its GUID " + guid + " to " + path);
        files.Template(path, "the PrefabDatabase entry of " + std::to_string(kind));
    }
    check("every shown kind has a PrefabDatabase entry and an asset", unshown);

    // Assets: the scene's, its templates', the sound registry's; the animator graphs' clips.
    files.Walk(ReadJson("AudioManager.rec.json"), "AudioManager.rec.json");
    std::vector<std::string> missing;
    for (const std::string& asset : files.assets) {
        if (!ResourceStems().count(asset)) {
            missing.push_back("the asset " + asset + " does not exist");
            continue;
        }
        const engine::Json graph =
            fs::is_regular_file(Resources() / (asset + ".anim.json")) ? ReadJson(asset + ".anim.json") : engine::Json();
        if (graph.contains("layers"))
            for (const engine::Json& layer : graph["layers"])
                for (const engine::Json& state : layer.value("states", engine::Json::array()))
                    if (state.contains("clip") && !ResourceStems().count(Text(state, "clip")))
                        missing.push_back("state " + Text(state, "name") + " of " + asset + " names the clip " +
                                          Text(state, "clip") + ", which does not exist");
    }
    const std::vector<std::string> clips = ClipProblems();
    missing.insert(missing.end(), clips.begin(), clips.end());
    const std::set<int> sounds = SoundIds();
    for (int id : files.shotSounds)
        if (!sounds.count(id))
            missing.push_back("a sound trigger plays the sound " + std::to_string(id) + ", not registered");
    for (const char* table : {"DeathSoundDatabase", "SpawnSoundDatabase"})
        for (const auto& [kind, sound] : SoundTable(table))
            if ((seen.count(kind) || made.count(kind)) && !sounds.count(sound))
                missing.push_back(std::string(table) + " gives kind " + std::to_string(kind) + " the sound " +
                                  std::to_string(sound) + ", not registered");
    check("every clip, state, clip event, sprite and sound named exists", missing);

    check("every boss trigger names an action of its target", files.bossTriggers);

    std::vector<std::string> sections;
    for (const std::vector<engine::Json>& points : files.bakedPoints)
        if (static_cast<int>(points.size()) < kMinCameraPoints)
            sections.push_back("a baked camera section has " + std::to_string(points.size()) + " points");
    int live = 0;
    for (GameEntity* e : contexts().game().GetEntities()) {
        if (!e->isCameraSection()) continue;
        ++live;
        const std::size_t points = e->hasPoints() && e->points()->Points ? e->points()->Points->size() : 0;
        if (static_cast<int>(points) < kMinCameraPoints)
            sections.push_back("the camera section entity " + std::to_string(e->creationIndex()) + " has " +
                               std::to_string(points) + " points");
    }
    if (live == 0) sections.push_back("no camera section");
    check("each camera section has at least 4 points", sections);

    if (row.level >= 0) {
        // A level ends at its map end, or, where the player is the alien (whose kinematic body
        // touches no static trigger), at the factory entrance.
        int ends = 0;
        for (GameEntity* e : contexts().game().GetEntities()) ends += e->isMapEnd() ? 1 : 0;
        std::vector<FactoryEntranceAnimBehaviour*> entrances;
        world().findAll(entrances, true);
        ends += static_cast<int>(entrances.size());
        check("exactly one map end",
              ends == 1 ? std::vector<std::string>{} : std::vector{std::to_string(ends) + " map ends or entrances"});
    }

    std::ostringstream report;
    bool all = true;
    for (const auto& [name, found] : table) {
        all = all && found.empty();
        report << "  " << (found.empty() ? "ok    " : "FAILS ") << name << "\n";
        for (const std::string& line : found) report << "        " << line << "\n";
    }
    EXPECT_TRUE(all) << row.scene << ":\n" << report.str();
    std::cout << row.scene << ":\n" << report.str();
}

INSTANTIATE_TEST_SUITE_P(EachScene, ContentChecksTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.scene; });

}  // namespace
}  // namespace bix
