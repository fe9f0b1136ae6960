// The loading screen on fixture scenes: the scene swap step by step as the frames show it (active
// scene, loaded scenes, time scale, the commands sent back), newer requests during one load, a
// scene missing from the build list, the fade's pose and the frozen picture.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Quat.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneDirector.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/scene/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiWorld.h"
#include "loop/ScenaUIFeature.h"
#include "ui/loading/LoadingGUIInternal.h"

namespace bix {
namespace {

constexpr const char* kEmptyScene = R"({"kind":"scene","objects":[]})";

class LoadingGUIInternalTest : public engine::testing::EngineTest {
protected:
    LoadingGUIInternalTest() {
        engine::installUi(engine());
        harness.boot();
        world().catalog().add<LoadingGUIInternal>("LoadingGUIInternal");
        for (const char* name : {"Start", "Loading", "Main_Menu", "BakedLevel0", "BakedLevel3"})
            writeResource(std::string("Scenes/") + name + ".scene.json", kEmptyScene);
        world().scenes().setBuildList(
            {"Scenes/Start", "Scenes/Loading", "Scenes/Main_Menu", "Scenes/BakedLevel0", "Scenes/BakedLevel3"});
        engine::Scene* start = world().scenes().loadNow(0, engine::SceneLoad::Add);
        world().scenes().setActive(*start);

        // The screen with its panel, white graphic and picture, kept across scene loads.
        engine::SceneObject& root = world().create("LoadingGUIInternal");
        world().keepAcrossSceneLoads(root);
        root.add<engine::UiRect>();
        engine::SceneObject& panel = world().create("Temp");
        panel.transform().setParent(&root.transform(), false);
        engine::SceneObject& white = world().create("White");
        white.transform().setParent(&panel.transform(), false);
        engine::SceneObject& picture = world().create("Picture");
        picture.transform().setParent(&panel.transform(), false);
        screen = &root.add<LoadingGUIInternal>();
        screen->Temp = engine::Ref<engine::UiRect>(&panel.add<engine::UiRect>());
        white.add<engine::UiRect>();
        screen->WhiteRenderer = engine::Ref<engine::UiGraphic>(&white.add<engine::UiImage>());
        picture.add<engine::UiRect>();
        screen->TargetImage = engine::Ref<engine::UiTextureView>(&picture.add<engine::UiTextureView>());
        screen->Duration = 0.05f;
        screen->StartScale = 0.5f;
        screen->Initialize(contexts);
        engine::SceneObject& camera = world().create("Camera");
        world().keepAcrossSceneLoads(camera);
        camera.add<engine::Camera>();
    }
    ~LoadingGUIInternalTest() override {
        world().destroyNow(screen->sceneObject());
        clock().setScale(1.0f);
    }

    // One frame as the game runs it: the frame's systems, then the engine's frame with the routines.
    // The main loop's handling of a scene command is played by recording and destroying it.
    void Frame() {
        ui.Execute();
        ui.Cleanup();
        step();
        for (CommandEntity* command : contexts.command().GetEntities()) {
            if (!command->hasChangeScene()) continue;
            commands.push_back(Describe(command->changeScene()->RequestedScene, command->changeScene()->Index));
            command->Destroy();
        }
    }
    static std::string Describe(Scenes scene, int index) {
        return std::to_string(static_cast<int>(scene)) + "," + std::to_string(index);
    }
    std::string State() {
        engine::SceneDirector& scenes = world().scenes();
        return scenes.active().name() + " " + std::to_string(scenes.loadedCount()) + " scale " +
               std::to_string(static_cast<int>(clock().scale())) + " commands " + std::to_string(commands.size()) +
               (Covered() ? " covered" : "") + (Picture() ? " picture" : "");
    }
    bool Covered() const { return screen->Temp->sceneObject().activeInTree(); }
    bool Picture() const { return screen->TargetImage->sceneObject().activeInTree(); }
    bool Loading() const { return screen->changeSceneEnumerator.running(); }

    // Runs frames until the routine has ended (with a bound), calling `each` after every frame, and
    // returns the distinct states in order.
    std::vector<std::string> RunLoad(const std::function<void(int)>& each = {}) {
        std::vector<std::string> states{State()};
        int frame = 0;
        do {
            Frame();
            if (each) each(frame);
            ++frame;
            if (State() != states.back()) states.push_back(State());
        } while ((Loading() || contexts.meta().hasNextScene()) && frame < 200);
        EXPECT_LT(frame, 200) << "the load did not end";
        return states;
    }

    Contexts contexts;
    ScenaUIFeature ui{contexts};
    LoadingGUIInternal* screen = nullptr;
    std::vector<std::string> commands;
};

TEST_F(LoadingGUIInternalTest, SceneNamesOfRequests) {
    struct Case {
        Scenes scene;
        int index;
        const char* name;
    } const cases[] = {{Scenes::Game, 3, "BakedLevel3"},
                       {Scenes::Game, 15, "BakedLevel15"},
                       {Scenes::Menu, -1, "Main_Menu"},
                       {Scenes::Loading, 2, "Main_Menu"},
                       {Scenes::None, 0, "Main_Menu"}};
    for (const Case& c : cases) EXPECT_EQ(LoadingGUIInternal::SceneName(c.scene, c.index), c.name) << c.name;
}

TEST_F(LoadingGUIInternalTest, ALevelRequestSwapsTheScenesStepByStep) {
    EXPECT_FALSE(screen->sceneObject().activeSelf());
    contexts.meta().ReplaceNextScene(Scenes::Game, 3);
    std::vector<std::string> states = RunLoad();
    // One line per frame that changed something. Loads started in a frame are done at the start of
    // the next one, before the routine resumes.
    const std::vector<std::string> expected = {
        "Start 2 scale 1 commands 0",
        // 1-2: covered; the loading scene loads beside the old one during the fade.
        "Start 3 scale 1 commands 0 covered",
        // 2-3: the loading scene was there by the end of the fade, so the picture and the command
        // come in the same frame.
        "Start 3 scale 1 commands 1 covered picture",
        // 5: the loading scene active, the old scene gone a frame later.
        "Loading 3 scale 1 commands 1 covered picture", "Loading 2 scale 1 commands 1 covered picture",
        // 7: time stands still while the level loads.
        "Loading 2 scale 0 commands 1 covered picture",
        // 8: the level active beside the loading scene; 9: that gone, the level announced, the
        // picture hidden and time running again.
        "BakedLevel3 3 scale 0 commands 1 covered picture", "BakedLevel3 2 scale 1 commands 2 covered",
        // 10-11: uncovered.
        "BakedLevel3 2 scale 1 commands 2"};
    EXPECT_EQ(states, expected);
    EXPECT_EQ(commands, (std::vector<std::string>{"8,-1", "4,3"}));
    EXPECT_FALSE(contexts.meta().hasNextScene());
    // The screen's object stays up; its picture is let go.
    EXPECT_TRUE(screen->sceneObject().activeSelf());
    EXPECT_EQ(screen->sceneCameraRender, nullptr);
    EXPECT_EQ(screen->TargetImage->texture, nullptr);
    EXPECT_EQ(engine::RenderTarget::temporariesInUse(), 0);

    // A later request runs the routine again: back to the menu.
    contexts.meta().ReplaceNextScene(Scenes::Menu, -1);
    RunLoad();
    EXPECT_EQ(world().scenes().active().name(), "Main_Menu");
    EXPECT_EQ(commands.back(), "2,-1");
}

TEST_F(LoadingGUIInternalTest, TheNewestRequestWinsWheneverItComes) {
    enum class When { Covering, Picked, Uncovering };
    struct Case {
        const char* name;
        When when;  // the second request comes after the Loading command, once the scene is
                    // picked (time stands still), or once the first scene is announced
        std::vector<std::string> commands;
    } const cases[] = {
        {"before the pick", When::Covering, {"8,-1", "4,0"}},
        {"after the pick", When::Picked, {"8,-1", "4,3", "8,-1", "4,0"}},
        {"while uncovering", When::Uncovering, {"8,-1", "4,3", "8,-1", "4,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        commands.clear();
        contexts.meta().ReplaceNextScene(Scenes::Game, 3);
        bool sent = false;
        RunLoad([&](int) {
            const bool ready = c.when == When::Covering ? commands.size() == 1
                               : c.when == When::Picked ? clock().scale() == 0.0f
                                                        : commands.size() == 2;
            if (!sent && ready) {
                contexts.meta().ReplaceNextScene(Scenes::Game, 0);
                sent = true;
            }
        });
        EXPECT_TRUE(sent);
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(world().scenes().active().name(), "BakedLevel0");
        EXPECT_EQ(world().scenes().byName("BakedLevel3"), nullptr);
        EXPECT_EQ(world().scenes().loadedCount(), 2);
        EXPECT_FALSE(contexts.meta().hasNextScene());
        EXPECT_EQ(clock().scale(), 1.0f);
        EXPECT_EQ(engine::RenderTarget::temporariesInUse(), 0);
    }
}

TEST_F(LoadingGUIInternalTest, ALevelMissingFromTheBuildListLoadsTheMenuWithALogLine) {
    contexts.meta().ReplaceNextScene(Scenes::Game, 7);
    RunLoad();
    EXPECT_EQ(world().scenes().active().name(), "Main_Menu");
    EXPECT_EQ(world().scenes().loadedCount(), 2);
    EXPECT_EQ(commands, (std::vector<std::string>{"8,-1", "2,-1"}));
    EXPECT_EQ(log().count(engine::LogLevel::Error, "The scene BakedLevel7 is not in the build list"), 1);
    EXPECT_EQ(clock().scale(), 1.0f);
    EXPECT_FALSE(contexts.meta().hasNextScene());
}

TEST_F(LoadingGUIInternalTest, ThePanelPoseFollowsTheFade) {
    struct Case {
        float delta;
        float scale;
        float degrees;
        float alpha;
    } const cases[] = {{0.0f, 0.5f, 180.0f, 0.0f},
                       {0.5f, 0.75f, 270.0f, 0.5f},
                       {1.0f, 1.0f, 360.0f, 1.0f},
                       {-1.0f, 0.5f, 180.0f, 0.0f},
                       {2.0f, 1.0f, 360.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        screen->Scale(c.delta);
        const engine::Transform& panel = screen->Temp->transform();
        EXPECT_FLOAT_EQ(panel.localScale().x, c.scale);
        EXPECT_FLOAT_EQ(panel.localScale().y, c.scale);
        EXPECT_FLOAT_EQ(panel.localScale().z, 1.0f);
        const engine::Quat expected = engine::Quat::aboutZ(c.degrees);
        const engine::Quat q = panel.localRotation();
        EXPECT_NEAR(std::fabs(q.x * expected.x + q.y * expected.y + q.z * expected.z + q.w * expected.w), 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(screen->WhiteRenderer->rendererAlpha, c.alpha);
        // Going back is the same pose from the other end.
        screen->ScaleBack(1.0f - c.delta);
        EXPECT_FLOAT_EQ(panel.localScale().x, c.scale);
    }
}

TEST_F(LoadingGUIInternalTest, AFadeOfNoLengthFreezesThePictureInItsFirstFrame) {
    screen->Duration = 0.0f;
    contexts.meta().ReplaceNextScene(Scenes::Menu, -1);
    ui.Execute();
    ui.Cleanup();
    // The end pose and the picture in the same frame the request was seen.
    EXPECT_TRUE(Picture());
    EXPECT_FLOAT_EQ(screen->Temp->transform().localScale().x, 1.0f);
    ASSERT_NE(screen->sceneCameraRender, nullptr);
    EXPECT_EQ(screen->TargetImage->texture, screen->sceneCameraRender);
    EXPECT_EQ(engine::RenderTarget::temporariesInUse(), 1);
    // The loading scene loads at the start of the next frame, so its command waits for it.
    EXPECT_TRUE(commands.empty());
    RunLoad();
    EXPECT_EQ(commands, (std::vector<std::string>{"8,-1", "2,-1"}));
    EXPECT_EQ(engine::RenderTarget::temporariesInUse(), 0);
    EXPECT_FALSE(Covered());
}

}  // namespace
}  // namespace bix
