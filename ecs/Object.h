#pragma once

#include <string>

namespace bix {

// Root of every runtime object that can own an entity or show up in a message. Its text form
// defaults to the class name without namespaces.
class Object {
public:
    virtual ~Object() = default;
    virtual std::string ToString() const;
};

// The class name of an object, without namespace qualifiers ("PositionComponent").
std::string ShortTypeName(const Object& object);
// Appends the same name to `out`; a class outside templates is named without a text in between.
void AppendShortTypeName(const Object& object, std::string& out);

}  // namespace bix
