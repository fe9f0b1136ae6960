/*
 * Checks in which order the initializer makes the screens of the canvas list and calls the parts
 * on them. Small scripts placed in fixture templates add a line to one shared list whenever the
 * initializer calls them, so a whole start-up can be compared as a list of strings. The scripts
 * have to be in the type catalog before the initializer runs, because the templates name them by
 * type. The test writes the templates and the canvas list, runs the initializer once, and then
 * reads the calls, the error log and the objects left in the world.
 */
#include "ui/ScenaGUIResourcesInitializer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/AssetResolver.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/testing/Harness.h"

namespace bix {
namespace {

// Global because the scripts are created from templates, which leaves the test no moment to hand
// them a list of its own. SetUp empties it.
std::vector<std::string> g_calls;

// Start-up parts that record what the initializer asks of them.
class RecordingRegistration final : public engine::Script, public IRegisterToCanvas {
public:
    void RegisterToCanvas() override { g_calls.push_back("register " + sceneObject().name()); }
};
class RecordingWidgets final : public engine::Script, public IRequestWidgets {
public:
    void OnWidgetsRequested(std::vector<engine::SceneObject*>& widgets) override {
        // The size is noted before this object is added, so the number tells how many widgets had
        // been gathered earlier, by this screen or by one before it.
        g_calls.push_back("widgets " + sceneObject().name() + " after " + std::to_string(widgets.size()));
        widgets.push_back(&sceneObject());
    }
};
class RecordingPart final : public engine::Script, public IGUIInitialize {
public:
    void Initialize(Contexts& /*contexts*/) override { g_calls.push_back("initialize " + sceneObject().name()); }
};

class ScenaGUIResourcesInitializerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        g_calls.clear();
        // Reset here and again in TearDown, so that a test neither starts from a canvas list
        // another test loaded nor leaves its own behind.
        AssetResolver::ResetForTests();
        world().catalog().add<RecordingRegistration>("RecordingRegistration");
        world().catalog().add<RecordingWidgets>("RecordingWidgets");
        world().catalog().add<RecordingPart>("RecordingPart");
    }
    void TearDown() override { AssetResolver::ResetForTests(); }

    Contexts contexts;
};

TEST_F(ScenaGUIResourcesInitializerTest, ScreensAreMadeInListOrderAndOneWithoutRegistrationIsLoggedAndLeft) {
    // Menu: registration on the root, an inactive child with a widget request and a part under a
    // part of the root. Broken: no registration. Bar: registration and a part on the root.
    writeResource("Canvases/Menu.tpl.json", R"({"kind":"template","objects":[
        {"id":1,"name":"Menu","components":[{"id":2,"type":"RecordingRegistration"},{"id":3,"type":"RecordingPart"}]},
        {"id":4,"name":"Panel","parent":1,"active":false,
         "components":[{"id":5,"type":"RecordingWidgets"},{"id":6,"type":"RecordingPart"}]},
        {"id":7,"name":"Deep","parent":4,"components":[{"id":8,"type":"RecordingPart"}]}]})");
    writeResource("Canvases/Broken.tpl.json", R"({"kind":"template","objects":[
        {"id":1,"name":"Broken","components":[{"id":2,"type":"RecordingPart"},{"id":3,"type":"RecordingWidgets"}]}]})");
    writeResource("Canvases/Bar.tpl.json", R"({"kind":"template","objects":[
        {"id":1,"name":"Bar","components":[{"id":2,"type":"RecordingRegistration"},{"id":3,"type":"RecordingWidgets"},
                                           {"id":4,"type":"RecordingPart"}]}]})");
    writeResource("AssetResolver.rec.json", R"({"kind":"record","type":"AssetResolver","fields":{"Canvases":[
        {"asset":"Canvases/Menu"},{"asset":"Canvases/Broken"},{"asset":"Canvases/Bar"}]}})");
    int completed = 0;
    ScenaGUIResourcesInitializer::Initialize(contexts, [&] {
        ++completed;
        g_calls.push_back("complete");
    });
    // Read straight after the call, with no frame run, so the callback has to come before
    // Initialize returns. It comes once for the whole list, even though one screen failed.
    EXPECT_EQ(completed, 1);
    // The widget list is one for all screens.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"register Menu", "widgets Panel after 0", "initialize Menu",
                                                 "initialize Panel", "initialize Deep", "register Bar",
                                                 "widgets Bar after 1", "initialize Bar", "complete"}));
    // The first count, on the message without a name, shows that one screen was refused. The
    // second shows that it was Broken.
    EXPECT_EQ(log().count(engine::LogLevel::Error, "Missing canvas registration for gui: "), 1);
    EXPECT_EQ(log().count(engine::LogLevel::Error, "Missing canvas registration for gui: Broken"), 1);
    // The broken screen stays where it was made.
    std::vector<RecordingPart*> parts;
    world().findAll<RecordingPart>(parts, true);
    // Menu, Panel, Deep, Broken and Bar carry one each. Panel is inactive and Deep lies under it,
    // so the search has to include inactive objects to reach five.
    EXPECT_EQ(parts.size(), 5u);
}

}  // namespace
}  // namespace bix
