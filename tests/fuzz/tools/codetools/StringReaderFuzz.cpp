// Any bytes as a run of the compact-text reader: the first byte says how many of the next bytes
// are operations (each picks one of the reader's reads), the rest is the text. Every operation
// stays within the text and a number that is no number is the reader's one error.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "tools/codetools/FastStringReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t ops = std::min<std::size_t>(data[0] % 64, size - 1);
    bix::FastStringReader reader(std::string(reinterpret_cast<const char*>(data) + 1 + ops, size - 1 - ops));
    for (std::size_t i = 0; i < ops; ++i) {
        try {
            char c = '\0';
            bool flag = false;
            int number = 0;
            float decimal = 0.0f;
            std::optional<std::string> text;
            switch (data[1 + i] % 12) {
                case 0:
                    reader.Read(c);
                    break;
                case 1:
                    reader.ReadNext();
                    break;
                case 2:
                    reader.SkipChar();
                    break;
                case 3:
                    reader.FindNext(static_cast<char>(data[1 + i] / 12));
                    break;
                case 4:
                    reader.GoToNextValue();
                    break;
                case 5:
                    reader.GoToArrayStart();
                    break;
                case 6:
                    reader.ArrayHasNextElement();
                    break;
                case 7:
                    reader.ReadKey();
                    break;
                case 8:
                    reader.ReadNextValue(text);
                    break;
                case 9:
                    reader.ReadNextValue(flag);
                    break;
                case 10:
                    reader.ReadNextValue(number);
                    break;
                default:
                    reader.ReadNextValue(decimal);
                    break;
            }
        } catch (const bix::FastStringReaderError&) {}
        if (reader._index > reader.Buffer.size()) std::abort();
    }
    return 0;
}
