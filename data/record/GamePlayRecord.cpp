/*
 * Hands out stored random values in order and adds the entity's creation index to a component's
 * JSON form. Floats and integers keep separate read positions, so drawing one kind does not move
 * the other.
 */
#include "data/record/GamePlayRecord.h"

#include <stdexcept>

#include "ecs/Entity.h"

namespace bix {

namespace {

template <class T>
T Next(const std::vector<T>& values, std::int32_t& index, const char* kind) {
    if (index < 0 || static_cast<std::size_t>(index) >= values.size())
        throw std::out_of_range(std::string("no recorded ") + kind + " value at " + std::to_string(index));
    // With three values, calls return indices 0, 1 and 2; the fourth throws above, leaving the
    // position at 3.
    return values[static_cast<std::size_t>(index++)];
}

}  // namespace

float RecordableRandom::NextFloat() { return Next(FloatValues, floatIndex, "float"); }

std::int32_t RecordableRandom::NextInt() { return Next(IntValues, intIndex, "integer"); }

RecordComponent::RecordComponent(const Entity& entity, int, const IComponent& component)
    : JsonComponent(component), EntityCreationIndex(entity.creationIndex()) {}

Json RecordComponent::WriteJson() const {
    Json json = JsonComponent::WriteJson();
    json["EntityCreationIndex"] = EntityCreationIndex;
    return json;
}

bool RecordComponent::ReadJson(const Json& json, std::string& error) {
    if (!JsonComponent::ReadJson(json, error)) return false;
    // Read into a local first, so a failed read leaves EntityCreationIndex unchanged.
    std::int32_t index = 0;
    if (!ReadJsonKey(json, "EntityCreationIndex", index, error)) return false;
    EntityCreationIndex = index;
    return true;
}

}  // namespace bix
