/*
 * Turns raw finger, key and mouse events into per-frame state. Starting a frame retires ended
 * touches, clears one-frame flags and carries out postponed releases; events then update the live
 * records, and touch changes are republished as a sorted list for readers. A press and release
 * within one frame are spread over two, so polling code sees both. A script can feed the same
 * event methods by frame number.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

namespace {
// Returns a reference to the pointer, so setCurrent() can assign through it.
InputState*& currentState() {
    static InputState* state = nullptr;
    return state;
}
}  // namespace

InputState& InputState::current() {
    // Shared by all callers while no state is set, so they need no null check.
    static InputState fallback;
    InputState* s = currentState();
    return s ? *s : fallback;
}

// Keeps only the pointer; the caller must keep the state alive, or pass null before it goes.
void InputState::setCurrent(InputState* state) { currentState() = state; }

TouchPoint InputState::touch(int index) const {
    if (index < 0 || index >= touchCount()) return TouchPoint{};
    return _touches[static_cast<std::size_t>(index)];
}

// Must run before the frame's events: after them, it would turn a new Pressed into Held and clear
// down flags nobody has read yet.
void InputState::beginFrame(float deltaTime) {
    _deltaTime = deltaTime;
    // Ended touches were visible for the rest of their frame and are dropped now, which also frees
    // their finger numbers.
    std::erase_if(_live, [](const Live& l) {
        return !l.liftLater && (l.point.stage == TouchStage::Lifted || l.point.stage == TouchStage::Cancelled);
    });
    for (Live& l : _live) {
        l.changedThisFrame = false;
        l.point.delta = Vec2::zero();
        l.point.deltaTime += deltaTime;
        // The baseline for this frame's movement; fingerMove() and fingerUp() measure from it.
        l.lastFramePosition = l.point.position;
        if (l.liftLater) {
            l.liftLater = false;
            l.point.stage = TouchStage::Lifted;
            l.changedThisFrame = true;
        } else {
            l.point.stage = TouchStage::Held;
        }
    }
    for (Edge* list : {_keys.data(), _mouse.data()}) {
        const std::size_t n = list == _keys.data() ? _keys.size() : _mouse.size();
        for (std::size_t i = 0; i < n; ++i) {
            Edge& e = list[i];
            e.down = e.up = false;
            if (e.releaseLater) {
                // Second half of a quick tap: last frame showed down and held, this one shows up.
                e.releaseLater = false;
                e.held = false;
                e.up = true;
            }
        }
    }
    publish();
}

// Skips ended touches, so a raw id pressed again in the same frame gets a new record.
InputState::Live* InputState::find(std::int64_t raw) {
    for (Live& l : _live)
        if (l.raw == raw && l.point.stage != TouchStage::Lifted && l.point.stage != TouchStage::Cancelled) return &l;
    return nullptr;
}

// Smallest number not in use: with 0 and 2 taken it returns 1. Ended touches keep theirs until the
// next beginFrame().
int InputState::freeFinger() const {
    for (int id = 0;; ++id) {
        const bool used = std::any_of(_live.begin(), _live.end(), [id](const Live& l) { return l.point.finger == id; });
        if (!used) return id;
    }
}

void InputState::fingerDown(std::int64_t rawId, Vec2 position, TouchKind kind) {
    if (find(rawId)) return;  // already down
    Live l;
    l.raw = rawId;
    l.point.finger = freeFinger();
    l.point.position = position;
    l.point.taps = 1;
    l.point.stage = TouchStage::Pressed;
    l.point.kind = kind;
    l.lastFramePosition = position;
    l.changedThisFrame = true;
    _live.push_back(l);
    publish();
}

void InputState::fingerMove(std::int64_t rawId, Vec2 position) {
    Live* l = find(rawId);
    if (!l) return;
    l->point.position = position;
    // Measured from the frame's start, not from the last event: from x = 10, moves to 13 and then
    // 17 give 7.
    l->point.delta = position - l->lastFramePosition;
    // A new touch stays Pressed for its whole first frame, even if it moves, so the press is not
    // missed.
    if (l->point.stage != TouchStage::Pressed) {
        const bool moved = l->point.delta.sqrMagnitude() > 0.0f;
        l->point.stage = moved ? TouchStage::Moved : TouchStage::Held;
        // While the finger rests, deltaTime grows every frame; movement sets it back to one
        // frame's time.
        if (moved) l->point.deltaTime = _deltaTime;
    }
    publish();
}

void InputState::fingerUp(std::int64_t rawId, Vec2 position) {
    Live* l = find(rawId);
    if (!l) return;
    l->point.delta = position - l->lastFramePosition;
    l->point.position = position;
    if (l->point.stage == TouchStage::Pressed && l->changedThisFrame)
        l->liftLater = true;  // seen pressed this frame, lifted in the next
    else
        l->point.stage = TouchStage::Lifted;
    publish();
}

void InputState::fingerCancel(std::int64_t rawId) {
    Live* l = find(rawId);
    if (!l) return;
    // Otherwise beginFrame() would keep the touch and report it as Lifted.
    l->liftLater = false;
    l->point.stage = TouchStage::Cancelled;
    publish();
}

void InputState::press(Edge& e) {
    if (e.held) return;  // a repeat from the system, not a new press
    e.down = true;
    e.held = true;
    e.releaseLater = false;
}

void InputState::release(Edge& e) {
    if (!e.held) return;
    // Clearing held here would hide a tap from code that polls held; beginFrame() finishes the
    // release.
    if (e.down) {
        e.releaseLater = true;  // the press stays visible for this frame
        return;
    }
    e.held = false;
    e.up = true;
}

void InputState::keyPressed(Key k) { press(_keys[index(k)]); }
void InputState::keyReleased(Key k) { release(_keys[index(k)]); }

void InputState::mouseButton(int button, bool down) {
    // Three buttons, 0 to 2; others are ignored.
    if (button < 0 || button >= 3) return;
    Edge& e = _mouse[static_cast<std::size_t>(button)];
    down ? press(e) : release(e);
}

// Drops everything silently: no touch is reported Lifted or Cancelled, and no key or button gets
// an up flag.
void InputState::clear() {
    _live.clear();
    _touches.clear();
    _keys = {};
    _mouse = {};
}

// Rebuilds the readers' copy after a touch change. Sorting is needed because a reused low finger
// number may belong to a later record.
void InputState::publish() {
    _touches.clear();
    for (const Live& l : _live) _touches.push_back(l.point);
    std::sort(_touches.begin(), _touches.end(),
              [](const TouchPoint& a, const TouchPoint& b) { return a.finger < b.finger; });
}

void InputScript::apply(std::uint64_t frame, InputState& state) const {
    auto it = _events.find(frame);
    if (it == _events.end()) return;
    // Runs in stored order, so a Down and Up on one frame become a quick tap.
    for (const Event& e : it->second) {
        switch (e.type) {
            case Event::Type::Down:
                state.fingerDown(e.finger, e.position);
                break;
            case Event::Type::Move:
                state.fingerMove(e.finger, e.position);
                break;
            case Event::Type::Up:
                state.fingerUp(e.finger, e.position);
                break;
            case Event::Type::Cancel:
                state.fingerCancel(e.finger);
                break;
            case Event::Type::KeyDown:
                state.keyPressed(e.key);
                break;
            case Event::Type::KeyUp:
                state.keyReleased(e.key);
                break;
            case Event::Type::MouseDown:
                // The pointer moves first, so the button change comes with its own position.
                state.mouseMoved(e.position);
                state.mouseButton(e.button, true);
                break;
            case Event::Type::MouseUp:
                state.mouseMoved(e.position);
                state.mouseButton(e.button, false);
                break;
            case Event::Type::MouseMove:
                state.mouseMoved(e.position);
                break;
        }
    }
}

}  // namespace engine
