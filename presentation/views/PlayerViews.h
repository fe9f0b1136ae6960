#pragma once

// Views of the player creature: its body (belly scaled by health, hidden during cinematics), its
// tilt while flying, its growing shots and its death effect.

#include <memory>

#include "ecs/SafeCollector.h"
#include "engine/physics2d/Body2D.h"
#include "engine/render/Renderers.h"
#include "model/types/PooledViews.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

struct PlayerRotatorContants {
    static constexpr float DIVISOR = 4.0f;     // the tilt is a quarter of the input angle
    static constexpr float LERP_SPEED = 5.0f;  // blend rate per second
};

struct PlayerProjectileConstants {
    static constexpr float FALL_SPEED = -2.5f;
    static constexpr float MAX_SCALE = 0.02f;
    static constexpr float SCALE_DURATION = 0.5f;
};

class PlayerViewBehaviour final : public ViewBehaviour, public IGameHealthListener, public IPooledViewsUser {
public:
    engine::Ref<engine::Transform> BellyNode;
    engine::Ref<engine::CircleShape2D> BodyCollider;
    float maxHealth = 0.0f;
    ScenaEntity* addedEntity = nullptr;
    ScenaEntity* removedEntity = nullptr;
    std::shared_ptr<ISafeCollector> addedCollector;
    std::shared_ptr<ISafeCollector> removedCollector;

    template <class V>
    void fields(V& v) {
        v("BellyNode", BellyNode);
        v("BodyCollider", BodyCollider);
    }

    void OnHealth(GameEntity* entity, float health) override;
    // The splatters its shots leave stay until the level reloads; a shot costs at least a point of
    // health, so a full life's health bounds how many one life leaves.
    void PooledViewsNeeded(std::vector<PooledViewsNeed>& needs) const override;
    void OnCinematicModeAdded() { sceneObject().setActive(false); }
    void OnCinematicModeRemoved() { sceneObject().setActive(true); }

protected:
    void OnLink() override;
    void OnUnlink() override;
};

// Tilts the player towards a quarter of its input angle while airborne; upright when landed.
class PlayerRotatorEntityListenerBehaviour final : public EntityListenerBehaviour,
                                                   public IGameMovementInputListener,
                                                   public ILandedListener {
public:
    Quaternion oldRotation = Quaternion::identity();

    void OnMovementInput(GameEntity* entity, Vector2 normalizedPosition) override;
    void OnLanded(GameEntity* entity) override;

protected:
    void OnLink() override;
    void OnUnLink() override;
};

// A shot grows from nothing to its full scale over half a second of Command ticks.
class PlayerProjectileViewBehaviour final : public ViewBehaviour,
                                            public ICommandAnyTickListener,
                                            public IAnyColorIndexListener {
public:
    float currentDuration = 0.0f;
    CommandEntity* tickListener = nullptr;
    engine::SpriteDraw* colorRenderer = nullptr;
    PlayerPrefsEntity* colorListenerEntity = nullptr;

    void OnAnyTick(CommandEntity* entity, float tick) override;
    void RemoveTickListener();
    void InitializePlayerColorChanged();
    void ReleasePlayerColorChanged();
    void OnAnyColorIndex(PlayerPrefsEntity* entity, std::int32_t colorIndex) override;
    void OnColorIndexChanged(engine::Color color);

protected:
    void OnAwake() override;
    void OnLink() override;
    void OnUnlink() override;
};

class PlayerDeathParticleViewBehaviour final : public ViewBehaviour {
public:
    engine::Ref<engine::SceneObject> ParticleNode;

    template <class V>
    void fields(V& v) {
        v("ParticleNode", ParticleNode);
    }

protected:
    void OnAwake() override;
    void OnLink() override;
};

// A plain view: map ends are handled by the game rules.
class LevelEndViewBehaviour final : public ViewBehaviour {};

}  // namespace bix
