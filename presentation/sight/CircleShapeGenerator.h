#pragma once

// A vision field: a fan of rays from its object's position, cast through the 2D physics world in
// every late update. Each ray ends at the first collider that blocks it; a gap between two rays
// whose lengths jump is refined by bisection, so the outline follows wall edges. The ray ends
// make a flat fan mesh ("SightMesh") on a holder object of its own, and every ray whose nearest
// hit is the player's body (layer 8) is reported to the field's listener.
//
// Mesh layout: vertex 0 is the pivot with uv (0, 0); each further vertex ends one ray, in
// increasing ray angle, with uv (1, f), f the ray's length over Radius (1 for a ray that met
// nothing blocking). The field's material reads its colour at that uv.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderers.h"
#include "framework/core/Behaviours.h"

namespace bix {

// How a vision field reports a ray whose nearest hit is the player's body.
class ICircleVisionFieldListener {
public:
    virtual void InsideVisionField(const engine::RayHit2D& raycastHit2D) = 0;

protected:
    ~ICircleVisionFieldListener() = default;
};

class CircleShapeGenerator final : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::Late;
    static constexpr float DEFAULT_MIN_ANGLE_DIFF = 0.001f;
    // A blocking hit's vertex sits this far in front of the blocking object.
    static constexpr float DEPTH_OFFSET = 0.06f;
    static constexpr int PLAYER_LAYER = 8;
    // The refined rays the lists are made ready for at most, whatever MinAngleDiff allows.
    static constexpr int MAX_RESERVED_REFINEMENTS = 65536;

    // What content may set: each ray costs a cast every frame; 360 degrees close the fan into a disc.
    static constexpr engine::Within kSegmentCountRange{1.0, 512.0};
    static constexpr engine::Within kRadiusRange{0.0, 1000.0};
    static constexpr engine::Within kAngleRange{0.0, 360.0};
    static constexpr engine::Within kMinAngleDiffRange{0.0, 1.0, false};

    int SegmentCount = 50;                        // angular steps; SegmentCount + 1 rays
    float Radius = 4.0f;                          // ray length in world units
    float Angle = 60.0f;                          // opening in degrees, centred on the facing; 360 closes the disc
    float MinAngleDiff = DEFAULT_MIN_ANGLE_DIFF;  // smallest refinement step, radians
    float UVErrorDiff = 0.04f;                    // relative length jump above which two neighbours are refined
    std::int32_t CollisionLayer = 0;              // layer mask of what blocks rays
    std::int32_t EventLayer = 0;                  // layer mask of what is seen
    engine::AssetRef<engine::Material> MeshMaterial;

    template <class V>
    void fields(V& v) {
        v("SegmentCount", SegmentCount, kSegmentCountRange);
        v("Radius", Radius, kRadiusRange);
        v("Angle", Angle, kAngleRange);
        v("MinAngleDiff", MinAngleDiff, kMinAngleDiffRange);
        v("UVErrorDiff", UVErrorDiff);
        v("CollisionLayer", CollisionLayer);
        v("EventLayer", EventLayer);
        v("MeshMaterial", MeshMaterial);
    }

    // Run-time state.
    std::uint32_t CombinedLayer = 0;
    engine::MeshDraw* meshFilter = nullptr;  // on the holder
    engine::AssetRef<engine::Mesh> Mesh;
    std::vector<engine::Vec3> vertices;
    std::vector<engine::Vec2> uvs;
    std::vector<int> triangles;
    std::span<engine::RayHit2D> buffer;
    engine::QueryFilter2D filter;
    ICircleVisionFieldListener* eventListener = nullptr;
    engine::Ref<engine::SceneObject> refObject;  // the holder that draws the mesh
    engine::PhysicsWorld2D* physics = nullptr;
    bool needRotate = false;

    // Makes the lists, finds the listener in the object or its parents, makes the holder and its
    // mesh once, and prepares the ray filter. Settings that cannot be cast (SegmentCount below 1,
    // MinAngleDiff not above 0) are reported once and read as 1 and 0.001.
    void Cache();
    void Generate() { Generate(Radius); }
    // Rebuilds the field with rays of the given length.
    void Generate(float radius);
    // One ray at `angle` (radians, 0 along the facing): its end point into `vertex`; its uv.
    engine::Vec2 Calc(float angle, float radius, engine::Vec3& vertex);
    // Inserts rays between two neighbours, in angle order, while their lengths jump.
    // Rays of the length Generate was given.
    void TryInsertBetween(float previousAngle, float currentAngle, engine::Vec2 prevUV, engine::Vec2 newUV);
    // None: the field reports nothing.
    void SetEventListener(ICircleVisionFieldListener* listener) { eventListener = listener; }
    // Removes the mesh and the holder's drawing for good and stops the late updates.
    void Disable();

protected:
    void TarnAwake() override;
    void onLateFrame() override { Generate(Radius); }
    void onRemoved() override;

private:
    void CheckSettings();

    engine::Vec3 _pivot;
    float _rotation = 0.0f;  // R: the facing, radians
    float _radius = 0.0f;    // of the rays being cast
};

}  // namespace bix
