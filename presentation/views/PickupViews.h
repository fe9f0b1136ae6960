#pragma once

// Views of what the player picks up or leaves behind: food (scaled by its heal, fading in while it
// flies), splatters, and the player-coloured markers shown at drop zones.

#include <vector>

#include "engine/render/Renderers.h"
#include "engine/scene/Routine.h"
#include "presentation/view/ViewBehaviour.h"

namespace bix {

class BixFoodViewBehaviour final : public ViewBehaviour,
                                   public IMovingRemovedListener,
                                   public ILerpProgressListener,
                                   public IAnyColorIndexListener {
public:
    static constexpr float BASE_SCALE = 0.002f;  // scale per heal point
    static constexpr float START_ALPHA = 0.0f;
    static constexpr float END_ALPHA = 0.5f;

    engine::Ref<engine::SpriteDraw> ColorRenderer;
    engine::SpriteDraw* borderRenderer = nullptr;
    PlayerPrefsEntity* colorListenerEntity = nullptr;

    template <class V>
    void fields(V& v) {
        v("ColorRenderer", ColorRenderer);
    }

    void ScaleBasedOnHeal(float heal);
    // Replaces only the alpha of each renderer, the border's first.
    void SetAlpha(float alpha);
    void OnMovingRemoved(GameEntity* /*entity*/) override { SetAlpha(1.0f); }
    void OnLerpProgress(GameEntity* entity, float progress) override;
    void OnAnyColorIndex(PlayerPrefsEntity* entity, std::int32_t colorIndex) override;

protected:
    void OnLink() override;
    void OnUnlink() override;
};

class BixSplatterViewBehaviour final : public ViewBehaviour,
                                       public IGamePositionListener,
                                       public IAnyColorIndexListener {
public:
    engine::Ref<engine::Transform> SplatterImage;
    engine::SpriteDraw* colorRenderer = nullptr;
    PlayerPrefsEntity* colorListenerEntity = nullptr;

    template <class V>
    void fields(V& v) {
        v("SplatterImage", SplatterImage);
    }

    void OnPosition(GameEntity* entity, Vector3 position) override;
    void OnAnyColorIndex(PlayerPrefsEntity* entity, std::int32_t colorIndex) override;

protected:
    void OnAwake() override;
    void OnLink() override;
    void OnUnlink() override;
};

// Marks the child transform that a marker follows.
class MarkerParentTransform final : public engine::Script {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
};

// The sign itself: a copy of the resource template "Marker".
class Marker final : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;
    static constexpr float FadeDuration = 1.0f;  // unscaled seconds

    std::vector<engine::SpriteDraw*> Renderers;  // inactive ones included
    engine::Ref<engine::SpriteDraw> ColorRenderer;
    Vector3 _localPosition;
    engine::Ref<engine::Transform> _parentNode;
    engine::RoutineHandle FollowRoutine;

    template <class V>
    void fields(V& v) {
        v("ColorRenderer", ColorRenderer);
    }

    void SetLocalPosition(Vector3 position) { _localPosition = position; }
    // Follows the node from now on, every frame.
    void SetParentNode(MarkerParentTransform& parent);
    engine::Routine FollowTransform();
    void FadeIn();
    void FadeOut();
    void FadeOutImpl(float t);

protected:
    void TarnAwake() override;

private:
    engine::Routine Fade();
    engine::RoutineHandle _fade;
};

class MarkerEntityListenerBehaviour final : public EntityListenerBehaviour,
                                            public IDeadListener,
                                            public IAnyColorIndexListener {
public:
    static constexpr const char* MarkerTemplate = "Marker";

    Vector3 LocalPosition;
    engine::Ref<Marker> marker;
    PlayerPrefsEntity* colorListenerEntity = nullptr;

    template <class V>
    void fields(V& v) {
        v("LocalPosition", LocalPosition);
    }

    void OnDead(GameEntity* /*entity*/) override { Clear(); }
    // The marker fades out and stays.
    void Clear();
    // The marker object goes at once.
    void ClearImmediate();
    void OnAnyColorIndex(PlayerPrefsEntity* entity, std::int32_t colorIndex) override;

protected:
    void OnLink() override;
    void OnUnLink() override;
};

}  // namespace bix
