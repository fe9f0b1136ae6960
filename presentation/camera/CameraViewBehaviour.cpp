/*
 * Binds a scene camera to its entity: the entity reaches the point conversions through its Camera
 * component, and its position events drive the scene object. Linking finds the rendering camera
 * and registers the listeners; unlinking takes back the same registrations and drops the
 * references. Disable-audio events are passed on to an optional listener component on the same
 * object.
 */
#include "presentation/camera/CameraViewBehaviour.h"

#include "engine/core/Log.h"

namespace bix {

Vector3 CameraViewBehaviour::ViewportToWorldPoint(Vector3 point) const {
    return _camera ? _camera->viewportToWorld(point) : point;
}
Vector3 CameraViewBehaviour::ScreenToViewportPoint(Vector3 point) const {
    return _camera ? _camera->screenToViewport(point) : point;
}
Vector3 CameraViewBehaviour::ScreenToWorldPoint(Vector3 point) const {
    return _camera ? _camera->screenToWorld(point) : point;
}
Vector3 CameraViewBehaviour::WorldToViewportPoint(Vector3 point) const {
    return _camera ? _camera->worldToViewport(point) : point;
}

void CameraViewBehaviour::OnLink() {
    _camera = engine::Ref<engine::Camera>(sceneObject().find<engine::Camera>());
    if (!_camera)
        engine::Log::error("CameraViewBehaviour on " + sceneObject().name() + " has no camera on its object",
                           &sceneObject());
    // A Camera component already present is only pointed at this view, since adding it again would
    // duplicate the component.
    if (Entity->hasCamera()) {
        Entity->camera()->Camera = this;
    } else {
        Entity->AddCamera(this);
        // A position the template gave stays; the object's own is the start otherwise.
        if (!Entity->hasPosition()) Entity->AddPosition(sceneObject().transform().position());
    }
    // The camera object stays in the scene when its entity goes.
    Entity->isRemoveAssetIfDestroyed(false);
    Entity->AddGamePositionListener(this);
    Entity->AddAnyDisableAudioSourceListener(static_cast<IAnyDisableAudioSourceListener*>(this));
    Entity->AddAnyDisableAudioSourceRemovedListener(static_cast<IAnyDisableAudioSourceRemovedListener*>(this));
    audioListener = engine::Ref<AudioListenerMover>(sceneObject().find<AudioListenerMover>());
    // Unlinking goes through this handle rather than Entity, so the listeners registered above are
    // removed only from an entity that is still the one linked here.
    _linked = EntityHandle(Entity);
}

void CameraViewBehaviour::OnUnlink() {
    if (GameEntity* e = _linked.get()) {
        e->RemoveGamePositionListener(this);
        e->RemoveAnyDisableAudioSourceListener(static_cast<IAnyDisableAudioSourceListener*>(this));
        e->RemoveAnyDisableAudioSourceRemovedListener(static_cast<IAnyDisableAudioSourceRemovedListener*>(this));
        // The pointer is cleared only if it still names this view; another view may have taken the
        // component over, and its pointer must survive.
        if (e->hasCamera() && e->camera()->Camera == this) e->camera()->Camera = nullptr;
    }
    _linked.reset();
    // From here on the conversions return their input unchanged.
    _camera.reset();
    audioListener.reset();
}

void CameraViewBehaviour::OnPosition(GameEntity*, Vector3 position) { sceneObject().transform().setPosition(position); }

void CameraViewBehaviour::OnAnyDisableAudioSource(GameEntity*) {
    if (audioListener) audioListener->Disable();
}

void CameraViewBehaviour::OnAnyDisableAudioSourceRemoved(GameEntity*) {
    if (audioListener) audioListener->Enable();
}

}  // namespace bix
