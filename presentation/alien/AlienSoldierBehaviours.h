#pragma once

// The alien's other listeners: the spark where a soldier's bullet meets the raised shield, the
// body and shield colliders held on the animated bones, and the fade of its sprites at death;
// and the settings record of its texture.

#include <vector>

#include "ecs/SafeCollector.h"
#include "engine/physics2d/Body2D.h"
#include "engine/render/Renderers.h"
#include "framework/jobs/CallbackManager.h"
#include "loop/CollectorExtensions.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

struct AlienShieldConstants {
    static constexpr int SOLDIER_BULLET_ID = 500;  // Soldier_Cover_Bullet
    static constexpr int SHIELD_HIT_ID = 504;      // Alien_Shield_Hit
};

class AlienShieldHitEntityListenerBehaviour final : public EntityListenerBehaviour {
public:
    CollectorRegistration<SafeCollector<CommandEntity>> collector;  // owns the Scena event entity
    ScenaEntity* eventEntity = nullptr;

    // Once a frame with contacts: a spark at each contact whose second entity is a soldier's
    // bullet, while the alien defends. The first entity is not looked at.
    void OnCollision();
    void CreateShieldHitEffect(Vector3 point);

protected:
    void OnLink() override;
    void OnUnLink() override;
};

class AlienSoldierColliderBehaviour final : public EntityListenerBehaviour,
                                            public IDefendingListener,
                                            public IDefendingRemovedListener {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::Frame;
    static constexpr float SHIELD_REST_ANGLE = 7.41788387f;  // degrees
    static constexpr float SHIELD_SCALE_DIVISOR = 1.66f;
    static constexpr Vector2 SHIELD_POINTS_SHIFT{0.8165843f, -0.6179677f};

    engine::Ref<engine::Transform> ShieldNode;
    engine::Ref<engine::Transform> ShieldColliderNode;
    engine::RoutineHandle updateShieldColliderCoroutine;
    engine::Ref<engine::Transform> CenterOfBodyNode;
    engine::Ref<engine::Transform> BodyColliderNode;

    template <class V>
    void fields(V& v) {
        v("ShieldNode", ShieldNode);
        v("ShieldColliderNode", ShieldColliderNode);
        v("CenterOfBodyNode", CenterOfBodyNode);
        v("BodyColliderNode", BodyColliderNode);
    }

    void OnDefending(GameEntity* entity) override;
    void OnDefendingRemoved(GameEntity* entity) override;
    void StopCoroutine();
    // The shield collider's node onto the shield bone: position, scale and angle.
    void FollowShieldBone();

protected:
    void TarnAwake() override;
    void OnLink() override;
    void OnUnLink() override;
    void onFrame() override;
    // The shield's routine, made ahead so that the first raised shield allocates nothing.
    void onReserve(engine::Reservation& reservation) override;

private:
    engine::Routine UpdateShieldCollider();
};

class AlienTextureEntityListenerBehaviour final : public EntityListenerBehaviour,
                                                  public IDeadListener,
                                                  public ICallbackReceiver {
public:
    static constexpr int MID_HIDE = 0;
    static constexpr float HIDE_DURATION = 0.3f;

    std::vector<engine::Ref<engine::SpriteDraw>> Renderers;
    JobCancellationToken HideToken;
    bool callbackDisabled = false;

    template <class V>
    void fields(V& v) {
        v("Renderers", Renderers);
    }

    void OnDead(GameEntity* entity) override;
    void OnCallback(int methodID, float time) override;
    void FreeTokens() { HideToken.Cancel(); }

protected:
    void OnLink() override;
    void OnUnLink() override;
    void onSwitchOff() override { FreeTokens(); }
    void onRemoved() override;
};

// Settings of the alien's texture, read by the content tools only.
class AlienTextureGenerator final : public engine::Script {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    static constexpr const char* ALIEN_TEXTURE_GO_NAME = "AlienTexture";

    engine::Ref<engine::PolygonShape2D> Collider;
    engine::AssetRef<engine::Sprite> SpriteTexture;
    float MinSize = 0.1f;
    float MaxSize = 0.2f;
    float DefaultZ = 0.1f;
    float MaxDistanceBetweenPoints = 0.2f;
    engine::Ref<engine::SceneObject> AlienTextureNode;
    std::vector<Vector3> LocalWorldPoints;

    template <class V>
    void fields(V& v) {
        v("Collider", Collider);
        v("SpriteTexture", SpriteTexture);
        v("MinSize", MinSize);
        v("MaxSize", MaxSize);
        v("DefaultZ", DefaultZ);
        v("MaxDistanceBetweenPoints", MaxDistanceBetweenPoints);
        v("AlienTextureNode", AlienTextureNode);
        v("LocalWorldPoints", LocalWorldPoints);
    }
};

}  // namespace bix
