/*
 * Builds lines of text in a caller-owned string. Each function appends in place and returns the
 * same string, so calls can be chained. The indentation is read from the shared
 * StringExtension::Indent at the moment of the call, so set the level before appending. Only the
 * Format variants interpret placeholders; the others copy value literally, braces included.
 */
#pragma once

#include <string>
#include <string_view>

#include "framework/core/CompositeFormat.h"
#include "framework/extensions/StringExtension.h"

// Appends to a growable text that put the current indentation in front and a Windows ("\r\n") or Unix ("\n")
// line ending behind, optionally through composite formatting. The five-argument AppendLine...Format forms
// indent as well; the ones with one to four arguments do not.
namespace bix::StringBuilderExtension {

namespace detail {
// Level 2 puts eight spaces in front; zero or a negative level puts none.
inline void indent(std::string& sb) { sb += StringExtension::GetIndent(StringExtension::Indent); }
// Wraps each argument in a FormatArg and passes them as one list, so all the Format variants share
// a single formatting path.
template <typename... P>
void formatted(std::string& sb, std::string_view value, const P&... p) {
    AppendCompositeFormat(sb, value, {FormatArg(p)...});
}
}  // namespace detail

// Adds no line ending, so the line can be continued.
inline std::string& IndentAppend(std::string& sb, std::string_view value) {
    detail::indent(sb);
    sb += value;
    return sb;
}

inline std::string& AppendLineWindows(std::string& sb, std::string_view value) {
    sb += value;
    sb += StringExtension::WindowNewLine;
    return sb;
}
inline std::string& AppendLineWindows(std::string& sb) {
    sb += StringExtension::WindowNewLine;
    return sb;
}
template <typename... P>
std::string& AppendLineWindowsFormat(std::string& sb, std::string_view value, const P&... p) {
    static_assert(sizeof...(P) >= 1 && sizeof...(P) <= 5, "one to five format arguments");
    // The argument count decides the indentation at compile time: at level 1, five arguments give
    // four leading spaces and four arguments give none.
    if constexpr (sizeof...(P) == 5) detail::indent(sb);
    detail::formatted(sb, value, p...);
    sb += StringExtension::WindowNewLine;
    return sb;
}
inline std::string& IndentAppendLineWindows(std::string& sb, std::string_view value) {
    detail::indent(sb);
    return AppendLineWindows(sb, value);
}
template <typename... P>
std::string& IndentAppendLineWindowsFormat(std::string& sb, std::string_view value, const P&... p) {
    static_assert(sizeof...(P) >= 1 && sizeof...(P) <= 6, "one to six format arguments");
    // Indents for any argument count, unlike AppendLineWindowsFormat, and accepts a sixth
    // argument.
    detail::indent(sb);
    detail::formatted(sb, value, p...);
    sb += StringExtension::WindowNewLine;
    return sb;
}

inline std::string& AppendLineUnix(std::string& sb, std::string_view value) {
    sb += value;
    sb += StringExtension::UnixNewLine;
    return sb;
}
inline std::string& AppendLineUnix(std::string& sb) {
    sb += StringExtension::UnixNewLine;
    return sb;
}
template <typename... P>
std::string& AppendLineUnixFormat(std::string& sb, std::string_view value, const P&... p) {
    static_assert(sizeof...(P) >= 1 && sizeof...(P) <= 5, "one to five format arguments");
    // The same five-argument rule as in AppendLineWindowsFormat; keep the two in step.
    if constexpr (sizeof...(P) == 5) detail::indent(sb);
    detail::formatted(sb, value, p...);
    sb += StringExtension::UnixNewLine;
    return sb;
}
inline std::string& IndentAppendLineUnix(std::string& sb, std::string_view value) {
    detail::indent(sb);
    return AppendLineUnix(sb, value);
}
template <typename... P>
std::string& IndentAppendLineUnixFormat(std::string& sb, std::string_view value, const P&... p) {
    static_assert(sizeof...(P) >= 1 && sizeof...(P) <= 6, "one to six format arguments");
    // The indentation is added before formatting, so it is never parsed as part of the format
    // text.
    detail::indent(sb);
    detail::formatted(sb, value, p...);
    sb += StringExtension::UnixNewLine;
    return sb;
}

}  // namespace bix::StringBuilderExtension
