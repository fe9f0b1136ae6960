/*
 * Lets behaviours follow the player colour. Register gives the caller an entity that carries its
 * listener, Current supplies the colour to start with, ColorOf translates later indices, and
 * Release ends the subscription. The sprite receiver goes through these steps as it is switched on
 * and off.
 */
#include "presentation/views/PlayerColorListener.h"

#include "presentation/config/BixConfiguration.h"

namespace bix {

PlayerPrefsEntity* PlayerColorListener::Register(Contexts& contexts, IAnyColorIndexListener* listener) {
    PlayerPrefsEntity* e = contexts.playerPrefs().CreateEntity();
    e->AddAnyColorIndexListener(listener);
    return e;
}

void PlayerColorListener::Release(PlayerPrefsEntity*& listenerEntity) {
    if (listenerEntity == nullptr) return;
    // An entity that is no longer enabled is already destroyed and must not be destroyed again;
    // the caller's pointer is cleared either way, so a repeated release does nothing.
    if (listenerEntity->isEnabled()) listenerEntity->Destroy();
    listenerEntity = nullptr;
}

std::optional<engine::Color> PlayerColorListener::ColorOf(int colorIndex) {
    return BixConfiguration::Instance()->PlayerColor(colorIndex);
}

std::optional<engine::Color> PlayerColorListener::Current(Contexts& contexts) {
    PlayerPrefsEntity* stored = contexts.playerPrefs().GetGroup(PlayerPrefsMatcher::ColorIndex()).GetSingleEntity();
    if (stored == nullptr) return std::nullopt;
    return ColorOf(stored->colorIndex()->ColorIndex);
}

void PlayerColorSpriteReceiver::onSwitchOn() {
    Contexts& contexts = Contexts::sharedInstance();
    playerPrefsEntity = PlayerColorListener::Register(contexts, this);
    // Without a stored index the sprite keeps its colour until one is announced.
    if (const auto color = PlayerColorListener::Current(contexts)) OnPlayerColorChanged(*color);
}

void PlayerColorSpriteReceiver::OnAnyColorIndex(PlayerPrefsEntity*, std::int32_t colorIndex) {
    if (const auto color = PlayerColorListener::ColorOf(colorIndex)) OnPlayerColorChanged(*color);
}

void PlayerColorSpriteReceiver::OnPlayerColorChanged(engine::Color color) {
    if (spriteRenderer != nullptr) spriteRenderer->color = color;
}

}  // namespace bix
