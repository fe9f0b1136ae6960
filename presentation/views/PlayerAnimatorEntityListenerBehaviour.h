#pragma once

// Drives the player's state animator from its entity: walk and fly speeds from the movement
// input, landed and moving flags, and a wall probe ahead of the body every frame.

#include <cstdint>

#include "data/reflection/Attributes.h"
#include "engine/anim/StateAnimator.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

struct PlayerAnimConstants {
    static constexpr float WALK_MIN_SPEED = 0.5f;
    static constexpr float WALK_MAX_SPEED = 1.0f;
    static constexpr float FLY_MIN_SPEED = 1.3f;  // the fly speed falls as the input grows
    static constexpr float FLY_MAX_SPEED = 0.8f;
};

class PlayerAnimatorEntityListenerBehaviour final : public EntityListenerBehaviour,
                                                    public IGameMovementInputListener,
                                                    public ILandedListener,
                                                    public ILandedRemovedListener,
                                                    public IMovingListener,
                                                    public IMovingRemovedListener {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::Frame;

    // The animator parameters' keys, each the hash of the parameter's name.
    static constexpr std::int32_t IsLandedAnimKey = -1798667876;                // "IsLanded"
    static constexpr std::int32_t IsMovingAnimKey = 120489994;                  // "IsMoving"
    static constexpr std::int32_t IsMovingForwardAnimKey = -1650887107;         // "IsMovingForward"
    static constexpr std::int32_t WalkAnimSpeedMultiplierAnimKey = 1690188395;  // "WalkAnimSpeedMultiplier"
    static constexpr std::int32_t FlyAnimSpeedMultiplierAnimKey = 192469303;    // "FlyAnimSpeedMultiplier"
    static constexpr std::int32_t OnWallAnimKey = -78819358;                    // "OnWall"

    // The keys with their parameters, for the tools.
    template <class C>
    static void constants(C& c) {
        c("IsLandedAnimKey", IsLandedAnimKey, CachedAnimHashAttribute("IsLanded"));
        c("IsMovingAnimKey", IsMovingAnimKey, CachedAnimHashAttribute("IsMoving"));
        c("IsMovingForwardAnimKey", IsMovingForwardAnimKey, CachedAnimHashAttribute("IsMovingForward"));
        c("WalkAnimSpeedMultiplierAnimKey", WalkAnimSpeedMultiplierAnimKey,
          CachedAnimHashAttribute("WalkAnimSpeedMultiplier"));
        c("FlyAnimSpeedMultiplierAnimKey", FlyAnimSpeedMultiplierAnimKey,
          CachedAnimHashAttribute("FlyAnimSpeedMultiplier"));
        c("OnWallAnimKey", OnWallAnimKey, CachedAnimHashAttribute("OnWall"));
    }

    // The wall probe: a short circle sweep forward against the front ground.
    static constexpr float ProbeRadiusMargin = 0.03f;
    static constexpr float ProbeDistance = 0.01f;
    static constexpr float WallAngle = 10.0f;  // degrees from +x within which a hit is a wall

    engine::StateAnimator* animator = nullptr;
    float radius = 0.0f;

    void OnMovementInput(GameEntity* entity, Vector2 normalizedPosition) override;
    void OnLanded(GameEntity* entity) override;
    void OnLandedRemoved(GameEntity* entity) override;
    void OnMoving(GameEntity* entity) override;
    void OnMovingRemoved(GameEntity* entity) override;

protected:
    void TarnAwake() override;
    void onFrame() override;
    void OnLink() override;
    void OnUnLink() override;
};

}  // namespace bix
