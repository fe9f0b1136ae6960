/*
 * Turns an authored camera path into entity data for the game and into outlines for the editor.
 * Baking reads the authored path and band directly and does not depend on the previews, which are
 * rebuilt separately from the same fields. A combiner rebuilds the sections below it, and each
 * section looks up its own combiner to learn the aspect. The viewport zone is computed on request
 * from its object's placement.
 */
#include "presentation/camera/CameraAuthoring.h"

#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/scene/SceneObject.h"

namespace bix {

void CameraSectionBehaviour::OnSerializeRuntimeComponent(DatabaseEntity*, GameEntity* gameEntity) {
    gameEntity->isCameraSection(true);
    // front() and back() need at least one point, hence the branch. A path A, B, C is baked as A,
    // A, B, C, C; the band below is written in either case.
    if (Path.empty()) {
        engine::Log::error("Camera section " + sceneObject().name() + " has no path; it bakes no points",
                           &sceneObject());
    } else {
        auto points = std::make_shared<std::vector<Vector3>>();
        points->reserve(Path.size() + 2);
        points->push_back(Path.front());
        points->insert(points->end(), Path.begin(), Path.end());
        points->push_back(Path.back());
        gameEntity->ReplacePoints(std::move(points));
    }
    gameEntity->ReplaceCameraSectionYModifier(MaxY, MinY);
}

namespace {
// A closed rectangle around a point: bottom left, bottom right, top right, top left, bottom left.
std::vector<Vector3> RectAround(Vector3 c, float halfWidth, float halfHeight) {
    const Vector3 bl{c.x - halfWidth, c.y - halfHeight, c.z};
    return {bl,
            {c.x + halfWidth, c.y - halfHeight, c.z},
            {c.x + halfWidth, c.y + halfHeight, c.z},
            {c.x - halfWidth, c.y + halfHeight, c.z},
            bl};
}
}  // namespace

void CameraSectionBehaviour::Revalidate() {
    ForceRevalidate = false;
    // The search starts at the parent, so a section at the root of the scene has no combiner and
    // uses the default aspect.
    const engine::Transform* parent = sceneObject().transform().parent();
    const CameraSectionCombinerBehaviour* combiner =
        parent != nullptr ? parent->sceneObject().findInAncestors<CameraSectionCombinerBehaviour>() : nullptr;
    const float aspect = combiner != nullptr && combiner->SimulateAspect == CameraSectionAspectEnum::Aspect_4_3
                             ? 4.0f / 3.0f
                             : CameraDefaultAspect;
    CameraPath = Path;
    for (Vector3& p : CameraPath) p.z = -0.1f;
    // These copies only give the two edges their length; the loop below overwrites each point.
    // Clearing and copying come before the empty check, so an emptied path leaves no stale
    // outlines.
    CameraMaxPath = Path;
    CameraMinPath = Path;
    StartCameraRect.clear();
    EndCameraRect.clear();
    if (Path.empty()) return;
    const float tangent = std::tan(engine::kDeg2Rad * CameraFOV * 0.5f);
    // Visible height is twice the distance times the tangent of half the field of view; z is
    // negated because the camera sits at negative z. The aspect ratio factor moves a 4:3 camera
    // back to keep the width: at z -8.4 the view is about 5.27 by 2.96 in 16:9 and 5.27 by 3.95 in
    // 4:3.
    const float start = 2.0f * (-(CameraDefaultAspect / aspect) * StartCameraZ) * tangent;
    const float end = 2.0f * (-(CameraDefaultAspect / aspect) * EndCameraZ) * tangent;
    StartCameraRect = RectAround(CameraPath.front(), start * 0.5f * aspect, start * 0.5f);
    EndCameraRect = RectAround(CameraPath.back(), end * 0.5f * aspect, end * 0.5f);
    const std::size_t n = CameraPath.size();
    for (std::size_t j = 0; j < n; ++j) {
        // Goes by index, not by distance along the path; a single point takes 0 and avoids
        // dividing by zero.
        const float t = n > 1 ? static_cast<float>(j) / static_cast<float>(n - 1) : 0.0f;
        const float f = engine::lerp(start * 0.5f, end * 0.5f, t);
        CameraMaxPath[j] = CameraPath[j] + Vector3{0.0f, f + MaxY, 0.0f};
        CameraMinPath[j] = CameraPath[j] + Vector3{0.0f, MinY - f, 0.0f};
    }
}

void CameraSectionCombinerBehaviour::RevalidateSections() {
    std::vector<CameraSectionBehaviour*> sections;
    sceneObject().findAllInTree(sections, true);
    for (CameraSectionBehaviour* section : sections) section->Revalidate();
}

// Writes into the authored Path, so later bakes use the new depths. Five points from -8 to -12 get
// -8, -9, -10, -11 and -12; a lone point gets StartCameraZ.
void CameraSectionBehaviour::NormalizeZPosition() {
    const std::size_t n = Path.size();
    for (std::size_t i = 0; i < n; ++i) {
        const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        Path[i].z = engine::lerp(StartCameraZ, EndCameraZ, t);
    }
}

engine::Rect CustomPlayerViewportBehaviour::Zone() const {
    // The local position is used, so offsets of parent objects are not added to the zone.
    const Vector3 local = sceneObject().transform().localPosition();
    return {local.x + Center.x, local.y + Center.y, Size.x, Size.y};
}

}  // namespace bix
