#pragma once

// The window backend: an SDL2 window (1366x768, resizable), the event pump, frame pacing to the
// target rate, the mouse as finger 0, Escape (and the Android back key) as the back key,
// minimise/restore as pause notices. Closing the window raises the pause before the quit.
// Drawing is limited to clearing the window.

#include <cstdint>
#include <string>

#include "engine/platform/Backend.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class SdlBackend final : public Backend {
public:
    struct Config {
        int width = 1366;
        int height = 768;
        std::string title = "Bix";
    };
    SdlBackend() = default;
    explicit SdlBackend(Config config) : config_(std::move(config)) {}
    ~SdlBackend() override;

    // Opens the window; false (with the reason in error()) when no display is available.
    bool open();
    const std::string& error() const { return error_; }

    void start() override;
    void beginFrame(BackendFrame& frame) override;
    void present() override;
    void pace(int fps) override;
    void shutdown() override;
    int screenWidth() const override { return width_; }
    int screenHeight() const override { return height_; }
    double realTime() const override;
    void keepScreenOn(bool on) override;

    // One event as the pump handles it (public for tests that push events).
    void handle(const SDL_Event& event, BackendFrame& frame);

private:
    double seconds(std::uint64_t counter) const;

    Config config_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string error_;
    int width_ = 1366;
    int height_ = 768;
    std::uint64_t frequency_ = 1;
    std::uint64_t startCounter_ = 0;
    std::uint64_t lastFrame_ = 0;
    std::uint64_t frameBegan_ = 0;
    bool mouseDown_ = false;
    bool closing_ = false;
};

}  // namespace engine
