#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

Texture::Texture(int width, int height) { resize(width, height); }

void Texture::resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Color32{0, 0, 0, 0});
    ++revision_;
}

Color Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)].toColor();
}

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = c.to32();
    ++revision_;
}

bool Texture::setPixels(std::span<const Color> pixels) {
    if (pixels.size() != pixels_.size()) return false;
    std::transform(pixels.begin(), pixels.end(), pixels_.begin(), [](const Color& c) { return c.to32(); });
    ++revision_;
    return true;
}

bool Texture::setPixels32(std::span<const Color32> pixels) {
    if (pixels.size() != pixels_.size()) return false;
    std::copy(pixels.begin(), pixels.end(), pixels_.begin());
    ++revision_;
    return true;
}

void Texture::fill(Color c) {
    std::fill(pixels_.begin(), pixels_.end(), c.to32());
    ++revision_;
}

void Texture::upload() { ++uploads_; }

}  // namespace engine
