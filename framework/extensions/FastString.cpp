/*
 * Builds text in one growing character buffer and fills numbered placeholders in place. Appending
 * reserves room first, then writes at Length and moves Length on; the low-level copy and digit
 * helpers do neither check nor reservation, so their callers must reserve beforehand. Formatting
 * empties the shared instance, appends the pattern, replaces one placeholder index per parameter
 * and returns a copy of the result.
 */
#include "framework/extensions/FastString.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "framework/extensions/FloatExtension.h"
#include "framework/extensions/IntExtension.h"
#include "framework/extensions/RandomSource.h"

namespace bix {
namespace {

// Only the ASCII letters A to Z change, whatever the locale; bytes of multi-byte characters pass
// through.
char lowerAscii(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr float kTickToSecond = 0.0000001f;

}  // namespace

// The buffer must start with as many characters as _capacity says, because EnsureCapacity compares
// against that field and not against the vector's size.
FastString::FastString() : Buffer(static_cast<std::size_t>(INITIAL_CAPACITY)) {}

// Only Length is reset, so the shared buffer keeps the size it has grown to. Text left in it by an
// earlier user is lost as soon as the next one appends.
FastString& FastString::Get() {
    static FastString instance;
    instance.Length = 0;
    return instance;
}

FastString& FastString::Clear() noexcept {
    Length = 0;
    return *this;
}

// Growth happens already when the text would exactly fill the buffer, so at least one spare
// character remains: Length 10 plus 6 reaches 16 and doubles 16 to 32. Append(float) relies on
// that spare place. Growth replaces the storage, so pointers into Buffer must be taken again
// afterwards.
void FastString::EnsureCapacity(int length) {
    if (Length + length < _capacity) return;
    int grown = _capacity;
    while (Length + length >= grown) grown *= 2;
    std::vector<char> next(static_cast<std::size_t>(grown));
    std::memcpy(next.data(), Buffer.data(), static_cast<std::size_t>(Length));
    Buffer.swap(next);
    _capacity = grown;
}

// Copies without checking room or moving Length; both are left to the caller. The loop and memcpy
// give the same result, and the length only decides which of them runs.
void FastString::INTERNAL_SetString(std::string_view str, int startPosition, int length) {
    char* to = Buffer.data() + startPosition;
    if (length < 25) {
        for (int i = 0; i < length; ++i) to[i] = str[static_cast<std::size_t>(i)];
    } else {
        std::memcpy(to, str.data(), static_cast<std::size_t>(length));
    }
}

void FastString::INTERNAL_SetStringLowerFirstChar(std::string_view str, int startPosition, int length) {
    // An empty text has no first character to read, and substr(1) on it would throw.
    if (length <= 0) return;
    Buffer[static_cast<std::size_t>(startPosition)] = lowerAscii(str[0]);
    INTERNAL_SetString(str.substr(1), startPosition + 1, length - 1);
}

FastString& FastString::Append(char c) {
    EnsureCapacity(1);
    Buffer[static_cast<std::size_t>(Length++)] = c;
    return *this;
}

FastString& FastString::Append(std::string_view str) {
    const int n = static_cast<int>(str.size());
    EnsureCapacity(n);
    INTERNAL_SetString(str, Length, n);
    Length += n;
    return *this;
}

// Without this overload a string literal would pick Append(bool), since a pointer converts to bool
// by a standard conversion, which is preferred over building a string_view.
FastString& FastString::Append(const char* str) {
    if (str == nullptr) throw std::invalid_argument("FastString::Append: str is null");
    return Append(std::string_view(str));
}

FastString& FastString::Append(int i) {
    EnsureCapacity(IntExtension::GetLength(i));
    Length = IntExtension::Fill(i, Buffer, Length);
    return *this;
}

FastString& FastString::Append(bool b) { return Append(b ? std::string_view("true") : std::string_view("false")); }

FastString& FastString::Append(float f) {
    // Converting an out-of-range float or a NaN to int is undefined, so those count as 0 here;
    // Fill then throws before Length is assigned, and the text keeps its length.
    const int whole = std::fabs(f) < 2147483648.0f ? static_cast<int>(f) : 0;
    // The 4 covers the point and three decimals. The whole part of -0.125 is 0 and carries no
    // sign, so five characters are asked for while six are written; the spare place that
    // EnsureCapacity keeps takes the minus.
    EnsureCapacity(IntExtension::GetLength(whole) + 4);
    Length = FloatExtension::Fill(f, Buffer, Length);
    return *this;
}

FastString& FastString::AppendLine(std::string_view str) {
    // Reserves for the newline as well, so that the two appends cause at most one growth.
    EnsureCapacity(static_cast<int>(str.size()) + 1);
    Append(str);
    return Append('\n');
}

FastString& FastString::AppendNull() { return Append(std::string_view("null")); }

// The extra 3 are two quotes and the colon: Name with the lower-case option becomes "name": in the
// buffer. The key is copied without escaping, unlike in AppendStringEscaped.
FastString& FastString::AppendJsonKey(std::string_view str, bool firstCharacterToLower) {
    const int n = static_cast<int>(str.size());
    EnsureCapacity(n + 3);
    Buffer[static_cast<std::size_t>(Length++)] = '"';
    if (firstCharacterToLower) {
        INTERNAL_SetStringLowerFirstChar(str, Length, n);
    } else {
        INTERNAL_SetString(str, Length, n);
    }
    Length += n;
    Buffer[static_cast<std::size_t>(Length++)] = '"';
    Buffer[static_cast<std::size_t>(Length++)] = ':';
    return *this;
}

FastString& FastString::AppendStringEscaped(std::string_view str) {
    // Room for the quotes and an unescaped text; each escape makes the text longer, and the
    // appends below grow the buffer when needed.
    EnsureCapacity(static_cast<int>(str.size()) + 2);
    Append('"');
    for (char c : str) {
        switch (c) {
            case '"':
                Append(std::string_view("\\\""));
                break;
            case '\\':
                Append(std::string_view("\\\\"));
                break;
            case '\n':
                Append(std::string_view("\\n"));
                break;
            case '\r':
                Append(std::string_view("\\r"));
                break;
            case '\t':
                Append(std::string_view("\\t"));
                break;
            case '\b':
                Append(std::string_view("\\b"));
                break;
            case '\f':
                Append(std::string_view("\\f"));
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static constexpr char hex[] = "0123456789abcdef";
                    const char code[] = {'\\', 'u', '0', '0', hex[(c >> 4) & 0xF], hex[c & 0xF]};
                    Append(std::string_view(code, sizeof code));
                } else {
                    Append(c);
                }
        }
    }
    return Append('"');
}

// Needs x from 0 to below 100 and two reserved places. The fraction is cut off: 7.9 gives 07. From
// 100 on, the first character would no longer be a digit.
void FastString::twoDigits(float x) {
    Buffer[static_cast<std::size_t>(Length++)] = static_cast<char>(48 + static_cast<int>(std::floor(x / 10.0f)));
    Buffer[static_cast<std::size_t>(Length++)] =
        static_cast<char>(48 + static_cast<int>(std::floor(std::fmod(x, 10.0f))));
}

// Minutes are not reduced to an hour: 1255000000 ticks are 125.5 seconds and give 02:05, while 75
// minutes show as 75.
FastString& FastString::AppendTickAsTime(std::int64_t tick) {
    EnsureCapacity(5);
    const float s = static_cast<float>(tick) * kTickToSecond;
    const float m = s / 60.0f;
    twoDigits(m);
    Buffer[static_cast<std::size_t>(Length++)] = ':';
    twoDigits(std::fmod(s, 60.0f));
    return *this;
}

FastString& FastString::AppendTickAsTimeHH_MM_SS(std::int64_t tick) {
    EnsureCapacity(8);
    const float s = static_cast<float>(tick) * kTickToSecond;
    const float m = s / 60.0f;
    const float h = m / 60.0f;
    twoDigits(h);
    Buffer[static_cast<std::size_t>(Length++)] = ':';
    // Minutes and seconds wrap at 60, hours do not: 37255000000 ticks are 3725.5 seconds, shown as
    // 01:02:05.
    twoDigits(std::fmod(m, 60.0f));
    Buffer[static_cast<std::size_t>(Length++)] = ':';
    twoDigits(std::fmod(s, 60.0f));
    return *this;
}

FastString& FastString::Random(int length) {
    if (length <= 0) return *this;
    EnsureCapacity(length);
    for (int i = 0; i < length; ++i) {
        Buffer[static_cast<std::size_t>(Length++)] = static_cast<char>(48 + ExtensionRandom::Range(0, 20));
    }
    return *this;
}

// Scans from the end, so a replacement shifts only text the scan has already passed. For x{0}y and
// a four-character text, i is 3: the tail y moves from 4 to 5, the text goes to 1 and Length rises
// from 5 to 6. formatIndex must be 0 to 9 to give a digit.
template <typename Write>
void FastString::replaceAll(int formatIndex, int r, Write write) {
    const char digit = static_cast<char>('0' + formatIndex);
    for (int i = Length - 1; i >= 2; --i) {
        // A replacement shorter than the placeholder can pull Length below the scan position; what
        // lies beyond it is stale. Emptying {0} in a{0} leaves Length 1 while i goes on at 2.
        if (i >= Length) continue;
        if (Buffer[static_cast<std::size_t>(i)] != END_SIGN || Buffer[static_cast<std::size_t>(i - 1)] != digit ||
            Buffer[static_cast<std::size_t>(i - 2)] != START_SIGN) {
            continue;
        }
        if (r > 3) EnsureCapacity(r - 3);
        const int tail = Length - (i + 1);
        // The tail must move before the new text is written, or a longer text would overwrite it.
        // Source and target may overlap, hence memmove.
        std::memmove(Buffer.data() + (i - 2 + r), Buffer.data() + i + 1, static_cast<std::size_t>(tail));
        write(i - 2);
        Length += r - 3;
    }
}

// The measured length must equal what Fill writes, because replaceAll sizes the gap and adjusts
// Length by it.
FastString& FastString::ReplaceFormat(int formatIndex, int replacingNumber) {
    const int r = IntExtension::GetLength(replacingNumber);
    replaceAll(formatIndex, r, [&](int at) { IntExtension::Fill(replacingNumber, Buffer, at); });
    return *this;
}

FastString& FastString::ReplaceFormat(int formatIndex, std::string_view replacingString) {
    const int r = static_cast<int>(replacingString.size());
    replaceAll(formatIndex, r, [&](int at) { INTERNAL_SetString(replacingString, at, r); });
    return *this;
}

namespace {

// The comma fold runs left to right, so parameters meet indexes 0, 1, 2 in order: {0}/{1} with 3
// and 10 becomes 3/{1}, then 3/10. A {1} brought in by the first parameter is therefore filled by
// the second.
template <typename... P>
std::string formatWith(std::string_view input, const P&... params) {
    FastString& fs = FastString::Get();
    fs.Append(input);
    int index = 0;
    (fs.ReplaceFormat(index++, params), ...);
    return fs.ToString();
}

}  // namespace

std::string FastString::Format(std::string_view input, std::string_view param0) { return formatWith(input, param0); }
std::string FastString::Format(std::string_view input, int param0) { return formatWith(input, param0); }
std::string FastString::Format(std::string_view input, std::string_view param0, std::string_view param1) {
    return formatWith(input, param0, param1);
}
std::string FastString::Format(std::string_view input, std::string_view param0, int param1) {
    return formatWith(input, param0, param1);
}
std::string FastString::Format(std::string_view input, int param0, int param1) {
    return formatWith(input, param0, param1);
}
std::string FastString::Format(std::string_view input, int param0, std::string_view param1) {
    return formatWith(input, param0, param1);
}
std::string FastString::Format(std::string_view input, std::string_view param0, std::string_view param1,
                               std::string_view param2) {
    return formatWith(input, param0, param1, param2);
}
std::string FastString::Format(std::string_view input, std::string_view param0, int param1, std::string_view param2) {
    return formatWith(input, param0, param1, param2);
}
std::string FastString::Format(std::string_view input, std::string_view param0, std::string_view param1, int param2) {
    return formatWith(input, param0, param1, param2);
}
std::string FastString::Format(std::string_view input, int param0, int param1, int param2) {
    return formatWith(input, param0, param1, param2);
}

}  // namespace bix
