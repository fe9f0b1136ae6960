#pragma once

#include <cstdint>
#include <string>

namespace bix {

// Markers that the typed-layer generator reads from component declarations. They have no effect at
// run time; each is a plain record of what it marks.

// The context a component class belongs to.
struct ContextAttribute {
    std::string contextName;
};

// A component of which a context holds at most one entity.
struct UniqueAttribute {};

enum class EventTarget : std::int32_t { Any = 0, Self = 1 };
enum class EventType : std::int32_t { Added = 0, Removed = 1 };

// A component whose changes are announced to listeners.
struct EventAttribute {
    EventTarget eventTarget = EventTarget::Any;
    EventType eventType = EventType::Added;
    std::int32_t priority = 0;
};

// The prefix of a flag component's generated property ("is" when none).
struct FlagPrefixAttribute {
    std::string prefix;
};

enum class EntityIndexType : std::int32_t { EntityIndex = 0, PrimaryEntityIndex = 1 };

// A component field that keys an entity index.
struct AbstractEntityIndexAttribute {
    EntityIndexType entityIndexType = EntityIndexType::EntityIndex;
};

struct PrimaryEntityIndexAttribute : AbstractEntityIndexAttribute {
    PrimaryEntityIndexAttribute() : AbstractEntityIndexAttribute{EntityIndexType::PrimaryEntityIndex} {}
};

// A method of the root of contexts to run after its constructor.
struct PostConstructorAttribute {};

// A component left out of generation.
struct DontGenerateAttribute {
    bool generateIndex = true;
};

}  // namespace bix
