#pragma once

// The in-game frame and bar: the dark frame shown while a level is on, and the in-game bar with
// the player's health bar, which fills with health, blinks while more food would kill and fades
// while the player is high up in the middle band of the screen.

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/Canvas.h"
#include "loop/CollectorExtensions.h"
#include "ui/screens/CanvasGUIBehaviour.h"

namespace bix {

class DarkFrameGUI final : public CanvasGUIBehaviour {
public:
    int Layer() const override { return UILayerDefinition::DarkFrameGUI; }
    bool NeedRaycaster() const override { return false; }
    std::optional<VisibilityCollectors> GetVisibilityTrigger(Contexts& ctxs) override;
};

class PlayerHealthBarGUI final : public engine::Script, public IGUIInitialize {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    static constexpr float FADE_DURATION = 0.2f;
    static constexpr float FADE_ALPHA = 0.35f;
    static constexpr float FADE_SCREEN_HEIGHT = 0.85f;

    engine::Ref<engine::UiImage> BackgroundBar;
    engine::Ref<engine::UiImage> Bar;
    engine::Color EndColor = engine::Color::white();
    float TimeBeforeBlink = 1.0f;
    float BlinkDuration = 0.25f;

    template <class V>
    void fields(V& v) {
        v("BackgroundBar", BackgroundBar);
        v("Bar", Bar);
        v("EndColor", EndColor);
        v("TimeBeforeBlink", TimeBeforeBlink);
        v("BlinkDuration", BlinkDuration);
    }

    GameContext* gameContext = nullptr;
    GameEntity* playerEntity = nullptr;
    float health = 0.0f;
    float maxHealth = 1.0f;
    float threshHold = 0.0f;
    engine::Color defaultColor = engine::Color::white();
    bool isActive = false;
    bool isVisible = false;
    bool isRunning = false;
    float delta = 0.0f;
    float screenHeight = 0.0f;
    float startAlpha = 1.0f;
    float endAlpha = 1.0f;

    // Keeps the bar's colour and the Game context, and registers the five collectors that follow
    // the player, its health, its maximum and its place on the screen.
    void Initialize(Contexts& contexts) override;
    // Shown: the bar is at full alpha again. Hidden: a blink or fade in progress stops, and the
    // bar takes its own colour back, so the next health value at the threshold blinks anew.
    void OnShow();
    void OnHide();
    void OnPlayerAdded();
    void OnPlayerRemoved();
    void OnScreenPositionChanged();
    void OnHealthAdded();
    void OnMaxHealthAdded();
    // The fill is health / maximum.
    void Draw();

    engine::RoutineHandle visibleRoutine;
    engine::RoutineHandle blinkRoutine;

protected:
    void onRemoved() override;
    // The blink and the fade, one of each at once.
    void onReserve(engine::Reservation& reservation) override;

private:
    void Unregister();
    void CheckDangerZone();
    void StopBlink();
    void Fade(bool away);
    void SetAlpha(float alpha);
    engine::Routine Blink();
    // From the bar's alpha now to the fade's end alpha.
    engine::Routine FadeRoutine();

    CollectorRegistration<SafeCollector<GameEntity>> playerAddedCollector;
    CollectorRegistration<TriggerCollector<GameEntity>> _playerRemovedCollector;
    CollectorRegistration<TriggerCollector<GameEntity>> _screenPositionCollector;
    CollectorRegistration<SafeCollector<GameEntity>> healthCollector;
    CollectorRegistration<SafeCollector<GameEntity>> maxHealthCollector;
};

class InGameGUI final : public CanvasGUIBehaviour {
public:
    engine::Ref<PlayerHealthBarGUI> PlayerHealthBar;

    template <class V>
    void fields(V& v) {
        v("PlayerHealthBarGUI", PlayerHealthBar);
    }

    int Layer() const override { return UILayerDefinition::InGameGUI; }
    void OnInitialize() override;
    std::optional<VisibilityCollectors> GetVisibilityTrigger(Contexts& ctxs) override;
    void OnShow() override;
    void OnHide() override;
};

}  // namespace bix
