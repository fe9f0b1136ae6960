// indent_file_parser <file>
//
// Prints the blocks of an indentation-structured text file and their node trees, one node a line
// indented by two spaces per level: "block <first>-<last>", then "<line number>: <trimmed text>".
// Exit 0, or 1 with the indentation error or a message naming the file.

#include <iostream>
#include <utility>
#include <vector>

#include "tools/codetools/IndentFileParser.h"

using bix::Tarn::CodeGeneration::IndentFileDescription;
using bix::Tarn::CodeGeneration::IndentFileParser;
using bix::Tarn::CodeGeneration::IndentNode;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: indent_file_parser <file>\n";
        return 2;
    }
    IndentFileDescription file;
    try {
        file = IndentFileParser::ParseFile(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "indent_file_parser: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    std::cout << "indent level " << file.IndentLevel << "\n";
    for (const auto& block : file.Blocks) {
        std::cout << "block " << block.StartIndex << "-" << block.EndIndex << "\n";
        // Depth first without recursion: a deep file must not exhaust the stack.
        std::vector<std::pair<const IndentNode*, int>> todo;
        for (auto it = block.Nodes.rbegin(); it != block.Nodes.rend(); ++it) todo.emplace_back(&*it, 1);
        while (!todo.empty()) {
            const auto [node, depth] = todo.back();
            todo.pop_back();
            std::cout << std::string(static_cast<std::size_t>(depth) * 2, ' ') << node->OriginalIndex << ": "
                      << node->TrimmedContent() << "\n";
            for (auto it = node->SubNodes.rbegin(); it != node->SubNodes.rend(); ++it)
                todo.emplace_back(&*it, depth + 1);
        }
    }
    return 0;
}
