#pragma once

// The data model of a recorded play-through: per frame, its number, its delta time and the
// component changes, and a source of random values that gives back stored values in order.
// Nothing fills, writes or reads a record yet.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/stored/JsonEntity.h"

namespace bix {

class Entity;

// Stored random values, handed out in order.
class RecordableRandom {
public:
    std::vector<float> FloatValues;
    std::vector<std::int32_t> IntValues;
    // Read positions.
    std::int32_t floatIndex = 0;
    std::int32_t intIndex = 0;

    // The value at the read position, which then moves on; std::out_of_range past the last value
    // (the position stays).
    float NextFloat();
    std::int32_t NextInt();

    template <class V>
    void fields(V& v) {
        v("FloatValues", FloatValues);
        v("IntValues", IntValues);
    }
};

// One component change of an entity: its stored form and the entity's creation index.
class RecordComponent : public JsonComponent {
public:
    std::int32_t EntityCreationIndex = 0;

    RecordComponent() = default;
    // index is the component's index in its context; the stored form does not need it.
    RecordComponent(const Entity& entity, int index, const IComponent& component);

    Json WriteJson() const;
    bool ReadJson(const Json& json, std::string& error);
};

class GamePlayRecordEntry {
public:
    std::int32_t Frame = 0;
    float DeltaTime = 0;
    std::vector<RecordComponent> ComponentsAdded;
    std::vector<RecordComponent> ComponentsReplaced;
    std::vector<RecordComponent> ComponentsRemoved;

    template <class V>
    void fields(V& v) {
        v("Frame", Frame);
        v("DeltaTime", DeltaTime);
        v("ComponentsAdded", ComponentsAdded);
        v("ComponentsReplaced", ComponentsReplaced);
        v("ComponentsRemoved", ComponentsRemoved);
    }
};

class GamePlayRecord {
public:
    // Both absent until a recording makes them.
    std::optional<RecordableRandom> Random;
    std::optional<std::vector<GamePlayRecordEntry>> Entries;

    template <class V>
    void fields(V& v) {
        v("Random", Random);
        v("Entries", Entries);
    }
};

}  // namespace bix
