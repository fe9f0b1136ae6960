#pragma once

// A minimal forward reader of compact JSON-like text: keys, strings, booleans, integers and
// decimals (no exponents, no spaces inside numbers). Every operation stops at the end of the text.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bix {

// A number that is no number, or one past the range of int.
class FastStringReaderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FastStringReader {
public:
    explicit FastStringReader(std::string text) : Buffer(std::move(text)) {}

    // The next character that is neither a line feed nor a space; false at the end.
    bool Read(char& c);
    // The same; '\0' at the end.
    char ReadNext();
    void SkipChar();
    // Reads up to and including `c`, or to the end.
    void FindNext(char c);
    void GoToNextValue() { FindNext(':'); }
    void GoToArrayStart() { FindNext('['); }
    // The next significant character is there and is not "]"; reads nothing.
    bool ArrayHasNextElement() const;
    // The text between the next pair of double quotes; none when the text ends before the
    // closing quote.
    std::optional<std::string> ReadKey();
    void ReadNextValue(std::optional<std::string>& value);
    // After the next ":", true when the next character is "t".
    void ReadNextValue(bool& value);
    // After the next ":", an optional "-" and digits up to "," or "}", appended to the incoming
    // value (callers start from 0). Throws FastStringReaderError past the range of int.
    void ReadNextValue(int& value);
    // After the next ":", [-]digits[.digits] up to "," or "}".
    void ReadNextValue(float& value);

    std::string Buffer;
    std::size_t _index = 0;

private:
    std::optional<std::string> Quoted();
    [[noreturn]] void Fail(std::string_view what) const;
};

}  // namespace bix
