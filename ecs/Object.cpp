/*
 * Gives objects a default text: their dynamic type name without namespaces. ShortTypeName
 * demangles the name through the C++ ABI and cuts the qualifiers, while AppendShortTypeName first
 * tries to read the name straight out of the mangled form and falls back to ShortTypeName.
 */
#include "ecs/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <typeinfo>

namespace bix {

std::string Object::ToString() const { return ShortTypeName(*this); }

std::string ShortTypeName(const Object& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so it must be released with free, not delete. If
    // it fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Drop namespace qualifiers outside template arguments: "bix::Foo<bix::Bar>" gives "Foo<bix::Bar>".
    std::size_t cut = 0;
    int depth = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '<')
            ++depth;
        else if (name[i] == '>')
            --depth;
        else if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':')
            cut = i + 2;
    }
    return name.substr(cut);
}

namespace {

// The last name of a mangled class name made only of names ("17PositionComponent",
// "N3bix4game17PositionComponentE"), which is what ShortTypeName gives for it; empty for any
// other mangled name (templates, substitutions).
std::string_view LastPlainName(std::string_view mangled) {
    // In "N3bix3FooE" the loop reads length 3 and "bix", then length 3 and "Foo", and stops at the
    // closing E, so the result is "Foo".
    const bool nested = !mangled.empty() && mangled.front() == 'N';
    std::size_t i = nested ? 1 : 0;
    std::string_view last;
    while (i < mangled.size() && mangled[i] >= '0' && mangled[i] <= '9') {
        std::size_t length = 0;
        while (i < mangled.size() && mangled[i] >= '0' && mangled[i] <= '9') {
            length = length * 10 + static_cast<std::size_t>(mangled[i++] - '0');
            // Leaving as soon as the length exceeds the whole name also keeps a long run of digits
            // from overflowing it.
            if (length > mangled.size()) return {};
        }
        if (length == 0 || length > mangled.size() - i) return {};
        last = mangled.substr(i, length);
        i += length;
        if (!nested) break;
    }
    if (nested) {
        // The E must be the very last character; anything else after the names means a form this
        // parser does not handle.
        if (i + 1 != mangled.size() || mangled[i] != 'E') return {};
    } else if (i != mangled.size()) {
        return {};
    }
    return last;
}

}  // namespace

void AppendShortTypeName(const Object& object, std::string& out) {
    const std::string_view plain = LastPlainName(typeid(object).name());
    if (!plain.empty())
        out += plain;
    else
        out += ShortTypeName(object);
}

}  // namespace bix
