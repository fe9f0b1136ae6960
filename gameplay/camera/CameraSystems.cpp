/*
 * Works out where the level camera stands and sets the range flags that depend on the player or
 * the view. A section hands the camera its path and its y band; the validator exchanges them when
 * the player walks off the path, and the blend system carries the band from the old limits to the
 * new ones as LerpProgress changes. CameraMovingStateSystem combines path, band, target and screen
 * fraction into the camera's Position, which the visibility check reads in turn. Viewport zones do
 * not touch the camera: they create a separate lerp entity holding the start and target fraction.
 * A system whose camera or player is absent skips its work and leaves the earlier values standing.
 */
#include "gameplay/camera/CameraSystems.h"

#include <cmath>
#include <limits>

#include "data/tables/PlayerConstants.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Spline.h"
#include "engine/platform/App.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "gameplay/core/Snapshot.h"

namespace bix {

namespace {
// All three components are demanded together, so code that gets an entity from this group can read
// its points and band without testing for them.
GameMatcher::MatcherType SectionMatcher() {
    return GameMatcher::AllOf({GameComponentsLookup::CameraSection, GameComponentsLookup::Points,
                               GameComponentsLookup::CameraSectionYModifier});
}

// A missing component, a null list and an empty list all give null, so callers may use front() and
// back() on any other result. The pointer is borrowed from the component and must not be kept once
// its Points are replaced.
const std::vector<Vector3>* PathOf(const GameEntity* e) {
    if (!e->hasPoints() || e->points()->Points == nullptr || e->points()->Points->empty()) return nullptr;
    return e->points()->Points.get();
}

const ICamera* ProjectionOf(const GameEntity* camera) {
    return camera->hasCamera() ? camera->camera()->Camera : nullptr;
}
}  // namespace

Vector3 CameraPathPoint(const std::vector<Vector3>& path, float t, float x) {
    // One Catmull-Rom segment is shaped by four control points, hence the limit. Shorter paths
    // ignore t and go by x alone.
    if (path.size() >= 4) return engine::catmullRomPath(path, t);
    if (path.empty()) return {};
    const Vector3* nearest = &path.front();
    // The strict comparison keeps the earlier point on a tie: with points at x 0 and 10, an x of 5
    // gives the one at 0.
    for (const Vector3& p : path)
        if (std::fabs(p.x - x) < std::fabs(nearest->x - x)) nearest = &p;
    return *nearest;
}

bool VisibilityOverlaps(float left, float right, float spanLeft, float spanRight) {
    // The tests of the span's ends catch a range wider than the screen: for -20 to 20 against a
    // span of -5 to 5 both range ends lie outside, but -5 lies within the range. Touching counts
    // too, so 5 to 8 overlaps that span.
    const auto inside = [](float v, float lo, float hi) { return lo <= v && v <= hi; };
    return inside(left, spanLeft, spanRight) || inside(spanLeft, left, right) || inside(right, spanLeft, spanRight) ||
           inside(spanRight, left, right);
}

// --- sections ---

InitializeCameraSectionSystem::InitializeCameraSectionSystem(Contexts& contexts)
    : _game(contexts.game()),
      _sections(contexts.game().GetGroup(SectionMatcher())),
      _watch(
          _sections,
          [this](GroupBase*, Entity* e, int, IComponent*) {
              // Makes the watch fire once. The flag is false until Initialize finds the group
              // empty, so sections that appear before that are left to Initialize.
              if (!_waiting) return;
              _waiting = false;
              FixCamera(static_cast<GameEntity*>(e));
          },
          [](GroupBase*, Entity*, int, IComponent*) {}) {}

void InitializeCameraSectionSystem::Initialize() {
    GameEntity* first = nullptr;
    EachOf(_sections, [&first](GameEntity* e) {
        if (first == nullptr) first = e;
    });
    // Set before FixCamera and only for an empty group, so a section is entered either here or by
    // the watch, not by both.
    _waiting = first == nullptr;
    if (first != nullptr) FixCamera(first);
}

void InitializeCameraSectionSystem::FixCamera(GameEntity* section) {
    GameEntity* camera = _game.cameraEntity();
    if (camera == nullptr) {
        // The attempt is not repeated: _waiting is already false on both ways into this method.
        engine::Log::warning("No camera entity: the camera section is not entered");
        return;
    }
    const CameraSectionYModifierComponent* band = section->cameraSectionYModifier();
    camera->ReplacePoints(section->points()->Points);
    // The band applies at once, without the blend the validator uses, as the camera is only now
    // being placed.
    camera->ReplaceCameraSectionYModifier(band->MaxY, band->MinY);
    // Gives the follow system the Position it requires, and the height from which its smoothing
    // starts.
    if (const std::vector<Vector3>* path = PathOf(section)) camera->ReplacePosition(path->front());
}

CameraSectionValidatorSystem::CameraSectionValidatorSystem(Contexts& contexts)
    : _player(contexts.game().GetGroup(GameMatcher::Player())),
      _camera(contexts.game().GetGroup(GameMatcher::Camera())),
      _sections(contexts.game().GetGroup(SectionMatcher())) {}

void CameraSectionValidatorSystem::Execute() {
    GameEntity* player = _player.get();
    GameEntity* camera = _camera.get();
    if (player == nullptr || camera == nullptr || !player->hasPosition()) return;
    const std::vector<Vector3>* current = PathOf(camera);
    if (current == nullptr) return;  // no path yet: nothing to leave
    const float px = player->position()->Position.x;
    // The path is taken to run from left to right, with its smallest x in front and its largest at
    // the back.
    const bool left = px < current->front().x;
    if (!left && px <= current->back().x) return;
    // Walking left the sections' last points count, walking right their first points.
    GameEntity* nearest = nullptr;
    // Starting at infinity lets any section with a path beat the initial value. For a player at x
    // 30 who has walked right past a path ending at 28, sections starting at 29 and 60 are 1 and
    // 30 away, so the first is entered.
    float best = std::numeric_limits<float>::infinity();
    EachOf(_sections, [&](GameEntity* s) {
        const std::vector<Vector3>* path = PathOf(s);
        if (path == nullptr) return;
        const float d = std::fabs(px - (left ? path->back().x : path->front().x));
        if (d < best) {
            best = d;
            nearest = s;
        }
    });
    // Beyond the outermost section the nearest is the current one: entering it again would
    // restart the band blend every frame.
    if (nearest != nullptr && nearest->points()->Points != camera->points()->Points) FixCamera(camera, nearest);
}

// The path changes at once while the band is only given a start and an end here;
// CameraLerpBoundariesSystem moves it as the progress advances.
void CameraSectionValidatorSystem::FixCamera(GameEntity* camera, GameEntity* section) {
    const CameraSectionYModifierComponent* band = section->cameraSectionYModifier();
    camera->ReplacePoints(section->points()->Points);
    // Without a band in force there is nothing to blend from, so the section's own is taken over
    // directly.
    if (!camera->hasCameraSectionYModifier()) {
        camera->ReplaceCameraSectionYModifier(band->MaxY, band->MinY);
        return;
    }
    const CameraSectionYModifierComponent* now = camera->cameraSectionYModifier();
    // The blend starts from the limits in force, not from those of the section being left. A
    // switch in the middle of a blend therefore goes on from where the band stands, without a
    // jump.
    const float maxY = now->MaxY;
    const float minY = now->MinY;
    camera->ReplaceLerpProgress(0.0f);
    camera->ReplaceLerpCameraSection(maxY, minY, band->MaxY, band->MinY);
    camera->ReplaceLerpDuration(0.0f, CameraConstants::SectionBlendDuration);
}

// Viewport lerps carry LerpProgress as well, so they are collected too; Filter drops them because
// they have no LerpCameraSection.
CameraLerpBoundariesSystem::CameraLerpBoundariesSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), GameMatcher::LerpProgress())) {}

void CameraLerpBoundariesSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        const float p = engine::clamp01(e->lerpProgress()->Progress);
        const LerpCameraSectionComponent* blend = e->lerpCameraSection();
        // The first argument is MaxY, so the fields named MinX hold the upper limits here: from 4
        // to 2 at progress 0.25 the upper limit is 3.5.
        e->ReplaceCameraSectionYModifier(engine::lerp(blend->PrevMinX, blend->NewMinX, p),
                                         engine::lerp(blend->PrevMinY, blend->NewMinY, p));
    }
}

// --- viewport and target ---

void ApplyDefaultViewportSystem::Initialize() {
    // The same default is what the viewport zones return to when the player leaves them.
    if (GameEntity* player = _game.playerEntity()) player->ReplaceViewport(PlayerConstants::VIEWPORT_X());
}

AddCameraTargetSystem::AddCameraTargetSystem(Contexts& contexts)
    : _contexts(contexts), _bosses(contexts.game().GetGroup(GameMatcher::AlienBoss())) {}

void AddCameraTargetSystem::Initialize() {
    GameEntity* camera = _contexts.game().cameraEntity();
    if (camera == nullptr) return;
    const ActiveSceneComponent* active = _contexts.meta().activeScene();
    GameEntity* target = _contexts.game().playerEntity();
    // With the constant at 14, level 15 is the first to follow the boss. If there is not exactly
    // one boss the target is null, and the follow system leaves the camera where it is.
    if (active != nullptr && active->Index > CameraConstants::FinalBossLevelAbove)
        target = _bosses.count() == 1 ? _bosses.GetSingleEntity() : nullptr;
    camera->ReplaceCameraTarget(target);
}

CameraMovingStateSystem::CameraMovingStateSystem(Contexts& contexts)
    : _camera(contexts.game().GetGroup(GameMatcher::Camera())),
      _targets(
          contexts.game().GetGroup(GameMatcher::CameraTarget()),
          [this](GroupBase*, Entity*, int, IComponent* component) {
              // The component holds a plain pointer that cannot show whether its entity still
              // lives, so a handle is taken while the entity is known to be the one just set.
              _target = EntityHandle(static_cast<CameraTargetComponent*>(component)->Entity);
          },
          [this](GroupBase*, Entity*, int, IComponent*) { _target.reset(); }) {}

void CameraMovingStateSystem::Execute() {
    GameEntity* camera = _camera.get();
    if (camera == nullptr || !camera->hasCameraTarget() || !camera->hasPosition()) return;
    const ICamera* projection = ProjectionOf(camera);
    GameEntity* target = _target.get();
    // A target destroyed or reused since it was set is none.
    if (projection == nullptr || target == nullptr || target != camera->cameraTarget()->Entity ||
        !target->hasPosition())
        return;
    const std::vector<Vector3>* path = PathOf(camera);
    if (path == nullptr || !camera->hasCameraSectionYModifier()) return;  // no path and band yet

    const Vector3 tp = target->position()->Position;
    // A target that is no finite point (broken physics) leaves the camera where it is this frame.
    if (!std::isfinite(tp.x) || !std::isfinite(tp.y) || !std::isfinite(tp.z)) return;
    const Vector3 cp = camera->position()->Position;
    const CameraSectionYModifierComponent* band = camera->cameraSectionYModifier();
    const float v = target->hasViewport() ? target->viewport()->Viewport : 0.5f;
    // The target's share of the path's x extent: on a path from 10 to 30, a target at 15 gives
    // 0.25.
    const float t = engine::inverseLerp(path->front().x, path->back().x, tp.x);
    const Vector3 q = CameraPathPoint(*path, t, tp.x);
    const Vector3 w = projection->ViewportToWorldPoint({v, 0.5f, CameraConstants::FollowDistance});
    engine::World* world = engine::World::current();
    const float dt = world != nullptr ? world->clock().delta() : 0.0f;

    // The view moves the scene camera to the Position only after the frame's systems: measured from
    // the projection's own centre, the step brings the target to its fraction even in the frame that
    // set the Position anew (the first section entered), where cp.x + (tp.x - w.x) would not.
    const Vector3 centre = projection->ViewportToWorldPoint({0.5f, 0.5f, CameraConstants::FollowDistance});
    // If the view's centre lies at x 50 and the target's fraction at 48, the camera goes to tp.x +
    // 2, which shows the target left of the centre by just that much.
    const float x = tp.x - (w.x - centre.x);
    // _velocity.y carries the damping speed from one frame to the next, which is why Initialize
    // clears it. The infinite limit leaves the speed uncapped.
    float y = engine::smoothDamp(cp.y, tp.y, _velocity.y, CameraConstants::SmoothTime,
                                 std::numeric_limits<float>::infinity(), dt);
    // Clamping after the smoothing makes the band hold even while the height is still catching up.
    // The limits are offsets from the path: with q.y 2 and a band of -1 to 3, y stays within 1 to
    // 5.
    y = engine::clamp(y, q.y + band->MinY, q.y + band->MaxY);
    _targetPos = {x, y, q.z};
    camera->ReplacePosition(_targetPos);
}

// --- ranges ---

CheckInRangeSystem::CheckInRangeSystem(Contexts& contexts)
    : _player(contexts.game().GetGroup(GameMatcher::Player())),
      _ranges(contexts.game().GetGroup(GameMatcher::XRange())) {}

void CheckInRangeSystem::Execute() {
    const GameEntity* player = _player.get();
    if (player == nullptr || !player->hasPosition() || _ranges.count() == 0) return;
    const float px = player->position()->Position.x;
    EachOf(_ranges, [px](GameEntity* e) {
        const XRangeComponent* range = e->xRange();
        // Both ends belong to the range. InViewportOverrideRangeSystem collects the changes of
        // this flag.
        e->isInRange(range->Start <= px && px <= range->End);
    });
}

CheckVisibilityInRangeSystem::CheckVisibilityInRangeSystem(Contexts& contexts)
    : tangent(std::tan(engine::kDeg2Rad * CameraConstants::CameraFOV * 0.5f)),
      _camera(contexts.game().GetGroup(GameMatcher::Camera())),
      _ranges(contexts.game().GetGroup(
          GameMatcher::AllOf({GameComponentsLookup::VisibilityRange, GameComponentsLookup::Position}))) {
    // Until a main camera exists, the tangent set above from the constant field of view and the
    // default aspect stand in.
    Refresh();
}

void CheckVisibilityInRangeSystem::Refresh() {
    const int width = engine::App::screenWidth();
    const int height = engine::App::screenHeight();
    const engine::Camera* main = engine::Camera::main();
    // The size starts at -1, so the first call gets past this test. The last condition lets a main
    // camera that appears later be read although the screen size is unchanged.
    if (width == _screenWidth && height == _screenHeight && (_fromCamera || main == nullptr)) return;
    _screenWidth = width;
    _screenHeight = height;
    _fromCamera = main != nullptr;
    if (main == nullptr) return;
    tangent = std::tan(engine::kDeg2Rad * main->verticalFov * 0.5f);
    aspect = main->aspect();
}

void CheckVisibilityInRangeSystem::Execute() {
    Refresh();
    const GameEntity* camera = _camera.get();
    if (camera == nullptr || !camera->hasPosition() || _ranges.count() == 0) return;
    const Vector3 c = camera->position()->Position;
    // Half the visible width on the plane z 0; the camera stands at negative z, so -c.z is its
    // distance. At z -20 with a 20 degree field of view (tangent about 0.176) and 16:9, the height
    // is about 7.05 and h about 6.27.
    const float h = (2.0f * -c.z * tangent) * aspect * 0.5f;
    EachOf(_ranges, [&](GameEntity* e) {
        const float x = e->position()->Position.x;
        const VisibilityRangeComponent* range = e->visibilityRange();
        // Left and Right are offsets from the entity's x, so a Left that reaches to the left is
        // negative.
        e->isInVisibilityRange(VisibilityOverlaps(x + range->Left, x + range->Right, c.x - h, c.x + h));
    });
}

InViewportOverrideRangeSystem::InViewportOverrideRangeSystem(Contexts& contexts)
    : ReactiveSystem(CreateCollector(contexts.game(), AddedOrRemoved(GameMatcher::InRange()))),
      _game(contexts.game()),
      _player(contexts.game().GetGroup(GameMatcher::Player())) {}

void InViewportOverrideRangeSystem::Execute(const std::vector<GameEntity*>& entities) {
    const GameEntity* player = _player.get();
    if (player == nullptr) return;
    GameEntity* zone = entities.front();
    // On a zone, OwnerRuntimeID names the lerp it started last. That lerp is destroyed first so
    // that it does not run on beside the new one; if it is already gone, the lookup finds nothing.
    if (zone->hasOwnerRuntimeID())
        if (GameEntity* previous =
                ContextsExtensions::GetEntityWithRuntimeID(_game, zone->ownerRuntimeID()->OwnerRuntimeID))
            previous->Destroy();
    // Starts from the fraction in force: a lerp cut off at 0.4 on its way from 0.3 to 0.6 is
    // followed by one that begins at 0.4.
    const float start = player->hasViewport() ? player->viewport()->Viewport : PlayerConstants::VIEWPORT_X();
    const float target = zone->isInRange() ? zone->viewport()->Viewport : PlayerConstants::VIEWPORT_X();
    GameEntity* lerp = _game.CreateEntity();
    lerp->AddLerpProgress(0.0f);
    lerp->AddLerpDuration(0.0f, LerpViewportConstants::Duration);
    lerp->isLerpSinEaseOut(true);
    lerp->AddTargetViewport(start, target);
    // Zone and lerp store each other's ID. The second link is the one the next change of this zone
    // needs to find the lerp.
    if (zone->hasRuntimeID()) lerp->ReplaceOwnerRuntimeID(zone->runtimeID()->RuntimeID);
    if (lerp->hasRuntimeID()) zone->ReplaceOwnerRuntimeID(lerp->runtimeID()->RuntimeID);
}

CheckOnScreenSystem::CheckOnScreenSystem(Contexts& contexts)
    : _camera(contexts.game().GetGroup(GameMatcher::Camera())),
      _checked(contexts.game().GetGroup(
          GameMatcher::AllOf({GameComponentsLookup::CheckOnScreen, GameComponentsLookup::Position}))) {}

void CheckOnScreenSystem::Execute() {
    const GameEntity* camera = _camera.get();
    if (camera == nullptr || _checked.count() == 0) return;
    const ICamera* projection = ProjectionOf(camera);
    // Returning leaves the flags as they are. Clearing them would count as leaving the screen and
    // kill the player on the last level.
    if (projection == nullptr) return;
    EachOf(_checked, [projection](GameEntity* e) {
        // Only x is judged, so an entity above or below the view still counts as on screen, and so
        // does one exactly on the left or right edge.
        const float x = projection->WorldToViewportPoint(e->position()->Position).x;
        e->isOnScreen(0.0f <= x && x <= 1.0f);
    });
}

}  // namespace bix
