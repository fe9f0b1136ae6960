/*
 * Boots the application in the test harness from small resource files written by each test, then
 * checks what its first frames do. A test writes its build list, scenes and records and usually
 * scripts keys by frame number before harness.boot(); after that each step() plays one frame.
 * Results are read from the shared contexts, the log, the dialog's widgets or the files on disk.
 * The cases go from the first scene request through the quit dialog, ticks and stored records to
 * the saved settings, entity templates and a level that cannot be loaded. Since the contexts and
 * the controller are process-wide, each test ends by resetting them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/AssetResolver.h"
#include "data/Map.h"
#include "data/storage/PathHelper.h"
#include "data/storage/StorageManager.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiWorld.h"
#include "engine/ui/Widgets.h"
#include "framework/core/AndroidInput.h"
#include "framework/core/CallbackManagerBehaviour.h"
#include "framework/core/CoroutineHandler.h"
#include "framework/jobs/CallbackManager.h"
#include "main/AppController.h"
#include "presentation/config/BixConfiguration.h"
#include "tests/main/MainTestState.h"
#include "ui/hud/MessageGUI.h"
#include "ui/screens/ScreenCanvases.h"

namespace bix {
namespace {

// A stored record for the pause case.
class Progress final : public Object, public IScenaJsonSerializable {
public:
    // The stored file bears this name: the pause case below reads "Documents/Progress".
    static constexpr std::string_view FullTypeName = "Progress";
    int Level = 0;
    template <class V>
    void fields(V& v) {
        // The string given here becomes the key in the stored JSON, so a Level of 3 is written as
        // {"Level":3}.
        v("Level", Level);
    }
};

// A scene that loads but holds no objects, so whatever a test finds after the boot was made by the
// start-up itself or by the test.
constexpr const char* kEmptyScene = R"({ "kind": "scene", "version": 1, "objects": [] })";

// SetUp stops short of booting, because the build list, the scenes and early key presses have to
// be in place before the first frame. Each test that needs a running game calls harness.boot()
// itself.
class StartUpTest : public engine::testing::EngineTest {
protected:
    void SetUp() override { testing::StartMain(engine()); }
    void TearDown() override { Reset(); }
    static void Reset() { testing::ResetMainState(); }
    // Takes a JSON array of scene paths. The order counts: the plain boot opens the first entry,
    // and a loader given an index counts from 0.
    void BuildList(const char* buildList) { writeResource("Scenes/build.txt", buildList); }
    // Collects the input entities that carry a ChangeScene at this moment. The pointers refer to
    // live entities, so read them before the next step, whose input cleanup may take the requests
    // away.
    std::vector<InputEntity*> SceneRequests() {
        std::vector<InputEntity*> out;
        for (InputEntity* e : Contexts::sharedInstance().input().GetEntities())
            if (e->hasChangeScene()) out.push_back(e);
        return out;
    }
    MetaContext& meta() { return Contexts::sharedInstance().meta(); }
};

// The way into the menu is spread over three frames: the request becomes a command and an active
// scene in the first, the menu scene mode follows in the second and the menu mode in the third.
// The negative checks in between fail if two stages fall into one frame.
TEST_F(StartUpTest, MenuSceneStartsFrameByFrame) {
    BuildList(R"(["Scenes/Main_Menu", "Scenes/Loading"])");
    writeResource("Scenes/Main_Menu.scene.json", kEmptyScene);
    writeResource("Scenes/Loading.scene.json", kEmptyScene);
    harness.boot();
    EXPECT_TRUE(log().contains("Main_Menu"));
    EXPECT_TRUE(log().contains("Initialize"));
    auto requests = SceneRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->changeScene()->RequestedScene, Scenes::Menu);
    // An index of -1 goes with a request that has no level, as the menu scene has no Map.
    EXPECT_EQ(requests[0]->changeScene()->Index, -1);
    EXPECT_TRUE(meta().isInRealTimeMode());

    // The frame is noted at the moment the command is added, so a command that is gone again by
    // the end of its step is still counted. A second one in the same frame would give {1, 1} and
    // fail the comparison.
    std::vector<std::uint64_t> commandFrames;
    Contexts::sharedInstance()
        .command()
        .GetGroup(CommandMatcher::ChangeScene())
        .OnEntityAdded.Add([&](GroupBase*, Entity*, int, IComponent*) { commandFrames.push_back(clock().frame()); });

    step();
    EXPECT_EQ(commandFrames, (std::vector<std::uint64_t>{1}));
    ASSERT_TRUE(meta().hasActiveScene());
    EXPECT_EQ(meta().activeScene()->Scene, Scenes::Menu);
    EXPECT_FALSE(meta().isInMenuSceneMode());
    step();
    EXPECT_TRUE(meta().isInMenuSceneMode());
    EXPECT_FALSE(meta().isInMenuMode());
    step();
    EXPECT_TRUE(meta().isInMenuMode());
    EXPECT_FALSE(meta().hasNextScene());
}

TEST_F(StartUpTest, LevelSceneAsksForItsLevel) {
    BuildList(R"(["Scenes/BakedLevel3"])");
    writeResource("Scenes/BakedLevel3.scene.json", R"({ "kind": "scene", "version": 1, "objects": [
        { "id": 1, "name": "Level", "components": [ { "id": 2, "type": "Map", "fields": { "MapIndex": 3 } } ] },
        { "id": 3, "name": "Other" } ] })");
    // The controller's tree reports to the analytics service of its world.
    engine::RecordingAnalytics analytics;
    // Set before the boot so that the recorder is there for the level's first frames.
    world().setAnalytics(&analytics);
    harness.boot();
    auto requests = SceneRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->changeScene()->RequestedScene, Scenes::Game);
    EXPECT_EQ(requests[0]->changeScene()->Index, 3);
    // The first step makes the command and the second enters the game scene mode, which is when
    // the start of level 3 is reported. The playing mode needs one step more.
    step(2);
    EXPECT_TRUE(meta().isInGameSceneMode());
    EXPECT_EQ(analytics.events, (std::vector<std::string>{"levelStart 3"}));
    step();
    EXPECT_TRUE(meta().isInPlayingMode());
    // The recorder is a local of this test while the world lives on into the tear-down, so the
    // pointer is taken back before it would dangle.
    world().setAnalytics(nullptr);
}

// The 9 in the scene's name is not enough to start a level: with no Map on any object the request
// falls back to the menu, and one error says why.
TEST_F(StartUpTest, LevelSceneWithoutItsMapStartsInTheMenu) {
    BuildList(R"(["Scenes/BakedLevel9"])");
    writeResource("Scenes/BakedLevel9.scene.json", R"({ "kind": "scene", "version": 1, "objects": [
        { "id": 1, "name": "NoMap" } ] })");
    harness.boot();
    auto requests = SceneRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->changeScene()->RequestedScene, Scenes::Menu);
    EXPECT_EQ(log().count(engine::LogLevel::Error, "has no Map"), 1);
}

TEST_F(StartUpTest, OneControllerOnlyAndItsEntityHooks) {
    BuildList(R"(["Scenes/Main_Menu"])");
    writeResource("Scenes/Main_Menu.scene.json", kEmptyScene);
    harness.boot();
    AppController& first = AppController::Instance();
    EXPECT_EQ(&AppController::Instance(), &first);
    EXPECT_EQ(log().count(engine::LogLevel::Info, "Initialize"), 1);

    // A second controller is added by hand. After a step a single one may remain, and it must be
    // the first, since references to Instance() are already held.
    engine::SceneObject& intruder = world().create("Second");
    intruder.add<AppController>();
    step();
    std::vector<AppController*> controllers;
    world().findAll<AppController>(controllers);
    EXPECT_EQ(controllers.size(), 1u);
    EXPECT_EQ(&AppController::Instance(), &first);

    // No step lies between the creation and the check: the controller's hook has to give the
    // RuntimeID while the entity is being created.
    GameEntity* e = Contexts::sharedInstance().game().CreateEntity();
    ASSERT_TRUE(e->hasRuntimeID());
    EXPECT_EQ(e->runtimeID()->RuntimeID, e->creationIndex());
    EXPECT_EQ(engine().clock().targetRate(), 60);
}

TEST_F(StartUpTest, BackKeyAsksToQuitAndYesQuits) {
    BuildList(R"(["Scenes/Main_Menu"])");
    writeResource("Scenes/Main_Menu.scene.json", kEmptyScene);
    // The release in frame 2 turns the key down in frame 3 into a new press, so three steps give
    // two messages.
    backend().input().keyDown(1, engine::Key::Escape).keyUp(2, engine::Key::Escape).keyDown(3, engine::Key::Escape);
    harness.boot();
    // The requests live until the Input cleanup; keep copies of what they asked.
    std::vector<MessageComponent> messages;
    Contexts::sharedInstance()
        .input()
        .GetGroup(InputMatcher::Message())
        .OnEntityAdded.Add([&](GroupBase*, Entity* e, int, IComponent*) {
            messages.push_back(*static_cast<InputEntity*>(e)->message());
        });
    step(3);
    ASSERT_EQ(messages.size(), 2u);
    // The second message is the one examined, which shows that a repeated press asks again with
    // its texts and actions complete.
    const MessageComponent& m = messages[1];
    EXPECT_EQ(m.Label, "Quit");
    EXPECT_EQ(m.Text, "Would you like to quit the game?");
    EXPECT_EQ(m.YesText, "Yes");
    EXPECT_EQ(m.NoText, "No");
    EXPECT_TRUE(m.Cancelable);
    // No carries no action of its own; the dialog merely closes, as the next test shows.
    EXPECT_FALSE(static_cast<bool>(m.OnNoAction));
    // Calling the action stands in for pressing Yes. The engine is asked whether it has finished
    // after one more step.
    m.OnYesAction();
    step();
    EXPECT_TRUE(engine().finished());
}

// Counts the application's quit notices.
class QuitProbe final : public engine::Script {
public:
    // The probe asks for no per-frame calls; it is there for the quit notice alone.
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    int quits = 0;

protected:
    void onAppQuit() override { ++quits; }
};

// Plays the same question through the real dialog: hidden at first, shown by the back key, closed
// by No with the game still running, shown again, and answered with Yes.
TEST_F(StartUpTest, TheBackKeyDialogShowsTheQuitTextsNoHidesItAndYesQuitsOnce) {
    BuildList(R"(["Scenes/Main_Menu"])");
    writeResource("Scenes/Main_Menu.scene.json", kEmptyScene);
    writeResource("Canvases/ScreenSpaceCanvas.tpl.json", R"({"kind":"template","objects":[
        {"id":1,"name":"ScreenSpaceCanvas","components":[{"id":2,"type":"ScreenSpaceCanvas","fields":{"CanvasPrefab":{"obj":3}}}]},
        {"id":3,"name":"Canvas","parent":1,"components":[{"id":4,"type":"Canvas","fields":{"mode":1}}]}]})");
    // The numbers in "obj" and "cmp" are ids within this template: Label points at component 12,
    // the UiText of object 10, and YesButton at object 40. Both buttons bind their click to a
    // method by name on object 1, where the MessageGUI sits, so renaming OnYesButton or OnNoButton
    // breaks the binding without a compile error.
    writeResource("Canvases/MessageGUI.tpl.json", R"({"kind":"template","objects":[
        {"id":1,"name":"MessageGUI","components":[{"id":2,"type":"UiRect"},
            {"id":3,"type":"MessageGUI","fields":{"Label":{"cmp":12},"Text":{"cmp":22},"YesButton":{"obj":40},"NoButton":{"obj":50}}}]},
        {"id":10,"name":"Label","parent":1,"components":[{"id":11,"type":"UiRect"},{"id":12,"type":"UiText"}]},
        {"id":20,"name":"Text","parent":1,"components":[{"id":21,"type":"UiRect"},{"id":22,"type":"UiText"}]},
        {"id":40,"name":"Yes","parent":1,"components":[{"id":41,"type":"UiRect"},{"id":42,"type":"UiImage"},
            {"id":43,"type":"UiButton","fields":{"clicked":{"bindings":[{"target":{"obj":1},"method":"OnYesButton"}]}}}]},
        {"id":45,"name":"YesLabel","parent":40,"components":[{"id":46,"type":"UiRect"},{"id":47,"type":"UiText"}]},
        {"id":50,"name":"No","parent":1,"components":[{"id":51,"type":"UiRect"},{"id":52,"type":"UiImage"},
            {"id":53,"type":"UiButton","fields":{"clicked":{"bindings":[{"target":{"obj":1},"method":"OnNoButton"}]}}}]},
        {"id":55,"name":"NoLabel","parent":50,"components":[{"id":56,"type":"UiRect"},{"id":57,"type":"UiText"}]}]})");
    // This record lists the dialog's template among the canvases. The test never creates a dialog
    // itself, yet expects exactly one after the boot.
    writeResource(
        "AssetResolver.rec.json",
        R"({"kind":"record","type":"AssetResolver","fields":{"Canvases":[{"asset":"Canvases/MessageGUI"}]}})");
    ScreenSpaceCanvas::ResetForTests();
    engine::installUi(engine());
    // The press comes in frame 2, so the dialog must still be hidden after the first step and be
    // open after the two that follow.
    backend().input().keyDown(2, engine::Key::Escape).keyUp(3, engine::Key::Escape);
    harness.boot();
    QuitProbe& probe = world().create("Probe").add<QuitProbe>();
    std::vector<MessageGUI*> dialogs;
    world().findAll<MessageGUI>(dialogs, true);
    ASSERT_EQ(dialogs.size(), 1u);
    MessageGUI& dialog = *dialogs.front();
    auto button = [&](engine::SceneObject* o) -> engine::UiButton& { return *o->find<engine::UiButton>(); };
    step();
    EXPECT_FALSE(dialog.sceneObject().activeSelf());
    step(2);
    ASSERT_TRUE(dialog.sceneObject().activeSelf());
    EXPECT_EQ(dialog.Label->text, "Quit");
    EXPECT_EQ(dialog.Text->text, "Would you like to quit the game?");
    EXPECT_EQ(dialog.YesText->text, "Yes");
    EXPECT_EQ(dialog.NoText->text, "No");
    EXPECT_TRUE(dialog.YesButton->activeSelf());
    EXPECT_TRUE(dialog.NoButton->activeSelf());
    // The press runs the bound method directly: the dialog is hidden without a step in between.
    // The step after it shows that No did not end the game.
    button(dialog.NoButton.get()).press();
    EXPECT_FALSE(dialog.sceneObject().activeSelf());
    step();
    EXPECT_FALSE(engine().finished());

    // Counted from the present clock, because the frames already played have passed any small
    // fixed number. The key was released in frame 3, so this is a fresh press.
    backend().input().keyDown(clock().frame() + 1, engine::Key::Escape);
    step(2);
    ASSERT_TRUE(dialog.sceneObject().activeSelf());
    button(dialog.YesButton.get()).press();
    step();
    EXPECT_TRUE(engine().finished());
    // Exactly one notice: a quit that was announced twice would run the shutdown work of the
    // scripts twice.
    EXPECT_EQ(probe.quits, 1);
    // The dialog's collectors belong to the shared contexts, which the tear-down drops.
    world().destroyNow(dialog.sceneObject());
    ScreenSpaceCanvas::ResetForTests();
}

TEST_F(StartUpTest, ZeroTimeScaleKeepsTheLoopRunningWithZeroTicks) {
    BuildList(R"(["Scenes/Main_Menu"])");
    writeResource("Scenes/Main_Menu.scene.json", kEmptyScene);
    harness.boot();
    // A scale of zero must not stop the ticks: each step still adds one, with the value 0. With
    // the scale back at 1 the fourth tick is a full frame at 60 frames a second, 1/60 or about
    // 0.0167.
    AppController::SetTimeScale(0.0f);
    std::vector<float> ticks;
    Contexts::sharedInstance()
        .command()
        .GetGroup(CommandMatcher::Tick())
        .OnEntityAdded.Add([&](GroupBase*, Entity* e, int, IComponent*) {
            ticks.push_back(static_cast<CommandEntity*>(e)->tick()->Tick);
        });
    step(3);
    EXPECT_EQ(ticks, (std::vector<float>{0.0f, 0.0f, 0.0f}));
    AppController::SetTimeScale(1.0f);
    step();
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_FLOAT_EQ(ticks[3], 1.0f / 60.0f);
}

// Reads the registered start methods without booting. The whole list is compared in order, so a
// method that is added, moved or renamed fails here until the list is brought into line. The names
// must match as registered, "Initilize" included.
TEST_F(StartUpTest, StartOperationsRunInTheirMarkedOrder) {
    std::vector<std::string> names;
    for (const RuntimeInitializeMethod& m : RTInvoker::Methods()) names.emplace_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"CallbackManagerBehaviour::Initialize", "CoroutineHandler::Initialize",
                                               "AndroidInputProxy::InitializePlugin", "StorageManager::Init",
                                               "SharedEventSystem::Initilize", "AppController::AfterSceneLoad"}));
}

TEST_F(StartUpTest, PausingTheApplicationWritesTheStoredRecords) {
    BuildList(R"(["Scenes/Main_Menu"])");
    writeResource("Scenes/Main_Menu.scene.json", kEmptyScene);
    harness.boot();
    // Changes the record in memory only; nothing is saved by the change itself.
    StorageManager::Data<Progress>()->Level = 3;
    const std::filesystem::path file = world().paths().persistentData / "Documents" / "Progress";
    // The pause is set for frame 2, so the file must be missing after the first step and written
    // by the end of the second.
    backend().pauseAt(2, true);
    step();
    EXPECT_FALSE(std::filesystem::exists(file));
    step();
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, R"({"Level":3})");
}

TEST_F(StartUpTest, ThePlayerColourMaterialFollowsTheStoredColourIndexInTheSameStep) {
    BuildList(R"(["Scenes/Main_Menu"])");
    writeResource("Scenes/Main_Menu.scene.json", kEmptyScene);
    writeResource("Materials/Player.mat.json", R"({"kind": 0})");
    // Index 0 is red and index 1 is green. The material named here must be the same object that
    // the asset loader returns, otherwise the colour changes could not be seen through the pointer
    // below.
    writeResource("BixConfiguration.rec.json", R"({"kind": "record", "type": "BixConfiguration", "fields": {
        "PlayerColors": [{"r": 1, "g": 0, "b": 0, "a": 1}, {"r": 0, "g": 1, "b": 0, "a": 1}],
        "PlayerColorMaterial": {"asset": "Materials/Player"}}})");
    harness.boot();
    auto material = world().assets().load<engine::Material>("Materials/Player");
    ASSERT_EQ(BixConfiguration::Instance()->PlayerColorMaterial, material);
    EXPECT_EQ(material->color, engine::Color::white());  // nothing is applied before an index is stored
    PlayerPrefsEntity* saved = Contexts::sharedInstance().playerPrefs().CreateEntity();
    saved->AddColorIndex(1);
    step();
    EXPECT_EQ(material->color, engine::Color::green());
    // Going back to 0 shows that a stored zero counts as a real choice and is not taken for
    // "nothing stored".
    saved->ReplaceColorIndex(0);
    step();
    EXPECT_EQ(material->color, engine::Color::red());
    // A damaged save's index is clamped into the list.
    saved->ReplaceColorIndex(7);
    step();
    EXPECT_EQ(material->color, engine::Color::green());
}

TEST_F(StartUpTest, RequestSceneBehaviourAsksForItsSceneWithTheMapBesideIt) {
    BuildList(R"(["Scenes/Main_Menu"])");
    writeResource("Scenes/Main_Menu.scene.json", kEmptyScene);
    harness.boot();
    // Clears the request made by the boot, so that the two behaviours below account for all that
    // is counted. The loop runs over a copied list, which the removals do not change.
    for (InputEntity* e : SceneRequests()) e->RemoveChangeScene();
    // Made asleep, so that the settings are in place when the behaviours wake.
    world().beginWakeBatch();
    engine::SceneObject& level = world().create("Level");
    level.add<Map>().MapIndex = 4;
    level.add<RequestSceneBehaviour>().RequestedScene = Scenes::Game;
    world().create("Logo").add<RequestSceneBehaviour>().RequestedScene = Scenes::Menu;
    world().endWakeBatch();
    auto requests = SceneRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]->changeScene()->RequestedScene, Scenes::Game);
    // The 4 comes from the Map on the same object. The logo has no Map beside it and gets -1,
    // although the world does hold one.
    EXPECT_EQ(requests[0]->changeScene()->Index, 4);
    EXPECT_EQ(requests[1]->changeScene()->RequestedScene, Scenes::Menu);
    EXPECT_EQ(requests[1]->changeScene()->Index, -1);
}

// The settings of a first run as the first level start writes them.
using testing::kFirstRunSave;

// Adds the settings file to the fixture: where it lies, what it holds and the entity behind each
// setting. The boot is still left to the test, so that a save can be laid down first.
class SettingsStartUpTest : public StartUpTest {
protected:
    void SetUp() override {
        StartUpTest::SetUp();
        BuildList(R"(["Scenes/Main_Menu"])");
        writeResource("Scenes/Main_Menu.scene.json", kEmptyScene);
    }
    // Built from the harness root, so it can be used before the boot, when the second-run case
    // puts its file there.
    std::filesystem::path SaveFile() const {
        return harness.root() / "Persistent" / "Documents" / "PlayerPrefsLocalStorage";
    }
    // Reads the raw bytes, so that the comparison covers line ends and spacing too. A missing file
    // gives an empty string.
    std::string Saved() const {
        std::ifstream in(SaveFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Finds a setting by its cloud key, or gives nullptr if there is none. The tests call it after
    // the boot and a first step.
    PlayerPrefsEntity* Keyed(std::string_view key) {
        for (PlayerPrefsEntity* e : Contexts::sharedInstance().playerPrefs().GetEntities())
            if (e->hasCloudKey() && e->cloudKey()->CloudKey == key) return e;
        return nullptr;
    }
};

TEST_F(SettingsStartUpTest, TheFirstRunWritesItsDefaultsOneFrameAfterTheSaveRequest) {
    harness.boot();
    step();
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    // What the level start does when the game scene mode begins.
    Contexts::sharedInstance().playerPrefs().forceSavePlayerPrefs(true);
    // The request only sets a flag; the file appears during the next step.
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    step();
    EXPECT_EQ(Saved(), kFirstRunSave);
    // The length is checked apart from the text, so an edit of the expected save that changes its
    // size is noticed here.
    EXPECT_EQ(Saved().size(), 449u);
}

TEST_F(SettingsStartUpTest, ASecondRunThatChangesTheSoundVolumeWritesIt) {
    std::filesystem::create_directories(SaveFile().parent_path());
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the boot reads it.
    std::ofstream(SaveFile(), std::ios::binary) << kFirstRunSave;
    harness.boot();
    step();
    ASSERT_NE(Keyed("sound"), nullptr);
    Keyed("sound")->ReplaceSoundVolume(0.5f);
    Contexts::sharedInstance().playerPrefs().forceSavePlayerPrefs(true);
    step();
    std::string expected = kFirstRunSave;
    // Replaces the first "1.0" in the text, which must therefore be the sound volume. Three
    // characters give way to three, so nothing after them moves.
    expected.replace(expected.find("1.0"), 3, "0.5");
    EXPECT_EQ(Saved(), expected);
}

TEST_F(SettingsStartUpTest, APauseAfterAChangeWritesItWithoutASaveRequest) {
    harness.boot();
    step();
    Keyed("color")->ReplaceColorIndex(3);
    // One step has been played, so the next is frame 2 and must write nothing; the pause in frame
    // 3 does the writing, with no save flag set.
    backend().pauseAt(3, true);
    step();
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    step();
    std::string expected = kFirstRunSave;
    // The save holds JSON inside a JSON string, so its inner quotes carry a backslash; the raw
    // literal keeps that backslash as it stands in the file.
    const std::string from = R"(ColorIndex\":0)";
    expected.replace(expected.find(from), from.size(), R"(ColorIndex\":3)");
    EXPECT_EQ(Saved(), expected);
}

TEST_F(SettingsStartUpTest, TemplatesAreLoadedInTheFirstFrameAndCopiedOntoEveryNewID) {
    // One template made of three components: each "e" is a component's number and each "f" its
    // fields, as JSON in a string. A component without data has "{}"; the others here give a
    // Health of 4 and the ID 477 by which the template is matched.
    writeResource("Generated/Database/Drone_Dinamic.json",
                  R"({"d":[{"e":17,"f":"{}"},{"e":20,"f":"{\"Health\":4.0}"},{"e":21,"f":"{\"ID\":477}"}]})");
    harness.boot();
    step();
    EXPECT_EQ(log().count(engine::LogLevel::Info, "Loaded 1 entity templates"), 1);
    GameEntity* drone = Contexts::sharedInstance().game().CreateEntity();
    // Adding the ID is what triggers the copy, and it happens at once: the enemy flag and the
    // health are read without a step.
    drone->AddID(477);
    EXPECT_TRUE(drone->isEnemy());
    EXPECT_FLOAT_EQ(drone->health()->Health, 4.0f);

    // A template that carries Destroy: each new entity of its kind is destroyed at the end of the
    // frame in which it gains the ID.
    DatabaseEntity* doomed = Contexts::sharedInstance().database().CreateEntity();
    // A template made while the game runs must work like a loaded one.
    doomed->AddID(300);
    doomed->isDestroy(true);
    GameEntity* e = Contexts::sharedInstance().game().CreateEntity();
    e->AddID(300);
    EXPECT_TRUE(e->isDestroy());
    step();
    // The entity is gone after the step, while the drone, made from another template, stays.
    EXPECT_FALSE(e->isEnabled());
    EXPECT_TRUE(drone->isEnabled());
}

// A level named on the command line (`--level`) that cannot be loaded: the game starts in the main
// menu's scene and mode instead, with one line saying so.
class UnloadableFirstLevelTest : public StartUpTest, public ::testing::WithParamInterface<testing::UnloadableScene> {};

TEST_P(UnloadableFirstLevelTest, TheGameStartsInTheMainMenu) {
    const testing::UnloadableScene& c = GetParam();
    BuildList(R"(["Scenes/Main_Menu", "Scenes/BakedLevel3"])");
    writeResource("Scenes/Main_Menu.scene.json", kEmptyScene);
    writeResource("Scenes/BakedLevel3.scene.json", c.text);
    // Takes the place of the usual first-scene loading. The build list has to be loaded first,
    // because the 1 is a position in it: the second entry, BakedLevel3.
    engine().setFirstSceneLoader([this] {
        world().scenes().loadBuildList("Scenes/build", true);
        LoadFirstScene(world().scenes(), 1);
    });
    harness.boot();
    EXPECT_EQ(world().scenes().active().name(), "Main_Menu");
    auto requests = SceneRequests();
    // A single request, for the menu: the failed level must not leave one of its own behind.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->changeScene()->RequestedScene, Scenes::Menu);
    step(3);
    EXPECT_TRUE(meta().isInMenuSceneMode());
    EXPECT_TRUE(meta().isInMenuMode());
    EXPECT_FALSE(meta().isInGameSceneMode());
    EXPECT_EQ(log().count(engine::LogLevel::Error, "The first scene could not be loaded; the game starts in Main_Menu"),
              1);
    // The reason for the refusal is logged once as well, beside the general line, so the log tells
    // what was wrong with the scene.
    EXPECT_EQ(log().count(engine::LogLevel::Error, c.refusal), 1);
}

INSTANTIATE_TEST_SUITE_P(EachRefusal, UnloadableFirstLevelTest, ::testing::ValuesIn(testing::UnloadableScenes()),
                         [](const ::testing::TestParamInfo<testing::UnloadableScene>& info) {
                             // GoogleTest makes this part of the test's name, so the case names
                             // must be unique and free of spaces and punctuation.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace bix
