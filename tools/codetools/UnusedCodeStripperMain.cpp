// unused_code_stripper <source folder> <context.json>
//
// Writes the keep file that the context describes, with the entries referenced in the folder's
// sources marked used. The context file holds the context's fields:
//   {"NameSpace": "", "TypeName": "Keep", "AbsolutePath": "out/Keep.h", "RelativePath": "",
//    "EmitEditorOnlyFields": true, "SourceFileFilter": "",
//    "Codes": [{"Line": "...", "SearchKey": "...", "SortKey": "...", "IsUsed": false}]}
// Prints "written" or "unchanged"; exit 0, or 1 with a message naming the file on an error.

#include <iostream>
#include <string>

#include "tools/codetools/ToolFiles.h"
#include "tools/codetools/UnusedCodeStripper.h"

namespace {
// The largest context file read.
constexpr std::size_t MaxContextBytes = 16u << 20;
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: unused_code_stripper <source folder> <context.json>\n";
        return 2;
    }
    bix::UnusedCodeStripperContext context;
    try {
        context = bix::UnusedCodeStripper::ReadContext(bix::ReadToolFile(argv[2], MaxContextBytes));
    } catch (const std::exception& e) {
        std::cerr << "unused_code_stripper: " << argv[2] << ": " << e.what() << "\n";
        return 1;
    }
    try {
        bix::SourceFileAnalyzer::UseFolder(argv[1]);
        std::cout << (bix::UnusedCodeStripper::Generate(context) ? "written" : "unchanged") << "\n";
    } catch (const std::exception& e) {
        std::cerr << "unused_code_stripper: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
