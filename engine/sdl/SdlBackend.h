#pragma once

// The window backend: an SDL2 window (1366x768, resizable), the event pump, frame pacing to the
// target rate, the mouse as finger 0, Escape (and the Android back key) as the back key,
// F11 or Alt+Enter switching between the window and the whole screen. The application is paused
// while the window is minimised or has lost the focus (or the system sent it to the background);
// closing the window raises the pause before the quit. Sound goes to the audio device
// (SdlAudio.h), opened at start.
// Each frame is drawn by the engine's draw pass on the window's SDL_Renderer, then presented.
// The screen keeps the size it had when the window opened: resizing the window or going to the
// whole screen only scales the picture (with bars where the shapes differ), and mouse and touch
// positions are given in the screen's pixels.

#include <cstdint>
#include <string>

#include "engine/platform/Backend.h"
#include "engine/render/SdlDraw.h"
#include "engine/sdl/SdlAudio.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;
struct SDL_MouseButtonEvent;

namespace engine {

class SdlBackend final : public Backend {
public:
    struct Config {
        int width = 1366;
        int height = 768;
        std::string title = "Bix";
    };
    SdlBackend() = default;
    explicit SdlBackend(Config config) : _config(std::move(config)) {}
    ~SdlBackend() override;

    // Opens the window; false (with the reason in error()) when no display is available, also when
    // SDL would fall back to its invisible offscreen or dummy driver that SDL_VIDEODRIVER did not
    // ask for.
    bool open();
    const std::string& error() const { return _error; }

    void start() override;
    void beginFrame(BackendFrame& frame) override;
    void present() override;
    void pace(int fps) override;
    void shutdown() override;
    int screenWidth() const override { return _width; }
    int screenHeight() const override { return _height; }
    double realTime() const override;
    void keepScreenOn(bool on) override;
    AudioOutput* audio() override { return &_audio; }
    RenderSurface* renderSurface() override { return _draw.renderer() ? &_draw : nullptr; }
    ImageDecoder imageDecoder() const override { return decodeImageSdl; }

    // One event as the pump handles it (public for tests that push events).
    void handle(const SDL_Event& event, BackendFrame& frame);
    // Switches between the window and the whole screen.
    void toggleFullscreen();
    bool fullscreen() const;
    SDL_Window* window() const { return _window; }

private:
    double seconds(std::uint64_t counter) const;
    void mouseButton(InputState& input, const SDL_MouseButtonEvent& button, bool down);
    // Reports in the frame whether "paused" changed since the last report, from the window's and the
    // system's states after the frame's events.
    void notePause(BackendFrame& frame);

    Config _config;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SdlDrawSurface _draw;
    std::string _error;
    int _width = 1366;
    int _height = 768;
    std::uint64_t _frequency = 1;
    std::uint64_t _startCounter = 0;
    std::uint64_t _lastFrame = 0;
    std::uint64_t _frameBegan = 0;
    bool _mouseDown = false;
    bool _closing = false;
    bool _minimised = false;
    bool _unfocused = false;
    bool _background = false;
    bool _pauseReported = false;
    SdlAudioDevice _audio;
};

}  // namespace engine
