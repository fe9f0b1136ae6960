/*
 * Builds trees of lines from their leading spaces, grouped into blocks that blank lines separate.
 * ParseFile loads the text, ParseText cuts it into lines, and Parse makes one pass over them,
 * carrying the open block and the level of the previous line. The first indented line fixes the
 * width of a level for the whole file, and later lines are checked against it.
 */
#include "tools/codetools/IndentFileParser.h"

#include "data/storage/FileHelper.h"
#include "tools/codetools/ToolFiles.h"

namespace bix::Tarn::CodeGeneration {

namespace {
constexpr std::size_t MaxFileBytes = 64u << 20;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string Trimmed(const std::string& s) {
    std::size_t begin = 0, end = s.size();
    while (begin < end && IsSpace(s[begin])) ++begin;
    while (end > begin && IsSpace(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

[[noreturn]] void Invalid(int line, const std::string& text, int indentLevel) {
    // The line number counts from 0, like OriginalIndex.
    throw IndentationError("Invalid indentation at line: " + std::to_string(line) + " " + text +
                           "\nIndent level should be: " + std::to_string(indentLevel));
}
}  // namespace

void IndentNode::SetContent(std::string content) {
    // Trimming comes first because the move below empties the parameter.
    _trimmed = Trimmed(content);
    _content = std::move(content);
}

int IndentFileParser::WhitespaceBefore(std::string_view s) {
    int count = 0;
    while (count < static_cast<int>(s.size()) && s[static_cast<std::size_t>(count)] == ' ') ++count;
    return count;
}

IndentFileDescription IndentFileParser::ParseFile(const std::string& filePath) {
    std::string text;
    try {
        text = ReadToolFile(filePath, MaxFileBytes);
    } catch (const std::runtime_error& e) {
        // ReadToolFile reports the reason alone, so the path is added here.
        throw std::runtime_error("Cannot read " + filePath + ": " + e.what());
    }
    return ParseText(text);
}

IndentFileDescription IndentFileParser::ParseText(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A final line break adds no empty line: "a\n" gives one line, "a\n\n" gives two.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return Parse(std::move(lines));
}

IndentFileDescription IndentFileParser::Parse(std::vector<std::string> content) {
    IndentFileDescription file;
    file.Content = std::move(content);
    // Points into file.Blocks, which may move its elements when it grows. A block is added only
    // while this is null, and the pointer is taken again right after.
    IndentBlock* block = nullptr;
    int previousLevel = -1;
    const int count = static_cast<int>(file.Content.size());
    for (int i = 0; i < count; ++i) {
        const std::string& line = file.Content[static_cast<std::size_t>(i)];
        // A line of nothing but white space closes the block too, so the next line with text must
        // start at column 0.
        if (Trimmed(line).empty()) {
            if (block != nullptr) block->EndIndex = i - 1;
            block = nullptr;
            previousLevel = -1;
            continue;
        }
        IndentNode node;
        node.OriginalIndex = i;
        node.SetContent(line);
        // Only spaces count, so a line that starts with a tab becomes a top-level node.
        const int spaces = WhitespaceBefore(line);
        if (spaces == 0) {
            if (block == nullptr) {
                file.Blocks.push_back({i, i, {}});
                block = &file.Blocks.back();
            }
            block->Nodes.push_back(std::move(node));
            previousLevel = 0;
            continue;
        }
        // Set before the checks, so an indented line outside a block is reported with its own
        // width as the level. It is not reset between blocks: after a first indent of 4, a line
        // with 6 spaces fails in later blocks as well.
        if (file.IndentLevel == -1) file.IndentLevel = spaces;
        // An indented line has a parent only inside an open block.
        if (block == nullptr || spaces % file.IndentLevel != 0) Invalid(i, line, file.IndentLevel);
        const int level = spaces / file.IndentLevel;
        // With 4 spaces per level, a line at 4 may be followed by one at 8 but not at 12. This
        // also guarantees that the walk below finds a last child at each step. Going back up by
        // several levels is allowed.
        if (level > previousLevel + 1) Invalid(i, line, file.IndentLevel);
        // The parent is the last node one level up: down from the block's last top-level node
        // through the last child at each level (the previous line lies on that path).
        IndentNode* parent = &block->Nodes.back();
        // A level 1 line takes no step and hangs on the top-level node; a level 3 line takes two.
        for (int depth = 1; depth < level; ++depth) parent = &parent->SubNodes.back();
        parent->SubNodes.push_back(std::move(node));
        previousLevel = level;
    }
    // The last block has no blank line after it to set its end.
    if (block != nullptr) block->EndIndex = count - 1;
    return file;
}

}  // namespace bix::Tarn::CodeGeneration
