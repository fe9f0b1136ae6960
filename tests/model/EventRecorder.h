/*
 * Subscribes to an entity's added, removed and replaced events for as long as the recorder lives,
 * and keeps them in order as text and as component pointers. Tests read the public lists directly
 * or compare the joined text.
 */
#pragma once
// Records the component events of one entity as text ("added 78, replaced 78").

#include <string>
#include <utility>
#include <vector>

#include "ecs/Entity.h"

namespace bix {

class EventRecorder {
public:
    explicit EventRecorder(Entity& entity) : _entity(entity) {
        _added = entity.OnComponentAdded().Add([this](Entity*, int index, IComponent* c) { Log("added", index, c); });
        _removed =
            entity.OnComponentRemoved().Add([this](Entity*, int index, IComponent* c) { Log("removed", index, c); });
        _replaced =
            entity.OnComponentReplaced().Add([this](Entity*, int index, IComponent* previous, IComponent* next) {
                Log("replaced", index, next);
                replaced.emplace_back(previous, next);
            });
    }
    // Unsubscribes because the handlers hold `this`. The entity must outlive the recorder, as it
    // is used here.
    ~EventRecorder() {
        _entity.OnComponentAdded().Remove(_added);
        _entity.OnComponentRemoved().Remove(_removed);
        _entity.OnComponentReplaced().Remove(_replaced);
    }
    // A copy would hold the same handler ids and remove them a second time.
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    std::string text() const {
        std::string out;
        for (const std::string& e : events) out += (out.empty() ? "" : ", ") + e;
        return out;
    }

    std::vector<std::string> events;
    // Runs parallel to `events`; a replacement enters its new component.
    std::vector<IComponent*> components;                        // the component of each event
    std::vector<std::pair<IComponent*, IComponent*>> replaced;  // previous and new of each replacement

private:
    void Log(const char* what, int index, IComponent* component) {
        events.push_back(std::string(what) + " " + std::to_string(index));
        components.push_back(component);
    }

    Entity& _entity;
    HandlerId _added, _removed, _replaced;
};

}  // namespace bix
