#pragma once

// A bundle of files in one text, for the fuzzers that read several files at once: each file starts
// with a line "== <path>" (path with its extension); its text runs to the next such line or the
// end. Text before the first line is ignored; at most 16 files are kept.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Assets.h"

namespace fuzzing {

inline std::shared_ptr<engine::MemoryAssetFiles> readBundle(std::string_view text) {
    constexpr std::size_t kMaxFiles = 16;
    constexpr std::string_view kHeader = "== ";
    auto files = std::make_shared<engine::MemoryAssetFiles>();
    std::string* current = nullptr;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(at, next - at);
        if (line.substr(0, kHeader.size()) == kHeader) {
            if (files->files.size() >= kMaxFiles) break;
            std::string_view path = line.substr(kHeader.size());
            if (!path.empty() && path.back() == '\n') path.remove_suffix(1);
            current = &files->files[std::string(path)];
            current->clear();
        } else if (current) {
            current->append(line);
        }
        at = next;
    }
    return files;
}

}  // namespace fuzzing
