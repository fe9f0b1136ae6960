#pragma once

// Components live on scene objects; scripts are components with lifecycle and frame hooks.

#include <cstdint>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/scene/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class World;
class Reservation;
struct Contact2D;  // physics2d

class Component : public EngineObject {
public:
    SceneObject& sceneObject() const { return *_owner; }
    Transform& transform() const;
    World& world() const;
    std::string_view logName() const override;

protected:
    Component() = default;

private:
    friend class SceneObject;
    friend class World;
    SceneObject* _owner = nullptr;
};

// The per-frame hooks a script type takes part in. A type narrows them with
//   static constexpr std::uint32_t kFrameHooks = FrameHook::Frame;
// so that frame passes skip it where it has nothing to do; by default it takes part in all.
struct FrameHook {
    static constexpr std::uint32_t None = 0;
    static constexpr std::uint32_t Frame = 1;
    static constexpr std::uint32_t Late = 2;
    static constexpr std::uint32_t Fixed = 4;
    static constexpr std::uint32_t All = Frame | Late | Fixed;
};

// A component that completes itself from its loaded fields. Loading a scene calls it on every
// such component of the scene, in the order they were made, once every field of the scene is set
// and before any of its objects wakes. Spawning a template or cloning does not.
class LoadedFieldsReceiver {
public:
    virtual ~LoadedFieldsReceiver() = default;
    virtual void onFieldsLoaded() = 0;
};

class Script : public Component {
public:
    bool enabled() const { return _enabled; }
    // Runs the switch-on or switch-off hook at once when the object is active in the tree.
    void setEnabled(bool on);
    // Enabled, on an object active in the tree.
    bool activeAndEnabled() const;
    bool woken() const { return _woken; }
    bool started() const { return _started; }

    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle& handle);
    void stopAllRoutines();

protected:
    Script() = default;

    // Once, the first time the object is active in the tree, even when this script is disabled.
    virtual void onWake() {}
    // Each time the script becomes enabled on an object active in the tree, and when that ends.
    virtual void onSwitchOn() {}
    virtual void onSwitchOff() {}
    // Once, in the start pass before the first frame hook.
    virtual void onBegin() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onFixedStep() {}
    // When the destruction takes effect (after onSwitchOff), children first; only if woken.
    virtual void onRemoved() {}
    // Around a change of parent of the object or of one above it, on woken scripts of the moved
    // tree: before, and after (in the new place and activation state).
    virtual void onParentChanging() {}
    virtual void onParentChanged() {}
    virtual void onAppPause(bool /*paused*/) {}
    virtual void onAppQuit() {}
    // The world's reservation pass, on every script of the world, woken or not, active or not:
    // makes ahead what the script's first uses would allocate, and names the routines it may run.
    virtual void onReserve(Reservation& /*reservation*/) {}
    // After each physics step, on the object of each shape of a touching pair and, when it is
    // another one, on the object of the shape's body: a contact began, goes on, or ended. Trigger
    // shapes report through the trigger hooks, without points.
    virtual void onContactBegin(const Contact2D& /*contact*/) {}
    virtual void onContactStay(const Contact2D& /*contact*/) {}
    virtual void onContactEnd(const Contact2D& /*contact*/) {}
    virtual void onTriggerBegin(const Contact2D& /*contact*/) {}
    virtual void onTriggerStay(const Contact2D& /*contact*/) {}
    virtual void onTriggerEnd(const Contact2D& /*contact*/) {}

private:
    friend class World;
    friend class SceneObject;
    friend class PhysicsWorld2D;
    bool _enabled = true;
    bool _woken = false;
    bool _switchedOn = false;
    bool _started = false;
    bool _startQueued = false;
    std::uint32_t _frameHooks = FrameHook::All;
    int _listSlot[3] = {-1, -1, -1};
};

}  // namespace engine
