#pragma once

// The camera of a level: a Game entity whose Position the camera view applies. It follows its
// target horizontally at the target's screen fraction (Viewport), vertically with damped smoothing
// inside a band around the current camera section's path, and takes its depth from that path.
// Beside it the range checks other rules read every frame (InRange, OnScreen, InVisibilityRange)
// and the zones that move the player's screen fraction.

#include <vector>

#include "ecs/ReactiveSystem.h"
#include "gameplay/core/EntityHandle.h"
#include "gameplay/core/GroupWatch.h"
#include "gameplay/core/TrackedEntity.h"
#include "generated/Contexts.h"

namespace bix {

struct LerpViewportConstants {
    static constexpr float Duration = 2.0f;
};

struct CameraConstants {
    static constexpr float CameraFOV = 20.0f;  // degrees, vertical
    static constexpr float CameraDefaultAspect = 16.0f / 9.0f;
    static constexpr float SectionBlendDuration = 2.0f;
    static constexpr float FollowDistance = 8.0f;  // the plane in front of the camera the target is kept on
    static constexpr float SmoothTime = 0.5f;
    static constexpr int FinalBossLevelAbove = 14;
};

// The point at t in [0, 1] of the uniform Catmull-Rom spline over the path (its end points only
// shape the ends). A path of fewer than four points has no spline: the point nearest to x is used.
Vector3 CameraPathPoint(const std::vector<Vector3>& path, float t, float x);

// Whether the closed range [left, right] and the visible span [spanLeft, spanRight] overlap, as
// the four end tests: either end of one inside the other.
bool VisibilityOverlaps(float left, float right, float spanLeft, float spanRight);

// Puts the camera on the first camera section; when none exists yet, on the first one that
// appears.
class InitializeCameraSectionSystem final : public IInitializeSystem, public ITearDownSystem {
public:
    explicit InitializeCameraSectionSystem(Contexts& contexts);
    void Initialize() override;
    void TearDown() override { _waiting = false; }

private:
    void FixCamera(GameEntity* section);

    GameContext& _game;
    Group<GameEntity>& _sections;
    bool _waiting = false;
    GroupWatch _watch;
};

class ApplyDefaultViewportSystem final : public IInitializeSystem {
public:
    explicit ApplyDefaultViewportSystem(Contexts& contexts) : _game(contexts.game()) {}
    void Initialize() override;

private:
    GameContext& _game;
};

// The final level follows the alien boss, every other the player.
class AddCameraTargetSystem final : public IInitializeSystem {
public:
    explicit AddCameraTargetSystem(Contexts& contexts);
    void Initialize() override;

private:
    Contexts& _contexts;
    Group<GameEntity>& _bosses;
};

class CheckInRangeSystem final : public IExecuteSystem {
public:
    explicit CheckInRangeSystem(Contexts& contexts);
    void Execute() override;

private:
    TrackedEntity _player;
    Group<GameEntity>& _ranges;
};

// The visible half width at the camera's depth comes from the main camera's field of view and
// aspect, read again whenever the screen size changes.
class CheckVisibilityInRangeSystem final : public IInitializeSystem, public IExecuteSystem {
public:
    explicit CheckVisibilityInRangeSystem(Contexts& contexts);
    void Initialize() override { Refresh(); }
    void Execute() override;

    float tangent = 0.0f;
    float aspect = CameraConstants::CameraDefaultAspect;

private:
    void Refresh();

    TrackedEntity _camera;
    Group<GameEntity>& _ranges;
    int _screenWidth = -1;
    int _screenHeight = -1;
    bool _fromCamera = false;
};

// Entering or leaving a viewport zone starts an eased lerp of the player's Viewport to the zone's
// value or back to the default; the zone's previous lerp ends.
class InViewportOverrideRangeSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit InViewportOverrideRangeSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->hasViewport(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext& _game;
    TrackedEntity _player;
};

class CheckOnScreenSystem final : public IExecuteSystem {
public:
    explicit CheckOnScreenSystem(Contexts& contexts);
    void Execute() override;

private:
    TrackedEntity _camera;
    Group<GameEntity>& _checked;
};

// Switches the camera to the nearest section when the player leaves the current one, blending the
// band over two seconds.
class CameraSectionValidatorSystem final : public IExecuteSystem {
public:
    explicit CameraSectionValidatorSystem(Contexts& contexts);
    void Execute() override;

private:
    void FixCamera(GameEntity* camera, GameEntity* section);

    TrackedEntity _player;
    TrackedEntity _camera;
    Group<GameEntity>& _sections;
};

// Follows the CameraTarget; the target is read through the handle taken when it was set.
class CameraMovingStateSystem final : public IInitializeSystem, public IExecuteSystem {
public:
    explicit CameraMovingStateSystem(Contexts& contexts);
    void Initialize() override { _velocity = {}; }
    void Execute() override;

private:
    TrackedEntity _camera;
    EntityHandle<GameEntity> _target;
    GroupWatch _targets;
    Vector3 _velocity{};
    Vector3 _targetPos{};
};

class CameraLerpBoundariesSystem final : public ReactiveSystem<GameEntity> {
public:
    explicit CameraLerpBoundariesSystem(Contexts& contexts);

protected:
    bool Filter(GameEntity* e) override { return e->hasLerpProgress() && e->hasLerpCameraSection(); }
    void Execute(const std::vector<GameEntity*>& entities) override;
};

}  // namespace bix
