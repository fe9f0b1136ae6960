#pragma once

// A texture in memory: RGBA pixels, row 0 at the bottom. Uploading to a graphics device is the
// renderer's business; without one (headless) upload() only counts. A render target (RenderTarget.h)
// is a texture whose pixels live on the device alone: it has no pixels in memory.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Record.h"

namespace engine {

enum class TextureFilter { Point, Bilinear };
enum class TextureWrap { Clamp, Repeat };

class Texture : public Asset {
public:
    Texture() = default;
    // A texture of width x height pixels (at least 1 x 1), all transparent black.
    Texture(int width, int height);

    int width() const { return _width; }
    int height() const { return _height; }
    // Resizes; the pixels are lost.
    void resize(int width, int height);
    // Whether the pixels live on the graphics device only (a render target); pixel(), setPixel()
    // and the other pixel functions have nothing to work on then.
    bool onDevice() const { return _onDevice; }

    Color pixel(int x, int y) const;
    // Pixels outside the texture are ignored.
    void setPixel(int x, int y, Color c);
    // Every pixel, row by row from the bottom; false (nothing changes) when the count differs.
    bool setPixels(std::span<const Color> pixels);
    bool setPixels32(std::span<const Color32> pixels);
    void fill(Color c);
    std::span<const Color32> pixels32() const { return _pixels; }

    // Sends the pixels to the graphics device; the renderer hooks in here.
    void upload();
    int uploadCount() const { return _uploads; }
    // Bumped by every change of the pixels; a renderer compares it with what it sent.
    std::uint64_t revision() const { return _revision; }
    // Unique per texture made in this process, so that a device cache never mistakes a new
    // texture for a freed one at the same address.
    std::uint64_t serial() const { return _serial; }

    TextureFilter filter = TextureFilter::Bilinear;
    TextureWrap wrap = TextureWrap::Clamp;

protected:
    struct DeviceOnly {};
    // A picture without pixels in memory.
    Texture(int width, int height, DeviceOnly);

private:
    bool _onDevice = false;
    int _width = 1;
    int _height = 1;
    std::vector<Color32> _pixels = std::vector<Color32>(1);
    int _uploads = 0;
    std::uint64_t _revision = 0;
    std::uint64_t _serial = nextSerial();
    static std::uint64_t nextSerial();
};

}  // namespace engine
