/*
 * Runs the card row around one value, that of the scroll bar. Drags and the snap after a release
 * write only the bar; OnLevelSelectorSliderChanged alone turns a bar value into the row's offset,
 * and ApplyScale into card sizes. TarnAwake works out the bar distance per level that all of this
 * divides or multiplies by, so it has to run before Show. A choice ends in a NextScene request on
 * the Meta context.
 */
#include "ui/menus/LevelCarousel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/scene/World.h"
#include "framework/extensions/ListExtension.h"
#include "generated/Contexts.h"

namespace bix {

void CardGUI::TarnAwake() {
    if (engine::UiButton* button = sceneObject().find<engine::UiButton>()) {
        // The index is read at click time, not captured, because Show hands out buffered cards
        // again under new indices.
        button->clicked.add([card = engine::Ref<CardGUI>(this)] {
            if (CardGUI* c = card.get())
                if (OptionsGUICatalogHandler* carousel = c->parent.get()) carousel->OnCardSelected(c->LevelIndex);
        });
    }
}

void CardGUI::handleDrag(engine::PointerData& data) {
    if (OptionsGUICatalogHandler* carousel = parent.get()) carousel->OnCardDragged(data);
}

void CardGUI::handlePointerUp(engine::PointerData& /*data*/) {
    if (OptionsGUICatalogHandler* carousel = parent.get()) carousel->OnCardPointerUp();
}

void OptionsLevelScrollbarGUI::handlePointerUp(engine::PointerData& /*data*/) {
    if (OptionsGUICatalogHandler* carousel = parent.get()) carousel->OnScrollbarPointerUp();
}

void OptionsGUICatalogHandler::TarnAwake() {
    // The first picture lies at bar value 0 and the last at 1: 16 pictures give 1/15, about 0.067
    // per level. With one picture or none the distance is 1, which avoids a division by zero.
    sliderDistancePerLevel = LevelPictures.size() > 1 ? 1.0f / static_cast<float>(LevelPictures.size() - 1) : 1.0f;
    if (engine::UiRect* background = LevelSelectorBackground.get()) {
        maxBackgroundSize = background->parentRect().width;
        cachedSizeDelta = background->sizeBeyondAnchors;
    }
    // A buffer that already exists is kept, so its cards are not made twice.
    if (!Cards && CardGUITemplate.get() != nullptr)
        Cards = std::make_unique<GameObjectBuffer<CardGUI>>(*CardGUITemplate);
    if (OptionsLevelScrollbarGUI* bar = OptionsLevelScrollbar.get())
        bar->parent = engine::Ref<OptionsGUICatalogHandler>(this);
}

void OptionsGUICatalogHandler::Show() {
    isDisabled = false;
    Contexts& contexts = Contexts::sharedInstance();
    std::vector<PlayerPrefsEntity*>& maps = PlayerPrefsContext::EntityBuffer;
    contexts.playerPrefs().GetGroup(PlayerPrefsMatcher::Map()).GetEntities(maps);
    currentMaxMap = ListExtension::Max(maps, [](PlayerPrefsEntity* e) { return e->hasID() ? e->iD()->ID : -1; });
    // A highest map of 4 gives 5, so cards 0 to 5 are laid out and card 5 is dimmed. At 15 the
    // clamp keeps 15 and no card is dimmed; at -1 only card 0 appears, dimmed.
    availableMaps = std::clamp(currentMaxMap + 1, 0, kMaxLevelIndex);

    if (Cards) {
        Cards->ReleaseAllActive();
        for (int i = 0; i <= availableMaps; ++i) {
            CardGUI* card = Cards->Get();
            if (card == nullptr) break;
            card->LevelIndex = i;
            card->parent = engine::Ref<OptionsGUICatalogHandler>(this);
            if (engine::UiRect* holder = ContentHolder.get()) card->transform().setParent(&holder->transform(), false);
            // Card 2 lies at 2 * 325 + 450 = 1100. With the holder scrolled to -650 it comes to
            // 450, the middle of the content.
            if (engine::UiRect* rect = card->RectTransform.get())
                rect->anchorOffset = {static_cast<float>(i) * STEP + CONTENT_CENTER, 0.0f};
            if (engine::UiImage* image = card->Image.get();
                image != nullptr && i < static_cast<int>(LevelPictures.size()))
                image->sprite = LevelPictures[static_cast<std::size_t>(i)];
            if (engine::SceneObject* fade = card->Fade.get()) fade->setActive(i > currentMaxMap);
        }
    }

    const ActiveSceneComponent* active = contexts.meta().activeScene();
    selectedLevel = active != nullptr ? active->Index : -1;
    // The bar ends at the last laid-out card: five levels at 1/15 each give a third, and the
    // background is sized to that share of its parent's width.
    maxSliderDistance = sliderDistancePerLevel * static_cast<float>(availableMaps);
    if (engine::UiRect* background = LevelSelectorBackground.get())
        background->sizeBeyondAnchors = {maxSliderDistance * maxBackgroundSize, cachedSizeDelta.y};
    if (engine::UiScrollbar* bar = LevelSelectorScrollbar.get())
        bar->setValue(sliderDistancePerLevel * static_cast<float>(selectedLevel));
    // Sizes are set here directly, so they do not depend on the bar reporting a change. At level
    // -1 the share is 0 and each card keeps START_SCALE.
    ApplyScale(static_cast<float>(selectedLevel));
}

void OptionsGUICatalogHandler::OnLevelSelectorSliderChanged(float value) {
    const float s = std::clamp(value, 0.0f, maxSliderDistance);
    // The bar cannot be pulled past the last card that can be reached.
    if (std::fabs(value - s) > 0.01f)
        if (engine::UiScrollbar* bar = LevelSelectorScrollbar.get()) bar->setValue(s);
    // With 1/15 per level, a bar value of 1/6 is 2.5 cards and moves the holder to -812.5. The
    // clamped value is used, so an overshoot too small to correct on the bar never moves the row.
    const float p = sliderDistancePerLevel > 0.0f ? s / sliderDistancePerLevel : 0.0f;
    ApplyScale(p);
    if (engine::UiRect* holder = ContentHolder.get()) holder->anchorOffset = {p * -STEP, 0.0f};
}

void OptionsGUICatalogHandler::ApplyScale(float p) {
    if (!Cards) return;
    // At p = 2.25 card 2 gets 1.3 and card 3 gets 1.1; the others stay at 1.
    const int k = static_cast<int>(p);
    const float f = p - static_cast<float>(k);
    for (const engine::Ref<CardGUI>& ref : Cards->ActiveObjects) {
        CardGUI* card = ref.get();
        if (card == nullptr) continue;
        float scale = START_SCALE;
        if (card->LevelIndex == k) scale = engine::lerp(START_SCALE, END_SCALE, 1.0f - f);
        if (card->LevelIndex == k + 1) scale = engine::lerp(START_SCALE, END_SCALE, f);
        card->transform().setLocalScale({scale, scale, 1.0f});
    }
}

void OptionsGUICatalogHandler::OnCardSelected(int levelIndex) {
    if (levelIndex > currentMaxMap || levelIndex == selectedLevel || isDisabled) return;
    // The release that ends a drag is no choice.
    if (draggedFrame == static_cast<std::int64_t>(world().clock().frame())) return;
    // Blocks further choices until the next Show, so one opening of the carousel requests one
    // level at most.
    isDisabled = true;
    // A pending change is replaced, never joined by a second holder.
    Contexts::sharedInstance().meta().ReplaceNextScene(Scenes::Game, levelIndex);
}

void OptionsGUICatalogHandler::OnCardDragged(const engine::PointerData& data) {
    wasDragged = true;
    engine::UiScrollbar* bar = LevelSelectorScrollbar.get();
    engine::UiRect* holder = ContentHolder.get();
    if (bar == nullptr || holder == nullptr) return;
    // The holder is not moved here, only the bar. From an offset of -650, a move of -65 gives 715
    // / 325 = 2.2 cards.
    bar->setValue(sliderDistancePerLevel * ((-holder->anchorOffset.x - data.moved.x) / STEP));
}

void OptionsGUICatalogHandler::StartLerpToClosestLevel() {
    if (wasDragged) {
        // OnCardSelected compares this frame with its own, so a click arriving in the frame of the
        // release is dropped. A release without a drag leaves it alone and can still choose a
        // card.
        draggedFrame = static_cast<std::int64_t>(world().clock().frame());
        wasDragged = false;
    }
    const float x = ContentHolder.get() != nullptr ? ContentHolder->anchorOffset.x : 0.0f;
    // In cards: the whole cards scrolled past and the share of the next one. Exactly halfway rounds
    // down; the tolerance keeps a half that the float sums put a hair above it there.
    const float cards = x / -STEP;
    const float whole = std::trunc(cards);
    fromDelta = cards * sliderDistancePerLevel;
    // At 2.6 cards the target is card 3, at 2.5 it is card 2. Both ends of the snap are bar
    // values, not pixels.
    toDelta = sliderDistancePerLevel * (whole + (cards - whole > 0.5f + kHalfTolerance ? 1.0f : 0.0f));
    // The running snap is stopped first; two of them would both write the bar.
    LerpToClosestLevelToken.Cancel();
    LerpToClosestLevelToken = CallbackManager::PeriodicCallback(this, MID_LERP_TO_CLOSEST_LEVEL, kSnapSeconds, true,
                                                                false, CallbackManager::RUNNER_TYPE_UPDATE);
}

// The time passed in serves as the share of the way from fromDelta to toDelta.
void OptionsGUICatalogHandler::OnCallback(int /*methodID*/, float time) {
    if (callbackDisabled) {
        LerpToClosestLevelToken.Cancel();
        return;
    }
    if (engine::UiScrollbar* bar = LevelSelectorScrollbar.get()) bar->setValue(engine::lerp(fromDelta, toDelta, time));
}

void OptionsGUICatalogHandler::onSwitchOff() {
    BaseBehaviour::onSwitchOff();
    LerpToClosestLevelToken.Cancel();
}

void OptionsGUICatalogHandler::onRemoved() {
    // Set before the cancel, so that a callback still arriving during or after removal stops
    // without touching the bar.
    callbackDisabled = true;
    LerpToClosestLevelToken.Cancel();
    BaseBehaviour::onRemoved();
}

}  // namespace bix
