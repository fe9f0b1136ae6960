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

#include "data/storage/FileHelper.h"
#include "engine/core/Json.h"
#include "tools/codetools/UnusedCodeStripper.h"

namespace {

constexpr std::size_t MaxContextBytes = 16u << 20;
constexpr std::size_t MaxCodes = 1'000'000;

std::string Text(const engine::Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return {};
    if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" is not a text");
    return it->get<std::string>();
}

bool Flag(const engine::Json& object, const char* key, bool fallback) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_boolean()) throw std::runtime_error(std::string("\"") + key + "\" is not true or false");
    return it->get<bool>();
}

bix::UnusedCodeStripperContext ReadContext(const std::string& path) {
    std::string text, error;
    if (!bix::FileHelper::TryReadAllText(path, text, MaxContextBytes, error)) throw std::runtime_error(error);
    const engine::Json json = engine::Json::parse(text, nullptr, false);
    if (!json.is_object()) throw std::runtime_error("not a JSON object");
    bix::UnusedCodeStripperContext context;
    context.NameSpace = Text(json, "NameSpace");
    context.TypeName = Text(json, "TypeName");
    context.AbsolutePath = Text(json, "AbsolutePath");
    context.RelativePath = Text(json, "RelativePath");
    context.SourceFileFilter = Text(json, "SourceFileFilter");
    context.EmitEditorOnlyFields = Flag(json, "EmitEditorOnlyFields", true);
    if (context.TypeName.empty() || context.AbsolutePath.empty())
        throw std::runtime_error("\"TypeName\" and \"AbsolutePath\" are needed");
    if (auto codes = json.find("Codes"); codes != json.end()) {
        if (!codes->is_array() || codes->size() > MaxCodes) throw std::runtime_error("\"Codes\" is not a list");
        for (const engine::Json& code : *codes) {
            if (!code.is_object()) throw std::runtime_error("an entry of \"Codes\" is not an object");
            context.Codes.push_back(
                {Text(code, "Line"), Text(code, "SearchKey"), Text(code, "SortKey"), Flag(code, "IsUsed", false)});
        }
    }
    return context;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: unused_code_stripper <source folder> <context.json>\n";
        return 2;
    }
    bix::UnusedCodeStripperContext context;
    try {
        context = ReadContext(argv[2]);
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
