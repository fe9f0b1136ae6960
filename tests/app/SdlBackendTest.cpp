#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/sdl/SdlBackend.h"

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

}  // namespace
}  // namespace engine
