#pragma once

// The view of a level's camera: it gives the camera entity the conversions between world,
// viewport and screen points of the rendering camera on its object, and moves that object to the
// entity's Position.

#include "engine/render/Camera.h"
#include "gameplay/core/EntityHandle.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

class CameraViewBehaviour final : public ViewBehaviour, public ICamera, public IGamePositionListener {
public:
    // Viewport points run from 0 to 1 across the screen; the z of a viewport or screen point is
    // the distance in front of the camera. Without a rendering camera the point comes back as given.
    Vector3 ViewportToWorldPoint(Vector3 point) const override;
    Vector3 ScreenToViewportPoint(Vector3 point) const override;
    Vector3 ScreenToWorldPoint(Vector3 point) const override;
    Vector3 WorldToViewportPoint(Vector3 point) const override;

    void OnPosition(GameEntity* entity, Vector3 position) override;

protected:
    // An entity that already carries Camera (from its stored data) gets this view in place, with no
    // event and no Position; otherwise Camera and the object's position are added.
    void OnLink() override;
    void OnUnlink() override;

private:
    engine::Ref<engine::Camera> _camera;
    EntityHandle<GameEntity> _linked;  // the entity may be destroyed and reused before the unlink
};

}  // namespace bix
