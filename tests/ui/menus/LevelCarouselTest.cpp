// The level carousel on a fixture: a scroll bar 600 units wide whose value moves the cards, cards
// copied from a template with a button and a dimming mark, and the snap job on a steady UI clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/prefs/PlayerPrefsSystems.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeCatalog.h"
#include "engine/scene/World.h"
#include "engine/testing/Harness.h"
#include "engine/ui/UiWorld.h"
#include "framework/jobs/CallbackManager.h"
#include "ui/menus/LevelCarousel.h"

namespace bix {
namespace {

// Drives a hand-built level carousel and checks which cards it shows, how scrolling places and
// scales them, where a release snaps and which choices become scene requests. A test stores maps
// and an active level through Show, then moves the scroll bar or calls the card and pointer
// handlers; the bar's changed event carries each new value to the carousel, which moves the
// content. Tests advance a snap through CallbackManager::Update, on a clock that reports 0.1 s of
// UI time and no game time. Contexts and CallbackManager are shared, so the fixture resets both
// before and after.
class SteadyUiClock : public IFrameClock {
public:
    int FrameCount() const override { return 0; }
    float DeltaTime() const override { return 0.0f; }  // the game is paused: the snap runs on UI time
    float UnscaledDeltaTime() const override { return 0.1f; }
};

using Carousel = OptionsGUICatalogHandler;
// Sixteen cards have fifteen gaps, so card i sits at bar value i / 15: card 3 at 0.2, card 15 at
// 1.
constexpr float kStep = 1.0f / 15.0f;  // sixteen level pictures

class LevelCarouselTest : public engine::testing::EngineTest {
protected:
    LevelCarouselTest() {
        engine::installUi(engine());
        harness.boot();
        world().catalog().add<CardGUI>("CardGUI");
        world().catalog().add<OptionsLevelScrollbarGUI>("OptionsLevelScrollbarGUI");
        world().catalog().add<OptionsGUICatalogHandler>("OptionsGUICatalogHandler");
        Contexts::ResetSharedInstanceForTests();
        CallbackManager::ResetForTests();
        CallbackManager::SetClock(&uiClock);

        root = &world().create("Carousel");
        // Inactive while its parts are attached, so the carousel first comes up with its bar,
        // content holder and template set.
        root->setActive(false);
        root->add<engine::UiRect>();
        carousel = &root->add<Carousel>();
        auto texture = std::make_shared<engine::Texture>(4, 4);
        for (int i = 0; i < 16; ++i) carousel->LevelPictures.push_back(std::make_shared<engine::Sprite>(texture, 4.0f));

        engine::SceneObject& barObject = Child(*root, "Scrollbar");
        barObject.add<engine::UiRect>().sizeBeyondAnchors = {600.0f, 20.0f};
        bar = &barObject.add<engine::UiScrollbar>();
        // The link from bar to cards: without it setValue would change the bar and leave the
        // content where it was.
        bar->changed.add([this](float v) { carousel->OnLevelSelectorSliderChanged(v); });
        carousel->OptionsLevelScrollbar =
            engine::Ref<OptionsLevelScrollbarGUI>(&barObject.add<OptionsLevelScrollbarGUI>());
        engine::UiRect& filled = Child(barObject, "Filled").add<engine::UiRect>();
        filled.sizeBeyondAnchors = {600.0f, 20.0f};
        carousel->LevelSelectorScrollbar = engine::Ref<engine::UiScrollbar>(bar);
        carousel->LevelSelectorBackground = engine::Ref<engine::UiRect>(&filled);
        carousel->ContentHolder = engine::Ref<engine::UiRect>(&Child(*root, "Content").add<engine::UiRect>());

        engine::SceneObject& card = Child(*root, "CardTemplate");
        // Cards are copies of this object, which itself stays inactive. Fade is on for some cards
        // and off for others, so each copy needs a Fade child of its own.
        card.setActive(false);
        CardGUI& cardGUI = card.add<CardGUI>();
        cardGUI.RectTransform = engine::Ref<engine::UiRect>(&card.add<engine::UiRect>());
        cardGUI.Image = engine::Ref<engine::UiImage>(&card.add<engine::UiImage>());
        card.add<engine::UiButton>();
        cardGUI.Fade = engine::Ref<engine::SceneObject>(&Child(card, "Fade"));
        carousel->CardGUITemplate = engine::Ref<engine::SceneObject>(&card);
        root->setActive(true);
    }
    // The carousel goes while the contexts and the manager still exist. The manager was given the
    // address of uiClock, a member, so it is reset here, before the members are destroyed.
    ~LevelCarouselTest() override {
        world().destroyNow(*root);
        CallbackManager::ResetForTests();
        Contexts::ResetSharedInstanceForTests();
    }
    engine::SceneObject& Child(engine::SceneObject& parent, const std::string& name) {
        engine::SceneObject& o = world().create(name);
        o.transform().setParent(&parent.transform(), false);
        return o;
    }
    // Maps add to what the shared contexts already hold, so a test wanting another set resets them
    // first. The active level is set before the showing, which makes that level's card the big
    // one.
    void Show(const std::vector<int>& maps, int activeLevel) {
        for (int id : maps) PlayerPrefsExtension::CreateNewMap(Contexts::sharedInstance().playerPrefs(), id);
        Contexts::sharedInstance().meta().ReplaceActiveScene(Scenes::Game, activeLevel);
        carousel->Show();
    }
    std::vector<CardGUI*> Cards() {
        std::vector<CardGUI*> out;
        for (const auto& card : carousel->Cards->ActiveObjects) out.push_back(card.get());
        return out;
    }
    float ContentX() const { return carousel->ContentHolder->anchorOffset.x; }
    float Scale(int card) { return Cards()[static_cast<std::size_t>(card)]->transform().localScale().x; }
    // Five updates give a snap 0.5 s of UI time, enough to reach its target in these tests.
    void Snap() {
        for (int i = 0; i < 5; ++i) CallbackManager::Update();
    }
    std::string Next() {
        const NextSceneComponent* next = Contexts::sharedInstance().meta().nextScene();
        return next == nullptr ? "none"
                               : std::to_string(static_cast<int>(next->Scene)) + "," + std::to_string(next->Index);
    }

    SteadyUiClock uiClock;
    engine::SceneObject* root = nullptr;
    Carousel* carousel = nullptr;
    engine::UiScrollbar* bar = nullptr;
};

TEST_F(LevelCarouselTest, CardsAreTheLevelsReachedAndTheNextOneDimmed) {
    struct Case {
        const char* name;
        std::vector<int> maps;
        int cards;
        int dimmedFrom;  // first dimmed card; cards when none is
        float filled;    // width of the scroll bar's filled part
    } const cases[] = {{"only map 0", {0}, 2, 1, 600.0f * kStep},
                       {"up to map 15", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 16, 16, 600.0f}};
    // One carousel serves both rows, so the second count also shows that the first two cards do
    // not linger; they would make it 18.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Contexts::ResetSharedInstanceForTests();
        Show(c.maps, 0);
        ASSERT_EQ(static_cast<int>(Cards().size()), c.cards);
        for (int i = 0; i < c.cards; ++i) {
            CardGUI& card = *Cards()[static_cast<std::size_t>(i)];
            EXPECT_EQ(card.LevelIndex, i);
            EXPECT_EQ(card.Fade->activeSelf(), i >= c.dimmedFrom) << i;
            EXPECT_FLOAT_EQ(card.RectTransform->anchorOffset.x, 450.0f + 325.0f * static_cast<float>(i));
            EXPECT_EQ(card.Image->sprite, carousel->LevelPictures[static_cast<std::size_t>(i)]);
            EXPECT_EQ(card.transform().parent(), &carousel->ContentHolder->transform());
        }
        // The filled part ends at the last card: with two cards that is card 1, at 1/15 of 600
        // units, a width of 40.
        EXPECT_NEAR(carousel->LevelSelectorBackground->sizeBeyondAnchors.x, c.filled, 1e-3f);
        EXPECT_FLOAT_EQ(carousel->LevelSelectorBackground->sizeBeyondAnchors.y, 20.0f);
        // The current level's card is the big one.
        EXPECT_FLOAT_EQ(Scale(0), 1.4f);
        EXPECT_FLOAT_EQ(Scale(1), 1.0f);
    }
}

TEST_F(LevelCarouselTest, ScrollingMovesAndGrowsTheCardsAndStopsAtTheLastOne) {
    Show({0, 1, 2}, 0);
    ASSERT_EQ(Cards().size(), 4u);
    bar->setValue(1.5f * kStep);
    // The content moves 325 units per card, against the bar. Scale is 1.4 on the centred card and
    // 1.0 a full card away, so halfway between cards 1 and 2 both get 1.2.
    EXPECT_FLOAT_EQ(ContentX(), -1.5f * 325.0f);
    EXPECT_FLOAT_EQ(Scale(1), 1.2f);
    EXPECT_FLOAT_EQ(Scale(2), 1.2f);
    EXPECT_FLOAT_EQ(Scale(0), 1.0f);
    EXPECT_FLOAT_EQ(Scale(3), 1.0f);
    // Past the last card (3, the dimmed one) the bar is pulled back to it.
    bar->setValue(0.8f);
    // Three maps give four cards. A value of 0.8 would be card 12, so the bar returns to 0.2 and
    // the content to -975.
    EXPECT_NEAR(bar->value(), 3.0f * kStep, 1e-5f);
    EXPECT_NEAR(ContentX(), -3.0f * 325.0f, 1e-2f);
    EXPECT_NEAR(Scale(3), 1.4f, 1e-5f);
    EXPECT_NEAR(Scale(2), 1.0f, 1e-5f);
}

TEST_F(LevelCarouselTest, AReleaseSnapsToTheClosestCardHalfwayGoingDown) {
    struct Case {
        float at;  // in cards
        float snapsTo;
    } const cases[] = {{0.5f, 0.0f}, {0.6f, 1.0f}, {1.4f, 1.0f}, {1.5f, 1.0f}, {2.0f, 2.0f}};
    Show({0, 1, 2}, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        bar->setValue(c.at * kStep);
        carousel->OnScrollbarPointerUp();
        // The release fixes both ends of the run in bar values: from 1.5 cards it goes from 0.1 to
        // 1/15, as a tie goes to the lower card.
        EXPECT_NEAR(carousel->fromDelta, c.at * kStep, 1e-5f);
        EXPECT_NEAR(carousel->toDelta, c.snapsTo * kStep, 1e-5f);
        Snap();
        EXPECT_NEAR(bar->value(), c.snapsTo * kStep, 1e-5f);
        EXPECT_NEAR(ContentX(), -325.0f * c.snapsTo, 1e-2f);
    }
    // Dragging a card by half a step to the left moves the content with it.
    bar->setValue(0.0f);
    engine::PointerData drag;
    drag.moved = {-162.5f, 0.0f};
    Cards()[0]->handleDrag(drag);
    EXPECT_NEAR(ContentX(), -162.5f, 1e-2f);
    // A snap still running when the carousel is switched off stops where it is.
    carousel->OnCardPointerUp();
    CallbackManager::Update();
    const float stopped = bar->value();
    root->setActive(false);
    Snap();
    EXPECT_FLOAT_EQ(bar->value(), stopped);
}

TEST_F(LevelCarouselTest, OnlyAnotherReachedCardIsChosenOncePerShowing) {
    // With a request already waiting, a refused choice leaves 2,-1 in place and an accepted one
    // replaces it.
    Contexts::sharedInstance().meta().ReplaceNextScene(Scenes::Menu, -1);
    Show({0, 1, 2}, 1);
    carousel->OnCardSelected(1);  // the level being played
    carousel->OnCardSelected(3);  // not reached yet
    EXPECT_EQ(Next(), "2,-1");
    // The card's own button chooses it; a pending change is replaced, not joined.
    Cards()[2]->sceneObject().find<engine::UiButton>()->press();
    EXPECT_EQ(Next(), "4,2");
    EXPECT_EQ(Contexts::sharedInstance().meta().GetGroup(MetaMatcher::NextScene()).count(), 1);
    // Card 0 is reached and not being played, so it is refused only because this showing has
    // already taken a choice.
    carousel->OnCardSelected(0);
    EXPECT_EQ(Next(), "4,2");

    // Shown again, a choice is taken again, but not by the release that ends a drag.
    carousel->Show();
    engine::PointerData drag;
    carousel->handleDrag(drag);
    carousel->handlePointerUp(drag);
    carousel->OnCardSelected(0);
    EXPECT_EQ(Next(), "4,2");
    // The release blocks choices within its own frame; one engine step later the same call goes
    // through.
    step();
    carousel->OnCardSelected(0);
    EXPECT_EQ(Next(), "4,0");
}

}  // namespace
}  // namespace bix
