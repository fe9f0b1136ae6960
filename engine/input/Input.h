#pragma once

// This frame's input: touches with stages and small finger ids, keys and mouse buttons with
// their down/up edges, the mouse position. Backends feed events between frames; the engine
// calls beginFrame() before the backend delivers the new frame's events.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Vector.h"

namespace engine {

enum class Key : int {
    Unknown = 0,
    Escape,  // also the Android back key
    Return,
    Space,
    Backspace,
    Tab,
    LeftControl,
    RightControl,
    LeftShift,
    RightShift,
    LeftAlt,
    RightAlt,
    Left,
    Right,
    Up,
    Down,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Count
};

enum class TouchStage : int { Pressed = 0, Moved = 1, Held = 2, Lifted = 3, Cancelled = 4 };
enum class TouchKind : int { Direct = 0, Indirect = 1, Stylus = 2 };

// Positions are screen pixels with the origin at the lower left.
struct TouchPoint {
    int finger = 0;
    Vec2 position;
    Vec2 delta;           // movement since the last frame
    float deltaTime = 0;  // time since the touch last changed
    int taps = 0;
    TouchStage stage = TouchStage::Pressed;
    TouchKind kind = TouchKind::Direct;
};

class InputState {
public:
    // A touch screen follows this many fingers at once; the lists have room for them from the
    // start, and more fingers grow them once.
    static constexpr std::size_t kFingers = 10;

    InputState() {
        _live.reserve(kFingers);
        _touches.reserve(kFingers);
    }

    int touchCount() const { return static_cast<int>(_touches.size()); }
    // The touch at index, or an all-zero record when index is out of range.
    TouchPoint touch(int index) const;

    bool keyDown(Key k) const { return _keys[index(k)].down; }
    bool keyHeld(Key k) const { return _keys[index(k)].held; }
    bool keyUp(Key k) const { return _keys[index(k)].up; }
    bool mouseDown(int button) const {
        return button >= 0 && button < 3 && _mouse[static_cast<std::size_t>(button)].down;
    }
    bool mouseHeld(int button) const {
        return button >= 0 && button < 3 && _mouse[static_cast<std::size_t>(button)].held;
    }
    bool mouseUp(int button) const { return button >= 0 && button < 3 && _mouse[static_cast<std::size_t>(button)].up; }
    Vec2 mousePosition() const { return _mousePosition; }
    bool mousePresent() const { return _mousePresent; }

    // The input of the running engine (a default one when none runs). For static input queries
    // with no engine in hand; code that has the engine uses engine.input().
    static InputState& current();
    static void setCurrent(InputState* state);

    // --- backend side ---
    // Starts a frame: lifted and cancelled touches leave, the others count as held until moved,
    // key and button edges clear.
    void beginFrame(float deltaTime);
    // rawId: the platform's finger id; the touch gets the lowest free small id.
    void fingerDown(std::int64_t rawId, Vec2 position, TouchKind kind = TouchKind::Direct);
    void fingerMove(std::int64_t rawId, Vec2 position);
    void fingerUp(std::int64_t rawId, Vec2 position);
    void fingerCancel(std::int64_t rawId);
    void keyPressed(Key k);
    void keyReleased(Key k);
    void mouseButton(int button, bool down);
    void mouseMoved(Vec2 position) { _mousePosition = position; }
    void setMousePresent(bool present) { _mousePresent = present; }
    void clear();

private:
    struct Edge {
        bool down = false, held = false, up = false;
        bool releaseLater = false;  // pressed and released within one frame
    };
    struct Live {
        std::int64_t raw = 0;
        TouchPoint point;
        Vec2 lastFramePosition;
        bool liftLater = false;  // pressed and lifted within one frame: lifted next frame
        bool changedThisFrame = false;
    };
    static std::size_t index(Key k) {
        return static_cast<std::size_t>(k) < keys_size() ? static_cast<std::size_t>(k) : 0;
    }
    static constexpr std::size_t keys_size() { return static_cast<std::size_t>(Key::Count); }
    Live* find(std::int64_t raw);
    int freeFinger() const;
    void publish();
    void press(Edge& e);
    void release(Edge& e);

    std::vector<Live> _live;
    std::vector<TouchPoint> _touches;
    std::array<Edge, static_cast<std::size_t>(Key::Count)> _keys{};
    std::array<Edge, 3> _mouse{};
    Vec2 _mousePosition;
    bool _mousePresent = false;
    float _deltaTime = 0.0f;
};

// Input events by loop frame number for the headless backend.
class InputScript {
public:
    struct Event {
        enum class Type { Down, Move, Up, Cancel, KeyDown, KeyUp, MouseDown, MouseUp, MouseMove } type;
        std::int64_t finger = 0;
        Vec2 position;
        Key key = Key::Unknown;
        int button = 0;
    };
    InputScript& down(std::uint64_t frame, std::int64_t finger, Vec2 at) {
        return add(frame, {Event::Type::Down, finger, at});
    }
    InputScript& move(std::uint64_t frame, std::int64_t finger, Vec2 to) {
        return add(frame, {Event::Type::Move, finger, to});
    }
    InputScript& up(std::uint64_t frame, std::int64_t finger, Vec2 at) {
        return add(frame, {Event::Type::Up, finger, at});
    }
    InputScript& cancel(std::uint64_t frame, std::int64_t finger) {
        return add(frame, {Event::Type::Cancel, finger, {}});
    }
    InputScript& keyDown(std::uint64_t frame, Key k) { return add(frame, {Event::Type::KeyDown, 0, {}, k}); }
    InputScript& keyUp(std::uint64_t frame, Key k) { return add(frame, {Event::Type::KeyUp, 0, {}, k}); }
    InputScript& mouseDown(std::uint64_t frame, int button, Vec2 at) {
        return add(frame, {Event::Type::MouseDown, 0, at, Key::Unknown, button});
    }
    InputScript& mouseUp(std::uint64_t frame, int button, Vec2 at) {
        return add(frame, {Event::Type::MouseUp, 0, at, Key::Unknown, button});
    }
    // Delivers the events of that frame, in the order added.
    void apply(std::uint64_t frame, InputState& state) const;
    void clear() { _events.clear(); }

private:
    InputScript& add(std::uint64_t frame, Event e) {
        _events[frame].push_back(e);
        return *this;
    }
    std::map<std::uint64_t, std::vector<Event>> _events;
};

}  // namespace engine
