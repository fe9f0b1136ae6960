/*
 * Turns mouse, touch and key input into UI events and tracks the selected object. On a tick the
 * hub picks the first active PointerModule on its object and lets it process: the selected object
 * first, then touches, or the mouse when there are none. For a pointer, the module refreshes
 * position and hit, then handles press and release, then hover and drag, so these steps share one
 * hitNow. Hits come from the testers registered with UiWorld, sorted so that the front one is
 * taken. Pointer state persists between frames in _pointers, and click memory outlives a lifted
 * finger.
 */
#include "engine/ui/EventHub.h"

#include <algorithm>

#include "engine/platform/Engine.h"
#include "engine/ui/UiRectMask.h"
#include "engine/ui/UiWorld.h"

namespace engine {

namespace ui_events {

// A script must be enabled as well as active; any other component only needs an active object.
bool receives(Component& component) {
    if (component.pendingDestroy()) return false;
    if (auto* s = dynamic_cast<Script*>(&component)) return s->activeAndEnabled();
    return component.sceneObject().activeInTree();
}

}  // namespace ui_events

namespace {

SceneObject* parentObject(SceneObject* o) {
    Transform* p = o ? o->transform().parent() : nullptr;
    return p ? &p->sceneObject() : nullptr;
}

// An object counts as its own ancestor, which enterExit relies on when the pointer moves from a
// child to its parent.
bool isAncestorOrSelf(SceneObject* ancestor, SceneObject* o) {
    for (; o != nullptr; o = parentObject(o))
        if (o == ancestor) return true;
    return false;
}

// Whether hit a goes before hit b.
bool before(const UiHit& a, const UiHit& b) {
    // The priorities belong to the tester, so they can only decide between hits of different
    // testers. After them a higher layer, order or depth goes first, but a smaller distance does.
    if (a.tester != b.tester) {
        if (a.sortPriority != b.sortPriority) return a.sortPriority > b.sortPriority;
        if (a.renderPriority != b.renderPriority) return a.renderPriority > b.renderPriority;
    }
    if (a.sortLayer != b.sortLayer) return a.sortLayer > b.sortLayer;
    if (a.sortOrder != b.sortOrder) return a.sortOrder > b.sortOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
}

}  // namespace

// --- UiEventHub ---

UiEventHub* UiEventHub::current() {
    UiWorld* ui = UiWorld::of(World::current());
    return ui ? ui->currentHub() : nullptr;
}

void UiEventHub::onSwitchOn() { world().module<UiWorld>().hubOn(*this); }

void UiEventHub::onSwitchOff() {
    if (PointerModule* m = _active.get()) {
        // Cleared before deactivate runs, since that sends events whose handlers may come back to
        // this hub.
        _active = nullptr;
        m->deactivate();
    }
    world().module<UiWorld>().hubOff(*this);
}

void UiEventHub::select(SceneObject* object, EventData* data) {
    // A select call made by a handler during a selection change is ignored, so the deselect and
    // select events cannot nest.
    if (_selecting) return;
    SceneObject* old = _selected.get();
    if (old == object) return;
    _selecting = true;
    EventData local;
    EventData& d = data ? *data : local;
    d.hub = this;
    if (old != nullptr) ui_events::send<DeselectHandler>(old, d, &DeselectHandler::handleDeselect);
    // Set between the two events: the deselect handler runs while the old object is still stored,
    // the select handler when the new one is.
    _selected = object;
    if (object != nullptr) ui_events::send<SelectHandler>(object, d, &SelectHandler::handleSelect);
    _selecting = false;
}

bool UiEventHub::pointerOverUi(int pointerId) const {
    PointerModule* m = module();
    if (m == nullptr) return false;
    const PointerData* p = m->pointerData(pointerId);
    // Answers from the last processed hit and does no new test; an unknown pointer is over
    // nothing.
    return p != nullptr && static_cast<bool>(p->hitNow.object);
}

void UiEventHub::hitTestAll(const PointerData& pointer, std::vector<UiHit>& out) {
    out.clear();
    for (UiHitTester* t : world().module<UiWorld>().hitTesters())
        if (t->activeAndEnabled()) t->hitTest(pointer, out);
    // The order of collection is the last tie-breaker. std::sort is not stable, so without it
    // equal hits could change places.
    for (std::size_t i = 0; i < out.size(); ++i) out[i].index = static_cast<int>(i);
    std::sort(out.begin(), out.end(), before);
}

// Component order decides when several modules are active: the first one wins.
PointerModule* UiEventHub::module() const {
    for (int i = 0; i < sceneObject().componentCount(); ++i)
        if (auto* m = dynamic_cast<PointerModule*>(&sceneObject().component(i)); m && m->activeAndEnabled()) return m;
    return nullptr;
}

void UiEventHub::tick() {
    // A module destroyed since the last frame is gone with its pointers; one switched off is told.
    PointerModule* m = module();
    PointerModule* old = _active.get();
    if (m != old) {
        // The old module lets go of its pointers and the selection before the new one starts.
        if (old != nullptr) old->deactivate();
        _active = m;
        if (m != nullptr) m->activate();
    }
    if (m != nullptr) m->process();
}

// --- PointerModule ---

const InputState& PointerModule::input() const { return _input ? *_input : InputState::current(); }

double PointerModule::now() const { return world().clock().unscaledTime(); }

void PointerModule::onReserve(Reservation&) {
    // One pointer for each finger and one for the mouse.
    constexpr std::size_t kPointers = InputState::kFingers + 1;
    _pointers.reserve(kPointers);
    _memory.reserve(kPointers);
    std::vector<UiGraphic*> graphics;
    world().findAll(graphics, true);
    _hits.reserve(graphics.size());
    // A hover stack holds a hit graphic's object and those above it.
    std::size_t depth = 0;
    for (const UiGraphic* graphic : graphics) {
        std::size_t d = 0;
        for (SceneObject* o = &graphic->sceneObject(); o != nullptr; o = parentObject(o)) ++d;
        depth = std::max(depth, d);
    }
    // Stacks in use and spare ones together make up kPointers. pointerData takes a spare and
    // dropPointer gives it back, so the reserved memory goes round instead of being allocated for
    // each touch.
    _spareHoverStacks.reserve(kPointers);
    for (PointerData& p : _pointers) p.hoverStack.reserve(depth);
    while (_pointers.size() + _spareHoverStacks.size() < kPointers) _spareHoverStacks.emplace_back();
    for (auto& stack : _spareHoverStacks) stack.reserve(depth);
}

// Returns nullptr for an unknown id unless create is set. The result points into _pointers, so it
// must not be kept across a creation or a drop.
PointerData* PointerModule::pointerData(int id, bool create) {
    for (PointerData& p : _pointers)
        if (p.id == id) return &p;
    if (!create) return nullptr;
    PointerData& p = _pointers.emplace_back();
    if (!_spareHoverStacks.empty()) {
        p.hoverStack = std::move(_spareHoverStacks.back());
        _spareHoverStacks.pop_back();
    }
    p.id = id;
    p.hub = hub();
    // Restores the click history of a finger that was lifted, so a second tap can count as a
    // double click.
    for (const ClickMemory& m : _memory)
        if (m.id == id) {
            p.lastPress = m.lastPress;
            p.lastClickTime = m.lastClickTime;
            p.clicks = m.clicks;
        }
    return &p;
}

void PointerModule::dropPointer(int id) {
    auto it = std::find_if(_pointers.begin(), _pointers.end(), [id](const PointerData& p) { return p.id == id; });
    if (it == _pointers.end()) return;
    // What counts a double click outlives the pointer.
    auto mem = std::find_if(_memory.begin(), _memory.end(), [id](const ClickMemory& m) { return m.id == id; });
    if (mem == _memory.end()) mem = _memory.insert(_memory.end(), ClickMemory{id, {}, 0.0, 0});
    mem->lastPress = it->lastPress;
    mem->lastClickTime = it->lastClickTime;
    mem->clicks = it->clicks;
    // Emptied but not freed: the stack goes back to the spares with its capacity for the next
    // pointer.
    it->hoverStack.clear();
    _spareHoverStacks.push_back(std::move(it->hoverStack));
    _pointers.erase(it);
}

void PointerModule::updateHit(PointerData& pointer) {
    pointer.hub = hub();
    // Without a hub there is nobody to ask, and the old hit must not linger.
    if (pointer.hub == nullptr) {
        pointer.hitNow = {};
        return;
    }
    pointer.hub->hitTestAll(pointer, _hits);
    pointer.hitNow = _hits.empty() ? UiHit{} : _hits.front();
}

PointerData* PointerModule::touchData(const TouchPoint& touch, bool& pressed, bool& released) {
    // Looked up before the creating call below, as afterwards a new touch could not be told from a
    // known one.
    PointerData* existing = pointerData(touch.finger);
    PointerData& p = *pointerData(touch.finger, true);
    // A touch the module has no data for counts as pressed now.
    pressed = existing == nullptr || touch.stage == TouchStage::Pressed;
    released = touch.stage == TouchStage::Lifted || touch.stage == TouchStage::Cancelled;
    // Must come before p.at is overwritten, since the movement is measured from the previous
    // position. A new touch has none and gets zero.
    p.moved = pressed ? Vec2{} : touch.position - p.at;
    p.at = touch.position;
    p.used = false;
    if (pressed) p.pressAt = touch.position;
    updateHit(p);
    return &p;
}

void PointerModule::deselectIfChanged(SceneObject* target, PointerData& pointer) {
    UiEventHub* h = hub();
    if (h == nullptr) return;
    // Compares the object that would take the selection, not the one hit, so pressing a child of
    // the selected control keeps it selected.
    SceneObject* handler = ui_events::handlerFor<SelectHandler>(target);
    if (handler != h->selected()) h->select(nullptr, &pointer);
}

// Moves the hover from the pointer's current object to the target, sending exits and then enters.
// hoverStack holds the objects that were entered and not yet left. A null target leaves
// everything; coming from nothing enters the target and all its ancestors.
void PointerModule::enterExit(PointerData& pointer, SceneObject* target) {
    SceneObject* over = pointer.over.get();
    if (target == nullptr || over == nullptr) {
        for (auto& o : pointer.hoverStack)
            ui_events::send<PointerExitHandler>(o.get(), pointer, &PointerExitHandler::handlePointerExit);
        pointer.hoverStack.clear();
        pointer.over = nullptr;
        if (target == nullptr) return;
    }
    if (pointer.over.get() == target) return;
    // The nearest object above both stays entered.
    SceneObject* common = nullptr;
    // For siblings A and B in a panel, moving from A to B makes the panel the common object: A is
    // left, B is entered, and the panel and those above it hear nothing.
    for (SceneObject* o = pointer.over.get(); o != nullptr; o = parentObject(o))
        if (isAncestorOrSelf(o, target)) {
            common = o;
            break;
        }
    for (SceneObject* o = pointer.over.get(); o != nullptr && o != common; o = parentObject(o)) {
        ui_events::send<PointerExitHandler>(o, pointer, &PointerExitHandler::handlePointerExit);
        auto& stack = pointer.hoverStack;
        stack.erase(std::remove_if(stack.begin(), stack.end(), [o](const Ref<SceneObject>& r) { return r.get() == o; }),
                    stack.end());
    }
    pointer.over = target;
    for (SceneObject* o = target; o != nullptr && o != common; o = parentObject(o)) {
        ui_events::send<PointerEnterHandler>(o, pointer, &PointerEnterHandler::handlePointerEnter);
        pointer.hoverStack.emplace_back(o);
    }
}

// Press comes before release, so a tap that begins and ends within one frame still gives the full
// sequence of down, up and click.
void PointerModule::handleTouchPress(PointerData& p, bool pressed, bool released) {
    SceneObject* target = p.hitNow.object.get();
    if (pressed) {
        p.clickable = true;
        p.moved = {};
        p.isDragging = false;
        p.waitDragThreshold = true;
        p.pressAt = p.at;
        p.hitAtPress = p.hitNow;
        deselectIfChanged(target, p);
        // The target is entered before it hears the press, because handleMove only runs after this
        // method.
        if (p.over.get() != target) enterExit(p, target);
        SceneObject* pressedObject =
            ui_events::sendUpHierarchy<PointerDownHandler>(target, p, &PointerDownHandler::handlePointerDown);
        // With no press handler up the hierarchy, the click handler becomes the press target, so
        // objects that only handle clicks still work.
        if (pressedObject == nullptr) pressedObject = ui_events::handlerFor<PointerClickHandler>(target);
        const double t = now();
        // Presses on one object at 1.00 and 1.25 give clicks 1 and 2; a third at 1.60 comes 0.35
        // after the second and starts again at 1.
        if (pressedObject != nullptr && pressedObject == p.lastPress.get() && t - p.lastClickTime < 0.3)
            ++p.clicks;
        else
            p.clicks = 1;
        p.lastClickTime = t;
        p.pressTarget = pressedObject;
        p.rawPressTarget = target;
        p.lastPress = pressedObject;
        // The drag target is fixed at the press and stays the same wherever the pointer goes.
        p.dragTarget = ui_events::handlerFor<DragHandler>(target);
        if (SceneObject* drag = p.dragTarget.get())
            ui_events::send<PotentialDragHandler>(drag, p, &PotentialDragHandler::handlePotentialDrag);
    }
    if (released) {
        if (SceneObject* press = p.pressTarget.get())
            ui_events::send<PointerUpHandler>(press, p, &PointerUpHandler::handlePointerUp);
        // A click needs the release to lead to the same handler as the press. Only when there is
        // no click does a running drag end in a drop, sent to what lies under the pointer.
        SceneObject* clickHandler = ui_events::handlerFor<PointerClickHandler>(target);
        if (p.pressTarget.get() != nullptr && p.pressTarget.get() == clickHandler && p.clickable)
            ui_events::send<PointerClickHandler>(clickHandler, p, &PointerClickHandler::handlePointerClick);
        else if (p.dragTarget.get() != nullptr && p.isDragging)
            ui_events::sendUpHierarchy<DropHandler>(target, p, &DropHandler::handleDrop);
        p.clickable = false;
        p.pressTarget = nullptr;
        p.rawPressTarget = nullptr;
        // The end of the drag is sent after the drop, and both run while isDragging is still true.
        if (SceneObject* drag = p.dragTarget.get(); drag && p.isDragging)
            ui_events::send<EndDragHandler>(drag, p, &EndDragHandler::handleEndDrag);
        p.isDragging = false;
        p.dragTarget = nullptr;
        // The release leaves all hovered objects. A mouse enters them again through handleMove on
        // a later frame, while a touch is dropped.
        enterExit(p, nullptr);
    }
}

void PointerModule::handleMove(PointerData& p) { enterExit(p, p.hitNow.object.get()); }

void PointerModule::handleDrag(PointerData& p) {
    SceneObject* drag = p.dragTarget.get();
    if (drag == nullptr) return;
    UiEventHub* h = hub();
    // The fallback holds when the module has no hub.
    const float threshold = h ? static_cast<float>(h->dragThreshold) : 12.0f;
    const bool moved = p.moved.x != 0.0f || p.moved.y != 0.0f;
    // Squares are compared to avoid a root. With a threshold of 12 the limit is 144: a move of (9,
    // 8) gives 145 and starts the drag, (8, 8) gives 128 and does not. A pointer at rest never
    // starts one.
    if (moved && !p.isDragging &&
        (!p.waitDragThreshold || (p.at - p.pressAt).sqrMagnitude() >= threshold * threshold)) {
        ui_events::send<BeginDragHandler>(drag, p, &BeginDragHandler::handleBeginDrag);
        p.isDragging = true;
    }
    if (!p.isDragging || !moved) return;
    // A drag elsewhere than the pressed object ends the press: no click follows.
    if (SceneObject* press = p.pressTarget.get(); press != drag) {
        if (press != nullptr) ui_events::send<PointerUpHandler>(press, p, &PointerUpHandler::handlePointerUp);
        p.clickable = false;
        p.pressTarget = nullptr;
        p.rawPressTarget = nullptr;
    }
    ui_events::send<DragHandler>(drag, p, &DragHandler::handleDrag);
}

void PointerModule::processMouse() {
    const InputState& in = input();
    const bool down = in.mouseDown(0), up = in.mouseUp(0);
    PointerData* existing = pointerData(-1);
    // Without any sign of a mouse no pointer is created, so touch-only devices send no hover
    // events from it.
    if (existing == nullptr && !down && !in.mouseHeld(0) && !in.mousePresent()) return;
    PointerData& p = *pointerData(-1, true);
    p.moved = in.mousePosition() - p.at;
    p.at = in.mousePosition();
    p.used = false;
    updateHit(p);
    handleTouchPress(p, down, up);
    // On release the hover was just cleared, and moving now would enter the target again in the
    // same frame.
    if (!up) {
        handleMove(p);
        handleDrag(p);
    }
}

bool PointerModule::sendUpdateToSelected() {
    UiEventHub* h = hub();
    if (h == nullptr || h->selected() == nullptr) return false;
    EventData d;
    d.hub = h;
    ui_events::send<UpdateSelectedHandler>(h->selected(), d, &UpdateSelectedHandler::handleUpdateSelected);
    // The handler reports through used whether it consumed the update; process then skips
    // navigation.
    return d.used;
}

bool PointerModule::sendMoveToSelected() {
    UiEventHub* h = hub();
    if (h == nullptr || h->selected() == nullptr) return false;
    const InputState& in = input();
    AxisData d;
    d.hub = h;
    // When several arrows go down in one frame the last test wins, so Down beats Up, Right and
    // Left.
    if (in.keyDown(Key::Left)) d.direction = MoveDirection::Left;
    if (in.keyDown(Key::Right)) d.direction = MoveDirection::Right;
    if (in.keyDown(Key::Up)) d.direction = MoveDirection::Up;
    if (in.keyDown(Key::Down)) d.direction = MoveDirection::Down;
    if (d.direction == MoveDirection::None) return false;
    ui_events::send<MoveHandler>(h->selected(), d, &MoveHandler::handleMove);
    return d.used;
}

bool PointerModule::sendSubmitToSelected() {
    UiEventHub* h = hub();
    if (h == nullptr || h->selected() == nullptr || !input().keyDown(Key::Return)) return false;
    EventData d;
    d.hub = h;
    ui_events::send<SubmitHandler>(h->selected(), d, &SubmitHandler::handleSubmit);
    return d.used;
}

void PointerModule::process() {
    UiEventHub* h = hub();
    if (h == nullptr) return;
    const bool used = sendUpdateToSelected();
    // Submit is tried only when no handler used the move.
    if (h->navigationEvents && !used && !sendMoveToSelected()) sendSubmitToSelected();
    const InputState& in = input();
    bool touched = false;
    for (int i = 0; i < in.touchCount(); ++i) {
        const TouchPoint t = in.touch(i);
        // Skipped before touched is set, so indirect touches alone still leave the mouse to be
        // processed.
        if (t.kind == TouchKind::Indirect) continue;
        touched = true;
        processTouch(t);
    }
    if (!touched) processMouse();
}

void PointerModule::processTouch(const TouchPoint& touch) {
    bool pressed = false, released = false;
    PointerData* p = touchData(touch, pressed, released);
    handleTouchPress(*p, pressed, released);
    if (released) {
        // The pointer data is gone after this, so hover and drag belong to the other branch only.
        dropPointer(touch.finger);
    } else {
        handleMove(*p);
        handleDrag(*p);
    }
}

void PointerModule::deactivate() {
    // First all pointers send their exits, then they are dropped one at a time from the front, as
    // erasing inside a range loop would break it.
    for (PointerData& p : _pointers) enterExit(p, nullptr);
    while (!_pointers.empty()) dropPointer(_pointers.front().id);
    if (UiEventHub* h = hub()) h->select(nullptr);
}

// --- hit testers ---

Camera* UiHitTester::hitCamera() const {
    // Null for an overlay canvas or one without a camera; graphics get it as the camera of their
    // hit test.
    Canvas* c = canvas();
    return c && c->mode == CanvasMode::Camera ? c->camera.get() : nullptr;
}

void UiHitTester::onSwitchOn() { world().module<UiWorld>().testerOn(*this); }
void UiHitTester::onSwitchOff() { world().module<UiWorld>().testerOff(*this); }

void UiGraphicHitTester::hitTest(const PointerData& pointer, std::vector<UiHit>& out) {
    Canvas* c = canvas();
    if (c == nullptr) return;
    collect(c->sceneObject(), pointer, out, true);
}

// Adds a hit for each graphic under the pointer, in tree order. The top flag exempts the canvas's
// own object from the nested check, which would otherwise end the walk at once where this tester
// sits on it.
void UiGraphicHitTester::collect(SceneObject& object, const PointerData& pointer, std::vector<UiHit>& out, bool top) {
    if (!object.activeInTree()) return;
    if (!top) {
        // A nested canvas with a tester of its own answers for its graphics.
        if (auto* nested = object.find<Canvas>(); nested && nested->enabled())
            if (auto* t = object.find<UiHitTester>(); t && t->activeAndEnabled()) return;
    }
    // A depth of -1 means not drawn at the last layout, so such a graphic cannot be hit.
    if (auto* g = object.find<UiGraphic>(); g && g->activeAndEnabled() && g->hitTarget && !g->culled &&
                                            g->depth() >= 0 && UiGroup::chainBlocksHits(object) &&
                                            g->hitTest(pointer.at, hitCamera()) &&
                                            UiRectMask::passes(object, pointer.at)) {
        Canvas* c = Canvas::nearestAbove(object.transform());
        Canvas& root = c->rootCanvas();
        UiHit hit;
        hit.object = &object;
        hit.graphic = g;
        hit.tester = this;
        hit.sortPriority = sortPriority();
        hit.renderPriority = renderPriority();
        // Layer and order come from the root canvas, so graphics of nested canvases rank with
        // their root and differ by depth.
        hit.sortLayer = root.sortLayer;
        hit.sortOrder = c->isRoot() ? c->sortOrder : root.sortOrder;
        hit.depth = g->depth();
        hit.screen = pointer.at;
        out.push_back(hit);
    }
    // Children are tested even when the parent was missed, since they may reach beyond its
    // rectangle.
    for (int i = 0; i < object.transform().childCount(); ++i)
        collect(object.transform().child(i)->sceneObject(), pointer, out, false);
}

}  // namespace engine
