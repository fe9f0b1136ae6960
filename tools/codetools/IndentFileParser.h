#pragma once

// Indentation-structured text: blocks of lines separated by empty lines, each line a node whose
// children are the lines indented one level deeper below it.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bix::Tarn::CodeGeneration {

class IndentNode {
public:
    int OriginalIndex = 0;  // the line number, from 0
    const std::string& Content() const { return _content; }
    const std::string& TrimmedContent() const { return _trimmed; }
    // Sets the line as written and the line without surrounding white space.
    void SetContent(std::string content);
    std::vector<IndentNode> SubNodes;

private:
    std::string _content;
    std::string _trimmed;
};

struct IndentBlock {
    int StartIndex = 0;  // first line of the block
    int EndIndex = 0;    // last line of the block
    std::vector<IndentNode> Nodes;
};

struct IndentFileDescription {
    int IndentLevel = -1;  // spaces per level; -1 until the first indented line
    std::vector<std::string> Content;
    std::vector<IndentBlock> Blocks;
};

// "Invalid indentation at line: <n> <line>\nIndent level should be: <spaces>".
class IndentationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IndentFileParser {
public:
    // Parse of the file's lines; a file that cannot be read (or is over 64 MB) throws
    // std::runtime_error naming it.
    static IndentFileDescription ParseFile(const std::string& filePath);
    // Parse of the text's lines, each without its line break ("\n" or "\r\n").
    static IndentFileDescription ParseText(std::string_view text);
    // Throws IndentationError for a line indented by no multiple of the level, one more than a
    // level deeper than the line before, or indented where no block is open (the first line of a
    // block is never indented).
    static IndentFileDescription Parse(std::vector<std::string> content);
    // The number of leading spaces; tabs do not count.
    static int WhitespaceBefore(std::string_view s);
};

}  // namespace bix::Tarn::CodeGeneration
