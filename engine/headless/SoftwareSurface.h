#pragma once

// A picture in memory that the draw pass renders into through SDL's software renderer, for
// pixel checks and screenshots without a window.

#include <vector>

#include "engine/core/Color.h"
#include "engine/render/SdlDraw.h"

struct SDL_Surface;

namespace engine {

class SoftwareSurface {
public:
    SoftwareSurface(int width, int height);
    ~SoftwareSurface();
    SoftwareSurface(const SoftwareSurface&) = delete;
    SoftwareSurface& operator=(const SoftwareSurface&) = delete;

    // False when SDL could not make the surface (error() says why); nothing is drawn then.
    bool valid() const { return _draw.renderer() != nullptr; }
    const std::string& error() const { return _error; }
    int width() const { return _width; }
    int height() const { return _height; }
    SdlDrawSurface& surface() { return _draw; }

    // The pixel at (x, y) from the lower left; transparent black outside.
    Color32 pixel(int x, int y);
    // Every pixel, rows from the bottom.
    void readPixels(std::vector<Color32>& out);

private:
    void flush();

    int _width;
    int _height;
    SDL_Surface* _pixels = nullptr;
    SdlDrawSurface _draw;
    std::string _error;
};

}  // namespace engine
