/*
 * Pulls keys and values out of JSON-like text in a single forward pass, without building a tree.
 * The operations share the cursor _index, so callers must ask for items in the order the text
 * holds them. The boolean and number readers first jump past the next colon, while strings and
 * keys are taken from the next pair of quotes. Number readers also consume the comma or brace that
 * ends the number.
 */
#include "tools/codetools/FastStringReader.h"

#include <climits>
#include <cstdint>

#include "framework/core/TarnLogger.h"

namespace bix {

namespace {
// Tabs and carriage returns count as significant, so one inside a number ends in Fail.
bool Significant(char c) { return c != '\n' && c != ' '; }
bool EndsNumber(char c) { return c == ',' || c == '}'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// Read has already stepped past the offending character, so the reported position is one beyond
// its offset from 0.
void FastStringReader::Fail(std::string_view what) const {
    throw FastStringReaderError(std::string(what) + " at " + std::to_string(_index));
}

bool FastStringReader::Read(char& c) {
    while (_index < Buffer.size()) {
        c = Buffer[_index++];
        if (Significant(c)) return true;
    }
    return false;
}

char FastStringReader::ReadNext() {
    char c = '\0';
    return Read(c) ? c : '\0';
}

void FastStringReader::SkipChar() {
    if (_index < Buffer.size()) ++_index;
}

// Compares raw characters and knows nothing of quotes: a colon inside a string matches too, so the
// cursor has to be past such text before a jump to a value.
void FastStringReader::FindNext(char c) {
    while (_index < Buffer.size())
        if (Buffer[_index++] == c) return;
}

bool FastStringReader::ArrayHasNextElement() const {
    // Scans with an index of its own, so the check can be repeated. Text that ends early gives
    // false, which lets a loop over the elements stop.
    for (std::size_t i = _index; i < Buffer.size(); ++i)
        if (Significant(Buffer[i])) return Buffer[i] != ']';
    return false;
}

// In "id": with the cursor at 0, start is 1 and end is 3, giving id and leaving the cursor at 4,
// on the colon. Backslashes have no special meaning, so the next quote closes the text whatever
// stands before it. An empty pair of quotes gives an empty string, not nullopt.
std::optional<std::string> FastStringReader::Quoted() {
    FindNext('"');
    const std::size_t start = _index;
    const std::size_t end = Buffer.find('"', start);
    if (end == std::string::npos) {
        _index = Buffer.size();
        return std::nullopt;
    }
    _index = end + 1;
    return Buffer.substr(start, end - start);
}

std::optional<std::string> FastStringReader::ReadKey() {
    std::optional<std::string> key = Quoted();
    TARN_LOG("ReadKey " + key.value_or(""));
    return key;
}

void FastStringReader::ReadNextValue(std::optional<std::string>& value) {
    value = Quoted();
    TARN_LOG("ReadNextValue " + value.value_or(""));
}

void FastStringReader::ReadNextValue(bool& value) {
    GoToNextValue();
    // Whatever is not "t", the end of the text included, gives false. One letter is consumed here,
    // which leaves three of "true" or four of "false".
    value = ReadNext() == 't';
    // Past the rest of "true" or "false".
    _index = std::min(Buffer.size(), _index + (value ? 3u : 4u));
    TARN_LOG(std::string("ReadNextValue ") + (value ? "True" : "False"));
}

void FastStringReader::ReadNextValue(int& value) {
    GoToNextValue();
    std::string raw;
    char c = '\0';
    bool negative = false;
    // Digits are appended to the incoming value: 5 followed by "7," becomes 57. With no characters
    // before the terminator the value stays as it was.
    std::int64_t magnitude = value;
    while (Read(c) && !EndsNumber(c)) {
        raw += c;
        if (c == '-' && raw.size() == 1) {
            negative = true;
            continue;
        }
        if (!IsDigit(c)) Fail("not a digit in an integer");
        magnitude = magnitude * 10 + (c - '0');
        // Checked after each digit, so the 64-bit magnitude cannot overflow. The extra 1 admits
        // -2147483648, whose magnitude is one more than INT_MAX.
        if (magnitude > static_cast<std::int64_t>(INT_MAX) + (negative ? 1 : 0))
            Fail("an integer past the range of int");
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    TARN_LOG("ReadNextValue " + raw + std::to_string(value));
}

void FastStringReader::ReadNextValue(float& value) {
    GoToNextValue();
    std::string raw;
    char c = '\0';
    bool negative = false, fraction = false;
    std::int64_t whole = 0;
    double part = 0.0, scale = 1.0;
    while (Read(c) && !EndsNumber(c)) {
        raw += c;
        if (c == '-' && raw.size() == 1) {
            negative = true;
        } else if (c == '.' && !fraction) {
            fraction = true;
        } else if (!IsDigit(c)) {
            Fail("not a digit in a decimal");
        } else if (fraction) {
            // For "1.25" the scale goes 0.1, then 0.01, and part grows from 0.2 to 0.25. A second
            // point reaches the digit check and fails.
            scale /= 10.0;
            part += (c - '0') * scale;
        } else {
            whole = whole * 10 + (c - '0');
            if (whole > static_cast<std::int64_t>(INT_MAX) + (negative ? 1 : 0))
                Fail("a decimal past the range of int");
        }
    }
    // The sign is applied last, since a whole part of 0 could not carry it: "-0.5" has whole 0 and
    // part 0.5.
    value = static_cast<float>((static_cast<double>(whole) + part) * (negative ? -1.0 : 1.0));
    TARN_LOG("ReadNextValue " + raw + std::to_string(value));
}

}  // namespace bix
