#include "presentation/camera/CameraAuthoring.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace bix {

void CameraSectionBehaviour::OnSerializeRuntimeComponent(DatabaseEntity*, GameEntity* gameEntity) {
    gameEntity->isCameraSection(true);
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

void CameraSectionBehaviour::NormalizeZPosition() {
    const std::size_t n = Path.size();
    for (std::size_t i = 0; i < n; ++i) {
        const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        Path[i].z = engine::lerp(StartCameraZ, EndCameraZ, t);
    }
}

engine::Rect CustomPlayerViewportBehaviour::Zone() const {
    const Vector3 local = sceneObject().transform().localPosition();
    return {local.x + Center.x, local.y + Center.y, Size.x, Size.y};
}

}  // namespace bix
