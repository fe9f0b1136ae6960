// Any text as an indentation-structured file: parsed into blocks and node trees, or refused with
// the one indentation error. Every node keeps its line, and the trees hold each line once.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "tools/codetools/IndentFileParser.h"

using bix::Tarn::CodeGeneration::IndentationError;
using bix::Tarn::CodeGeneration::IndentFileDescription;
using bix::Tarn::CodeGeneration::IndentFileParser;
using bix::Tarn::CodeGeneration::IndentNode;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    IndentFileDescription file;
    try {
        file = IndentFileParser::ParseText(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const IndentationError&) {
        return 0;
    }
    // Walked without recursion: a deep tree must not exhaust the fuzzer's stack either.
    std::size_t nodes = 0;
    std::vector<const IndentNode*> todo;
    for (const auto& block : file.Blocks) {
        if (block.StartIndex > block.EndIndex) std::abort();
        for (const IndentNode& n : block.Nodes) todo.push_back(&n);
    }
    while (!todo.empty()) {
        const IndentNode* n = todo.back();
        todo.pop_back();
        ++nodes;
        if (n->OriginalIndex < 0 || static_cast<std::size_t>(n->OriginalIndex) >= file.Content.size() ||
            n->Content() != file.Content[static_cast<std::size_t>(n->OriginalIndex)])
            std::abort();
        for (const IndentNode& s : n->SubNodes) todo.push_back(&s);
    }
    if (nodes > file.Content.size()) std::abort();
    return 0;
}
