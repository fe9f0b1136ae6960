/*
 * Owns the SDL window and renderer and turns SDL's events and clock into what the engine reads
 * each frame. open makes the window, and start calls it if that has not happened yet, then opens
 * the sound and sets the clock's origin. In each frame, beginFrame measures the time and drains
 * the event queue through handle, which only updates state flags and the input; notePause then
 * boils the flags down to one pause report. present shows the drawn picture, and pace sleeps off
 * what is left of the frame, counted from beginFrame.
 */
#include "engine/sdl/SdlBackend.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {

namespace {
// SDL's mouse origin is the upper left; touches use the lower left.
Vec2 FromWindow(int x, int y, int height) { return Vec2{static_cast<float>(x), static_cast<float>(height - 1 - y)}; }

// The raw id of the mouse finger; real touch devices use their own finger ids.
constexpr std::int64_t kMouseFinger = -1;
}  // namespace

// Also covers an owner that already called shutdown: a second call finds the pointers null and the
// sound closed.
SdlBackend::~SdlBackend() { shutdown(); }

bool SdlBackend::open() {
    // Lets a caller open the window early and read error() before start, which then keeps that
    // window.
    if (_window != nullptr) return true;
    // The engine handles SIGTERM and SIGINT itself (StopSignals), as a close of the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        _error = SDL_GetError();
        return false;
    }
    // Without a display SDL settles on a driver that draws nowhere; that is no window, unless
    // such a driver was asked for.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // An empty SDL_VIDEODRIVER counts as not set. With "dummy" in it, the dummy driver is accepted
    // as a real choice.
    if ((asked == nullptr || *asked == '\0') && (driver == "offscreen" || driver == "dummy")) {
        _error = "no display was found, and SDL would draw to its invisible '" + driver +
                 "' video driver; set SDL_VIDEODRIVER to use it anyway";
        SDL_Quit();
        return false;
    }
    _window = SDL_CreateWindow(_config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _config.width,
                               _config.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // SDL is shut down again on this path, since shutdown calls SDL_Quit only when there is a
    // window.
    if (_window == nullptr) {
        _error = SDL_GetError();
        SDL_Quit();
        return false;
    }
    // Render targets are needed (camera pictures); the software renderer always has them.
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (_renderer == nullptr) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    // The configured size stands when there is no renderer to ask. With one, the output size
    // replaces it, which can be larger on a high-density display.
    _width = _config.width;
    _height = _config.height;
    if (_renderer != nullptr) {
        SDL_GetRendererOutputSize(_renderer, &_width, &_height);
        // The game reads the screen size once: from now on SDL scales this size to the window.
        SDL_RenderSetLogicalSize(_renderer, _width, _height);
    }
    _draw.attach(_renderer);
    // Touches are delivered as touches; the mouse is handled on its own as finger 0.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    return true;
}

void SdlBackend::start() {
    // A failure is logged but does not stop the start: the clock below is still set, and present
    // does nothing without a renderer.
    if (_window == nullptr && !open()) Log::error("The window could not be opened: " + _error);
    _audio.open();
    _frequency = SDL_GetPerformanceFrequency();
    _startCounter = SDL_GetPerformanceCounter();
    // The first frame's delta is counted from here.
    _lastFrame = _startCounter;
    _frameBegan = _startCounter;
}

double SdlBackend::seconds(std::uint64_t counter) const {
    // The guard keeps a zero frequency from dividing by zero.
    return static_cast<double>(counter) / static_cast<double>(_frequency == 0 ? 1 : _frequency);
}

double SdlBackend::realTime() const { return seconds(SDL_GetPerformanceCounter() - _startCounter); }

void SdlBackend::beginFrame(BackendFrame& frame) {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    // Measured from one beginFrame to the next, so it includes the sleep in pace. It is not capped
    // here: a long stall arrives as one large delta.
    frame.delta = static_cast<float>(seconds(now - _lastFrame));
    _lastFrame = now;
    _frameBegan = now;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event, frame);
    // Runs after the queue is empty, so losing and regaining the focus within one frame reports
    // nothing.
    notePause(frame);
    // _closing is never cleared, so each later frame asks to quit again. This comes after
    // notePause so that its values win over a "not paused" reported there.
    if (_closing) {
        // The game saves on pause: closing pauses first, then quits after this frame's notices.
        frame.pauseChanged = true;
        frame.paused = true;
        frame.quitRequested = true;
        _pauseReported = true;
    }
}

void SdlBackend::notePause(BackendFrame& frame) {
    // Any one reason is enough: a window restored without the focus stays paused until the focus
    // comes back too.
    const bool paused = _minimised || _unfocused || _background;
    if (paused == _pauseReported) return;
    _pauseReported = paused;
    frame.pauseChanged = true;
    frame.paused = paused;
}

bool SdlBackend::fullscreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test sees the
    // mode that toggleFullscreen sets.
    return _window != nullptr && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlBackend::toggleFullscreen() {
    if (_window == nullptr) return;
    // The state is read back from the window rather than kept in a field, so a failed switch
    // leaves nothing out of step.
    if (SDL_SetWindowFullscreen(_window, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::error(std::string("The window could not switch between window and whole screen: ") + SDL_GetError());
}

// The left button is finger 0 as well as mouse button 0; right and middle are buttons 1 and 2.
void SdlBackend::mouseButton(InputState& input, const SDL_MouseButtonEvent& button, bool down) {
    if (down) input.setMousePresent(true);
    switch (button.button) {
        case SDL_BUTTON_LEFT: {
            input.mouseButton(0, down);
            const Vec2 at = FromWindow(button.x, button.y, _height);
            // _mouseDown pairs the finger calls: a second press without a release starts no second
            // finger, and a release without a press ends none.
            if (down && !_mouseDown) input.fingerDown(kMouseFinger, at);
            if (!down && _mouseDown) input.fingerUp(kMouseFinger, at);
            _mouseDown = down;
            break;
        }
        case SDL_BUTTON_RIGHT:
            input.mouseButton(1, down);
            break;
        case SDL_BUTTON_MIDDLE:
            input.mouseButton(2, down);
            break;
        default:
            break;
    }
}

void SdlBackend::handle(const SDL_Event& event, BackendFrame& frame) {
    InputState* input = frame.input;
    switch (event.type) {
        case SDL_QUIT:
            _closing = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    _minimised = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // A minimised window can come back straight to maximised, so either event ends
                    // the state.
                    _minimised = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    _unfocused = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    _unfocused = false;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    _closing = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            _background = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            _background = false;
            break;
        case SDL_KEYDOWN:
            // Repeats are ignored, or holding the keys would flip the window back and forth.
            if (event.key.repeat == 0 &&
                (event.key.keysym.sym == SDLK_F11 ||
                 ((event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) &&
                  (event.key.keysym.mod & KMOD_ALT) != 0))) {
                toggleFullscreen();
                // The switching keys end here and are not passed to the game.
                break;
            }
            if (input != nullptr && event.key.repeat == 0 &&
                (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
                input->keyPressed(Key::Escape);
            break;
        case SDL_KEYUP:
            if (input != nullptr && (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
                input->keyReleased(Key::Escape);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (input == nullptr) break;
            mouseButton(*input, event.button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEMOTION:
            if (input == nullptr) break;
            input->setMousePresent(true);
            input->mouseMoved(FromWindow(event.motion.x, event.motion.y, _height));
            // The mouse counts as a finger only while the left button is down; plain movement just
            // updates the pointer.
            if (_mouseDown) input->fingerMove(kMouseFinger, FromWindow(event.motion.x, event.motion.y, _height));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (input == nullptr) break;
            // Touch coordinates are fractions of the window, from the upper left.
            const auto raw = static_cast<std::int64_t>(event.tfinger.fingerId);
            // On a 1366x768 screen, x 0.5 and y 0.25 give (683, 576): a quarter down from the top
            // is three quarters up from the bottom.
            const Vec2 at{event.tfinger.x * static_cast<float>(_width),
                          (1.0f - event.tfinger.y) * static_cast<float>(_height)};
            if (event.type == SDL_FINGERDOWN)
                input->fingerDown(raw, at);
            else if (event.type == SDL_FINGERMOTION)
                input->fingerMove(raw, at);
            else
                input->fingerUp(raw, at);
            break;
        }
        default:
            break;
    }
}

void SdlBackend::present() {
    if (_renderer == nullptr) return;
    SDL_RenderPresent(_renderer);
    _draw.endFrame();
}

void SdlBackend::pace(int fps) {
    // Zero or a negative rate means no pacing.
    if (fps <= 0) return;
    const double frame = 1.0 / static_cast<double>(fps);
    const double spent = seconds(SDL_GetPerformanceCounter() - _frameBegan);
    // At 60 fps a frame is 16.67 ms; after 5 ms of work 11.67 ms are left, and the cast to whole
    // milliseconds sleeps 11. A frame that ran over does not sleep.
    if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000.0));
}

void SdlBackend::keepScreenOn(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void SdlBackend::shutdown() {
    // The order matters: sound stops while SDL is still up, the draw surface lets go of the
    // renderer before it is destroyed, and the renderer goes before its window.
    _audio.close();
    _draw.attach(nullptr);
    if (_renderer != nullptr) SDL_DestroyRenderer(_renderer);
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
        SDL_Quit();
    }
    _renderer = nullptr;
    _window = nullptr;
}

}  // namespace engine
