// Reading and writing the files of a scratch copy of the shipped content, for the tests that damage
// or crowd one file of it before a level plays.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/core/Json.h"

namespace bix::testing {

inline std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file's JSON; a file that does not parse throws, naming it.
inline engine::Json Parse(const std::filesystem::path& file) {
    engine::Json json;
    std::string error;
    if (!engine::parseJson(Read(file), json, error)) throw std::runtime_error(file.string() + ": " + error);
    return json;
}

}  // namespace bix::testing
