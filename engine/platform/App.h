#pragma once

// Application services the game calls: quitting, the development flag, keeping the screen on,
// the screen size.

namespace engine {

class App {
public:
    // Ends the loop after the current frame (the quit notices run first).
    static void requestQuit();
    static bool developmentBuild();
    static void setDevelopmentBuild(bool on);
    // Never let the display sleep while on; back to the system setting when off.
    static void keepScreenOn(bool on);
    static bool screenKeptOn();
    static int screenWidth();
    static int screenHeight();
};

}  // namespace engine
