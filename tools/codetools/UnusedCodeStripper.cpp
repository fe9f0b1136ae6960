/*
 * Generates a struct whose lines are split by whether their search keys occur in the project's
 * sources. ReadContext turns JSON into a context, Generate marks its entries by searching the
 * files of SourceFileAnalyzer, and Text renders the result, which is written only when it differs
 * from the file on disk. UseFolder has to come before Generate, as it names the folder to search.
 * The file list, texts and resolved paths are cached in static state, so edits on disk go unseen
 * until UseFolder or ResetForTests drops the list.
 */
#include "tools/codetools/UnusedCodeStripper.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "data/storage/DirectoryHelper.h"
#include "data/storage/FileHelper.h"
#include "engine/core/Json.h"
#include "tools/codetools/ToolFiles.h"

namespace bix {

namespace {
constexpr std::size_t MaxSourceBytes = 64u << 20;
// A context nests a record in a list in a record; deeper text is no context.
constexpr int MaxContextDepth = 8;

// A missing member reads as empty text, while one of another type throws, so a mistyped context is
// refused instead of being half used.
std::string TextMember(const engine::Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return {};
    if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" is not a text");
    return it->get<std::string>();
}

// The fallback covers only a missing member: a 1 in place of true throws.
bool FlagMember(const engine::Json& object, const char* key, bool fallback) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_boolean()) throw std::runtime_error(std::string("\"") + key + "\" is not true or false");
    return it->get<bool>();
}

// Works on the text of the path alone: "." and ".." are folded, but links are not followed.
std::string Normalized(const std::string& path) {
    return std::filesystem::absolute(path).lexically_normal().generic_string();
}

// The path with every link resolved, for the part of it that exists; a path that cannot be
// resolved stays as it is, normalised.
std::string Canonical(const std::string& path) {
    // The weak form accepts a path whose last parts do not exist, as with an output file that has
    // not been written yet. The error code keeps a failure from throwing, so the fallback below
    // can apply.
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? Normalized(path) : resolved.generic_string();
}

// Lines ended by "\r\n", indented by 4 spaces per level.
class Lines {
public:
    void Add(std::string_view line, int level = 0) {
        // An empty line gets no indentation, which keeps trailing spaces out of the generated
        // file.
        if (!line.empty()) _text.append(static_cast<std::size_t>(level) * 4, ' ');
        _text.append(line);
        _text += "\r\n";
    }
    void AddWithoutBreak(std::string_view line) { _text.append(line); }
    // Moves the text out, so this has to be the last call on the object.
    std::string Take() { return std::move(_text); }

private:
    std::string _text;
};

// Returns pointers into context.Codes, which must not grow or shrink while they are in use.
// Entries with equal keys keep the order they were listed in, so the same context gives the same
// text, as the comparison in Generate needs.
std::vector<const UnusedCodeHelper*> SortedBySortKey(const UnusedCodeStripperContext& context, bool used) {
    std::vector<const UnusedCodeHelper*> entries;
    for (const UnusedCodeHelper& c : context.Codes)
        if (c.IsUsed == used) entries.push_back(&c);
    const auto bySortKey = [](const UnusedCodeHelper* a, const UnusedCodeHelper* b) { return a->SortKey < b->SortKey; };
    // Contexts list their entries in order as a rule: those are taken as they are, in one pass.
    if (!std::is_sorted(entries.begin(), entries.end(), bySortKey))
        std::stable_sort(entries.begin(), entries.end(), bySortKey);
    return entries;
}
}  // namespace

const std::string& FileDescriptor::FileContent() const {
    // The optional tells "not read yet" from "read and empty", so an empty file is read once. A
    // failed read stores nothing, and the next call tries again.
    if (!s_FileContent) {
        try {
            s_FileContent = ReadToolFile(FilePath, MaxSourceBytes);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error("Cannot read " + FilePath + ": " + e.what());
        }
    }
    return *s_FileContent;
}

// Dropping the list also drops the cached texts and ends the life of references that SourceFiles
// returned earlier.
void SourceFileAnalyzer::UseFolder(std::string folder) {
    s_Folder = std::move(folder);
    s_SourceFiles.reset();
}

// Returns the shared list itself, not a copy, so what its descriptors have cached serves later
// calls to Generate.
std::vector<FileDescriptor>& SourceFileAnalyzer::SourceFiles() {
    if (!s_SourceFiles) {
        s_SourceFiles.emplace();
        for (const std::filesystem::path& file : DirectoryHelper::GetFiles(s_Folder)) {
            // The comparison is exact, so ".hpp" or ".H" files are not searched.
            const std::string extension = file.extension().string();
            if (extension == ".h" || extension == ".cpp") s_SourceFiles->emplace_back(Normalized(file.string()));
        }
    }
    return *s_SourceFiles;
}

const std::string& FileDescriptor::CanonicalPath() const {
    if (!s_CanonicalPath) s_CanonicalPath = Canonical(FilePath);
    return *s_CanonicalPath;
}

bool SourceFileAnalyzer::IsStringUsedInFile(std::vector<FileDescriptor>& files, std::string_view findMe,
                                            std::string_view excludeFile) {
    // Resolved once per call; the files cache their own resolved paths.
    const std::string excluded = Canonical(std::string(excludeFile));
    return std::any_of(files.begin(), files.end(), [&](const FileDescriptor& f) {
        // The path is compared first, so the text of the excluded file is not read here. The
        // search is for plain text: "Foo" is also found in "FooBar" or in a comment, and an empty
        // key matches every file that is not excluded.
        return f.CanonicalPath() != excluded && f.FileContent().find(findMe) != std::string::npos;
    });
}

void SourceFileAnalyzer::ResetForTests() {
    s_Folder.clear();
    s_SourceFiles.reset();
}

UnusedCodeStripperContext UnusedCodeStripper::ReadContext(std::string_view text) {
    engine::Json json;
    std::string error;
    if (!engine::parseJson(text, json, error, MaxContextDepth)) throw std::runtime_error(error);
    if (!json.is_object()) throw std::runtime_error("not a JSON object");
    UnusedCodeStripperContext context;
    context.NameSpace = TextMember(json, "NameSpace");
    context.TypeName = TextMember(json, "TypeName");
    context.AbsolutePath = TextMember(json, "AbsolutePath");
    context.RelativePath = TextMember(json, "RelativePath");
    context.SourceFileFilter = TextMember(json, "SourceFileFilter");
    context.EmitEditorOnlyFields = FlagMember(json, "EmitEditorOnlyFields", true);
    // Absent and empty members look alike here, as TextMember gives empty text for both.
    if (context.TypeName.empty() || context.AbsolutePath.empty())
        throw std::runtime_error("\"TypeName\" and \"AbsolutePath\" are needed");
    if (auto codes = json.find("Codes"); codes != json.end()) {
        // The size is checked before memory is reserved, and a list over the limit gets the same
        // message as a value that is no list.
        if (!codes->is_array() || codes->size() > MaxCodes) throw std::runtime_error("\"Codes\" is not a list");
        context.Codes.reserve(codes->size());
        for (const engine::Json& code : *codes) {
            if (!code.is_object()) throw std::runtime_error("an entry of \"Codes\" is not an object");
            // The values are matched to the fields of UnusedCodeHelper by position. The first
            // three are all strings, so swapping two of them, here or in the struct, would still
            // compile.
            context.Codes.push_back({TextMember(code, "Line"), TextMember(code, "SearchKey"),
                                     TextMember(code, "SortKey"), FlagMember(code, "IsUsed", false)});
        }
    }
    return context;
}

// The layout depends on which entries are marked. With at least one used entry, used lines stand
// in the open and only the unused ones go behind the guard. With none, the guard goes around the
// whole declaration. Without EmitEditorOnlyFields, unused lines are left out and no directives are
// written.
std::string UnusedCodeStripper::Text(const UnusedCodeStripperContext& context) {
    const std::vector<const UnusedCodeHelper*> unused = SortedBySortKey(context, false);
    const std::vector<const UnusedCodeHelper*> used = SortedBySortKey(context, true);
    const std::string noStrip(DEFINE_NO_STRIP);
    const bool guarded = context.EmitEditorOnlyFields && used.empty();
    // Inside a namespace the struct is indented by 4 spaces and its entries by 8; without one, by
    // 0 and 4.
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
        // Opens the inner guard only when used lines precede it; otherwise the outer guard already
        // encloses these lines.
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
    // Closes the guard opened before the namespace. The text then ends without a line break,
    // unlike the unguarded form.
    if (guarded) lines.AddWithoutBreak("#endif");
    return lines.Take();
}

bool UnusedCodeStripper::Generate(UnusedCodeStripperContext& context) {
    std::vector<FileDescriptor>& all = SourceFileAnalyzer::SourceFiles();
    std::vector<FileDescriptor> filtered;
    // Searching for the filter loads each text into the shared descriptor before the copy is made,
    // so the copies already hold their text and the files are not read again.
    if (!context.SourceFileFilter.empty())
        for (const FileDescriptor& f : all)
            if (f.FileContent().find(context.SourceFileFilter) != std::string::npos) filtered.push_back(f);
    // Chosen by the filter and not by whether filtered is empty: a filter that matches no file
    // searches nothing, and only entries already marked as used stay so.
    std::vector<FileDescriptor>& files = context.SourceFileFilter.empty() ? all : filtered;
    // The output file never counts, however either side reaches it.
    for (UnusedCodeHelper& c : context.Codes)
        if (!c.IsUsed && SourceFileAnalyzer::IsStringUsedInFile(files, c.SearchKey, context.AbsolutePath))
            c.IsUsed = true;

    // Has to follow the marking, because Text sorts entries by IsUsed. The marks stay in the
    // caller's context, whatever is returned.
    const std::string text = Text(context);
    std::string existing, error;
    // When the text is the same the file is not touched, so its modification time stays. A file
    // that exists but cannot be read counts as different and goes on to the write.
    if (std::filesystem::exists(context.AbsolutePath) &&
        FileHelper::TryReadAllText(context.AbsolutePath, existing, MaxSourceBytes, error) && existing == text)
        return false;
    // Through a temporary file renamed over it, so that a full disk or a stopped run leaves the
    // keep file as it was.
    if (!FileHelper::TryReplaceOutput(context.AbsolutePath, text, error))
        throw std::runtime_error("Cannot write " + context.AbsolutePath + ": " + error);
    return true;
}

}  // namespace bix
