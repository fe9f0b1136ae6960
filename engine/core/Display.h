#pragma once

// The size of the screen in pixels, as the running backend reports it (default 1366 x 768).

namespace engine {

class Display {
public:
    static int width();
    static int height();
    // Backend side.
    static void setSize(int width, int height);
};

}  // namespace engine
