// Any text as the keep-file generator's context: read, or refused with a reason; when read, its
// entries, every other one marked used, are turned into the keep file's text. Nothing is written.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "engine/core/Log.h"
#include "tools/codetools/UnusedCodeStripper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::setStderrEnabled(false);
    bix::UnusedCodeStripperContext context;
    try {
        context = bix::UnusedCodeStripper::ReadContext(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (context.TypeName.empty() || context.AbsolutePath.empty() ||
        context.Codes.size() > bix::UnusedCodeStripper::MaxCodes)
        std::abort();
    for (std::size_t i = 0; i < context.Codes.size(); i += 2) context.Codes[i].IsUsed = true;
    const std::string text = bix::UnusedCodeStripper::Text(context);
    if (text.find(context.TypeName) == std::string::npos) std::abort();
    return 0;
}
