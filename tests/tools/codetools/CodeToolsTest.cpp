/*
 * Tests the code generation helpers by comparing exact output: keep files built from a scan of
 * sources, trees parsed from indented text, values read from compact text, and measured times.
 * Tests that need files build them in a Scratch folder. The keep file fixture points the static
 * SourceFileAnalyzer at that folder, and the timing test swaps the static DebugHelper clock; both
 * are state shared across tests, so each user resets it. The parser tests flatten their result
 * with Tree, so that one string comparison covers blocks, indexes and nesting.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/codetools/DebugHelper.h"
#include "tools/codetools/FastStringReader.h"
#include "tools/codetools/IndentFileParser.h"
#include "tools/codetools/UnusedCodeStripper.h"

namespace bix {
namespace {

using Tarn::CodeGeneration::IndentationError;
using Tarn::CodeGeneration::IndentFileDescription;
using Tarn::CodeGeneration::IndentFileParser;
using Tarn::CodeGeneration::IndentNode;

// A scratch folder removed with the test.
class Scratch {
public:
    // The process id separates test processes running at the same time, and the counter separates
    // instances within one process, so no two live folders share a name. The first instance in
    // process 812 gets the suffix 812-0, the second 812-1.
    Scratch() {
        static std::atomic<int> counter{0};
        root = std::filesystem::temp_directory_path() /
               ("bix-codetools-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
        std::filesystem::create_directories(root);
    }
    ~Scratch() {
        // The overload with an error code reports file system errors instead of throwing them. An
        // exception leaving a destructor would end the whole test run.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    // Creates the parent folders as needed and replaces the text of an existing file. Binary mode
    // keeps line ends as given, and the temporary stream closes at the end of its statement, so
    // the text is in the file when the call returns.
    void Write(const std::string& relative, std::string_view text) const {
        const std::filesystem::path path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Binary mode keeps each \r\n visible to the comparisons. A file that can't be opened reads as
    // an empty string, so a missing output shows up as a text mismatch rather than an exception.
    std::string Read(const std::string& relative) const {
        std::ifstream in(root / relative, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path root;
};

// --- keep files ---

class UnusedCodeStripperTest : public ::testing::Test {
protected:
    // Lays out one case per key: Bullet stands in a .cpp, Drone only in a comment of a header,
    // Mine only in a .txt, and Zeppelin nowhere. Drone still counts as used, because the scan
    // looks for plain text and does not parse C++. The files are written before the folder is
    // handed over, since text once read is kept.
    UnusedCodeStripperTest() {
        scratch.Write("src/Player.cpp", "void Shoot() { Spawn(\"Bullet\"); }\n");
        scratch.Write("src/Enemy.h", "// uses Drone\n");
        scratch.Write("src/notes.txt", "Mine\n");  // no source file
        SourceFileAnalyzer::UseFolder((scratch.root / "src").string());
        context.TypeName = "Keep";
        context.AbsolutePath = (scratch.root / "src" / "Keep.h").string();
        // Each entry holds the line to write, the key to search for, the sort key and the used
        // flag. The sort keys run c, b, a, d, so the output order differs from the list order and
        // a missing sort would be noticed. Tests address entries by index: 0 Mine, 1 Drone, 2
        // Bullet, 3 Zeppelin.
        context.Codes = {
            {"Keep<Mine> mine;", "Mine", "c", false},
            {"Keep<Drone> drone;", "Drone", "b", false},
            {"Keep<Bullet> bullet;", "Bullet", "a", false},
            {"Keep<Zeppelin> zeppelin;", "Zeppelin", "d", false},
        };
    }
    // The analyzer's folder and texts are static and would otherwise carry over into the next
    // test. This body runs before the members are destroyed, so the reset comes while the scratch
    // folder still exists.
    ~UnusedCodeStripperTest() override { SourceFileAnalyzer::ResetForTests(); }

    Scratch scratch;
    UnusedCodeStripperContext context;
};

TEST_F(UnusedCodeStripperTest, UsedEntriesAreKeptAndTheOthersOnlyUnderNoStrip) {
    // The result tells whether the file was written anew: true here, where no Keep.h exists yet,
    // and false below, where the text would be the same.
    EXPECT_TRUE(UnusedCodeStripper::Generate(context));
    // Used entries come first and unused ones follow inside the guard, each group ordered by sort
    // key: a, b, then c, d. With no namespace set, the struct starts at column zero.
    EXPECT_EQ(scratch.Read("src/Keep.h"),
              "#if SCENA_EDITOR\r\n"
              "#define NO_STRIP\r\n"
              "#endif\r\n"
              "\r\n"
              "struct Keep\r\n"
              "{\r\n"
              "\r\n"
              "    Keep<Bullet> bullet;\r\n"
              "    Keep<Drone> drone;\r\n"
              "\r\n"
              "#if NO_STRIP\r\n"
              "    Keep<Mine> mine;\r\n"
              "    Keep<Zeppelin> zeppelin;\r\n"
              "#endif\r\n"
              "\r\n"
              "};\r\n");
    // Generate sets the flags in the caller's context and leaves the order of the list alone, so
    // the fixture's indexes still hold.
    EXPECT_TRUE(context.Codes[2].IsUsed);
    EXPECT_FALSE(context.Codes[0].IsUsed);
    // The keep file itself holds every key now, and never counts.
    SourceFileAnalyzer::UseFolder((scratch.root / "src").string());
    // An entry already marked as used is not searched for again, so the flags must be cleared for
    // the second run to test anything. If Keep.h counted as a source, Mine would now be found
    // there and could never become unused again.
    for (UnusedCodeHelper& c : context.Codes) c.IsUsed = false;
    EXPECT_FALSE(UnusedCodeStripper::Generate(context));
    EXPECT_FALSE(context.Codes[0].IsUsed);
}

TEST_F(UnusedCodeStripperTest, WithoutUsedEntriesTheWholeTextIsGuardedInItsNamespace) {
    context.NameSpace = "bix";
    context.Codes = {{"Keep<Zeppelin> zeppelin;", "Zeppelin", "d", false}};
    EXPECT_TRUE(UnusedCodeStripper::Generate(context));
    // With nothing used, the guard moves outwards around the namespace, so a build without
    // NO_STRIP doesn't even see an empty struct. This form ends right after the last #endif,
    // without the line end that the other forms have.
    EXPECT_EQ(scratch.Read("src/Keep.h"),
              "#if SCENA_EDITOR\r\n"
              "#define NO_STRIP\r\n"
              "#endif\r\n"
              "\r\n"
              "#if NO_STRIP\r\n"
              "namespace bix\r\n"
              "{\r\n"
              "\r\n"
              "    struct Keep\r\n"
              "    {\r\n"
              "\r\n"
              "        Keep<Zeppelin> zeppelin;\r\n"
              "\r\n"
              "    };\r\n"
              "}\r\n"
              "#endif");
    EXPECT_FALSE(UnusedCodeStripper::Generate(context));
}

TEST_F(UnusedCodeStripperTest, WithoutEditorFieldsOnlyUsedEntriesAreWrittenAndTheFilterNarrowsTheSources) {
    context.EmitEditorOnlyFields = false;
    context.NameSpace = "bix";
    // The word stands in the text of Player.cpp and not in its name, so the filter picks files by
    // content.
    context.SourceFileFilter = "Shoot";  // only Player.cpp
    EXPECT_TRUE(UnusedCodeStripper::Generate(context));
    EXPECT_EQ(scratch.Read("src/Keep.h"),
              "namespace bix\r\n"
              "{\r\n"
              "\r\n"
              "    struct Keep\r\n"
              "    {\r\n"
              "\r\n"
              "        Keep<Bullet> bullet;\r\n"
              "\r\n"
              "    };\r\n"
              "}\r\n");
    EXPECT_FALSE(context.Codes[1].IsUsed);  // Drone is in Enemy.h, which the filter leaves out
    // An entry already used is not tested again.
    context.Codes[3].IsUsed = true;
    EXPECT_TRUE(UnusedCodeStripper::Generate(context));
    EXPECT_NE(scratch.Read("src/Keep.h").find("Zeppelin"), std::string::npos);
}

TEST_F(UnusedCodeStripperTest, SourcesAreReadOnceAndAnUnwritableFileIsAnError) {
    std::vector<FileDescriptor>& files = SourceFileAnalyzer::SourceFiles();
    // An assertion that stops the test, because the next lines index both elements. The .txt file
    // is not counted.
    ASSERT_EQ(files.size(), 2u);  // Enemy.h and Player.cpp, sorted
    EXPECT_NE(files[0].FilePath.find("/src/Enemy.h"), std::string::npos);
    const std::string enemy = files[0].FilePath, player = files[1].FilePath;
    // The last argument names the file to leave out of the search. Drone stands only in Enemy.h,
    // so it is found when Player.cpp is left out and not found when Enemy.h is.
    EXPECT_TRUE(SourceFileAnalyzer::IsStringUsedInFile(files, "Drone", player));
    EXPECT_FALSE(SourceFileAnalyzer::IsStringUsedInFile(files, "Drone", enemy));
    scratch.Write("src/Enemy.h", "changed");
    EXPECT_TRUE(SourceFileAnalyzer::IsStringUsedInFile(files, "Drone", player));  // the text kept
    // The folder "missing" is never created, so the output can't be opened, and Generate must
    // report that by throwing instead of returning false, which means unchanged.
    context.AbsolutePath = (scratch.root / "missing" / "Keep.h").string();
    EXPECT_THROW(UnusedCodeStripper::Generate(context), std::exception);
}

// The one file left out is the output itself, however it is named: its canonical path on both
// sides, not the paths that merely contain its name.
TEST_F(UnusedCodeStripperTest, OnlyTheOutputFileItselfIsLeftOutAlsoThroughALink) {
    // The name begins with "out", the output name used in the first case. A comparison by prefix
    // or substring would drop this file and lose Zebra.
    scratch.Write("src/outside.cpp", "Zebra\n");
    std::filesystem::create_directories(scratch.root / "links");
    // The links live beside src, not in it, so a scan of src doesn't meet Enemy.h a second time
    // through them.
    std::filesystem::create_symlink(scratch.root / "src" / "Enemy.h", scratch.root / "links" / "Enemy.h");
    std::filesystem::create_directory_symlink(scratch.root / "src", scratch.root / "links" / "src");
    const std::string src = (scratch.root / "src").string();
    // Zebra stands only in outside.cpp and Drone only in Enemy.h, so "used" says directly whether
    // that one file took part in the search. The first case names an output that does not exist,
    // which the path comparison has to cope with too.
    const struct {
        const char* name;
        std::string folder;   // the source folder as given
        std::string exclude;  // the output file as given
        const char* key;
        bool used;
    } cases[] = {
        {"a file whose name starts with the output's", src, src + "/out", "Zebra", true},
        {"the output itself", src, src + "/Enemy.h", "Drone", false},
        {"the output through a link", src, (scratch.root / "links" / "Enemy.h").string(), "Drone", false},
        {"the sources through a link", (scratch.root / "links" / "src").string(), src + "/Enemy.h", "Drone", false},
        {"the output with a step back", src, src + "/../src/Enemy.h", "Drone", false},
        {"another file", src, src + "/Player.cpp", "Drone", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because the folder is part of the case and one row reaches the
        // sources through a link.
        SourceFileAnalyzer::UseFolder(c.folder);
        EXPECT_EQ(SourceFileAnalyzer::IsStringUsedInFile(SourceFileAnalyzer::SourceFiles(), c.key, c.exclude), c.used);
    }
}

// A context that leaves EmitEditorOnlyFields out keeps the editor-only block: the define of NO_STRIP
// for editor builds and the unused entries behind it.
TEST(UnusedCodeStripperContextTest, EditorOnlyFieldsAreWrittenUnlessTheContextTurnsThemOff) {
    // The field is pasted into the middle of the JSON object and brings its own leading comma, so
    // the empty string still leaves valid JSON.
    const struct {
        const char* name;
        const char* field;  // the flag as the context states it
        bool emit;
    } cases[] = {
        {"left out", "", true},
        {"true", R"(,"EmitEditorOnlyFields":true)", true},
        {"false", R"(,"EmitEditorOnlyFields":false)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UnusedCodeStripperContext context = UnusedCodeStripper::ReadContext(
            std::string(R"({"TypeName":"Keep","AbsolutePath":"Keep.h")") + c.field +
            R"(,"Codes":[{"Line":"Keep<Zebra> zebra;","SearchKey":"Zebra","SortKey":"a"}]})");
        EXPECT_EQ(context.EmitEditorOnlyFields, c.emit);
        const std::string text = UnusedCodeStripper::Text(context);
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(text.rfind("#if SCENA_EDITOR\r\n#define NO_STRIP\r\n#endif\r\n", 0) == 0, c.emit) << text;
        // The JSON doesn't mark the entry as used, so its line can get into the text only through
        // the editor-only block.
        EXPECT_EQ(text.find("    Keep<Zebra> zebra;\r\n") != std::string::npos, c.emit) << text;
    }
}

// --- indentation ---

std::string Tree(const IndentFileDescription& file) {
    std::string out = "level " + std::to_string(file.IndentLevel) + "\n";
    // A std::function, because the lambda has to call itself by name. It captures itself and the
    // output by reference, which holds as long as it is only called within this function.
    std::function<void(const IndentNode&, int)> node = [&](const IndentNode& n, int depth) {
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + std::to_string(n.OriginalIndex) + " " +
               n.TrimmedContent() + "\n";
        for (const IndentNode& s : n.SubNodes) node(s, depth + 1);
    };
    for (const auto& b : file.Blocks) {
        out += "block " + std::to_string(b.StartIndex) + "-" + std::to_string(b.EndIndex) + "\n";
        for (const IndentNode& n : b.Nodes) node(n, 1);
    }
    return out;
}

TEST(IndentFileParserTest, BlocksHoldNodeTreesByIndentation) {
    // The first indented line, "  b", sets the level to 2, so the four spaces of "c" mean depth 2.
    // The empty line closes the first block at index 3 but still counts as a line, which is why
    // "e" has index 5.
    const IndentFileDescription file = IndentFileParser::Parse({"a", "  b", "    c", "  d", "", "e"});
    EXPECT_EQ(Tree(file),
              "level 2\n"
              "block 0-3\n"
              "  0 a\n"
              "    1 b\n"
              "      2 c\n"
              "    3 d\n"
              "block 5-5\n"
              "  5 e\n");
    EXPECT_EQ(file.Blocks[0].Nodes[0].SubNodes[0].Content(), "  b");
    EXPECT_EQ(file.Content.size(), 6u);
    // A shallower line after a deep one returns to the last node one level up.
    EXPECT_EQ(Tree(IndentFileParser::Parse({"a", " b", "  c", "   d", " e", "  f", "g", "   "})),
              "level 1\n"
              "block 0-6\n"
              "  0 a\n"
              "    1 b\n"
              "      2 c\n"
              "        3 d\n"
              "    4 e\n"
              "      5 f\n"
              "  6 g\n");
    EXPECT_TRUE(IndentFileParser::Parse({}).Blocks.empty());
}

TEST(IndentFileParserTest, BadIndentationIsTheOneError) {
    // Messages give the zero-based line index, then the line with its own spaces. At level 2,
    // three spaces are no multiple of the level, and six spaces jump from depth 1 to depth 3. In
    // the last row the failing line itself supplies the level of 2. A null message marks input
    // that must parse.
    const struct {
        std::vector<std::string> lines;
        const char* message;
    } cases[] = {
        {{"a", "  b", "   c"}, "Invalid indentation at line: 2    c\nIndent level should be: 2"},
        {{"a", "  b", "      c"}, "Invalid indentation at line: 2       c\nIndent level should be: 2"},
        {{"a", "    b"}, nullptr},  // the first indented line sets the level: fine
        // An indented line where no block is open: after an empty line, or first of all.
        {{"a", "  b", "", "  c"}, "Invalid indentation at line: 3   c\nIndent level should be: 2"},
        {{"  a"}, "Invalid indentation at line: 0   a\nIndent level should be: 2"},
    };
    for (const auto& c : cases) {
        if (c.message == nullptr) {
            EXPECT_NO_THROW(IndentFileParser::Parse(c.lines));
            continue;
        }
        // Caught by hand, because the exact message is compared and not just the exception type.
        // The failure after the call reports a parse that wrongly succeeds.
        try {
            IndentFileParser::Parse(c.lines);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const IndentationError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(IndentFileParserTest, OnlySpacesCountAsIndentation) {
    EXPECT_EQ(IndentFileParser::WhitespaceBefore("   x"), 3);
    EXPECT_EQ(IndentFileParser::WhitespaceBefore("\tx"), 0);
    // Counting stops at the first character that is no space, so the space behind the tab adds
    // nothing.
    EXPECT_EQ(IndentFileParser::WhitespaceBefore("  \t x"), 2);
    EXPECT_EQ(IndentFileParser::WhitespaceBefore(""), 0);
    // A tab-indented line is a top-level node with its text trimmed.
    const IndentFileDescription file = IndentFileParser::Parse({"a", "\tb"});
    ASSERT_EQ(file.Blocks[0].Nodes.size(), 2u);
    EXPECT_EQ(file.Blocks[0].Nodes[1].TrimmedContent(), "b");
    // No line begins with a space, so no level is ever found and the value stays at -1.
    EXPECT_EQ(file.IndentLevel, -1);
}

TEST(IndentFileParserTest, FilesAreReadByLinesAndAMissingOneIsNamed) {
    Scratch scratch;
    // Written with \r\n, so the parser has to split such lines itself; the line end after "b" must
    // not lengthen the block beyond 0-1.
    scratch.Write("tree.txt", "a\r\n  b\r\n");
    EXPECT_EQ(Tree(IndentFileParser::ParseFile((scratch.root / "tree.txt").string())),
              "level 2\nblock 0-1\n  0 a\n    1 b\n");
    const std::string missing = (scratch.root / "none.txt").string();
    try {
        IndentFileParser::ParseFile(missing);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
    }
}

// --- compact text ---

TEST(FastStringReaderTest, ReadsKeysAndValuesForward) {
    // The reader only moves forward, so the calls below have to follow the order of this text.
    FastStringReader reader(
        "{\"name\": \"Bix\",\n \"alive\":true,\"dead\":false,\"hp\":-12,\"speed\":3.25,"
        "\"list\":[ 1 ],\"empty\":\"\"}");
    EXPECT_EQ(reader.ReadKey(), "name");
    std::optional<std::string> text;
    reader.ReadNextValue(text);
    EXPECT_EQ(text, "Bix");
    bool flag = false;
    // No key is read before this value or the next three: ReadNextValue moves on to the next colon
    // by itself and passes over the key.
    reader.ReadNextValue(flag);
    EXPECT_TRUE(flag);
    reader.ReadNextValue(flag);
    EXPECT_FALSE(flag);
    int number = 0;
    reader.ReadNextValue(number);
    EXPECT_EQ(number, -12);
    float decimal = 0;
    reader.ReadNextValue(decimal);
    EXPECT_FLOAT_EQ(decimal, 3.25f);
    reader.GoToArrayStart();
    EXPECT_TRUE(reader.ArrayHasNextElement());
    char c = 0;
    EXPECT_TRUE(reader.Read(c));
    EXPECT_EQ(c, '1');
    EXPECT_FALSE(reader.ArrayHasNextElement());
    // Moves past the rest of the array, so that ReadKey finds "empty" and nothing left over from
    // the list.
    reader.FindNext(',');
    EXPECT_EQ(reader.ReadKey(), "empty");
    reader.ReadNextValue(text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(reader.ReadNext(), '}');
    EXPECT_FALSE(reader.Read(c));
}

// A truth value is read whole: the next read finds what follows it, not a letter of it.
TEST(FastStringReaderTest, AfterATruthValueTheNextReadIsWhatFollowsIt) {
    // A next character of '\0' stands for the end of the text, which is what ReadNext returns
    // there.
    const struct {
        const char* text;
        bool value;
        char next;
    } cases[] = {
        {":true,\"k\"", true, ','}, {":false,\"k\"", false, ','}, {": true}", true, '}'},
        {":\nfalse }", false, '}'}, {":true", true, '\0'},        {":false", false, '\0'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FastStringReader reader(c.text);
        // Starts as the opposite of the expected value, so a read that leaves the variable
        // untouched fails.
        bool value = !c.value;
        reader.ReadNextValue(value);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(reader.ReadNext(), c.next);
    }
    // Two in a row, then a key.
    FastStringReader row(R"({"a":true,"b":false,"c":"x"})");
    bool a = false, b = true;
    row.ReadNextValue(a);
    row.ReadNextValue(b);
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(row.ReadKey(), "c");
}

TEST(FastStringReaderTest, NumbersTable) {
    // The incoming value matters for int only: with 5 and ":12" the digits give 5*10+1 = 51, then
    // 51*10+2 = 512, so callers who want the plain number must pass 0. INT_MIN has its own row
    // because its magnitude doesn't fit in an int.
    const struct {
        const char* text;
        int incoming;
        int integer;
        float decimal;
    } cases[] = {
        {":0}", 0, 0, 0.0f},
        {":7,", 0, 7, 7.0f},
        {": 42 }", 0, 42, 42.0f},
        {":12", 5, 512, 12.0f},  // appended to the incoming value; the text may end the number
        {":-3,", 0, -3, -3.0f},
        {":2147483647}", 0, INT_MAX, 2147483647.0f},
        {":-2147483648}", 0, INT_MIN, -2147483648.0f},
        {":-0.5}", 0, 0, -0.5f},
        {":1.125,", 0, 0, 1.125f},
        {":10.}", 0, 0, 10.0f},
    };
    for (const auto& c : cases) {
        // Rows with a decimal point are read as float only, and their integer column is a filler
        // 0. The search for the point keeps ":0}" in the int run, where 0 is a real expectation.
        if (c.integer != 0 || std::string(c.text).find('.') == std::string::npos) {
            FastStringReader reader(c.text);
            int value = c.incoming;
            reader.ReadNextValue(value);
            EXPECT_EQ(value, c.integer) << c.text;
        }
        FastStringReader reader(c.text);
        float value = 0;
        reader.ReadNextValue(value);
        EXPECT_FLOAT_EQ(value, c.decimal) << c.text;
    }
}

TEST(FastStringReaderTest, NumbersPastIntAndNonDigitsAreErrors) {
    // The first two lie one step beyond INT_MAX and INT_MIN. Exponents are not understood, so the
    // "e" counts as a stray character.
    for (const char* text : {":2147483648}", ":-2147483649}", ":99999999999999999999}", ":1x}", ":1e5}"}) {
        FastStringReader reader(text);
        int value = 0;
        EXPECT_THROW(reader.ReadNextValue(value), FastStringReaderError) << text;
    }
    // For floats the part before the point is held to the int range as well, and a second point is
    // an error.
    for (const char* text : {":2147483648.5}", ":1.2.3}", ":1e-5}"}) {
        FastStringReader reader(text);
        float value = 0;
        EXPECT_THROW(reader.ReadNextValue(value), FastStringReaderError) << text;
    }
    FastStringReader appended(":1");
    // The limit applies to the result including the incoming value: 300000000*10+1 = 3000000001 is
    // past INT_MAX although the text holds a single digit.
    int value = 300000000;
    EXPECT_THROW(appended.ReadNextValue(value), FastStringReaderError);
}

TEST(FastStringReaderTest, EveryOperationStopsAtTheEnd) {
    // Texts that are empty or break off within a string, a value or an array. None contains an
    // 'x', so FindNext runs to the end, and none contains a digit, so the number reads meet the
    // end instead of a bad character.
    const std::string texts[] = {"", "\"", "\"abc", ":", ":t", ":f", "[", " \n "};
    for (const std::string& text : texts) {
        FastStringReader reader(text);
        char c = 0;
        reader.SkipChar();
        reader.FindNext('x');
        reader.GoToNextValue();
        reader.GoToArrayStart();
        EXPECT_FALSE(reader.Read(c));
        EXPECT_EQ(reader.ReadNext(), '\0');
        EXPECT_FALSE(reader.ArrayHasNextElement());
        // The index stops exactly at the size, however many more moves are asked for; going past
        // it would make later reads leave the text.
        EXPECT_EQ(reader._index, text.size());
        FastStringReader keys(text);
        const std::optional<std::string> key = keys.ReadKey();
        EXPECT_LE(keys._index, text.size());
        FastStringReader values(text);
        bool flag = true;
        values.ReadNextValue(flag);
        int number = 0;
        values.ReadNextValue(number);
        float decimal = 0;
        values.ReadNextValue(decimal);
        std::optional<std::string> value;
        values.ReadNextValue(value);
        EXPECT_EQ(values._index, text.size()) << text;
        // At the end there is no string at all, which is kept apart from the empty string that a
        // pair of quotes gives.
        EXPECT_EQ(value, std::nullopt);
    }
    FastStringReader open("\"");
    EXPECT_EQ(open.ReadKey(), std::nullopt);
    // A string without its closing quote yields nothing, not the part "abc" read so far.
    FastStringReader unterminated("\"abc");
    EXPECT_EQ(unterminated.ReadKey(), std::nullopt);
}

// --- timing ---

TEST(DebugHelperTest, TimesRunsAndKeepsGroupLists) {
    std::int64_t now = 0;
    // Time passes only when a measured lambda advances the variable, which makes the results
    // exact. The clock refers to a local, so it must be replaced before the test ends;
    // ResetForTests does that.
    DebugHelper::Clock = [&] { return now; };
    // There are 10,000 ticks to a millisecond. The text shows whole milliseconds, so 2.5 becomes
    // 2, while the group lists below keep the fraction, as 1.5 and 0.5 show.
    EXPECT_EQ(DebugHelper::TimeMethod([&] { now += 25'000; }), "Tick: 25000 Ms: 2");
    EXPECT_EQ(DebugHelper::TimeMethodTick([&] { now += 7; }), 7);
    EXPECT_EQ(DebugHelper::TimeMethodTickWithGC([&] { now += 9; }), 9);
    DebugHelper::TimeMethod([&] { now += 15'000; }, "load");
    DebugHelper::TimeMethod([&] { now += 5'000; }, "load");
    DebugHelper::TimeMethod([&] { now += 1; }, "draw");
    // A group name appends each measurement to that group's lists in call order, one list for
    // ticks and one for milliseconds.
    EXPECT_EQ(DebugHelper::Ticks["load"], (std::vector<float>{15000.0f, 5000.0f}));
    EXPECT_EQ(DebugHelper::Milliseconds["load"], (std::vector<float>{1.5f, 0.5f}));
    EXPECT_EQ(DebugHelper::Ticks["draw"].size(), 1u);
    DebugHelper::ResetForTests();
    EXPECT_TRUE(DebugHelper::Ticks.empty());
    // The real stopwatch runs forward.
    EXPECT_GE(DebugHelper::TimeMethodTick([] {}), 0);
}

TEST(DebugHelperTest, CallerLinesAndNamesComeFromTheCallSite) {
    // The two calls must stay on separate lines, since the number is taken where the call stands.
    const int here = DebugHelper::GetLineNumber();
    const int there = DebugHelper::GetLineNumber();
    EXPECT_NE(here, there);  // two lines
    // GoogleTest puts the code of a test into a method named TestBody. Only that part is searched
    // for, so any text around it doesn't matter.
    EXPECT_NE(DebugHelper::CurrentMethodName().find("TestBody"), std::string::npos);
    DebugHelper::ClearConsole();
}

}  // namespace
}  // namespace bix
