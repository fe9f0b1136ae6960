#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ecs/Component.h"

namespace bix {

// Names and types of a context's components, one entry per component index. The names serve
// messages and text forms; a type may be absent (nullptr).
class ContextInfo {
public:
    ContextInfo(std::string name, std::vector<std::string> componentNames,
                std::vector<const ComponentType*> componentTypes);

    std::string name;
    std::vector<std::string> componentNames;
    std::vector<const ComponentType*> componentTypes;
};

}  // namespace bix
