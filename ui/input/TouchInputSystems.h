#pragma once

// The touch road of play: the device's touches become Touch entities (one per finger), the main
// touch (the first finger down on the left half, not over the UI) drives the Input context's
// movement entity, and a finger down on the right half asks for an attack. GameInputSystems runs
// these systems only while the game scene is the current scene mode.

#include <vector>

#include "ecs/ReactiveSystem.h"
#include "generated/Contexts.h"
#include "loop/Processor.h"

namespace bix {

class GameInputSystems final : public Processor {
public:
    explicit GameInputSystems(Contexts& contexts);
};

// Reads the engine's touch list into Touch entities each frame. A lifted or cancelled finger's
// entity lives to the end of that frame. Tearing down destroys every tracked entity; a main
// finger still held then releases the movement entity, so the player lets go of the stick and no
// joystick is left standing for the next level.
class TouchInputSystem final : public IExecuteSystem, public ICleanupSystem, public ITearDownSystem {
public:
    explicit TouchInputSystem(Contexts& contexts);
    void Execute() override;
    void Cleanup() override;
    void TearDown() override;

    // The tracked entity of this finger id, or nullptr.
    TouchEntity* QueryByID(int id) const;

private:
    TouchContext& _touch;
    InputContext& _input;
    std::vector<TouchEntity*> entities;  // in creation order
};

// Makes the first new finger on the left half (x <= center) not over the UI the main touch, but
// only while no main touch exists.
class SelectMainTouchSystem final : public UnfilteredReactiveSystem<TouchEntity> {
public:
    explicit SelectMainTouchSystem(Contexts& contexts);

protected:
    void Execute(const std::vector<TouchEntity*>& entities) override;

private:
    float center;
    Group<TouchEntity>& mainGroup;
};

// The main finger's press position becomes the joystick's pivot.
class TouchPressedToPlayerInputSystem final : public ReactiveSystem<TouchEntity> {
public:
    explicit TouchPressedToPlayerInputSystem(Contexts& contexts);

protected:
    bool Filter(TouchEntity* e) override { return e->isTouchIsMain() && e->hasTouchPressedPosition(); }
    void Execute(const std::vector<TouchEntity*>& entities) override;

private:
    InputContext& _input;
};

// The main finger's current position becomes the movement position.
class TouchPositionToPlayerInputSystem final : public ReactiveSystem<TouchEntity> {
public:
    explicit TouchPositionToPlayerInputSystem(Contexts& contexts);

protected:
    bool Filter(TouchEntity* e) override { return e->isTouchIsMain() && e->hasTouchPosition(); }
    void Execute(const std::vector<TouchEntity*>& entities) override;

private:
    InputContext& _input;
};

// Lifting the main finger releases the movement entity.
class TouchReleasedToPlayerInputSystem final : public ReactiveSystem<TouchEntity> {
public:
    explicit TouchReleasedToPlayerInputSystem(Contexts& contexts);

protected:
    bool Filter(TouchEntity* e) override { return e->isTouchIsMain() && e->isTouchReleased(); }
    void Execute(const std::vector<TouchEntity*>& entities) override;

private:
    InputContext& _input;
};

// At most one attack request a frame: the first new finger on the right half (x >= center) not
// over the UI.
class TouchToPlayerAttackSystem final : public UnfilteredReactiveSystem<TouchEntity> {
public:
    explicit TouchToPlayerAttackSystem(Contexts& contexts);

protected:
    void Execute(const std::vector<TouchEntity*>& entities) override;

private:
    InputContext& _input;
    float center;
};

// The stick's deflection: (position - pivot) / height, each axis clamped to -1..1 on its own.
class NormalizePlayerInputSystem final : public ReactiveSystem<InputEntity> {
public:
    explicit NormalizePlayerInputSystem(Contexts& contexts);

protected:
    bool Filter(InputEntity* e) override { return e->hasMovementPosition() && e->hasMovementPivot(); }
    void Execute(const std::vector<InputEntity*>& entities) override;

private:
    float height;
};

// A released movement entity stops being Persistent, so the Input cleanup destroys it.
class ReleasePlayerInputSystem final : public ReactiveSystem<InputEntity> {
public:
    explicit ReleasePlayerInputSystem(Contexts& contexts);

protected:
    bool Filter(InputEntity* e) override { return e->isMovementReleased(); }
    void Execute(const std::vector<InputEntity*>& entities) override;
};

}  // namespace bix
