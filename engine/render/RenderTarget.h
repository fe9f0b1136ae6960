#pragma once

// A render target: a picture of width x height RGBA pixels on the graphics device that cameras and
// copies draw into, and that can be drawn wherever a texture can (a sprite's texture, a material's
// main or named texture). Its pixels never come back into memory.
//
// Temporaries come from a pool, so that a picture needed every frame costs no allocation once the
// pool is warm: acquireTemporary() hands out an idle one of the size asked for, or makes one;
// releaseTemporary() gives it back. A temporary that stays idle for a while is dropped.
//
// Within one frame, the first camera that draws into a target clears it to its background; later
// ones draw over what is there. A temporary counts as undrawn each time it is handed out.

#include <cstdint>
#include <memory>

#include "engine/render/Texture.h"

namespace engine {

class RenderTarget final : public Texture {
public:
    RenderTarget(int width, int height) : Texture(width, height, DeviceOnly{}) {}

    static std::shared_ptr<RenderTarget> acquireTemporary(int width, int height);
    // Gives a temporary back and empties the handle. A target that is no temporary is refused with
    // a log line and the handle kept.
    static void releaseTemporary(std::shared_ptr<RenderTarget>& target);
    // Once per frame: drops idle temporaries not handed out for `keepFrames` frames.
    static void endFrame(int keepFrames = 120);
    // Temporaries in the pool, handed out or idle.
    static int temporaryCount();
    static int temporariesInUse();

    // Expires when this target is destroyed, so that a device can drop its picture.
    std::weak_ptr<const void> lifetime() const { return _lifetime; }

private:
    friend class FrameRenderer;
    std::shared_ptr<const bool> _lifetime = std::make_shared<const bool>(true);
    std::uint64_t _drawnInFrame = 0;  // the renderer's frame in which it was last cleared
};

}  // namespace engine
