// The screen framework on fixture screens that take their layer, raycaster and rule from the screen
// table: creation from the canvas list, one canvas per layer, and each screen's show, change and
// hide as the Meta mode flags come and go.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data/AssetResolver.h"
#include "ecs/MorvelException.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiWorld.h"
#include "loop/ScenaUIFeature.h"
#include "ui/ScenaGUIResourcesInitializer.h"
#include "ui/UITypes.h"
#include "ui/screens/CanvasGUIBehaviour.h"
#include "ui/screens/ScreenCanvases.h"

namespace bix {
namespace {

// Shared by all fixture screens, so the order of events between screens can be checked as well as
// the order within one.
std::vector<std::string> g_events;

// A screen as a row of the table names it; the overrides stand for screens outside the table.
class FixtureScreen : public CanvasGUIBehaviour {
public:
    std::string Screen;
    // A negative value means the table's row decides. For the raycaster, 0 stands for no and 1 for
    // yes, which a plain bool could not tell apart from not set.
    int LayerOverride = -1;
    int RaycasterOverride = -1;
    // Left out of the fields below, so a template cannot set it; a test switches it on directly
    // before it initializes the screen.
    bool EmptyRule = false;

    template <class V>
    void fields(V& v) {
        v("Screen", Screen);
        v("LayerOverride", LayerOverride);
        v("RaycasterOverride", RaycasterOverride);
    }

    int Layer() const override { return LayerOverride >= 0 ? LayerOverride : Row().layer; }
    bool NeedRaycaster() const override {
        return RaycasterOverride >= 0 ? RaycasterOverride == 1 : Row().needRaycaster;
    }
    // A rule with no collectors in it is a different answer from having no rule. The first is
    // refused with an exception when the screen is initialized, while a screen without a rule is
    // simply left as it was made.
    std::optional<VisibilityCollectors> GetVisibilityTrigger(Contexts& ctxs) override {
        if (EmptyRule) return VisibilityCollectors{};
        return ModeRule(ctxs.meta(), Row().rule);
    }
    // The event is noted before the base class acts, so it keeps its place in the list whatever
    // the base class sets off. The hide below does the same.
    void OnShow() override {
        g_events.push_back(Screen + " show");
        CanvasGUIBehaviour::OnShow();
    }
    void OnChanged() override { g_events.push_back(Screen + " changed"); }
    void OnHide() override {
        g_events.push_back(Screen + " hide");
        CanvasGUIBehaviour::OnHide();
    }

private:
    // A name the table lacks falls back to the first row, so the reference is valid as long as the
    // table is not empty. A screen with a mistyped name therefore behaves like the first one.
    const ScreenDefinition& Row() const {
        const ScreenDefinition* row = FindScreen(Screen);
        return row != nullptr ? *row : ScreenTable().front();
    }
};

// The pool's root refers to its own child as the canvas to copy. The overlay test turns this same
// text into its own template by replacing parts of it, so a change of the names or of the mode
// here has to be matched there.
constexpr const char* kScreenSpaceCanvas = R"({"kind":"template","objects":[
    {"id":1,"name":"ScreenSpaceCanvas","components":[{"id":2,"type":"ScreenSpaceCanvas","fields":{"CanvasPrefab":{"obj":3}}}]},
    {"id":3,"name":"Canvas","parent":1,"components":[{"id":4,"type":"Canvas","fields":{"mode":1}}]}]})";
constexpr const char* kEventSystem = R"({"kind":"template","objects":[{"id":1,"name":"EventSystem","components":[
    {"id":2,"type":"UiEventHub"},{"id":3,"type":"SharedInputModule"},{"id":4,"type":"SharedEventSystem"}]}]})";

// Unlike the HUD tests, these go through the initializer and the screen table with screens that do
// nothing but report, so a failure points at the framework and not at a real screen.
class ScreenFrameworkTest : public engine::testing::EngineTest {
protected:
    // The order counts: the UI is installed before the harness boots, and the types are registered
    // before any test builds, because the templates refer to them by name.
    ScreenFrameworkTest() {
        engine::installUi(engine());
        harness.boot();
        RegisterUITypes(world().catalog());
        world().catalog().add<FixtureScreen>("FixtureScreen");
        writeResource("Canvases/ScreenSpaceCanvas.tpl.json", kScreenSpaceCanvas);
        writeResource("EventSystems/EventSystem.tpl.json", kEventSystem);
    }
    // The asset list, both canvas pool and event system are reached through static members, which
    // outlive a fixture. They are cleared before and after each test so that none sees canvases
    // from another test's world.
    void SetUp() override {
        g_events.clear();
        AssetResolver::ResetForTests();
        ScreenSpaceCanvas::ResetForTests();
        SharedEventSystem::ResetForTests();
    }
    // GoogleTest calls this before the fixture is destroyed, so the contexts and the feature still
    // exist while the screens are taken down.
    void TearDown() override {
        // The screens point into the contexts: they go first.
        for (FixtureScreen* s : Screens()) world().destroyNow(s->sceneObject());
        AssetResolver::ResetForTests();
        ScreenSpaceCanvas::ResetForTests();
        SharedEventSystem::ResetForTests();
    }

    // Templates of every screen of the table, in table order, plus extra ones; inactive ones as named.
    void CanvasList(const std::vector<std::string>& extra = {}, const std::set<std::string>& inactive = {}) {
        std::string list;
        // Writes one template and adds its entry to the list, with a comma before every entry but
        // the first. The names in the inactive set get a root that starts switched off.
        auto add = [&](const std::string& name, const std::string& components) {
            writeResource("Canvases/" + name + ".tpl.json",
                          R"({"kind":"template","objects":[{"id":1,"name":")" + name + R"(","active":)" +
                              (inactive.count(name) ? "false" : "true") + R"(,"components":[)" + components + "]}]}");
            list += std::string(list.empty() ? "" : ",") + R"({"asset":"Canvases/)" + name + R"("})";
        };
        for (const ScreenDefinition& row : ScreenTable())
            add(std::string(row.name),
                R"({"id":2,"type":"FixtureScreen","fields":{"Screen":")" + std::string(row.name) + R"("}})");
        // These have no components at all, so they also lack the registration the initializer
        // looks for and are logged as missing it.
        for (const std::string& name : extra) add(name, "");
        writeResource("AssetResolver.rec.json",
                      R"({"kind":"record","type":"AssetResolver","fields":{"Canvases":[)" + list + "]}}");
    }
    void Build() {
        ScenaGUIResourcesInitializer::Initialize(contexts, [this] { ++completed; });
    }
    // Runs the UI systems without an engine step, which is enough here: showing, changing and
    // hiding are decided by the systems and need no time to pass.
    void Frame() {
        ui.Execute();
        ui.Cleanup();
    }
    // Includes inactive screens, since most tests ask about hidden ones, and TearDown has to reach
    // those too.
    std::vector<FixtureScreen*> Screens() {
        std::vector<FixtureScreen*> all;
        world().findAll<FixtureScreen>(all, true);
        return all;
    }
    FixtureScreen& Screen(const std::string& name) {
        for (FixtureScreen* s : Screens())
            if (s->Screen == name) return *s;
        throw std::runtime_error("no screen " + name);
    }
    // Expects the screen to hang directly under its canvas. It must not be called for a screen
    // that has been moved to the top level, because there is no parent to ask.
    engine::Canvas* CanvasOf(const std::string& name) {
        return Screen(name).transform().parent()->sceneObject().find<engine::Canvas>();
    }
    // The events since the last call, in order.
    std::vector<std::string> Events() { return std::exchange(g_events, {}); }

    Contexts contexts;
    ScenaUIFeature ui{contexts};
    int completed = 0;
};

TEST_F(ScreenFrameworkTest, ScreensAreMadeInListOrderOnePerLayerCanvasAndSettledInTheFirstFrame) {
    CanvasList({"NoRegistration"}, {"MainMenuGUI"});
    Build();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(log().count(engine::LogLevel::Error, "Missing canvas registration for gui: "), 1);
    // The extra template is not counted, as it holds no fixture screen. One registration error and
    // fifteen screens together show that a refused entry does not stop the others.
    ASSERT_EQ(Screens().size(), 15u);

    // Thirteen canvases for fifteen screens, each with the screen's layer as its sorting order,
    // all in camera space under the pool's object, which survives scene loads.
    std::set<engine::Canvas*> canvases;
    for (const ScreenDefinition& row : ScreenTable()) {
        engine::Canvas* canvas = CanvasOf(std::string(row.name));
        ASSERT_NE(canvas, nullptr) << row.name;
        EXPECT_EQ(canvas->sortOrder, row.layer) << row.name;
        EXPECT_EQ(canvas->mode, engine::CanvasMode::Camera);
        EXPECT_EQ(canvas->sceneObject().find<UIGraphicRaycaster>() != nullptr, row.needRaycaster) << row.name;
        canvases.insert(canvas);
    }
    // Fifteen screens less the two that share: InGameGUI with FPSGUI, and AlienAttackButtonGUI
    // with AlienShieldButtonGUI.
    EXPECT_EQ(canvases.size(), 13u);
    EXPECT_EQ(CanvasOf("InGameGUI"), CanvasOf("FPSGUI"));
    EXPECT_EQ(CanvasOf("AlienAttackButtonGUI"), CanvasOf("AlienShieldButtonGUI"));
    EXPECT_EQ(&CanvasOf("MainMenuGUI")->transform().parent()->sceneObject(),
              &ScreenSpaceCanvas::Instance()->sceneObject());
    EXPECT_EQ(ScreenSpaceCanvas::Instance()->sceneObject().scene().name(), world().persistentScene().name());
    // Siblings on a shared canvas in the order the list made them.
    const engine::Transform& shared = CanvasOf("InGameGUI")->transform();
    ASSERT_EQ(shared.childCount(), 2);
    EXPECT_EQ(shared.child(0)->sceneObject().name(), "InGameGUI");
    EXPECT_EQ(shared.child(1)->sceneObject().name(), "FPSGUI");
    EXPECT_NE(SharedEventSystem::current.get(), nullptr);

    // Frame 1: no mode holds, every active screen with a rule hides; the inactive menu is not told;
    // the two screens without a rule are left alone.
    EXPECT_TRUE(Events().empty());
    Frame();
    std::vector<std::string> hidden = Events();
    // Fifteen less the inactive main menu and the two without a rule.
    EXPECT_EQ(hidden.size(), 12u);
    EXPECT_EQ(std::count(hidden.begin(), hidden.end(), "MainMenuGUI hide"), 0);
    EXPECT_EQ(hidden.front(), "DarkFrameGUI hide");
    EXPECT_TRUE(Screen("LoadingGUIInternal").sceneObject().activeSelf());
    EXPECT_TRUE(Screen("MessageGUI").sceneObject().activeSelf());
    EXPECT_FALSE(Screen("CinematicGUI").sceneObject().activeSelf());
    // The screens are hidden by now and no flag has changed, so a second frame has nothing to
    // report.
    Frame();
    EXPECT_TRUE(Events().empty());
}

TEST_F(ScreenFrameworkTest, SwitchingBetweenTwoModesOfARuleOnlyReportsAChange) {
    CanvasList();
    Build();
    Frame();
    // Drops the hides of the first frame, so the lists below hold only what the mode switches
    // cause.
    Events();
    MetaContext& meta = contexts.meta();
    meta.isInMenuMode(true);
    Frame();
    // A screen that comes up reports its show first and then a change in the same frame, so code
    // that fills a screen on a change also runs when it first appears.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"MainMenuGUI show", "MainMenuGUI changed", "FPSGUI show", "FPSGUI changed"}));
    EXPECT_TRUE(Screen("MainMenuGUI").sceneObject().activeSelf());
    // Menu to options in one frame: the main menu stays up, the options screen's twin comes.
    meta.isInMenuMode(false);
    meta.isInOptionsMode(true);
    Frame();
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"MainMenuGUI changed", "FPSGUI hide", "PauseGUI show", "PauseGUI changed"}));
    // To a third mode: hidden.
    meta.isInOptionsMode(false);
    meta.isInLevelSelectorMode(true);
    Frame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"MainMenuGUI hide", "LevelSelectorGUI show",
                                                  "LevelSelectorGUI changed", "PauseGUI hide"}));
    EXPECT_FALSE(Screen("MainMenuGUI").sceneObject().activeSelf());
}

// Both flags flip before one frame. A screen whose rule covers playing and paused must report a
// change and no hide, or it would flicker at each pause. The touch controls are hidden, as they do
// not belong to the paused mode.
TEST_F(ScreenFrameworkTest, PlayingToPausedKeepsTheGameScreensUpAndShowsTheOptions) {
    CanvasList();
    Build();
    Frame();
    contexts.meta().isInPlayingMode(true);
    Frame();
    Events();
    contexts.meta().isInPlayingMode(false);
    contexts.meta().isInPausedMode(true);
    Frame();
    const std::vector<std::string> events = Events();
    for (const char* stays : {"DarkFrameGUI", "InGameGUI", "AlienAttackButtonGUI", "AlienShieldButtonGUI",
                              "InGamePauseButtonGUI", "FPSGUI"}) {
        EXPECT_NE(std::find(events.begin(), events.end(), std::string(stays) + " changed"), events.end()) << stays;
        EXPECT_EQ(std::find(events.begin(), events.end(), std::string(stays) + " hide"), events.end()) << stays;
    }
    EXPECT_NE(std::find(events.begin(), events.end(), "OptionsGUI show"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "PlayerTouchControllerGUI hide"), events.end());
    // The debug screen wants paused and options at once, which never happens.
    EXPECT_FALSE(Screen("DebugGUI").isVisible);
}

// A screen reacts to a flag being set, not to one it finds already set. The flag here is older
// than the screens, so two frames pass and the cinematic screen stays hidden although its mode
// holds.
TEST_F(ScreenFrameworkTest, AFlagMadeBeforeTheScreensKeepsThemHiddenUntilItComesAgain) {
    CanvasList();
    contexts.meta().isInCinematicMode(true);
    Build();
    Frame();
    Frame();
    EXPECT_FALSE(Screen("CinematicGUI").isVisible);
    EXPECT_FALSE(Screen("CinematicGUI").sceneObject().activeSelf());
    // Off and on again with no frame between. The flag ends with the value it had, yet being set
    // anew is enough for the screens to come up in the next frame.
    contexts.meta().isInCinematicMode(false);
    contexts.meta().isInCinematicMode(true);
    Events();
    Frame();
    EXPECT_EQ(Events(), (std::vector<std::string>{"DarkFrameGUI show", "DarkFrameGUI changed", "CinematicGUI show",
                                                  "CinematicGUI changed"}));
}

TEST_F(ScreenFrameworkTest, TheFirstScreenOnALayerDecidesItsRaycasterAndADestroyedCanvasIsMadeAgain) {
    // Two screens outside the table on layer 60: the first wants no raycaster.
    writeResource("Canvases/Quiet.tpl.json", R"({"kind":"template","objects":[{"id":1,"name":"Quiet","components":[
        {"id":2,"type":"FixtureScreen","fields":{"Screen":"MessageGUI","LayerOverride":60,"RaycasterOverride":0}}]}]})");
    writeResource("Canvases/Loud.tpl.json", R"({"kind":"template","objects":[{"id":1,"name":"Loud","components":[
        {"id":2,"type":"FixtureScreen","fields":{"Screen":"LoadingGUIInternal","LayerOverride":60,"RaycasterOverride":1}}]}]})");
    writeResource("AssetResolver.rec.json", R"({"kind":"record","type":"AssetResolver","fields":{"Canvases":[
        {"asset":"Canvases/Quiet"},{"asset":"Canvases/Loud"}]}})");
    Build();
    // Quiet stands first in the list, so its wish for no raycaster shapes the canvas. Loud shares
    // the canvas by its layer and does not get the raycaster it asks for.
    engine::Canvas* shared = CanvasOf("MessageGUI");
    EXPECT_EQ(shared, CanvasOf("LoadingGUIInternal"));
    EXPECT_EQ(shared->sceneObject().find<UIGraphicRaycaster>(), nullptr);

    engine::SceneObject& pooled = shared->sceneObject();
    // The screens are moved out first, because destroying the canvas object would take its
    // children with it.
    Screen("MessageGUI").transform().setParent(nullptr);
    Screen("LoadingGUIInternal").transform().setParent(nullptr);
    world().destroyNow(pooled);
    engine::Canvas* again = ScreenSpaceCanvas::Get(60, false, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->sortOrder, 60);
    EXPECT_NE(again->sceneObject().find<UIGraphicRaycaster>(), nullptr);
    // The new canvas has taken the place of the destroyed one. A count of 2 would mean the dead
    // entry was still kept beside it.
    EXPECT_EQ(ScreenSpaceCanvas::canvases.size(), 1u);
    // The width match is part of the key; the raycaster wish is not.
    EXPECT_EQ(ScreenSpaceCanvas::Get(60, false, false), again);
    EXPECT_NE(ScreenSpaceCanvas::Get(60, true, true), again);
}

// Initializes a screen by hand, without a build or a canvas list. Besides the exception, the empty
// group shows that a refused screen leaves no reactive entity behind for the systems to visit.
TEST_F(ScreenFrameworkTest, ARuleWithoutCollectorsIsRefused) {
    engine::SceneObject& o = world().create("Empty");
    FixtureScreen& screen = o.add<FixtureScreen>();
    screen.Screen = "MainMenuGUI";
    screen.EmptyRule = true;
    EXPECT_THROW(screen.Initialize(contexts), CollectorException);
    EXPECT_EQ(contexts.scena().GetGroup(ScenaMatcher::Reactive()).count(), 0);
}

TEST_F(ScreenFrameworkTest, TheOverlayPoolKeysByAllFiveSettingsAndEachPoolHasADefaultCanvas) {
    // Makes the overlay template from the other one. Each replace changes the first match still
    // there, so the two equal lines handle the object's name and then its type. If the text were
    // missing, find would give npos and replace would throw.
    std::string overlay = kScreenSpaceCanvas;
    overlay.replace(overlay.find("ScreenSpaceCanvas"), 17, "OverlayCanvas");
    overlay.replace(overlay.find("ScreenSpaceCanvas"), 17, "OverlayCanvas");
    overlay.replace(overlay.find(R"("mode":1)"), 8, R"("mode":0)");
    writeResource("Canvases/OverlayCanvas.tpl.json", overlay);
    // TearDown does not clear this pool, so the test does so itself, here and at its end.
    OverlayCanvas::ResetForTests();
    engine::Canvas* first = OverlayCanvas::Get(3, false, true, 1366, 768);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mode, engine::CanvasMode::Overlay);
    EXPECT_EQ(OverlayCanvas::Get(3, false, true, 1366, 768), first);
    EXPECT_NE(OverlayCanvas::Get(3, false, false, 1366, 768), first);
    EXPECT_NE(OverlayCanvas::Get(3, false, true, 1024, 768), first);
    // One canvas for the first settings, one for the changed third setting and one for the changed
    // width of 1024. The repeated call added none.
    EXPECT_EQ(OverlayCanvas::canvases.size(), 3u);
    EXPECT_EQ(OverlayCanvas::DefaultCanvas()->sortOrder, 0);
    EXPECT_EQ(OverlayCanvas::DefaultCanvas(), OverlayCanvas::DefaultCanvas());

    engine::Canvas* screenDefault = ScreenSpaceCanvas::DefaultCanvas();
    ASSERT_NE(screenDefault, nullptr);
    EXPECT_EQ(screenDefault->sortOrder, 1000);
    // A width-matched canvas takes the weight 1.
    EXPECT_EQ(screenDefault->sceneObject().find<OptimizedCanvasScaler>()->matchWidthOrHeight(), 1.0f);
    // The default is an ordinary pool entry: asking for layer 1000 with the width matched finds
    // the same canvas and makes no second one.
    EXPECT_EQ(ScreenSpaceCanvas::Get(1000, true, false), screenDefault);
    OverlayCanvas::ResetForTests();
}

}  // namespace
}  // namespace bix
