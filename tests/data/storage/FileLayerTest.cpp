/*
 * Runs the file, folder and path helpers against the real filesystem, in the tree of a SaveFolder
 * that the fixture holds, and compares what is then on disk with exact bytes, names, modes and
 * errors. Where waiting or racing matters, a test forks: the child does its part, leaves through
 * _exit and reports by its exit status, since a failed expectation in a child would not reach the
 * parent's result. Other tests step into the middle of a write through the hooks AtStepForTests
 * and SyncToDisk. Those hooks and the umask belong to the whole process, so a change that is not
 * put back carries over into later tests.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/storage/DirectoryHelper.h"
#include "data/storage/FileHelper.h"
#include "data/storage/PathHelper.h"
#include "tests/data/storage/SaveFolder.h"

namespace bix::testing {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so the tests share no SaveFolder object
// and can reuse names such as "save" or "pipe".
class FileLayerTest : public ::testing::Test {
protected:
    // The name may hold slashes, as "d/sub" does. An absolute name would replace the root instead
    // of being added to it, by the rule of the path operator/.
    std::string Path(const std::string& name) const { return (folder.root / name).string(); }
    SaveFolder folder;
};

// Pins down where line ends go: WriteLinesToFile puts them between the lines, WriteAllLines after
// each line.
TEST_F(FileLayerTest, TextAndLinesAreWrittenAsAsked) {
    FileHelper::WriteLinesToFile({"a", "b"}, Path("joined"));
    EXPECT_EQ(SaveFolder::Read(Path("joined")), "a\nb");
    FileHelper::WriteAllLines(Path("lines"), {"x", "y"});
    EXPECT_EQ(SaveFolder::Read(Path("lines")), "x\ny\n");
    // No lines give an empty file, not a lone line end.
    FileHelper::WriteAllLines(Path("none"), {});
    EXPECT_EQ(SaveFolder::Read(Path("none")), "");
    // The append starts right after the final "\n" of "x\ny\n", so "z" becomes a third line. Had
    // the file ended without a line end, the text would have joined the last line.
    FileHelper::AppendText(Path("lines"), "z");
    EXPECT_EQ(FileHelper::ReadAllLines(Path("lines")), (std::vector<std::string>{"x", "y", "z"}));
    FileHelper::WriteAllText(Path("crlf"), "one\r\ntwo\r\n");
    // The "\r" before each "\n" is dropped along with it, and the final line end does not produce
    // an empty third line.
    EXPECT_EQ(FileHelper::GetLinesFromFile(Path("crlf")), (std::vector<std::string>{"one", "two"}));
    // The match is for a part of a line: "wo" is found inside "two". Given a list, one hit is
    // enough: "zz" is absent, but "on" is in "one".
    EXPECT_TRUE(FileHelper::ContainsString(Path("crlf"), "wo"));
    EXPECT_FALSE(FileHelper::ContainsString(Path("crlf"), "three"));
    EXPECT_TRUE(FileHelper::ContainsString(Path("crlf"), std::vector<std::string>{"zz", "on"}));
    // The count comes before the offset: 2 bytes starting at index 1 of {1, 2, 3, 4, 5} are {2,
    // 3}. Swapped, they would give {3}.
    FileHelper::WriteAllBytes(Path("bytes"), {1, 2, 3, 4, 5}, 2, 1);
    EXPECT_EQ(FileHelper::ReadAllBytes(Path("bytes")), (std::vector<std::uint8_t>{2, 3}));
}

// Every writer that replaces a file's content, given a longer text and then a shorter one: the
// file holds the shorter text alone, nothing of the longer one's tail.
TEST_F(FileLayerTest, RewritingWithAShorterTextLeavesNothingOfTheOldTail) {
    auto bytes = [](std::string_view text) { return std::vector<std::uint8_t>(text.begin(), text.end()); };
    struct Writer {
        const char* name;
        std::function<void(const std::string& path, std::string_view text)> write;
        std::string_view expectedAfter;  // what the file holds after the text "ab"
    };
    // The lambdas that use bytes hold it by reference, which is fine as long as the table is not
    // used beyond this test. A new replacing writer needs a row here to be covered.
    const Writer writers[] = {
        {"WriteAllText", [](const std::string& p, std::string_view t) { FileHelper::WriteAllText(p, t); }, "ab"},
        {"WriteAllBytes", [&](const std::string& p, std::string_view t) { FileHelper::WriteAllBytes(p, bytes(t)); },
         "ab"},
        {"WriteAllBytes of a range",
         [&](const std::string& p, std::string_view t) {
             // The whole text as a range, so this row expects the same result as the form without
             // one.
             FileHelper::WriteAllBytes(p, bytes(t), static_cast<int>(t.size()), 0);
         },
         "ab"},
        {"WriteAllLines",
         [](const std::string& p, std::string_view t) { FileHelper::WriteAllLines(p, {std::string(t)}); }, "ab\n"},
        {"WriteLinesToFile",
         [](const std::string& p, std::string_view t) { FileHelper::WriteLinesToFile({std::string(t)}, p); }, "ab"},
        {"TryWriteAllText",
         [](const std::string& p, std::string_view t) { EXPECT_TRUE(FileHelper::TryWriteAllText(p, t)); }, "ab"},
        {"TryWriteAllBytes",
         [&](const std::string& p, std::string_view t) { EXPECT_TRUE(FileHelper::TryWriteAllBytes(p, bytes(t))); },
         "ab"},
        {"TryWriteAllBytes of a range",
         [&](const std::string& p, std::string_view t) {
             EXPECT_TRUE(FileHelper::TryWriteAllBytes(p, bytes(t), static_cast<int>(t.size()), 0));
         },
         "ab"},
        {"TryReplaceAllText",
         [](const std::string& p, std::string_view t) { EXPECT_TRUE(FileHelper::TryReplaceAllText(p, t)); }, "ab"},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        // Each writer gets a file of its own, named after it, so no writer starts from what
        // another left.
        const std::string path = Path(w.name);
        w.write(path, "0123456789");
        // A writer that did not cut the file would leave "ab23456789" here: two new bytes and
        // eight of the first text.
        w.write(path, "ab");
        EXPECT_EQ(SaveFolder::Read(path), w.expectedAfter);
    }
}

// The same failures are put to both kinds of call: the plain forms throw filesystem_error, the Try
// forms return false. The reading form also tells its reason in error.
TEST_F(FileLayerTest, PlainFormsRaiseAndTryFormsReportFalse) {
    EXPECT_THROW(FileHelper::ReadAllText(Path("missing")), fs::filesystem_error);
    // /dev/full is a Linux device that fails each write with "no space left", and it is no regular
    // file either. The test asks only that the failure reaches the caller.
    EXPECT_THROW(FileHelper::WriteAllText("/dev/full", "text"), fs::filesystem_error);
    // Offset 1 plus count 2 ends at 3, past the 2 bytes given, so the range is refused. Below,
    // count 3 from offset 0 fails for the same reason.
    EXPECT_THROW(FileHelper::WriteAllBytes(Path("b"), {1, 2}, 2, 1), fs::filesystem_error);
    EXPECT_FALSE(FileHelper::TryWriteAllText("/dev/full", "text"));
    EXPECT_FALSE(FileHelper::TryWriteAllBytes("/dev/full", {1, 2}));
    EXPECT_FALSE(FileHelper::TryWriteAllBytes(Path("b"), {1, 2}, 3, 0));
    fs::create_directories(Path("folder"));
    EXPECT_FALSE(FileHelper::TryWriteAllText(Path("folder"), "text"));
    EXPECT_TRUE(FileHelper::TryWriteAllText(Path("fine"), "text"));
    std::string text, error;
    EXPECT_FALSE(FileHelper::TryReadAllText(Path("missing"), text, 100, error));
    // A missing file returns false with no reason, so a caller can tell "not there yet" from a
    // file that is there but was refused.
    EXPECT_EQ(error, "");
    EXPECT_FALSE(FileHelper::TryReadAllText(Path("folder"), text, 100, error));
    EXPECT_EQ(error, "is not a regular file");
    // A pipe planted where a save belongs is refused at once instead of waiting for a writer.
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(FileHelper::TryReadAllText(Path("pipe"), text, 100, error));
    EXPECT_EQ(error, "is not a regular file");
    // The limit is inclusive: "text" is 4 bytes, so a limit of 3 refuses it and a limit of 4 reads
    // it.
    EXPECT_FALSE(FileHelper::TryReadAllText(Path("fine"), text, 3, error));
    EXPECT_EQ(error, "is larger than 3 bytes");
    EXPECT_TRUE(FileHelper::TryReadAllText(Path("fine"), text, 4, error));
    EXPECT_EQ(text, "text");
}

// Writers take only a regular file: a pipe (with a reader waiting or none) or a folder at the path
// is refused at once with the reason, never waited on. Run in a child that an alarm stops, so that
// a writer that waits fails the test instead of hanging it.
TEST_F(FileLayerTest, WritersRefuseWhatIsNoRegularFileAtOnceWithTheReason) {
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    // The child opens this one for reading, so here opening for writing would succeed at once; on
    // "pipe", which has no reader, a plain open would block.
    ASSERT_EQ(::mkfifo(Path("read pipe").c_str(), 0600), 0);
    fs::create_directories(Path("folder"));
    fs::create_symlink(Path("pipe"), Path("link to pipe"));
    // The child must leave by _exit: returning would run the rest of the test a second time and
    // destroy its copy of the fixture, whose folder the parent still uses.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(10);
        // O_NONBLOCK lets the read end open without a writer. The descriptor stays open until the
        // child ends, so the pipe has a reader throughout the loop.
        const int reader = ::open(Path("read pipe").c_str(), O_RDONLY | O_NONBLOCK);
        // Each of the 4 names can add at most 3, so the count alone reaches 12 at most. A status
        // of 100 or more therefore means that the reader could not be opened, and it still fits
        // the 8 bits of an exit status.
        int wrong = reader < 0 ? 100 : 0;
        for (const char* name : {"pipe", "read pipe", "folder", "link to pipe"}) {
            const std::string path = Path(name);
            try {
                FileHelper::WriteAllText(path, "text");
                // Reached only when the write did not throw.
                ++wrong;
            } catch (const fs::filesystem_error& e) {
                // Throwing is not enough: the message must give the reason, so an error from some
                // later step counts as wrong too.
                if (std::string(e.what()).find("it is not a regular file") == std::string::npos) ++wrong;
            }
            try {
                FileHelper::AppendText(path, "text");
                ++wrong;
            } catch (const fs::filesystem_error& e) {
                if (std::string(e.what()).find("it is not a regular file") == std::string::npos) ++wrong;
            }
            if (FileHelper::TryWriteAllText(path, "text") || FileHelper::TryWriteAllBytes(path, {1, 2})) ++wrong;
        }
        ::_exit(wrong);
    }
    int status = 0;
    // This wait cannot hang on a stuck writer, because SIGALRM ends the child after 10 seconds.
    // WIFEXITED is then false, as the child was killed by a signal.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "a writer waited on a pipe until the alarm";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "writes that were not refused with the reason";
    // A regular file is still written, also through a link.
    fs::create_symlink(Path("target"), Path("link"));
    FileHelper::WriteAllText(Path("link"), "one");
    FileHelper::AppendText(Path("link"), "two");
    // Both calls went through the link to its target. AppendText ends what it adds with a line
    // end, while WriteAllText adds none: "one", then "two\n".
    EXPECT_EQ(SaveFolder::Read(Path("target")), "onetwo\n");
}

TEST_F(FileLayerTest, LinesAreReadOnlyWhileTheSequenceIsWalked) {
    // Asking for the lines of a missing file does not throw; the error comes from begin(), when
    // the walk starts.
    FileLines missing = FileHelper::GetFileByLines(Path("missing"));
    EXPECT_THROW(missing.begin(), fs::filesystem_error);
    FileHelper::WriteAllText(Path("three"), "1\n2\n3");
    std::vector<std::string> seen;
    for (const std::string& line : FileHelper::GetFileByLines(Path("three"))) {
        seen.push_back(line);
        // Leaves the walk with "3" unread, which must be allowed: a caller may stop at any line.
        if (line == "2") break;
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));
}

// Follows one save through three replaces, with a look at the backup and the temporary name on the
// way, then tries a path whose folder does not exist.
TEST_F(FileLayerTest, ReplacingKeepsTheOldFileAsBackupAndNoTemporary) {
    std::string error;
    // There is no old file yet, so nothing can be kept as backup; the second replace is the one
    // that moves "one" to "save.bak".
    ASSERT_TRUE(FileHelper::TryReplaceAllText(Path("save"), "one", &error));
    ASSERT_TRUE(FileHelper::TryReplaceAllText(Path("save"), "two", &error));
    EXPECT_EQ(SaveFolder::Read(Path("save")), "two");
    EXPECT_EQ(SaveFolder::Read(Path("save.bak")), "one");
    EXPECT_FALSE(fs::exists(FileHelper::TemporaryFor(Path("save"))));
    // The process id in the name keeps two processes from sharing a temporary file.
    EXPECT_EQ(FileHelper::TemporaryFor(Path("save")), Path("save") + "." + std::to_string(::getpid()) + ".tmp");
    // A link planted where the temporary file goes is not written through.
    SaveFolder::Write(Path("target"), "untouched");
    // The name is predictable, so a link can already stand there. Opening it for writing in the
    // usual way would follow it and overwrite "target".
    fs::create_symlink(Path("target"), FileHelper::TemporaryFor(Path("save")));
    ASSERT_TRUE(FileHelper::TryReplaceAllText(Path("save"), "three", &error));
    EXPECT_EQ(SaveFolder::Read(Path("target")), "untouched");
    EXPECT_EQ(SaveFolder::Read(Path("save")), "three");
    // The folder "nowhere" is missing, so no temporary file can be made; the error carries the
    // system's own text.
    EXPECT_FALSE(FileHelper::TryReplaceAllText(Path("nowhere/save"), "x", &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos);
}

// Two processes replacing one file at once: each writes and renames its own temporary file, so
// no replace fails and the file always holds one of the two texts whole.
TEST_F(FileLayerTest, TwoProcessesReplacingOneFileNeverTakeEachOthersTemporaryFile) {
    const std::string file = Path("shared");
    // The texts differ in both letter and length, so a cut or mixed read equals neither of them.
    const std::string texts[] = {std::string(20000, 'a'), std::string(30000, 'b')};
    constexpr int kReplaces = 150;
    pid_t children[2] = {};
    for (int i = 0; i < 2; ++i) {
        children[i] = ::fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) {
            // Failures are counted but reported as 0 or 1, since an exit status keeps only its low
            // 8 bits and a count of 256 would read as success.
            int failed = 0;
            for (int n = 0; n < kReplaces; ++n)
                if (!FileHelper::TryReplaceAllText(file, texts[i])) ++failed;
            ::_exit(failed > 0 ? 1 : 0);
        }
    }
    // Meanwhile the file is read as a start would read it: whole or not there yet.
    int torn = 0;
    for (int reads = 0; reads < 400; ++reads) {
        std::string text, error;
        // A false result is not counted, as the file may not exist before the first replace. The
        // limit of 1 << 20 bytes, 1048576, is far above the 30000 of the longer text, so size is
        // no cause of refusal.
        if (FileHelper::TryReadAllText(file, text, 1 << 20, error) && text != texts[0] && text != texts[1]) ++torn;
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a replace failed in process " << child;
    }
    EXPECT_EQ(torn, 0);
    // Which process finishes last is open, so either text is right, provided it is whole.
    const std::string last = SaveFolder::Read(file);
    EXPECT_TRUE(last == texts[0] || last == texts[1]) << last.size() << " bytes";
}

// Another writer keeps its backup and replaces the file between this writer's link of the backup
// and its rename: the backup it left stays as it is, the file a reader opened as the save (now that
// backup) is never rewritten, and the temporary name, then a second name of the backup, goes.
TEST_F(FileLayerTest, ABackupKeptByAnotherWriterMeanwhileIsNotWrittenOver) {
    // Static, so that the hook below can use them without a capture.
    static std::string file, other;
    file = Path("shared");
    other = Path("other");
    SaveFolder::Write(file, "one");
    // Holds on to the file that contains "one", whatever names it gets or loses later.
    const int reader = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    // Plays the other writer at one fixed moment, so the race happens on each run instead of by
    // chance.
    FileHelper::AtStepForTests = [](std::string_view step) {
        if (step != "backup linked") return;
        // Disarms the hook before acting, so the other writer steps in only once.
        FileHelper::AtStepForTests = nullptr;
        // link fails if the name exists, so its success also shows that this writer has not yet
        // put its own backup in place.
        ASSERT_EQ(::link(file.c_str(), (file + ".bak").c_str()), 0);
        SaveFolder::Write(other, "two");
        // The name "shared" now leads to "two", while the file with "one" lives on as "shared.bak"
        // and under this writer's temporary backup name.
        ASSERT_EQ(::rename(other.c_str(), file.c_str()), 0);
    };
    std::string error;
    ASSERT_TRUE(FileHelper::TryReplaceAllText(file, "three", &error)) << error;
    // Needed when the step was never announced, since the hook has then not cleared itself.
    FileHelper::AtStepForTests = nullptr;
    char held[16] = {};
    // Reads through the old descriptor: a backup rewritten in place would show here even if its
    // name looked right. The zeroed buffer keeps the 3 bytes terminated for the string comparison.
    EXPECT_EQ(::pread(reader, held, sizeof held, 0), 3);
    EXPECT_STREQ(held, "one");
    ::close(reader);
    // The backup is the "one" the other writer kept, not the "two" that was replaced last.
    EXPECT_EQ(SaveFolder::Read(file + ".bak"), "one");
    EXPECT_EQ(SaveFolder::Read(file), "three");
    // POSIX rename does nothing when both names already lead to the same file, and leaves both.
    // The temporary name must therefore be removed in a step of its own.
    EXPECT_FALSE(fs::exists(FileHelper::TemporaryFor(file + ".bak")));
}

// Temporary files left by stopped writers go; everything else of the folder stays.
TEST_F(FileLayerTest, StaleTemporaryFilesAreRemovedAndNothingElse) {
    const std::string file = Path("save");
    // What goes is the save's name, or its backup's, followed by ".tmp" with or without a number
    // made of digits. The number of this running process counts as stale too, so the call must not
    // come in the middle of a replace.
    const std::vector<std::string> stale = {"save.tmp", "save.123.tmp", "save." + std::to_string(::getpid()) + ".tmp",
                                            "save.bak.123.tmp"};
    // Near misses, each wrong in one place: a number that is empty or holds a letter, another
    // file's name, or something added before or after the pattern.
    const std::vector<std::string> kept = {"save",          "save.bak",         "save.corrupt",      "save.x.tmp",
                                           "save..tmp",     "save.12a.tmp",     "other.123.tmp",     "save.123.tmp.bak",
                                           "asave.123.tmp", "save.bak.12a.tmp", "save.corrupt.1.tmp"};
    for (const std::string& name : stale) SaveFolder::Write(Path(name), "x");
    for (const std::string& name : kept) SaveFolder::Write(Path(name), "x");
    // The name fits the pattern, so only its being a folder keeps it.
    fs::create_directories(Path("save.456.tmp"));
    FileHelper::RemoveStaleTemporaries(file);
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(Path(name))) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(Path(name))) << name;
    EXPECT_TRUE(fs::is_directory(Path("save.456.tmp")));
}

// Watches the flushes to the disk of a tool's output being replaced: what was flushed, and what
// the output held at that moment.
struct OutputFlushes {
    struct Flush {
        bool folder;
        std::string name;  // of the file flushed
        // Compared later with the inode under the output's name, to show that the flushed file
        // itself was moved there.
        ino_t inode;
        off_t size;
        std::string outputHeld;  // "" when it was not there
    };
    // Static, because record gets nothing but a descriptor; a test sets output and clears seen
    // before each run.
    static inline std::string output;
    static inline std::vector<Flush> seen;
    // Takes the place of fsync as FileHelper::SyncToDisk. It notes the state first, then does the
    // real flush and returns its result, so the writer behaves as usual.
    static int record(int fd) {
        struct stat info {};
        ::fstat(fd, &info);
        std::error_code error;
        // On Linux this link gives the name the descriptor's file has at this moment, which for
        // the first flush is the temporary name, before the rename.
        const fs::path name = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
        seen.push_back({S_ISDIR(info.st_mode), name.filename().string(), info.st_ino, info.st_size,
                        fs::exists(output) ? SaveFolder::Read(output) : ""});
        return ::fsync(fd);
    }
};

// An output is written whole to its temporary (named after this process), flushed, and only then
// renamed over the output; the folder is flushed after the rename.
TEST_F(FileLayerTest, AnOutputIsWrittenThenFlushedThenRenamedIntoPlace) {
    const std::string text = "the new scene";
    for (const char* before : {"", "the old scene, longer than the new"}) {
        SCOPED_TRACE(*before ? "replacing an output" : "a new output");
        OutputFlushes::output = Path("level.scene.json");
        OutputFlushes::seen.clear();
        fs::remove(OutputFlushes::output);
        if (*before) SaveFolder::Write(OutputFlushes::output, before);
        FileHelper::SyncToDisk = OutputFlushes::record;
        std::string error;
        const bool replaced = FileHelper::TryReplaceOutput(OutputFlushes::output, text, error);
        // Put back before the first assertion that could leave the test, so that a failure does
        // not leave the recorder in place.
        FileHelper::SyncToDisk = ::fsync;
        ASSERT_TRUE(replaced) << error;
        // The file and the folder, in that order. Without the flush of the folder, the rename
        // itself might not survive a power loss.
        ASSERT_EQ(OutputFlushes::seen.size(), 2u);
        const OutputFlushes::Flush& file = OutputFlushes::seen[0];
        EXPECT_FALSE(file.folder);
        // rfind with position 0 tests for a prefix: a dot, the output's name, the process id and
        // one more dot. What follows may vary.
        EXPECT_EQ(file.name.rfind(".level.scene.json." + std::to_string(::getpid()) + ".", 0), 0u) << file.name;
        EXPECT_EQ(file.size, static_cast<off_t>(text.size()));
        // The old content is still there during the first flush, so the rename had not happened
        // yet.
        EXPECT_EQ(file.outputHeld, before);
        struct stat info {};
        ASSERT_EQ(::stat(OutputFlushes::output.c_str(), &info), 0);
        EXPECT_EQ(info.st_ino, file.inode) << "the file renamed into place is not the one flushed";
        EXPECT_TRUE(OutputFlushes::seen[1].folder);
        EXPECT_EQ(OutputFlushes::seen[1].outputHeld, text);
        EXPECT_EQ(SaveFolder::Read(OutputFlushes::output), text);
    }
}

// A replaced output keeps its mode, through a link as well; a new one gets 0666 less the user's
// mask. Each mode differs from what the other rule would give.
TEST_F(FileLayerTest, AReplacedOutputKeepsItsModeAndANewOneTakesTheUsersMask) {
    struct Case {
        const char* name;
        int existing;  // the mode of the output before; -1: none
        mode_t mask;
        bool throughLink;
        unsigned expected;
    };
    // For a new file the mask is taken from 0666: 0666 with 027 removed is 0640. For an old one
    // the mask must not count: 0640 under mask 077 would otherwise come out as 0600, and 0755
    // under 022 as 0644.
    const Case cases[] = {
        {"a new output, mask 022", -1, 022, false, 0644},
        {"a new output, mask 077", -1, 077, false, 0600},
        {"a new output, mask 027", -1, 027, false, 0640},
        {"a new output through a link to nothing, mask 002", -1, 002, true, 0664},
        {"an output of mode 0600, mask 022", 0600, 022, false, 0600},
        {"an output of mode 0640, mask 077", 0640, 077, false, 0640},
        {"an output of mode 0755, mask 022", 0755, 022, false, 0755},
        {"an output of mode 0600 through a link, mask 022", 0600, 022, true, 0600},
    };
    const std::string output = Path("out.scene.json");
    const std::string link = Path("link.scene.json");
    // umask can be read only by setting it. The 022 also holds while each case is prepared, so the
    // case's own mask covers nothing but the replace.
    const mode_t saved = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(output);
        // remove takes away the link itself, not what it leads to, which is why the output is
        // removed separately.
        fs::remove(link);
        if (c.existing >= 0) {
            SaveFolder::Write(output, "old");
            // chmod is not subject to the umask, so the old file gets exactly the mode of the
            // case.
            ASSERT_EQ(::chmod(output.c_str(), static_cast<mode_t>(c.existing)), 0);
        }
        // Where no old output was made, this link leads to nothing, and the replace has to create
        // its target.
        if (c.throughLink) fs::create_symlink(output, link);
        ::umask(c.mask);
        std::string error;
        const bool replaced = FileHelper::TryReplaceOutput(c.throughLink ? link : output, "new", error);
        ::umask(022);
        ASSERT_TRUE(replaced) << error;
        struct stat info {};
        ASSERT_EQ(::lstat(output.c_str(), &info), 0);
        // 07777 keeps the permission, set-id and sticky bits and drops the file type that st_mode
        // also holds.
        EXPECT_EQ(info.st_mode & 07777, c.expected) << "mode " << std::oct << (info.st_mode & 07777);
        EXPECT_EQ(SaveFolder::Read(output), "new");
    }
    ::umask(saved);
}

// The temporaries of an output that a writer left when it was stopped (killed in its write, or by
// a file-size limit) are removed by the next write of that output: only those, and only when
// their writer no longer runs.
TEST_F(FileLayerTest, AnOutputsTemporariesWhoseWriterIsGoneAreRemovedByItsNextWrite) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    // The wait is needed for more than order: until the parent collects it, an ended child still
    // holds its process id and would look like a running writer.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string gone = std::to_string(child);
    const std::string mine = std::to_string(::getpid());
    // A second running process besides this one, so that "still runs" is not tested with the
    // writer's own id alone.
    const std::string parent = std::to_string(::getppid());
    // The full pattern: a dot, the output's name, a process id, a dot and exactly six letters or
    // digits.
    const std::vector<std::string> removed = {".out.json." + gone + ".aZ09xY", ".out.json." + gone + ".ABCDEF"};
    // The first three belong to processes that still run. Most of the others carry the ended id
    // but break the pattern: five or seven characters at the end, a "-", a letter in the id, or
    // another output's name, as "out.json.bak" is.
    const std::vector<std::string> kept = {
        ".out.json." + mine + ".aZ09xY",
        ".out.json." + parent + ".aZ09xY",
        ".out.json.1.aZ09xY",
        ".out.json.aZ09xY",
        ".out.json." + gone + ".aZ09x",
        ".out.json." + gone + ".aZ09xYZ",
        ".out.json." + gone + ".aZ-9xY",
        ".out.json." + gone + "x.aZ09xY",
        ".out.json.." + gone + ".aZ09xY",
        ".out.json.0." + gone,
        "out.json." + gone + ".aZ09xY",
        ".other.json." + gone + ".aZ09xY",
        ".out.json." + gone + ".aZ09xY.x",
        ".xout.json." + gone + ".aZ09xY",
        ".out.json.bak." + gone + ".aZ09xY",
    };
    for (const std::string& name : removed) SaveFolder::Write(Path(name), "partial");
    for (const std::string& name : kept) SaveFolder::Write(Path(name), "partial");
    // A link of such a name goes (the file it leads to stays); a folder of such a name is no writer's.
    fs::create_symlink(Path("target"), Path(".out.json." + gone + ".linked"));
    SaveFolder::Write(Path("target"), "kept");
    // "folder" has six letters as well, so the name fits fully and only the type keeps it.
    fs::create_directories(Path(".out.json." + gone + ".folder") + "/inside");
    std::string error;
    ASSERT_TRUE(FileHelper::TryReplaceOutput(Path("out.json"), "scene", error)) << error;
    for (const std::string& name : removed) EXPECT_FALSE(fs::exists(Path(name))) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(Path(name))) << name;
    // symlink_status does not follow the link, so this asks about the link's own name and not
    // about "target".
    EXPECT_FALSE(fs::exists(fs::symlink_status(Path(".out.json." + gone + ".linked"))));
    EXPECT_EQ(SaveFolder::Read(Path("target")), "kept");
    EXPECT_TRUE(fs::is_directory(Path(".out.json." + gone + ".folder") + "/inside"));
    EXPECT_EQ(SaveFolder::Read(Path("out.json")), "scene");
}

TEST_F(FileLayerTest, FoldersAreCreatedAndTestedForFiles) {
    // True means that this call made the folder; false, that it was there already.
    EXPECT_TRUE(DirectoryHelper::CreateIfNotExists(Path("d")));
    EXPECT_FALSE(DirectoryHelper::CreateIfNotExists(Path("d")));
    fs::create_directories(Path("d/sub"));
    // IsEmpty looks only for files directly in the folder. Subfolders do not count, nor do files
    // inside them, so true does not mean that a recursive delete would lose nothing.
    EXPECT_TRUE(DirectoryHelper::IsEmpty(Path("d")));
    SaveFolder::Write(Path("d/sub/file"), "x");
    EXPECT_TRUE(DirectoryHelper::IsEmpty(Path("d")));
    SaveFolder::Write(Path("d/file"), "x");
    EXPECT_FALSE(DirectoryHelper::IsEmpty(Path("d")));
}

TEST_F(FileLayerTest, RecursiveDeletesRefuseRootsAndTheSaveFolder) {
    fs::create_directories(folder.documents());
    // Besides the empty path and "/", the save folder itself, the same folder spelled with "..",
    // and two folders above it. The spelling with ".." would pass a plain comparison of strings,
    // and deleting a folder above would take the saves with it.
    const std::vector<std::string> refused = {"",
                                              "/",
                                              (folder.root / "Persistent").string(),
                                              (folder.root / "Persistent" / ".." / "Persistent").string(),
                                              folder.root.string(),
                                              folder.root.parent_path().string()};
    for (const std::string& dir : refused) {
        SCOPED_TRACE("'" + dir + "'");
        // Cleared for each path, so that the count of 1 belongs to this refusal alone.
        folder.log.sink.clear();
        EXPECT_FALSE(DirectoryHelper::DeleteIfExists(dir));
        EXPECT_EQ(folder.log.sink.count(engine::LogLevel::Error, "Refusing to delete"), 1);
    }
    EXPECT_TRUE(fs::is_directory(folder.documents()));
    SaveFolder::Write(Path("old/deep/file"), "x");
    EXPECT_TRUE(DirectoryHelper::DeleteIfExists(Path("old")));
    EXPECT_FALSE(fs::exists(Path("old")));
    // False also stands for "was not there"; only the logged error tells a refusal from that.
    EXPECT_FALSE(DirectoryHelper::DeleteIfExists(Path("old")));
}

TEST_F(FileLayerTest, CopyAndDeleteWalkTheSourceWithoutTheExcludedExtension) {
    // Each file holds its own relative path as content, so a copy shows which source it came from.
    for (const char* f : {"src/a.json", "src/a.meta", "src/sub/b.json", "src/sub/deeper/c.txt"})
        SaveFolder::Write(Path(f), f);
    try {
        DirectoryHelper::Copy(Path("none"), Path("dst"), true, ".meta");
        ADD_FAILURE() << "no error for a missing source";
    } catch (const fs::filesystem_error& e) {
        EXPECT_NE(std::string(e.what()).find("Source directory does not exist or could not be found: " + Path("none")),
                  std::string::npos);
    }
    // Not recursive: of the four files only a.json arrives, as a.meta is excluded and the rest lie
    // in subfolders. GetFiles itself walks subfolders, so it would list anything copied too deep.
    DirectoryHelper::Copy(Path("src"), Path("flat"), false, ".meta");
    EXPECT_EQ(DirectoryHelper::GetFiles(Path("flat")), (std::vector<fs::path>{Path("flat/a.json")}));
    SaveFolder::Write(Path("dst/a.json"), "old");
    DirectoryHelper::Copy(Path("src"), Path("dst"), true, ".meta");
    // An existing file in the destination is overwritten without an error.
    EXPECT_EQ(SaveFolder::Read(Path("dst/a.json")), "src/a.json");
    EXPECT_EQ(DirectoryHelper::GetFiles(Path("dst"), "*.json"),
              (std::vector<fs::path>{Path("dst/a.json"), Path("dst/sub/b.json")}));
    EXPECT_TRUE(fs::exists(Path("dst/sub/deeper/c.txt")));
    EXPECT_FALSE(fs::exists(Path("dst/a.meta")));
    SaveFolder::Write(Path("dst/a.meta"), "kept");
    SaveFolder::Write(Path("dst/own.json"), "kept");
    // Removes from the destination what the source has a counterpart for. own.json stays because
    // the source has none, a.meta because its extension is excluded.
    DirectoryHelper::Delete(Path("src"), Path("dst"), true, ".meta");
    EXPECT_EQ(DirectoryHelper::GetFiles(Path("dst")),
              (std::vector<fs::path>{Path("dst/a.meta"), Path("dst/own.json")}));
    // The pattern is matched against the file name, not the path: "?" takes one character and "*"
    // the rest. The source is still complete after the delete.
    EXPECT_EQ(DirectoryHelper::GetFiles(Path("src"), "?.js*"),
              (std::vector<fs::path>{Path("src/a.json"), Path("src/sub/b.json")}));
    EXPECT_FALSE(DirectoryHelper::GetActiveFolderPath().has_value());
}

TEST_F(FileLayerTest, TheWellKnownFolders) {
    const std::string persistent = (folder.root / "Persistent").string();
    EXPECT_EQ(PathHelper::Documents(), persistent + "/Documents/");
    fs::remove_all(folder.documents());
    // Called for its side effect: asking for the folder creates it again after it was removed.
    PathHelper::Documents();
    EXPECT_TRUE(fs::is_directory(folder.documents()));
    EXPECT_EQ(PathHelper::AssetFolder(), (folder.root / "Project" / "Data").string());
    EXPECT_EQ(PathHelper::StreamingAssetsFolder(), (folder.root / "Streaming").string());
    // The parent of the data path, with a slash at the end, which AssetFolder and
    // StreamingAssetsFolder do not have.
    EXPECT_EQ(PathHelper::ProjectDir(), (folder.root / "Project").string() + "/");
    EXPECT_EQ(PathHelper::LibraryTarnDir(), (folder.root / "Project").string() + "/Library/Tarn");
    EXPECT_TRUE(fs::is_directory(folder.root / "Project" / "Library" / "Tarn"));
    // Computed once: a later change of the data path does not move them.
    folder.world.paths().data = folder.root / "Elsewhere" / "Data";
    EXPECT_EQ(PathHelper::ProjectDir(), (folder.root / "Project").string() + "/");
    // Drops the remembered paths, so the next call works from the changed data path.
    PathHelper::ResetForTests();
    // On POSIX a backslash is an ordinary character of a name, so "My\Project" is one folder here;
    // ProjectDir turns it into a slash, which gives "/My/Project/".
    folder.world.paths().data = folder.root / "My\\Project" / "Data";
    EXPECT_EQ(PathHelper::ProjectDir(), folder.root.string() + "/My/Project/");
    // With an empty base the result would be "/Documents/", at the root of the disk, so the call
    // throws instead.
    folder.world.paths().persistentData.clear();
    EXPECT_THROW(PathHelper::Documents(), std::runtime_error);
}

}  // namespace
}  // namespace bix::testing
