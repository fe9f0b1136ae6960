#pragma once

// Authoring components of the camera: a section of the camera path, baked into a CameraSection
// entity, and the views that mark a viewport zone and a player spawn point.

#include <vector>

#include "data/templates/AuthoringHooks.h"
#include "engine/core/Rect.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

enum class CameraSectionAspectEnum : std::int32_t { Aspect_16_9 = 0, Aspect_4_3 = 1 };

class CameraSectionBehaviour final : public BaseBehaviour, public ISerializeRuntimeComponent {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    static constexpr float CameraFOV = 20.0f;
    static constexpr float CameraDefaultAspect = 16.0f / 9.0f;

    std::vector<Vector3> Path;
    float StartCameraZ = -8.4f;
    float EndCameraZ = -8.4f;
    float MinY = 0.0f;
    float MaxY = 0.0f;
    engine::Ref<CameraSectionBehaviour> Previous;
    engine::Ref<CameraSectionBehaviour> Next;
    bool ForceRevalidate = false;
    // Editor previews, made by Revalidate: the path at the drawing depth, the band's edges with the
    // visible half height added, and the visible rectangles at the two ends (closed, five corners).
    std::vector<Vector3> CameraPath;
    std::vector<Vector3> CameraMaxPath;
    std::vector<Vector3> CameraMinPath;
    std::vector<Vector3> StartCameraRect;
    std::vector<Vector3> EndCameraRect;

    template <class V>
    void fields(V& v) {
        v("Path", Path);
        v("StartCameraZ", StartCameraZ);
        v("EndCameraZ", EndCameraZ);
        v("MinY", MinY);
        v("MaxY", MaxY);
        v("Previous", Previous);
        v("Next", Next);
        v("ForceRevalidate", ForceRevalidate);
    }

    // The section's entity: CameraSection, the path with its first and last points doubled (the
    // spline needs them to reach the ends; Path itself is left as authored, so a second bake
    // gives the same points) and the band. A section without a path bakes no points and says so.
    void OnSerializeRuntimeComponent(DatabaseEntity* dbEntity, GameEntity* gameEntity) override;
    // Rebuilds the previews for the aspect of the nearest combiner above (16:9 unless it simulates
    // 4:3) and clears ForceRevalidate.
    void Revalidate();
    // The depth of each path point from StartCameraZ at the first to EndCameraZ at the last.
    void NormalizeZPosition();
};

// The parent of a level's camera sections: the aspect their previews simulate.
class CameraSectionCombinerBehaviour final : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    CameraSectionAspectEnum SimulateAspect = CameraSectionAspectEnum::Aspect_16_9;
    bool DisableCameraRect = false;

    template <class V>
    void fields(V& v) {
        v("SimulateAspect", SimulateAspect);
        v("DisableCameraRect", DisableCameraRect);
    }

    // Revalidates every section below it.
    void RevalidateSections();
};

// A zone that moves the player's screen fraction while the player is inside it.
class CustomPlayerViewportBehaviour final : public ViewBehaviour {
public:
    float Viewport = 0.5f;
    Vector2 Center{};
    Vector2 Size{1.0f, 1.0f};

    template <class V>
    void fields(V& v) {
        v("Viewport", Viewport);
        v("Center", Center);
        v("Size", Size);
    }

    // Positioned at the object's local position plus Center, Size large.
    engine::Rect Zone() const;
};

class CustomPlayerSpawnPointBehaviour final : public ViewBehaviour {};

}  // namespace bix
