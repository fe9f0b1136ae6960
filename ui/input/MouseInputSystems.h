#pragma once

// The desktop road to the same Input requests: the left mouse button through the Mouse context
// drives the movement entity, the space key attacks, the left control key defends while held.
// No system group builds these; the window's mouse already acts as finger 0 of the touch road.

#include <vector>

#include "ecs/ReactiveSystem.h"
#include "engine/input/Input.h"
#include "generated/Contexts.h"

namespace bix {

// One Mouse entity for the left button: pressed, held and released like a finger. A press and a
// release within one frame are ignored. The cleanup after a release forgets the positions.
class MouseInputSystem final : public IInitializeSystem,
                               public IExecuteSystem,
                               public ICleanupSystem,
                               public ITearDownSystem {
public:
    explicit MouseInputSystem(Contexts& contexts) : _mouse(contexts.mouse()) {}
    void Initialize() override;
    void Execute() override;
    void Cleanup() override;
    void TearDown() override;
    MouseEntity* entity() const noexcept { return _entity; }

private:
    MouseContext& _mouse;
    MouseEntity* _entity = nullptr;
};

// A key edge makes a new Mouse entity with one request flag and MouseDestroy.
class MouseKeyRequestSystem : public IExecuteSystem {
public:
    enum class Edge { Down, Up };
    using SetFlag = void (MouseEntity::*)(bool);
    void Execute() override;

protected:
    MouseKeyRequestSystem(Contexts& contexts, engine::Key key, Edge edge, SetFlag flag)
        : _mouse(contexts.mouse()), _key(key), _edge(edge), _flag(flag) {}

private:
    MouseContext& _mouse;
    engine::Key _key;
    Edge _edge;
    SetFlag _flag;
};

class MouseAttackInputSystem final : public MouseKeyRequestSystem {
public:
    explicit MouseAttackInputSystem(Contexts& contexts)
        : MouseKeyRequestSystem(contexts, engine::Key::Space, Edge::Down, &MouseEntity::isMouseAttack) {}
};

class MouseDefendInputSystem final : public MouseKeyRequestSystem {
public:
    explicit MouseDefendInputSystem(Contexts& contexts)
        : MouseKeyRequestSystem(contexts, engine::Key::LeftControl, Edge::Down, &MouseEntity::isMouseDefend) {}
};

class MouseStopDefendInputSystem final : public MouseKeyRequestSystem {
public:
    explicit MouseStopDefendInputSystem(Contexts& contexts)
        : MouseKeyRequestSystem(contexts, engine::Key::LeftControl, Edge::Up, &MouseEntity::isMouseStopDefend) {}
};

// The pressed position becomes the joystick's pivot.
class MousePressedToInputSystem final : public ReactiveSystem<MouseEntity> {
public:
    explicit MousePressedToInputSystem(Contexts& contexts);

protected:
    bool Filter(MouseEntity* e) override { return e->hasMousePressedPosition(); }
    void Execute(const std::vector<MouseEntity*>& entities) override;

private:
    InputContext& _input;
};

// The current position becomes the movement position.
class MousePositionToInputSystem final : public ReactiveSystem<MouseEntity> {
public:
    explicit MousePositionToInputSystem(Contexts& contexts);

protected:
    bool Filter(MouseEntity* e) override { return e->hasMousePosition(); }
    void Execute(const std::vector<MouseEntity*>& entities) override;

private:
    InputContext& _input;
};

class MouseReleasedToPlayerInputSystem final : public UnfilteredReactiveSystem<MouseEntity> {
public:
    explicit MouseReleasedToPlayerInputSystem(Contexts& contexts);

protected:
    void Execute(const std::vector<MouseEntity*>& entities) override;

private:
    InputContext& _input;
};

// One new Input entity with a request flag per collected Mouse request.
class MouseToPlayerRequestSystem : public ReactiveSystem<MouseEntity> {
public:
    using SetFlag = void (InputEntity::*)(bool);

protected:
    MouseToPlayerRequestSystem(Contexts& contexts, const MouseMatcher::MatcherType& trigger, SetFlag flag);
    bool Filter(MouseEntity*) override { return true; }
    void Execute(const std::vector<MouseEntity*>& entities) override;

private:
    InputContext& _input;
    SetFlag _flag;
};

class MouseToPlayerAttackSystem final : public MouseToPlayerRequestSystem {
public:
    explicit MouseToPlayerAttackSystem(Contexts& contexts)
        : MouseToPlayerRequestSystem(contexts, MouseMatcher::MouseAttack(), &InputEntity::isPlayerAttack) {}
};

class MouseToPlayerDefendSystem final : public MouseToPlayerRequestSystem {
public:
    explicit MouseToPlayerDefendSystem(Contexts& contexts)
        : MouseToPlayerRequestSystem(contexts, MouseMatcher::MouseDefend(), &InputEntity::isPlayerDefend) {}
};

class MouseToPlayerStopDefendSystem final : public MouseToPlayerRequestSystem {
public:
    explicit MouseToPlayerStopDefendSystem(Contexts& contexts)
        : MouseToPlayerRequestSystem(contexts, MouseMatcher::MouseStopDefend(), &InputEntity::isPlayerStopDefend) {}
};

// Destroys the Mouse request entities.
class MouseDestroySystem final : public ReactiveSystem<MouseEntity> {
public:
    explicit MouseDestroySystem(Contexts& contexts);

protected:
    bool Filter(MouseEntity* e) override { return e->isMouseDestroy(); }
    void Execute(const std::vector<MouseEntity*>& entities) override;
};

}  // namespace bix
