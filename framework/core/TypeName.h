#pragma once

#include <string>
#include <typeinfo>

namespace bix {

// The name of a type without its namespaces ("CoroutineHandler"), as scene objects and settings
// records made for a type are named.
std::string TypeNameOf(const std::type_info& type);

template <typename T>
const std::string& TypeNameOf() {
    static const std::string name = TypeNameOf(typeid(T));
    return name;
}

}  // namespace bix
