#pragma once

// What the drawing tests share: the colours they look for and the loading screen's kind of camera
// effect, which composes a second camera's picture under the camera's own.

#include <memory>

#include "engine/render/DrawPass.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"

namespace engine::testing {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kBlack{0, 0, 0, 255};
constexpr Color32 kWhite{255, 255, 255, 255};

// Draws `capture` into a temporary of the source's size, binds it as "_OriginalImage" of a
// Composite material and copies the source through the material into the destination.
inline void composeOverCapture(Camera& capture, Material& material, RenderTarget& source, RenderTarget* destination) {
    auto original = RenderTarget::acquireTemporary(source.width(), source.height());
    capture.target = original;
    capture.renderNow();
    capture.target = nullptr;
    material.kind = MaterialKind::Composite;
    material.setTexture("_OriginalImage", original);
    FrameRenderer::current()->copyThrough(source, destination, &material);
    RenderTarget::releaseTemporary(original);
}

}  // namespace engine::testing
