#pragma once

// The start-up logo: fades the studio logo in and out, then shows the first-run colour choice, or
// on later runs starts the game at the highest level reached. From the colour choice a control of
// the logo's scene goes on with LoadNextScene. The logo is a graphic of the scene's canvas, so that
// it draws over the panel that hides the menu while the sequence runs.

#include "engine/scene/Routine.h"
#include "engine/ui/Canvas.h"
#include "framework/core/Behaviours.h"

namespace bix {

struct LogoConstants {
    static constexpr float FadeInDelay = 0.7f;
    static constexpr float Duration = 1.5f;
    static constexpr float FadeOutDelay = 0.7f;
};

class Logo final : public BaseBehaviour {
public:
    static constexpr std::uint32_t kFrameHooks = engine::FrameHook::None;

    engine::Ref<engine::UiGraphic> WenmoorImage;
    engine::Ref<engine::UiGroup> ColorPickerGroup;

    template <class V>
    void fields(V& v) {
        v("WenmoorImage", WenmoorImage);
        v("ColorPickerGroup", ColorPickerGroup);
    }
    template <class M>
    static void methods(M& m) {
        m("LoadNextScene", &Logo::LoadNextScene);
    }

    void TarnAwake() override;
    // True until the stored colour has been saved once: the colour entity is still dirty.
    static bool IsFirstTimeLoadingTheGame();
    // Requests the level with the largest stored map index.
    void LoadNextScene();

private:
    engine::Routine Sequence();
    void SetLogoAlpha(float alpha);
};

}  // namespace bix
