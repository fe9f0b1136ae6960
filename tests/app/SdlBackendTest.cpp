#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/RenderTarget.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

// Events pushed into SDL's queue under the dummy video driver, as the window would deliver them.
class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!backend.open()) GTEST_SKIP() << "no SDL video driver: " << backend.error();
        backend.start();
    }
    BackendFrame Frame() {
        input.beginFrame(0.016f);
        BackendFrame frame;
        frame.input = &input;
        backend.beginFrame(frame);
        return frame;
    }
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
    static SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    static SDL_Event Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        return e;
    }
    // A pause notice as a letter: P paused, R resumed, - none.
    char Notice() {
        const BackendFrame f = Frame();
        return f.pauseChanged ? (f.paused ? 'P' : 'R') : '-';
    }
    SdlBackend backend;
    InputState input;
};

TEST_F(SdlBackendTest, WindowHasTheDefaultSize) {
    EXPECT_EQ(backend.screenWidth(), 1366);
    EXPECT_EQ(backend.screenHeight(), 768);
}

TEST_F(SdlBackendTest, MouseIsFingerZeroWithTheOriginAtTheLowerLeft) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 0));
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).finger, 0);
    EXPECT_EQ(input.touch(0).stage, TouchStage::Pressed);
    EXPECT_FLOAT_EQ(input.touch(0).position.x, 100.0f);
    EXPECT_FLOAT_EQ(input.touch(0).position.y, 767.0f);
    EXPECT_TRUE(input.mouseDown(0));
    Push(Mouse(SDL_MOUSEBUTTONUP, 100, 0));
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).stage, TouchStage::Lifted);
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(SdlBackendTest, EscapeIsTheBackKeyOncePerPress) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_ESCAPE;
    Push(down);
    down.key.repeat = 1;  // key repeat is not a new press
    Push(down);
    Frame();
    EXPECT_TRUE(input.keyDown(Key::Escape));
    Frame();
    EXPECT_FALSE(input.keyDown(Key::Escape));
}

TEST_F(SdlBackendTest, MinimiseRestoreAndClosePause) {
    Push(Window(SDL_WINDOWEVENT_MINIMIZED));
    BackendFrame f = Frame();
    EXPECT_TRUE(f.pauseChanged);
    EXPECT_TRUE(f.paused);
    EXPECT_FALSE(f.quitRequested);
    Push(Window(SDL_WINDOWEVENT_RESTORED));
    f = Frame();
    EXPECT_TRUE(f.pauseChanged);
    EXPECT_FALSE(f.paused);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    f = Frame();
    EXPECT_TRUE(f.pauseChanged);
    EXPECT_TRUE(f.paused);
    EXPECT_TRUE(f.quitRequested);
}

TEST_F(SdlBackendTest, FocusLossPausesUntilTheWindowIsBackAndFocused) {
    struct Case {
        const char* name;
        std::vector<std::vector<Uint8>> frames;  // the window events of each frame
        std::string notices;
    };
    const Case cases[] = {
        {"focus lost, then gained", {{SDL_WINDOWEVENT_FOCUS_LOST}, {}, {SDL_WINDOWEVENT_FOCUS_GAINED}}, "P-R"},
        {"restored but not yet focused",
         {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST},
          {SDL_WINDOWEVENT_RESTORED},
          {SDL_WINDOWEVENT_FOCUS_GAINED}},
         "P-R"},
        {"focused again while still minimised",
         {{SDL_WINDOWEVENT_FOCUS_LOST},
          {SDL_WINDOWEVENT_MINIMIZED},
          {SDL_WINDOWEVENT_FOCUS_GAINED},
          {SDL_WINDOWEVENT_RESTORED}},
         "P--R"},
        {"lost and gained within one frame", {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}}, "-"},
    };
    for (const Case& c : cases) {
        std::string notices;
        for (const auto& events : c.frames) {
            for (Uint8 e : events) Push(Window(e));
            notices += Notice();
        }
        EXPECT_EQ(notices, c.notices) << c.name;
    }
}

TEST_F(SdlBackendTest, ScreenKeepsItsStartSizeWhenTheWindowIsResized) {
    SDL_SetWindowSize(backend.window(), 2732, 1536);
    Frame();
    int w = 0, h = 0;
    SDL_GetWindowSize(backend.window(), &w, &h);
    ASSERT_EQ(w, 2732);
    EXPECT_EQ(backend.screenWidth(), 1366);
    EXPECT_EQ(backend.screenHeight(), 768);
    ASSERT_NE(backend.renderSurface(), nullptr);
    EXPECT_EQ(backend.renderSurface()->width(), 1366);
    EXPECT_EQ(backend.renderSurface()->height(), 768);
    // The picture is scaled up two times: a click in the window lands on the screen's pixel.
    SDL_Event down = Mouse(SDL_MOUSEBUTTONDOWN, 400, 1000);
    down.button.windowID = SDL_GetWindowID(backend.window());
    Push(down);
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_NEAR(input.touch(0).position.x, 200.0f, 1.0f);
    EXPECT_NEAR(input.touch(0).position.y, 767.0f - 500.0f, 1.0f);
}

// The stick's deflection is the finger's offset from where it pressed, in screen pixels over a
// radius read once from the screen's height: a window resized in the middle of a drag must give the
// same offset for the same place in the picture.
TEST_F(SdlBackendTest, AResizeInTheMiddleOfADragKeepsTheFingersOffset) {
    const Uint32 window = SDL_GetWindowID(backend.window());
    SDL_Event down = Mouse(SDL_MOUSEBUTTONDOWN, 300, 400);
    down.button.windowID = window;
    Push(down);
    Frame();
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = window;
    move.motion.state = SDL_BUTTON_LMASK;
    move.motion.x = 300 + 230;  // 0.3 of the screen's height to the right
    move.motion.y = 400;
    Push(move);
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    const Vec2 before = input.touch(0).position;
    SDL_SetWindowSize(backend.window(), 2732, 1536);
    Frame();
    move.motion.x = 2 * (300 + 230);  // the same place of the picture, now drawn twice as large
    move.motion.y = 2 * 400;
    Push(move);
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_NEAR(input.touch(0).position.x, before.x, 1.0f);
    EXPECT_NEAR(input.touch(0).position.y, before.y, 1.0f);
    EXPECT_NEAR(input.touch(0).position.x - 300.0f, 230.0f, 1.0f);
    EXPECT_EQ(backend.screenHeight(), 768);
}

TEST_F(SdlBackendTest, F11AndAltEnterSwitchTheWholeScreenOnAndOff) {
    struct Case {
        const char* name;
        SDL_Keycode key;
        Uint16 mod;
        bool fullscreenAfter;
    };
    const Case cases[] = {
        {"F11 goes to the whole screen", SDLK_F11, KMOD_NONE, true},
        {"Enter alone does nothing", SDLK_RETURN, KMOD_NONE, true},
        {"Alt+Enter goes back to the window", SDLK_RETURN, KMOD_LALT, false},
        {"right Alt with the keypad's Enter as well", SDLK_KP_ENTER, KMOD_RALT, true},
        {"F11 again", SDLK_F11, KMOD_NONE, false},
    };
    for (const Case& c : cases) {
        Push(Key(c.key, c.mod));
        Frame();
        EXPECT_EQ(backend.fullscreen(), c.fullscreenAfter) << c.name;
        EXPECT_EQ(backend.screenWidth(), 1366) << c.name;
        EXPECT_EQ(backend.renderSurface()->height(), 768) << c.name;
    }
    SDL_Event repeat = Key(SDLK_F11);
    repeat.key.repeat = 1;  // holding the key switches once
    Push(repeat);
    Frame();
    EXPECT_FALSE(backend.fullscreen());
}

TEST_F(SdlBackendTest, WindowDrawsIntoRenderTargetsAtTheirOwnSize) {
    SDL_SetWindowSize(backend.window(), 683, 384);  // the picture is scaled down: targets are not
    Frame();
    RenderSurface& surface = *backend.renderSurface();
    auto target = std::make_shared<RenderTarget>(40, 20);
    surface.setTarget(target.get());
    EXPECT_EQ(surface.target(), target.get());
    EXPECT_EQ(surface.width(), 40);
    EXPECT_EQ(surface.height(), 20);
    surface.clear(Color::red());
    // What was drawn is in the target, every pixel of it.
    std::vector<Uint32> pixels(40 * 20);
    ASSERT_EQ(SDL_RenderReadPixels(SDL_GetRenderer(backend.window()), nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(),
                                   40 * 4),
              0);
    const Color32 red{255, 0, 0, 255};
    Uint32 expected = 0;
    std::memcpy(&expected, &red, sizeof expected);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), expected), 40 * 20);
    surface.setTarget(nullptr);
    EXPECT_EQ(surface.target(), nullptr);
    EXPECT_EQ(surface.width(), 1366);
    EXPECT_EQ(surface.height(), 768);
}

// The UI's clip on the window's own renderer, whose picture is scaled up two times: the clip is
// given in the screen's pixels and SDL scales it with the picture; an empty clip draws nothing, a
// render target starts unclipped, and after the UI's drawing the window is unclipped again.
TEST_F(SdlBackendTest, TheUisClipKeepsItsDrawingInsideOnTheScaledWindow) {
    SDL_SetWindowSize(backend.window(), 2732, 1536);
    Frame();
    RenderSurface& surface = *backend.renderSurface();
    SDL_Renderer* renderer = SDL_GetRenderer(backend.window());
    int w = 0, h = 0;
    ASSERT_EQ(SDL_GetRendererOutputSize(renderer, &w, &h), 0);
    ASSERT_EQ(w, 2732);
    const std::array<Vec2, 4> screen{Vec2{0, 0}, Vec2{0, 768}, Vec2{1366, 768}, Vec2{1366, 0}};
    const Rect clip{100, 200, 300, 100};  // x 100..400, y 200..300 from the lower left
    auto readRed = [&](int& count, int& left, int& top, int& right, int& bottom) {
        std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), w * 4), 0);
        const Color32 red{255, 0, 0, 255};
        Uint32 want = 0;
        std::memcpy(&want, &red, sizeof want);
        count = 0;
        left = top = 1 << 20;
        right = bottom = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] ==
                    want) {
                    ++count;
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x + 1);
                    bottom = std::max(bottom, y + 1);
                }
    };

    surface.clear(Color::black());
    UiMeshBuilder ui;
    ui.setScreenHeight(surface.height());
    ui.setClip(&clip);
    ui.quad(screen, Color::red(), {0, 0, 1, 1}, nullptr);
    ui.submit(surface);
    int count = 0, left = 0, top = 0, right = 0, bottom = 0;
    readRed(count, left, top, right, bottom);
    // Rows 200..299 from the bottom are rows 468..567 from the top; every pixel twice as large.
    EXPECT_EQ(count, 600 * 200);
    EXPECT_EQ(left, 200);
    EXPECT_EQ(right, 800);
    EXPECT_EQ(top, 936);
    EXPECT_EQ(bottom, 1136);

    // An empty clip leaves every pixel as it is.
    surface.clear(Color::black());
    const PixelRect none{100, 100, 0, 0};
    surface.setClip(&none);
    const Color32 red{255, 0, 0, 255};
    const RenderVertex corners[4] = {{0, 0, red}, {0, 768, red}, {1366, 768, red}, {1366, 0, red}};
    const int triangles[6] = {0, 1, 2, 0, 2, 3};
    surface.drawGeometry(nullptr, corners, triangles);
    surface.setClip(nullptr);
    readRed(count, left, top, right, bottom);
    EXPECT_EQ(count, 0);

    // A render target starts unclipped, whatever the clip was, and so does the screen after it.
    const PixelRect corner{0, 0, 10, 10};
    surface.setClip(&corner);
    auto target = std::make_shared<RenderTarget>(40, 20);
    surface.setTarget(target.get());
    const RenderVertex whole[4] = {{0, 0, red}, {0, 20, red}, {40, 20, red}, {40, 0, red}};
    surface.drawGeometry(nullptr, whole, triangles);
    std::vector<Uint32> inTarget(40 * 20);
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, inTarget.data(), 40 * 4), 0);
    Uint32 redPixel = 0;
    std::memcpy(&redPixel, &red, sizeof redPixel);
    EXPECT_EQ(std::count(inTarget.begin(), inTarget.end(), redPixel), 40 * 20);
    surface.setTarget(nullptr);

    UiMeshBuilder after;
    after.setScreenHeight(surface.height());
    after.quad(screen, Color::red(), {0, 0, 1, 1}, nullptr);
    after.submit(surface);
    readRed(count, left, top, right, bottom);
    EXPECT_EQ(count, w * h) << "drawing after the UI's is not clipped";
}

}  // namespace
}  // namespace engine
