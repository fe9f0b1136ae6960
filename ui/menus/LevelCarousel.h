/*
 * Splits the carousel into a controller and two small forwarders: cards and scroll bar hold a
 * reference back to the carousel and pass their pointer events on, while the carousel keeps the
 * scroll state. Positions come in three units, namely bar value, cards and holder offset;
 * sliderDistancePerLevel converts between the first two and STEP between the last two.
 */
#pragma once

// The level carousel of the paused-game screen: a row of cards, one per level reached plus the next
// one (dimmed), moved by a scroll bar or by dragging; the card under the centre grows, a release
// snaps to the closest card, and choosing a reached card other than the current level loads it.

#include <memory>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Events.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"
#include "framework/core/Behaviours.h"
#include "framework/core/GameObjectBuffer.h"
#include "framework/jobs/CallbackManager.h"

namespace bix {

class OptionsGUICatalogHandler;

// A card holds no scroll state. Its LevelIndex and parent are not in fields: Show sets them each
// time it takes the card from the buffer, and without a parent the card ignores input.
class CardGUI final : public BaseBehaviour,
                      public engine::DragHandler,
                      public engine::PointerDownHandler,
                      public engine::PointerUpHandler {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    engine::Ref<engine::UiRect> RectTransform;
    engine::Ref<engine::UiImage> Image;
    int LevelIndex = 0;
    engine::Ref<OptionsGUICatalogHandler> parent;
    engine::Ref<engine::SceneObject> Fade;

    template <class V>
    void fields(V& v) {
        v("RectTransform", RectTransform);
        v("Image", Image);
        v("Fade", Fade);
    }

    // Its own button's click chooses the card.
    void TarnAwake() override;
    void handleDrag(engine::PointerData& data) override;
    void handlePointerDown(engine::PointerData& /*data*/) override {}
    void handlePointerUp(engine::PointerData& data) override;
};

// Tells the carousel when the bar is released, so that the row snaps after a pull on the bar too.
// The carousel sets parent in its TarnAwake.
class OptionsLevelScrollbarGUI final : public BaseBehaviour,
                                       public engine::PointerDownHandler,
                                       public engine::PointerUpHandler {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    engine::Ref<OptionsGUICatalogHandler> parent;

    void handlePointerDown(engine::PointerData& /*data*/) override {}
    void handlePointerUp(engine::PointerData& data) override;
};

// Its own drag and release handlers run the same code as the events the cards forward, so a drag
// reaching the carousel itself moves the row in the same way.
class OptionsGUICatalogHandler final : public BaseBehaviour,
                                       public ICallbackReceiver,
                                       public engine::PointerDownHandler,
                                       public engine::PointerUpHandler,
                                       public engine::DragHandler {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    static constexpr float CARD_WIDTH = 250.0f;
    static constexpr float PADDING = 75.0f;
    // The distance between neighbouring cards, 325; a holder offset divided by -STEP is the scroll
    // position in cards.
    static constexpr float STEP = CARD_WIDTH + PADDING;
    static constexpr float CONTENT_WIDTH = 900.0f;
    // Half of CONTENT_WIDTH, so the two have to change together. It is the offset of card 0 while
    // the holder is at 0.
    static constexpr float CONTENT_CENTER = 450.0f;
    static constexpr float START_SCALE = 1.0f;
    static constexpr float END_SCALE = 1.4f;
    // The id handed to the callback manager; OnCallback ignores it, so a second kind of callback
    // would need a check there.
    static constexpr int MID_LERP_TO_CLOSEST_LEVEL = 0;
    // Limits the row to 16 cards, the same number as LevelSelectorGUI::kLevelCount. With 16
    // pictures the last card lies exactly at bar value 1.
    static constexpr int kMaxLevelIndex = 15;
    static constexpr float kSnapSeconds = 0.3f;
    // Measured in cards: a position of 2.50005 still snaps back to card 2.
    static constexpr float kHalfTolerance = 1e-4f;

    std::vector<engine::AssetRef<engine::Sprite>> LevelPictures;
    engine::Ref<engine::UiScrollbar> LevelSelectorScrollbar;
    engine::Ref<engine::UiRect> LevelSelectorBackground;
    engine::Ref<OptionsLevelScrollbarGUI> OptionsLevelScrollbar;
    engine::Ref<engine::UiRect> ContentHolder;
    engine::Ref<engine::SceneObject> CardGUITemplate;

    std::unique_ptr<GameObjectBuffer<CardGUI>> Cards;
    float sliderDistancePerLevel = 0.0f;
    float maxBackgroundSize = 0.0f;
    // The background's size before Show changes it; Show replaces the width and takes the height
    // from here.
    engine::Vec2 cachedSizeDelta;
    // The highest stored map ID. Cards above it are dimmed and cannot be chosen.
    int currentMaxMap = -1;
    // The index of the last card laid out, not a count: 5 means six cards.
    int availableMaps = 0;
    int selectedLevel = -1;
    // The highest bar value allowed, belonging to the card at availableMaps.
    float maxSliderDistance = 0.0f;
    float fromDelta = 0.0f;
    float toDelta = 0.0f;
    // Set once a level has been chosen, cleared by Show.
    bool isDisabled = false;
    // The frame in which the latest drag ended; -1 before the first one.
    std::int64_t draggedFrame = -1;
    bool wasDragged = false;
    JobCancellationToken LerpToClosestLevelToken;
    // Stays set once the carousel has been removed.
    bool callbackDisabled = false;

    template <class V>
    void fields(V& v) {
        v("LevelPictures", LevelPictures);
        v("LevelSelectorScrollbar", LevelSelectorScrollbar);
        v("LevelSelectorBackground", LevelSelectorBackground);
        v("OptionsLevelScrollbar", OptionsLevelScrollbar);
        v("ContentHolder", ContentHolder);
        v("CardGUITemplate", CardGUITemplate);
    }
    template <class M>
    static void methods(M& m) {
        m("OnLevelSelectorSliderChanged", &OptionsGUICatalogHandler::OnLevelSelectorSliderChanged);
        m("OnCardSelected", &OptionsGUICatalogHandler::OnCardSelected);
    }

    void TarnAwake() override;
    // Lays out the cards for the stored maps and the level being played.
    void Show();
    void OnLevelSelectorSliderChanged(float value);
    void OnCardSelected(int levelIndex);
    void OnCardDragged(const engine::PointerData& data);
    void OnCardPointerUp() { StartLerpToClosestLevel(); }
    void OnScrollbarPointerUp() { StartLerpToClosestLevel(); }
    void StartLerpToClosestLevel();

    void handlePointerDown(engine::PointerData& /*data*/) override {}
    void handlePointerUp(engine::PointerData& /*data*/) override { StartLerpToClosestLevel(); }
    void handleDrag(engine::PointerData& data) override { OnCardDragged(data); }
    void OnCallback(int methodID, float time) override;

protected:
    void onSwitchOff() override;
    void onRemoved() override;

private:
    // The card under the centre at scroll position p (in cards) grows, its right neighbour as it nears.
    void ApplyScale(float p);
};

}  // namespace bix
