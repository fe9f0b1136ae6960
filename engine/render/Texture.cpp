/*
 * Holds pixels in memory and raises the revision with each accepted change, so that a renderer can
 * tell when its copy is stale. A device-only texture keeps an empty pixel array: reads give clear
 * and writes change nothing.
 */
#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

Texture::Texture(int width, int height) { resize(width, height); }

// The flag is set before the body runs, so resize() already sees it and allocates no pixels.
Texture::Texture(int width, int height, DeviceOnly) : _onDevice(true) { resize(width, height); }

std::uint64_t Texture::nextSerial() {
    static std::uint64_t next = 0;
    return ++next;
}

void Texture::resize(int width, int height) {
    _width = std::max(1, width);
    _height = std::max(1, height);
    if (_onDevice)
        _pixels.clear();
    else
        _pixels.assign(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), Color32{0, 0, 0, 0});
    ++_revision;
}

Color Texture::pixel(int x, int y) const {
    if (_onDevice || x < 0 || y < 0 || x >= _width || y >= _height) return Color::clear();
    // Rows follow each other from the bottom: in a texture 4 wide, pixel (1, 2) is element 9.
    return _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)]
        .toColor();
}

void Texture::setPixel(int x, int y, Color c) {
    if (_onDevice || x < 0 || y < 0 || x >= _width || y >= _height) return;
    _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)] = c.to32();
    ++_revision;
}

bool Texture::setPixels(std::span<const Color> pixels) {
    // The size test alone would let an empty span through for a device texture, whose array is
    // empty too.
    if (_onDevice || pixels.size() != _pixels.size()) return false;
    std::transform(pixels.begin(), pixels.end(), _pixels.begin(), [](const Color& c) { return c.to32(); });
    ++_revision;
    return true;
}

bool Texture::setPixels32(std::span<const Color32> pixels) {
    if (_onDevice || pixels.size() != _pixels.size()) return false;
    std::copy(pixels.begin(), pixels.end(), _pixels.begin());
    ++_revision;
    return true;
}

void Texture::fill(Color c) {
    if (_onDevice) return;
    std::fill(_pixels.begin(), _pixels.end(), c.to32());
    ++_revision;
}

void Texture::upload() { ++_uploads; }

}  // namespace engine
