#include "framework/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace bix {

std::string TypeNameOf(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
    const std::string full = status == 0 && readable ? readable.get() : type.name();
    // The qualifiers end at the last "::" in front of any template arguments.
    const std::string::size_type arguments = full.find('<');
    const std::string::size_type qualifier = full.rfind("::", arguments);
    return qualifier == std::string::npos ? full : full.substr(qualifier + 2);
}

}  // namespace bix
