// The start-up logo over the stored settings: the fade of the studio logo, the first-run colour
// choice with its continue control, and later runs that go straight to the highest level stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/prefs/PlayerPrefsSystems.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/scene/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiWorld.h"
#include "presentation/config/BixConfiguration.h"
#include "ui/loading/Logo.h"
#include "ui/menus/ColorPickerGUI.h"

namespace bix {
namespace {

using engine::Color;

class LogoTest : public engine::testing::EngineTest {
protected:
    LogoTest() {
        engine::installUi(engine());
        harness.boot();
        world().catalog().add<Logo>("Logo");
        world().catalog().add<ColorPickerGUI>("ColorPickerGUI");
        Contexts::ResetSharedInstanceForTests();
        BixConfiguration::ResetForTests();
        auto configuration = std::make_shared<BixConfiguration>();
        configuration->PlayerColors = {Color::red(), Color::green(), Color::blue()};
        BixConfiguration::Instance(configuration);
        BixConfiguration::hasInstance = true;
    }
    ~LogoTest() override {
        if (logoObject != nullptr) world().destroyNow(*logoObject);
        Contexts::ResetSharedInstanceForTests();
        BixConfiguration::ResetForTests();
    }

    // The stored settings: the colour entity (dirty until saved) and the maps reached.
    void Store(bool saved, const std::vector<int>& maps) {
        colorEntity = prefs().CreateEntity();
        colorEntity->AddColorIndex(0);
        colorEntity->isDirty(!saved);
        for (int id : maps) PlayerPrefsExtension::CreateNewMap(prefs(), id)->isDirty(!saved);
    }
    // The logo's scene: the studio graphic and a colour group with a picker of three swatches
    // below it. The logo wakes when the scene object comes up.
    void Wake() {
        logoObject = &world().create("Logo");
        logoObject->setActive(false);
        logoObject->add<engine::UiRect>();
        image = &logoObject->add<engine::UiImage>();
        engine::SceneObject& groupObject = world().create("ColorPickerGroup");
        groupObject.transform().setParent(&logoObject->transform(), false);
        group = &groupObject.add<engine::UiGroup>();
        engine::SceneObject& pickerObject = world().create("ColorPicker");
        pickerObject.transform().setParent(&groupObject.transform(), false);
        picker = &pickerObject.add<ColorPickerGUI>();
        for (int k = 0; k < 3; ++k) {
            engine::SceneObject& mark = world().create("Selection" + std::to_string(k));
            mark.transform().setParent(&pickerObject.transform(), false);
            picker->ColorSelection.emplace_back(&mark);
            engine::SceneObject& swatch = world().create("Swatch" + std::to_string(k));
            swatch.transform().setParent(&pickerObject.transform(), false);
            swatch.add<engine::UiRect>();
            picker->ColorImage.emplace_back(&swatch.add<engine::UiImage>());
        }
        logo = &logoObject->add<Logo>();
        logo->WenmoorImage = engine::Ref<engine::UiGraphic>(image);
        logo->ColorPickerGroup = engine::Ref<engine::UiGroup>(group);
        wokeAt = clock().time();
        logoObject->setActive(true);
    }
    // Steps until the predicate holds; false after the timeout (seconds of game time).
    template <class P>
    bool StepUntil(P predicate, double timeout = 10.0) {
        const double end = clock().time() + timeout;
        while (!predicate()) {
            if (clock().time() > end) return false;
            step();
        }
        return true;
    }
    std::vector<std::string> Requests() {
        std::vector<std::string> out;
        for (InputEntity* e : Contexts::sharedInstance().input().GetEntities())
            if (e->hasChangeScene())
                out.push_back(std::to_string(static_cast<int>(e->changeScene()->RequestedScene)) + "," +
                              std::to_string(e->changeScene()->Index));
        return out;
    }
    std::vector<bool> Marks() const {
        std::vector<bool> out;
        for (const auto& mark : picker->ColorSelection) out.push_back(mark->activeSelf());
        return out;
    }
    PlayerPrefsContext& prefs() { return Contexts::sharedInstance().playerPrefs(); }

    PlayerPrefsEntity* colorEntity = nullptr;
    engine::SceneObject* logoObject = nullptr;
    engine::UiImage* image = nullptr;
    engine::UiGroup* group = nullptr;
    ColorPickerGUI* picker = nullptr;
    Logo* logo = nullptr;
    double wokeAt = 0.0;
};

TEST_F(LogoTest, AFirstRunFadesTheLogoAndEndsOnTheColourChoice) {
    Store(false, {0});
    EXPECT_TRUE(Logo::IsFirstTimeLoadingTheGame());
    Wake();
    // The wake hides the colour choice and starts the fade at alpha 0.
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);

    ASSERT_TRUE(StepUntil([&] { return image->color.a == 1.0f; }));
    EXPECT_NEAR(clock().time() - wokeAt, LogoConstants::FadeInDelay, 0.05);
    ASSERT_TRUE(StepUntil([&] { return group->interactable; }));
    const double total = LogoConstants::FadeInDelay + LogoConstants::Duration + LogoConstants::FadeOutDelay;
    EXPECT_NEAR(clock().time() - wokeAt, total, 0.05);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    // The picker is bound and shows the stored colour; its swatches take the player colours.
    EXPECT_EQ(picker->colorEntity, colorEntity);
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(picker->ColorImage[2]->color, Color::blue());
    ASSERT_TRUE(StepUntil([&] { return group->alpha == 1.0f; }));
    EXPECT_NEAR(clock().time() - wokeAt, total + LogoConstants::FadeInDelay, 0.05);

    // The logo changes no scene by itself.
    step(120);
    EXPECT_TRUE(Requests().empty());

    // Swatch 1, then the continue control: the first level.
    picker->OnColorButton(1);
    EXPECT_EQ(colorEntity->colorIndex()->ColorIndex, 1);
    EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false}));
    logo->LoadNextScene();
    EXPECT_EQ(Requests(), (std::vector<std::string>{"4,0"}));
}

TEST_F(LogoTest, ALaterRunGoesStraightToTheHighestStoredLevel) {
    struct Case {
        std::vector<int> maps;
        const char* request;
    } const cases[] = {{{0}, "4,0"}, {{0, 1, 4, 2}, "4,4"}, {{}, "4,-1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        Contexts::ResetSharedInstanceForTests();
        Store(true, c.maps);
        EXPECT_FALSE(Logo::IsFirstTimeLoadingTheGame());
        Wake();
        ASSERT_TRUE(StepUntil([&] { return !Requests().empty(); }));
        EXPECT_NEAR(clock().time() - wokeAt,
                    LogoConstants::FadeInDelay + LogoConstants::Duration + LogoConstants::FadeOutDelay, 0.05);
        EXPECT_EQ(Requests(), (std::vector<std::string>{c.request}));
        EXPECT_FALSE(group->interactable);
        EXPECT_FLOAT_EQ(group->alpha, 0.0f);
        world().destroyNow(*logoObject);
        logoObject = nullptr;
    }
}

TEST_F(LogoTest, TheFirstSaveEndsTheFirstRun) {
    Store(false, {0});
    EXPECT_TRUE(Logo::IsFirstTimeLoadingTheGame());
    colorEntity->isDirty(false);
    EXPECT_FALSE(Logo::IsFirstTimeLoadingTheGame());
    // Nothing stored at all counts as a first run.
    colorEntity->Destroy();
    EXPECT_TRUE(Logo::IsFirstTimeLoadingTheGame());
}

}  // namespace
}  // namespace bix
