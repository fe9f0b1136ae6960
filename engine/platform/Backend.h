#pragma once

// What the engine loop needs from the machine: frame timing, application notices, the screen,
// presenting and pacing, the surface frames are drawn on and the decoder of images. The headless
// backend serves tests; a window backend serves the game.

#include "engine/render/RenderAssets.h"

namespace engine {

class AudioOutput;
class InputState;
class RenderSurface;

struct BackendFrame {
    InputState* input = nullptr;  // receives the frame's touch, key and mouse events
    float delta = 0.0f;           // unscaled time since the last frame, seconds
    bool quitRequested = false;   // the user closed the application
    bool pauseChanged = false;    // the application went to the background or came back
    bool paused = false;          // meaningful when pauseChanged
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual void start() {}
    // Fills the frame's timing and notices and delivers its input events.
    virtual void beginFrame(BackendFrame& frame) = 0;
    // Where the frame is drawn; none: nothing is drawn.
    virtual RenderSurface* renderSurface() { return nullptr; }
    // Decodes the images of texture assets; none: textures cannot be loaded.
    virtual ImageDecoder imageDecoder() const { return {}; }
    // After the frame was drawn.
    virtual void present() {}
    // Waits so that frames come at most at `fps` per second; 0 or less: no wait.
    virtual void pace(int /*fps*/) {}
    virtual void shutdown() {}
    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    // Seconds since start() as the backend measures them.
    virtual double realTime() const = 0;
    virtual void keepScreenOn(bool /*on*/) {}
    // Where the frame's sound goes; nullptr: nowhere, playback advances in silence.
    virtual AudioOutput* audio() { return nullptr; }
};

}  // namespace engine
