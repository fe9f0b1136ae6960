#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bix {

// A reusable text builder: a buffer that doubles when it must grow and never shrinks, so that a warm
// builder appends texts, numbers and times without allocating. Placeholders "{d}" (one digit) are replaced
// in place. The shared instance behind Get and Format is not re-entrant: take ToString() before anything
// else may use it.
class FastString {
public:
    static constexpr int INITIAL_CAPACITY = 16;

    FastString();

    // The characters; the buffer's size is the capacity. Only Buffer[0] .. Buffer[Length - 1] mean anything.
    std::vector<char> Buffer;
    int Length = 0;

    // Empties the shared instance and returns it.
    static FastString& Get();

    FastString& Clear() noexcept;
    FastString& Append(char c);
    FastString& Append(std::string_view str);
    FastString& Append(const char* str);  // nullptr throws std::invalid_argument
    FastString& Append(const std::string& str) { return Append(std::string_view(str)); }
    FastString& Append(int i);
    FastString& Append(bool b);
    FastString& Append(float f);
    FastString& AppendLine(std::string_view str);
    FastString& AppendNull();
    FastString& AppendJsonKey(std::string_view str, bool firstCharacterToLower = false);
    // Writes str between double quotes, escaping quotes, backslashes and control characters as JSON does.
    FastString& AppendStringEscaped(std::string_view str);
    // "mm:ss" of a time in ticks of 100 ns (below 100 minutes).
    FastString& AppendTickAsTime(std::int64_t tick);
    // "HH:mm:ss" of a time in ticks (below 100 hours).
    FastString& AppendTickAsTimeHH_MM_SS(std::int64_t tick);
    // length characters with codes 48 to 67.
    FastString& Random(int length);

    FastString& ReplaceFormat(int formatIndex, int replacingNumber);
    FastString& ReplaceFormat(int formatIndex, std::string_view replacingString);

    static std::string Format(std::string_view input, std::string_view param0);
    static std::string Format(std::string_view input, int param0);
    static std::string Format(std::string_view input, std::string_view param0, std::string_view param1);
    static std::string Format(std::string_view input, std::string_view param0, int param1);
    static std::string Format(std::string_view input, int param0, int param1);
    static std::string Format(std::string_view input, int param0, std::string_view param1);
    static std::string Format(std::string_view input, std::string_view param0, std::string_view param1,
                              std::string_view param2);
    static std::string Format(std::string_view input, std::string_view param0, int param1, std::string_view param2);
    static std::string Format(std::string_view input, std::string_view param0, std::string_view param1, int param2);
    static std::string Format(std::string_view input, int param0, int param1, int param2);

    std::string ToString() const { return std::string(Buffer.data(), static_cast<std::size_t>(Length)); }

private:
    static constexpr char START_SIGN = '{';
    static constexpr char END_SIGN = '}';

    void EnsureCapacity(int length);
    void INTERNAL_SetString(std::string_view str, int startPosition, int length);
    void INTERNAL_SetStringLowerFirstChar(std::string_view str, int startPosition, int length);
    // Replaces every placeholder of formatIndex by a replacement of length r written by write(at).
    template <typename Write>
    void replaceAll(int formatIndex, int r, Write write);
    void twoDigits(float x);

    int _capacity = INITIAL_CAPACITY;
};

}  // namespace bix
