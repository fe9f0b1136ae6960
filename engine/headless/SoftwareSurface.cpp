/*
 * Owns an SDL surface in memory and a software renderer drawing into it, and reads pixels back
 * with y counted from the bottom. A failed creation step leaves its message in _error.
 */
#include "engine/headless/SoftwareSurface.h"

#include <SDL.h>

#include <cstring>

namespace engine {

SoftwareSurface::SoftwareSurface(int width, int height)
    : _width(width < 1 ? 1 : width), _height(height < 1 ? 1 : height) {
    _pixels = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!_pixels) {
        _error = SDL_GetError();
        return;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(_pixels);
    if (!renderer) {
        _error = SDL_GetError();
        return;
    }
    _draw.attach(renderer);
}

SoftwareSurface::~SoftwareSurface() {
    // Fetched before detaching, which clears the pointer; the renderer goes before the surface it
    // draws into.
    SDL_Renderer* renderer = _draw.renderer();
    _draw.attach(nullptr);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (_pixels) SDL_FreeSurface(_pixels);
}

void SoftwareSurface::flush() {
    // SDL may batch draw commands, so they must be executed before the pixels are read.
    if (_draw.renderer()) SDL_RenderFlush(_draw.renderer());
}

Color32 SoftwareSurface::pixel(int x, int y) {
    if (!_pixels || x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 0};
    flush();
    // SDL stores the top row first: at height 100, y = 0 reads row 99. Rows are pitch bytes apart.
    const auto* row = static_cast<const std::uint8_t*>(_pixels->pixels) +
                      static_cast<std::ptrdiff_t>(_height - 1 - y) * _pixels->pitch;
    Color32 c;
    std::memcpy(&c, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof c);
    return c;
}

void SoftwareSurface::readPixels(std::vector<Color32>& out) {
    // Sized even when there is no surface to copy from.
    out.resize(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height));
    if (!_pixels) return;
    flush();
    for (int y = 0; y < _height; ++y)
        std::memcpy(&out[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width)],
                    static_cast<const std::uint8_t*>(_pixels->pixels) +
                        static_cast<std::ptrdiff_t>(_height - 1 - y) * _pixels->pitch,
                    static_cast<std::size_t>(_width) * sizeof(Color32));
}

}  // namespace engine
