#include "tools/codetools/UnusedCodeStripper.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "data/storage/DirectoryHelper.h"
#include "data/storage/FileHelper.h"

namespace bix {

namespace {
constexpr std::size_t MaxSourceBytes = 64u << 20;

std::string Normalized(const std::string& path) {
    return std::filesystem::absolute(path).lexically_normal().generic_string();
}

// Lines ended by "\r\n", indented by 4 spaces per level.
class Lines {
public:
    void Add(std::string_view line, int level = 0) {
        if (!line.empty()) _text.append(static_cast<std::size_t>(level) * 4, ' ');
        _text.append(line);
        _text += "\r\n";
    }
    void AddWithoutBreak(std::string_view line) { _text.append(line); }
    std::string Take() { return std::move(_text); }

private:
    std::string _text;
};

std::vector<const UnusedCodeHelper*> SortedBySortKey(const UnusedCodeStripperContext& context, bool used) {
    std::vector<const UnusedCodeHelper*> entries;
    for (const UnusedCodeHelper& c : context.Codes)
        if (c.IsUsed == used) entries.push_back(&c);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const UnusedCodeHelper* a, const UnusedCodeHelper* b) { return a->SortKey < b->SortKey; });
    return entries;
}
}  // namespace

const std::string& FileDescriptor::FileContent() const {
    if (!s_FileContent) {
        std::string text, error;
        if (!FileHelper::TryReadAllText(FilePath, text, MaxSourceBytes, error))
            throw std::runtime_error("Cannot read " + FilePath + ": " + error);
        s_FileContent = std::move(text);
    }
    return *s_FileContent;
}

void SourceFileAnalyzer::UseFolder(std::string folder) {
    s_Folder = std::move(folder);
    s_SourceFiles.reset();
}

std::vector<FileDescriptor>& SourceFileAnalyzer::SourceFiles() {
    if (!s_SourceFiles) {
        s_SourceFiles.emplace();
        for (const std::filesystem::path& file : DirectoryHelper::GetFiles(s_Folder)) {
            const std::string extension = file.extension().string();
            if (extension == ".h" || extension == ".cpp") s_SourceFiles->emplace_back(Normalized(file.string()));
        }
    }
    return *s_SourceFiles;
}

bool SourceFileAnalyzer::IsStringUsedInFile(std::vector<FileDescriptor>& files, std::string_view findMe,
                                            std::string_view excludeFile) {
    return std::any_of(files.begin(), files.end(), [&](const FileDescriptor& f) {
        return f.FilePath.find(excludeFile) == std::string::npos && f.FileContent().find(findMe) != std::string::npos;
    });
}

void SourceFileAnalyzer::ResetForTests() {
    s_Folder.clear();
    s_SourceFiles.reset();
}

std::string UnusedCodeStripper::Text(const UnusedCodeStripperContext& context) {
    const std::vector<const UnusedCodeHelper*> unused = SortedBySortKey(context, false);
    const std::vector<const UnusedCodeHelper*> used = SortedBySortKey(context, true);
    const std::string noStrip(DEFINE_NO_STRIP);
    const bool guarded = context.EmitEditorOnlyFields && used.empty();
    const int classLevel = context.NameSpace.empty() ? 0 : 1;
    Lines lines;
    if (context.EmitEditorOnlyFields) {
        lines.Add("#if SCENA_EDITOR");
        lines.Add("#define " + noStrip);
        lines.Add("#endif");
        lines.Add("");
        if (guarded) lines.Add("#if " + noStrip);
    }
    if (!context.NameSpace.empty()) {
        lines.Add("namespace " + context.NameSpace);
        lines.Add("{");
        lines.Add("");
    }
    lines.Add("struct " + context.TypeName, classLevel);
    lines.Add("{", classLevel);
    lines.Add("");
    for (const UnusedCodeHelper* c : used) lines.Add(c->Line, classLevel + 1);
    if (context.EmitEditorOnlyFields) {
        if (!used.empty()) {
            lines.Add("");
            lines.Add("#if " + noStrip);
        }
        for (const UnusedCodeHelper* c : unused) lines.Add(c->Line, classLevel + 1);
        if (!used.empty()) lines.Add("#endif");
    }
    lines.Add("");
    lines.Add("};", classLevel);
    if (!context.NameSpace.empty()) lines.Add("}");
    if (guarded) lines.AddWithoutBreak("#endif");
    return lines.Take();
}

bool UnusedCodeStripper::Generate(UnusedCodeStripperContext& context) {
    std::vector<FileDescriptor>& all = SourceFileAnalyzer::SourceFiles();
    std::vector<FileDescriptor> filtered;
    if (!context.SourceFileFilter.empty())
        for (const FileDescriptor& f : all)
            if (f.FileContent().find(context.SourceFileFilter) != std::string::npos) filtered.push_back(f);
    std::vector<FileDescriptor>& files = context.SourceFileFilter.empty() ? all : filtered;
    // The output file never counts: compared in the same absolute form as the listed files.
    const std::string output = Normalized(context.AbsolutePath);
    for (UnusedCodeHelper& c : context.Codes)
        if (!c.IsUsed && SourceFileAnalyzer::IsStringUsedInFile(files, c.SearchKey, output)) c.IsUsed = true;

    const std::string text = Text(context);
    std::string existing, error;
    if (std::filesystem::exists(context.AbsolutePath) &&
        FileHelper::TryReadAllText(context.AbsolutePath, existing, MaxSourceBytes, error) && existing == text)
        return false;
    FileHelper::WriteAllText(context.AbsolutePath, text);
    return true;
}

}  // namespace bix
