#pragma once

// The player colour: the ColorIndex of the one PlayerPrefs entity that holds it, looked up in
// BixConfiguration::PlayerColors. A behaviour that follows it keeps an entity of its own in the
// PlayerPrefs context holding an AnyColorIndexListener with itself; the PlayerPrefs event systems
// then call it whenever any entity gains or replaces ColorIndex. Destroying the entity releases it.

#include <optional>

#include "engine/core/Color.h"
#include "engine/render/Renderers.h"
#include "framework/core/Behaviours.h"
#include "generated/Contexts.h"

namespace bix {

struct PlayerColorListener {
    // A new listener entity holding the listener.
    static PlayerPrefsEntity* Register(Contexts& contexts, IAnyColorIndexListener* listener);
    // Destroys the entity, when there is one, and forgets it.
    static void Release(PlayerPrefsEntity*& listenerEntity);
    // The colour of an index; none when the configuration has no player colours (indices outside
    // the list are clamped into it).
    static std::optional<engine::Color> ColorOf(int colorIndex);
    // The colour of the stored index, or none while no entity holds ColorIndex.
    static std::optional<engine::Color> Current(Contexts& contexts);
};

// Tints its own sprite with the player colour while its object is enabled.
class PlayerColorSpriteReceiver final : public BaseBehaviour, public IAnyColorIndexListener {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    void OnAnyColorIndex(PlayerPrefsEntity* entity, std::int32_t colorIndex) override;
    void OnPlayerColorChanged(engine::Color color);

    engine::SpriteDraw* spriteRenderer = nullptr;
    PlayerPrefsEntity* playerPrefsEntity = nullptr;

protected:
    void TarnAwake() override { spriteRenderer = sceneObject().find<engine::SpriteDraw>(); }
    void onSwitchOn() override;
    void onSwitchOff() override { PlayerColorListener::Release(playerPrefsEntity); }
};

}  // namespace bix
