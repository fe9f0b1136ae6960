/*
 * Shows the dark frame and the in-game screen by mode rules and drives the player's health bar.
 * The screen hands its start, show and hide on to the bar, which listens to the Game context
 * through five collectors. Health and maximum health events store their values, weigh the blink
 * and redraw the fill, while screen position events choose between full and faded alpha. The blink
 * changes only the colour and the fade only the alpha, so the two routines can run at once.
 * Initialize has to come first, since the handlers read the collectors it registers.
 */
#include "ui/hud/InGameScreens.h"

#include "data/tables/PlayerConstants.h"
#include "engine/platform/App.h"
#include "engine/scene/Reservation.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "framework/extensions/EnumeratorExtension.h"

namespace bix {

std::optional<VisibilityCollectors> DarkFrameGUI::GetVisibilityTrigger(Contexts& ctxs) {
    // The found entry is used without a check, so the screen table must hold this name.
    return ModeRule(ctxs.meta(), FindScreen("DarkFrameGUI")->rule);
}

void PlayerHealthBarGUI::Initialize(Contexts& contexts) {
    // Initialised again (by its screen and by the start-up pass): the earlier set goes first, so
    // the new one runs in the order below.
    Unregister();
    if (Bar) defaultColor = Bar->color;
    gameContext = &contexts.game();
    ScenaContext& scena = contexts.scena();
    using namespace CollectorExtensions;
    // The handlers that walk the collected entities get safe collectors; the removal and position
    // handlers only need to know that something happened.
    playerAddedCollector = CreateAndRegisterSafeCollector(*gameContext, scena, Added(GameMatcher::Player()),
                                                          Action([this] { OnPlayerAdded(); }));
    _playerRemovedCollector = CreateAndRegisterTriggerCollector(*gameContext, scena, Removed(GameMatcher::Player()),
                                                                Action([this] { OnPlayerRemoved(); }));
    _screenPositionCollector = CreateAndRegisterTriggerCollector(
        *gameContext, scena, Added(GameMatcher::ScreenPosition()), Action([this] { OnScreenPositionChanged(); }));
    healthCollector = CreateAndRegisterSafeCollector(*gameContext, scena, Added(GameMatcher::Health()),
                                                     Action([this] { OnHealthAdded(); }));
    maxHealthCollector = CreateAndRegisterSafeCollector(*gameContext, scena, Added(GameMatcher::MaxHealth()),
                                                        Action([this] { OnMaxHealthAdded(); }));
    // The height limit is worked out once here, in pixels: a screen 1000 pixels high gives 850.
    screenHeight = static_cast<float>(engine::App::screenHeight()) * FADE_SCREEN_HEIGHT;
}

void PlayerHealthBarGUI::OnShow() {
    isActive = true;
    isVisible = true;
    // Visible means full alpha: a fade away cut short by the hiding does not outlast it.
    SetAlpha(1.0f);
}

void PlayerHealthBarGUI::OnHide() {
    isActive = false;
    stopRoutine(visibleRoutine);
    StopBlink();
}

void PlayerHealthBarGUI::OnPlayerAdded() {
    for (GameEntity* e : playerAddedCollector->SafeEntities())
        if (e->isPlayer()) playerEntity = e;
}

void PlayerHealthBarGUI::OnPlayerRemoved() { playerEntity = nullptr; }

void PlayerHealthBarGUI::OnMaxHealthAdded() {
    for (GameEntity* e : maxHealthCollector->SafeEntities()) {
        if (!e->isPlayer() || !e->hasMaxHealth()) continue;
        maxHealth = e->maxHealth()->MaxHealth;
        threshHold = maxHealth * PlayerConstants::OVERHEAL_THRESHOLD();
        // The health is weighed again against the new threshold: a new player's health, heard
        // before its maximum, was weighed against the last player's, and its warning is false.
        CheckDangerZone();
        Draw();
    }
}

void PlayerHealthBarGUI::OnHealthAdded() {
    for (GameEntity* e : healthCollector->SafeEntities()) {
        if (!e->isPlayer() || !e->hasHealth()) continue;
        health = e->health()->Health;
        CheckDangerZone();
        Draw();
    }
}

void PlayerHealthBarGUI::Draw() {
    if (!Bar) return;
    const float fill = maxHealth != 0.0f ? health / maxHealth : 0.0f;
    // Health above the maximum still draws a full bar: 120 of 100 gives 1.2, cut to 1.
    Bar->fillAmount = fill < 0.0f ? 0.0f : (fill > 1.0f ? 1.0f : fill);
}

void PlayerHealthBarGUI::CheckDangerZone() {
    // isRunning lets the blink start only on reaching the threshold, not again with each health
    // value above it. While the object is inactive the flag stays false, so a later value can
    // still start the blink.
    if (health >= threshHold && !isRunning) {
        if (sceneObject().activeInTree()) {
            isRunning = true;
            blinkRoutine = startRoutine(Blink());
        }
    } else if (health < threshHold && isRunning) {
        StopBlink();
    }
}

void PlayerHealthBarGUI::StopBlink() {
    stopRoutine(blinkRoutine);
    isRunning = false;
    if (Bar) Bar->color = defaultColor;
}

engine::Routine PlayerHealthBarGUI::Blink() {
    const engine::FrameClock& clock = world().clock();
    co_await engine::NextFrame{};
    for (;;) {
        delta = 0.0f;
        // delta climbs from 0 to BlinkDuration and then falls back, and its share of BlinkDuration
        // is the blend towards EndColor: with 0.25 seconds, a delta of 0.125 gives the halfway
        // colour. Unscaled time keeps the blink going when the game's time scale is zero.
        while (delta < BlinkDuration) {
            if (Bar) Bar->color = engine::lerp(defaultColor, EndColor, delta / BlinkDuration);
            delta += clock.unscaledDelta();
            co_await engine::NextFrame{};
        }
        delta = BlinkDuration;
        while (delta > 0.0f) {
            if (Bar) Bar->color = engine::lerp(defaultColor, EndColor, delta / BlinkDuration);
            delta -= clock.unscaledDelta();
            co_await engine::NextFrame{};
        }
        if (Bar) Bar->color = defaultColor;
        delta = 0.0f;
        while (delta < TimeBeforeBlink) {
            delta += clock.unscaledDelta();
            co_await engine::NextFrame{};
        }
        // This wait stands outside the inner loops, so the endless loop still yields once a round
        // when both durations are zero.
        co_await engine::NextFrame{};
    }
}

void PlayerHealthBarGUI::OnScreenPositionChanged() {
    if (playerEntity == nullptr || !isActive || !playerEntity->isEnabled()) return;
    // Without a viewport value v is 0, which lies outside the band, so the bar goes back to full
    // alpha.
    const float v = playerEntity->hasViewport() ? playerEntity->viewport()->Viewport : 0.0f;
    const float y = playerEntity->hasScreenPosition() ? playerEntity->screenPosition()->ScreenPosition.y : 0.0f;
    Fade(v > 0.27f && v < 0.73f && y > screenHeight);
}

void PlayerHealthBarGUI::Fade(bool away) {
    // A change is due only when away equals isVisible. Otherwise the bar is already there or on
    // its way, and restarting the fade on each position event would keep it from finishing.
    if (away != isVisible) return;
    isVisible = !away;
    stopRoutine(visibleRoutine);
    // Starting from the present alpha lets a fade that is reversed midway carry on without a jump.
    startAlpha = BackgroundBar ? BackgroundBar->rendererAlpha : 1.0f;
    endAlpha = away ? FADE_ALPHA : 1.0f;
    if (!sceneObject().activeInTree()) return;
    visibleRoutine = startRoutine(FadeRoutine());
}

engine::Routine PlayerHealthBarGUI::FadeRoutine() {
    // At p = 0.5 a fade from 1 to 0.35 sets an alpha of 0.675.
    return EnumeratorExtension::PeriodicActionScaledEnumerator(
        FADE_DURATION, [this](float p) { SetAlpha(startAlpha + (endAlpha - startAlpha) * p); });
}

void PlayerHealthBarGUI::onReserve(engine::Reservation& reservation) {
    reservation.routine(Blink());
    reservation.routine(FadeRoutine());
}

void PlayerHealthBarGUI::SetAlpha(float alpha) {
    if (Bar) Bar->rendererAlpha = alpha;
    if (BackgroundBar) BackgroundBar->rendererAlpha = alpha;
}

void PlayerHealthBarGUI::onRemoved() { Unregister(); }

void PlayerHealthBarGUI::Unregister() {
    playerAddedCollector.Unregister();
    _playerRemovedCollector.Unregister();
    _screenPositionCollector.Unregister();
    healthCollector.Unregister();
    maxHealthCollector.Unregister();
}

void InGameGUI::OnInitialize() {
    if (PlayerHealthBar) PlayerHealthBar->Initialize(*contexts);
}

std::optional<VisibilityCollectors> InGameGUI::GetVisibilityTrigger(Contexts& ctxs) {
    return ModeRule(ctxs.meta(), FindScreen("InGameGUI")->rule);
}

void InGameGUI::OnShow() {
    CanvasGUIBehaviour::OnShow();
    if (PlayerHealthBar) PlayerHealthBar->OnShow();
}

void InGameGUI::OnHide() {
    CanvasGUIBehaviour::OnHide();
    if (PlayerHealthBar) PlayerHealthBar->OnHide();
}

}  // namespace bix
