#pragma once

// Reading the files the code tools are given.

#include <cstddef>
#include <stdexcept>
#include <string>

#include "data/storage/FileHelper.h"

namespace bix {

// The file's whole text, of at most maxBytes; else std::runtime_error with the reason alone
// ("it does not exist", "is not a regular file", ...), for the caller to name the file.
inline std::string ReadToolFile(const std::string& path, std::size_t maxBytes) {
    std::string text, error;
    if (!FileHelper::TryReadAllText(path, text, maxBytes, error))
        throw std::runtime_error(error.empty() ? "it does not exist" : error);
    return text;
}

}  // namespace bix
