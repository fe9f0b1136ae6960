// Any text as a record: read into a record with every field kind; what it writes reads back to
// the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Record.h"
#include "tests/fuzz/FuzzTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setStderrEnabled(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzzing::Everything record;
    if (!engine::readRecord(text, record, "fuzz")) return 0;
    const std::string written = engine::writeRecord(record);
    fuzzing::Everything again;
    if (!engine::readRecord(written, again, "again") || engine::writeRecord(again) != written) std::abort();
    return 0;
}
