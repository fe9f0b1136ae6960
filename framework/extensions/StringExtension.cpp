/*
 * Searches, edits, wraps, generates and hashes UTF-8 text. Most functions work on bytes and fold
 * case for ASCII letters only; Count, Wrap, ToCodeIdentifier and GetStableHashCode go by UTF-16
 * units instead. The private split helper underlies wrapping, word counting and the line edits.
 * GetIndent and Format keep results in static tables that they change without a lock, so calls
 * from several threads must be serialised by the caller.
 */
#include "framework/extensions/StringExtension.h"

#include <chrono>
#include <map>
#include <random>
#include <stdexcept>
#include <unordered_map>

#include "framework/core/CompositeFormat.h"
#include "framework/extensions/RandomSource.h"
#include "framework/extensions/Utf16.h"

namespace bix::StringExtension {
namespace {

// Bytes outside A to Z pass unchanged, so multi-byte UTF-8 sequences stay intact and the locale
// plays no part.
char lowerAscii(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upperAscii(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool contains(std::string_view input, std::string_view searched) {
    return input.find(searched) != std::string_view::npos;
}

// Key of the format memo: the number, the format text and their combined hash.
struct Index {
    int number;
    std::string format;
    std::size_t hashCode;
    // Leaves out hashCode: two pairs with the same hash must still be told apart by their
    // contents.
    bool operator==(const Index& other) const { return number == other.number && format == other.format; }
};
struct IndexHash {
    // Returns the hash stored at construction, so a lookup does not hash the format text again.
    std::size_t operator()(const Index& x) const noexcept { return x.hashCode; }
};

std::unordered_map<Index, std::string, IndexHash>& stringTable() {
    static std::unordered_map<Index, std::string, IndexHash> table;
    return table;
}

}  // namespace

// The returned reference stays valid as levels are added, because std::map does not move its
// elements. Levels of zero or below give an empty text.
const std::string& GetIndent(int indentLevel) {
    static std::map<int, std::string> cache;
    auto it = cache.find(indentLevel);
    if (it == cache.end()) {
        it =
            cache
                .emplace(indentLevel, std::string(static_cast<std::size_t>(indentLevel > 0 ? 4 * indentLevel : 0), ' '))
                .first;
    }
    return it->second;
}

std::string IfNull(std::string_view input, std::string_view ifnull) {
    return std::string(input.empty() ? ifnull : input);
}

// Collects matches from left to right without overlap: "a[b]c[d]" with "[" and "]" gives "b" and
// "d", or "[b]" and "[d]" with includePatterns. A left mark without a right one ends the search.
std::vector<std::string> Matches(std::string_view input, std::string_view leftMatch, std::string_view rightMatch,
                                 bool includePatterns) {
    std::vector<std::string> result;
    std::size_t pos = 0;
    while (true) {
        const std::size_t left = input.find(leftMatch, pos);
        if (left == std::string_view::npos) break;
        const std::size_t afterLeft = left + leftMatch.size();
        const std::size_t right = input.find(rightMatch, afterLeft);
        // right is 0 only when both marks are empty; stopping then prevents an endless loop, as
        // pos would not advance.
        if (right == std::string_view::npos || right == 0) break;
        const std::size_t afterRight = right + rightMatch.size();
        result.emplace_back(includePatterns ? input.substr(left, afterRight - left)
                                            : input.substr(afterLeft, right - afterLeft));
        pos = afterRight;
    }
    return result;
}

// An empty search matches at position 0, so replace is put in front of the text.
std::string ReplaceFirst(std::string_view input, std::string_view search, std::string_view replace) {
    const std::size_t at = input.find(search);
    if (at == std::string_view::npos) return std::string(input);
    std::string out(input.substr(0, at));
    out += replace;
    out += input.substr(at + search.size());
    return out;
}

// The text is already UTF-8, so its bytes are copied without conversion.
std::vector<std::uint8_t> ToUTF8Bytes(std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }

int Count(std::string_view s, char16_t c) {
    int n = 0;
    utf16::ForEachUnit(s, [&](char16_t u) { n += u == c ? 1 : 0; });
    return n;
}

namespace {
// Keeps empty parts: "a,,b" split at "," gives "a", "" and "b". There is at least one part even
// for empty text. The parts are views, so text must outlive them.
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    // An empty separator would be found at the same place forever, so the whole text becomes the
    // single part.
    if (separator.empty()) {
        parts.push_back(text);
        return parts;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

int unitLength(std::string_view s) {
    int n = 0;
    utf16::ForEachUnit(s, [&](char16_t) { ++n; });
    return n;
}
}  // namespace

// Text whose lines are all shorter than lineLength is returned unchanged. Otherwise the old breaks
// become spaces and words are refilled greedily, with "\n" as the new break whatever
// newLineSeparator is.
std::string Wrap(std::string_view input, int lineLength, std::string_view newLineSeparator) {
    bool allShort = true;
    for (std::string_view line : split(input, newLineSeparator)) {
        if (unitLength(line) >= lineLength) allShort = false;
    }
    if (allShort) return std::string(input);
    std::string flat;
    for (std::string_view part : split(input, newLineSeparator)) {
        flat += part;
        flat += ' ';
    }
    // Drops the space added after the last part; split returns at least one part, so flat is not
    // empty.
    flat.pop_back();
    std::string out;
    int used = 0;
    for (std::string_view word : split(flat, " ")) {
        const int w = unitLength(word);
        // The extra 1 reserves room for a space. With a limit of 6, "aa bb cc" fills 5 units with
        // "aa bb"; then 5 + 2 + 1 exceeds 6 and "cc" starts a new line.
        if (used + w + 1 > lineLength) {
            out += '\n';
            out += word;
            used = w;
        } else {
            if (used != 0) {
                out += ' ';
                ++used;
            }
            out += word;
            used += w;
        }
    }
    return out;
}

// The whole line is replaced, not just the matching text; without findAll only the first matching
// line changes.
void ReplaceWithLine(std::vector<std::string>& lines, std::string_view searched, std::string_view newValue,
                     bool findAll) {
    for (std::string& line : lines) {
        if (contains(line, searched)) {
            line = std::string(newValue);
            if (!findAll) return;
        }
    }
}

void InsertBefore(std::vector<std::string>& lines, std::string_view searchedElement, std::string_view insertElement) {
    // The comparison comes before the decrement, so the body sees indices down to 2 and the
    // unsigned counter never wraps inside it.
    for (std::size_t i = lines.size(); i-- > 2;) {
        if (!contains(lines[i], searchedElement)) continue;
        std::vector<std::string> parts;
        for (std::string_view part : split(insertElement, "\n")) parts.emplace_back(part);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), parts.begin(), parts.end());
        return;
    }
}

void RemoveBetween(std::vector<std::string>& lines, std::string_view start, std::string_view end) {
    std::ptrdiff_t startLine = -1;
    std::ptrdiff_t endLine = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Stops once both are known, so an end marker ahead of the start leaves the list
        // unchanged.
        if (startLine >= 0 && endLine >= 0) break;
        if (contains(lines[i], start)) {
            startLine = static_cast<std::ptrdiff_t>(i);
        } else if (contains(lines[i], end)) {
            endLine = static_cast<std::ptrdiff_t>(i);
        }
    }
    if (startLine < 0 || endLine < 0 || endLine < startLine) return;
    lines.erase(lines.begin() + startLine, lines.begin() + endLine + 1);
}

// Every occurrence within a matching line is removed; findAll only decides whether later lines are
// handled as well.
void RemoveFromLine(std::vector<std::string>& lines, std::string_view removeElement, bool findAll) {
    if (removeElement.empty()) return;
    for (std::string& line : lines) {
        if (!contains(line, removeElement)) continue;
        std::string kept;
        for (std::string_view part : split(line, removeElement)) kept += part;
        // The parts are views into line, so the joined text must be complete before line is
        // overwritten.
        line = std::move(kept);
        if (!findAll) return;
    }
}

// The exclusive bound 65 covers the whole alphabet, so "=" at index 64 can turn up in any
// position. Draws follow the installed random source, unlike those of GenerateUnicode.
std::string GenerateBase64(int length) {
    std::string out;
    for (int i = 0; i < length; ++i) out += BASE64[static_cast<std::size_t>(ExtensionRandom::Range(0, 65))];
    return out;
}

std::string GenerateUnicode(int length) {
    std::mt19937 generator(
        static_cast<std::mt19937::result_type>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // The upper limit lies below the surrogate range, which begins at 55296, so each code can be
    // encoded on its own. A character may take up to three bytes.
    std::uniform_int_distribution<std::uint32_t> code(0, 55294);
    std::string out;
    for (int i = 0; i < length; ++i) utf16::AppendUtf8(out, code(generator));
    return out;
}

// Tries each start position and compares with ASCII case folded. An empty searched text is found
// in any input.
bool ContainsIgnore(std::string_view input, std::string_view searched) {
    if (searched.size() > input.size()) return false;
    for (std::size_t i = 0; i + searched.size() <= input.size(); ++i) {
        std::size_t k = 0;
        while (k < searched.size() && lowerAscii(input[i + k]) == lowerAscii(searched[k])) ++k;
        if (k == searched.size()) return true;
    }
    return false;
}

// An empty list gives true, even for empty input; with at least one entry, empty input gives
// false.
bool ContainsAll(std::string_view input, bool ignoreCase, std::initializer_list<std::string_view> searchedStrings) {
    for (std::string_view s : searchedStrings) {
        if (input.empty()) return false;
        if (!(ignoreCase ? ContainsIgnore(input, s) : contains(input, s))) return false;
    }
    return true;
}

// An empty list or empty input gives false, even when an entry is itself empty.
bool ContainsAny(std::string_view input, bool ignoreCase, std::initializer_list<std::string_view> searchedStrings) {
    if (input.empty()) return false;
    for (std::string_view s : searchedStrings) {
        if (ignoreCase ? ContainsIgnore(input, s) : contains(input, s)) return true;
    }
    return false;
}

// Only spaces separate words, and the empty parts between repeated spaces are skipped: "a  b"
// counts 2.
int WordCount(std::string_view input) {
    int n = 0;
    for (std::string_view part : split(input, " ")) n += part.empty() ? 0 : 1;
    return n;
}

// Puts a space where a capital follows a non-capital, so "OrderID" becomes "Order ID". The last
// character is appended without this test.
std::string AddSpacesToColumnName(std::string_view columnCaption) {
    // Needed because the first and last characters are handled separately; a single one would be
    // written twice.
    if (columnCaption.size() < 2) return std::string(columnCaption);
    auto isUpper = [](char c) { return c >= 'A' && c <= 'Z'; };
    std::string out(1, columnCaption[0]);
    for (std::size_t i = 1; i + 1 < columnCaption.size(); ++i) {
        if (isUpper(columnCaption[i]) && !isUpper(columnCaption[i - 1])) out += ' ';
        out += columnCaption[i];
    }
    out += columnCaption.back();
    return out;
}

std::string Remove(std::string_view input, std::string_view removeme) { return ReplaceFirst(input, removeme, ""); }

bool StartsWithFast(std::string_view input, std::string_view end) noexcept {
    return input.size() >= end.size() && input.compare(0, end.size(), end) == 0;
}

bool EndsWithFast(std::string_view input, std::string_view end) noexcept {
    // The size test must come first, or the subtraction would wrap around.
    return input.size() >= end.size() && input.compare(input.size() - end.size(), end.size(), end) == 0;
}

// Replaces each UTF-16 unit other than an ASCII letter or digit, so a character stored as a
// surrogate pair becomes two underscores.
std::string ToCodeIdentifier(std::string_view input) {
    std::string out;
    utf16::ForEachUnit(input, [&](char16_t u) {
        const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        out += keep ? static_cast<char>(u) : '_';
    });
    return out;
}

std::string Between(std::string_view input, std::string_view leftDelimiter, std::string_view rightDelimiter) {
    const std::size_t left = input.find(leftDelimiter);
    if (left == std::string_view::npos) throw std::invalid_argument("Between: the left delimiter is missing");
    const std::size_t from = left + leftDelimiter.size();
    // Searching from behind the left delimiter lets both delimiters be the same text.
    const std::size_t right = input.find(rightDelimiter, from);
    if (right == std::string_view::npos) throw std::invalid_argument("Between: the right delimiter is missing");
    return std::string(input.substr(from, right - from));
}

std::string ToLowerFirstChar(std::string_view input) {
    if (input.empty()) throw std::out_of_range("ToLowerFirstChar: the text is empty");
    std::string out(input);
    out[0] = lowerAscii(out[0]);
    return out;
}

std::string ToUpperFirstChar(std::string_view input) {
    if (input.empty()) throw std::out_of_range("ToUpperFirstChar: the text is empty");
    std::string out(input);
    out[0] = upperAscii(out[0]);
    return out;
}

// Anything but a to z counts as upper here, digits included: "fooBar2" becomes "FOO_BAR_2".
std::string ToUpperSeparated(std::string_view original, std::string_view separationCharacter) {
    std::string out;
    // Starting as true keeps a separator from being put in front of the first character.
    bool previousUpper = true;
    for (char c : original) {
        const bool upper = c == upperAscii(c);
        if (upper && !previousUpper) out += separationCharacter;
        out += upperAscii(c);
        previousUpper = upper;
    }
    return out;
}

// Units go alternately into h1 and h2, which are combined at the end. Unsigned arithmetic makes
// the overflow well defined. Changing a constant or the order changes the hashes, so any stored
// values would no longer match.
int GetStableHashCode(std::string_view str) noexcept {
    std::uint32_t h1 = 352654597u;
    std::uint32_t h2 = 352654597u;
    bool first = true;
    utf16::ForEachUnit(str, [&](char16_t u) {
        if (first) {
            h1 = (h1 * 33u) ^ u;
        } else {
            h2 = (h2 * 33u) ^ u;
        }
        first = !first;
    });
    return static_cast<int>(h1 + h2 * 1566083941u);
}

std::string Format(std::string_view format, int number) {
    auto& table = stringTable();
    Index key{number, std::string(format),
              std::hash<std::string_view>{}(format) * static_cast<std::size_t>(static_cast<unsigned>(number))};
    if (auto it = table.find(key); it != table.end()) return it->second;
    std::string text = CompositeFormat(format, {number});
    // Entries are never evicted; text is copied into the table because it is also returned.
    if (table.size() < FormatMemoLimit) table.emplace(std::move(key), text);
    return text;
}

std::size_t FormatMemoSize() noexcept { return stringTable().size(); }

}  // namespace bix::StringExtension
