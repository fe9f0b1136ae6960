#pragma once

// Checks shared by the fuzzers of stored data: a stored entity applied to a live entity and
// written back must read and apply to the same text again.

#include <cstdlib>
#include <string>

#include "data/stored/JsonEntity.h"
#include "data/stored/JsonEntityExtension.h"
#include "ecs/Entity.h"

namespace fuzzing {

// Applies the record to a new entity of the context and gives the entity's stored text.
template <class Context>
std::string AppliedText(Context& context, const bix::JsonEntity& record, bool replace) {
    auto* entity = context.CreateEntity();
    bix::JsonEntityExtension::ApplyBlueprint(*entity, context, record, replace);
    std::string text = entity->isEnabled() ? bix::JsonEntity::CreateNew(entity).Serialize() : "";
    if (entity->isEnabled()) entity->Destroy();
    return text;
}

// What an entity writes is a stored entity that applies to exactly what it was.
template <class Context>
void CheckApplication(Context& context, const bix::JsonEntity& record) {
    for (bool replace : {false, true}) {
        const std::string written = AppliedText(context, record, replace);
        const std::optional<bix::JsonEntity> again = bix::JsonEntity::Deserialize(written);
        if (!again || AppliedText(context, *again, false) != written) std::abort();
    }
}

}  // namespace fuzzing
