/*
 * Checks how the asset store turns a path without extension into an asset, and what it reports
 * when it can't. The fixture writes files into a resource folder of its own, or swaps the folder
 * for files held in memory, then loads texts, templates, records, scenes and build lists through
 * the world. Loaded assets are cached by path, so tests that change a file unload it first. The
 * log is part of the contract: callers that ask for a failure get the reason there, others find it
 * in the log. File requests, which finish a frame later, are covered at the end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "engine/testing/Harness.h"

namespace engine {
namespace {

class AssetsTest : public testing::EngineTest {
protected:
    AssetStore& assets() { return world().assets(); }
};

// A record whose fields are matched by the names given to the visitor. The initial values matter:
// a field that the file leaves out keeps them.
struct Settings {
    float Volume = 1.0f;
    std::string Title = "none";
    template <class V>
    void fields(V& v) {
        v("Volume", Volume);
        v("Title", Title);
    }
};

TEST_F(AssetsTest, LookupByPathWithoutExtension) {
    writeResource("Texts/A.txt", "a");
    writeResource("Texts/B.json", "{}");
    writeResource("Texts/C.bytes", "c");
    writeResource("Texts/Dup.txt", "1");
    writeResource("Texts/Dup.json", "2");
    writeResource("Texts/Sub/D.txt", "d");
    struct Case {
        const char* path;
        const char* text;  // nullptr: no asset
        bool logged;
    };
    // A path may contain a single dot, but one that is empty, absolute, climbs with two dots or
    // uses a backslash is refused and logged. A plain missing file is a normal answer and stays
    // silent, while Dup is an error because a .txt and a .json both match it.
    const Case cases[] = {
        {"Texts/A", "a", false},       {"Texts/B", "{}", false},          {"Texts/C", "c", false},
        {"Texts/./Sub/D", "d", false}, {"Texts/Missing", nullptr, false}, {"Texts/Dup", nullptr, true},
        {"../Texts/A", nullptr, true}, {"/etc/passwd", nullptr, true},    {"Texts/../../x", nullptr, true},
        {"", nullptr, true},           {"Texts\\A", nullptr, true},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or an error from an earlier path would count for this one.
        log().clear();
        auto a = assets().load<TextAsset>(c.path);
        if (c.text) {
            ASSERT_TRUE(a) << c.path;
            EXPECT_EQ(a->text, c.text) << c.path;
        } else {
            EXPECT_FALSE(a) << c.path;
        }
        EXPECT_EQ(log().count(LogLevel::Error) > 0, c.logged) << c.path;
    }
    // Loaded once; unloading forgets it.
    auto first = assets().load<TextAsset>("Texts/A");
    EXPECT_EQ(assets().load<TextAsset>("Texts/A"), first);
    EXPECT_EQ(first->assetPath(), "Texts/A");
    assets().unload("Texts/A");
    // The old asset is still held here, so the new one can't be given the same address, and
    // different pointers prove a fresh load.
    EXPECT_NE(assets().load<TextAsset>("Texts/A"), first);
}

// What stands at the path decides the reason a needed asset gives; an optional lookup (no failure
// asked for) logs every reason but a missing file.
TEST_F(AssetsTest, AssetsThatCannotBeHadSayWhy) {
    namespace fs = std::filesystem;
    const fs::path res = harness.root() / "Resources";
    writeResource("Texts/Dup.txt", "1");
    writeResource("Texts/Dup.json", "2");
    writeResource("Texts/Locked.txt", "secret");
    ::chmod((res / "Texts/Locked.txt").c_str(), 0);
    fs::create_directories(res / "Texts/Folder.txt");
    // Opening a pipe for reading normally waits for a writer, and none exists here. A store that
    // opened the file before looking at its kind could hang the test.
    ASSERT_EQ(::mkfifo((res / "Texts/Pipe.txt").c_str(), 0600), 0);
    writeResource("Texts/Huge.txt", "");
    // One byte past the limit of 64 x 1024 x 1024 = 67108864 bytes.
    fs::resize_file(res / "Texts/Huge.txt", AssetStore::kMaxFileBytes + 1);  // sparse: no disk used
    writeResource("Templates/Broken.tpl.json", "{");
    const bool root = ::geteuid() == 0;  // reads every file, whatever its mode
    struct Case {
        const char* path;
        bool isTemplate;
        bool missing;
        const char* reason;  // nullptr: the asset loads
    };
    // Each reason is compared as the beginning of the message, so the JSON case needn't repeat the
    // parser's own words. Only the first two count as missing; for the others something stands at
    // the path or the path itself is refused.
    const Case cases[] = {
        {"Texts/Nothing", false, true, "Texts/Nothing is missing (no .txt, .json or .bytes file)"},
        {"Templates/Nothing", true, true, "Templates/Nothing.tpl.json is missing"},
        {"Texts/Folder", false, false, "Texts/Folder.txt is a directory"},
        {"Texts/Pipe", false, false, "Texts/Pipe.txt is not a regular file"},
        {"Texts/Huge", false, false, "Texts/Huge.txt is larger than 67108864 bytes"},
        {"Texts/Locked", false, false, root ? nullptr : "Texts/Locked.txt cannot be read (Permission denied)"},
        {"Texts/Dup", false, false, "Asset 'Texts/Dup' exists as more than one file of the same kind"},
        {"../Texts/Dup", false, false, "Asset path '../Texts/Dup' is not allowed"},
        {"Templates/Broken", true, false, "Templates/Broken.tpl.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        // Unloads before each load, so the second call reads the file again and can't be answered
        // from the cache. Both asset kinds are turned into the common base so that one table can
        // serve them.
        auto load = [&](AssetFailure* failure) {
            assets().unload(c.path);
            return c.isTemplate ? std::shared_ptr<Asset>(assets().load<ObjectTemplate>(c.path, failure))
                                : std::shared_ptr<Asset>(assets().load<TextAsset>(c.path, failure));
        };
        log().clear();
        AssetFailure failure;
        const bool loaded = load(&failure) != nullptr;
        EXPECT_EQ(loaded, c.reason == nullptr) << c.path;
        EXPECT_EQ(log().entries.size(), 0u) << c.path << ": the caller that needs it says what failed";
        // As root the locked file loads after all, which leaves no failure to compare.
        if (!c.reason) continue;
        EXPECT_EQ(failure.missing, c.missing) << c.path;
        EXPECT_EQ(failure.reason.rfind(c.reason, 0), 0u) << c.path << ": " << failure.reason;
        EXPECT_FALSE(load(nullptr)) << c.path;
        // Without a place for the failure the same reason must be logged exactly once, except for
        // a missing file, which an optional lookup passes over silently.
        EXPECT_EQ(log().count(LogLevel::Error, c.reason), c.missing ? 0 : 1) << c.path;
    }
}

TEST_F(AssetsTest, TheBuildListMustNameScenes) {
    namespace fs = std::filesystem;
    const fs::path list = harness.root() / "Resources/Scenes/build.txt";
    struct Case {
        const char* name;
        std::function<void()> make;
        bool required;
        const char* logged;  // nullptr: nothing
    };
    // The makers run later, inside the loop, once the path has been emptied. A missing list
    // returns false either way; whether it is required decides only if that is logged.
    const Case cases[] = {
        {"missing, optional", [] {}, false, nullptr},
        {"missing, required", [] {}, true, "Scenes/build: the build list cannot be read: Scenes/build is missing"},
        {"a directory", [&] { fs::create_directories(list); }, false, "Scenes/build.txt is a directory"},
        {"a pipe", [&] { ::mkfifo(list.c_str(), 0600); }, false, "Scenes/build.txt is not a regular file"},
        {"empty", [&] { writeResource("Scenes/build.txt", "[]"); }, false, "the build list names no scene"},
        {"no array", [&] { writeResource("Scenes/build.txt", "{\"a\":1}"); }, false, "must be a JSON array"},
        {"no JSON", [&] { writeResource("Scenes/build.txt", "[\"a\""); }, false, "([json.exception.parse_error"},
        {"a number", [&] { writeResource("Scenes/build.txt", "[\"a\", 2]"); }, false, "strings only"},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        // The path may hold a file, a directory or a pipe from the case before, and the next maker
        // needs it free. Passing an error code keeps a failed removal from throwing.
        fs::remove_all(list, ec);
        assets().unload("Scenes/build");
        c.make();
        log().clear();
        EXPECT_FALSE(world().scenes().loadBuildList("Scenes/build", c.required)) << c.name;
        // No scene may remain from a list that fails partway, such as the one whose first entry is
        // a valid string and whose second is a number.
        EXPECT_EQ(world().scenes().buildCount(), 0) << c.name;
        if (c.logged)
            EXPECT_EQ(log().count(LogLevel::Error, c.logged), 1) << c.name;
        else
            EXPECT_TRUE(log().entries.empty()) << c.name;
    }
}

TEST_F(AssetsTest, FilesHeldInMemoryServeLikeAFolder) {
    auto files = std::make_shared<MemoryAssetFiles>();
    // Directories have no entries of their own here; they exist because a file's path runs through
    // them. That makes Folder.txt a directory despite its name.
    files->files = {{"Scenes/build.txt", R"(["Scenes/A","Scenes/Gone"])"},
                    {"Scenes/A.scene.json", R"({"kind":"scene","objects":[{"id":1,"name":"FromMemory"}]})"},
                    {"Texts/a.txt", "a"},
                    {"Texts/Sub/b.json", "b"},
                    {"Texts/Folder.txt/c.txt", "c"},
                    {"Settings.rec.json", R"({"kind":"record","fields":{"Volume":0.25}})"}};
    assets().setFiles(files);
    EXPECT_TRUE(assets().root().empty());
    EXPECT_EQ(files->probe("Texts"), AssetFiles::Entry::Directory);
    // The start of a name is not a directory: "Tex" begins "Texts" but doesn't end at a slash.
    EXPECT_EQ(files->probe("Tex"), AssetFiles::Entry::Missing);
    std::vector<AssetRef<TextAsset>> texts;
    assets().loadAll("Texts", texts);
    ASSERT_EQ(texts.size(), 3u);
    // Sorting goes by character code, so the capitals of Folder and Sub come before the small a,
    // which is third.
    EXPECT_EQ(texts[0]->assetPath(), "Texts/Folder.txt/c");
    EXPECT_EQ(texts[1]->assetPath(), "Texts/Sub/b");
    ASSERT_TRUE(assets().loadRecord<Settings>("Settings"));
    EXPECT_EQ(assets().loadRecord<Settings>("Settings")->Volume, 0.25f);
    AssetFailure failure;
    // The .txt candidate for this path is the directory, so the load fails with a reason but
    // doesn't count as missing.
    EXPECT_FALSE(assets().load<TextAsset>("Texts/Folder", &failure));
    EXPECT_EQ(failure.reason, "Texts/Folder.txt is a directory");
    EXPECT_FALSE(failure.missing);
    // The list is accepted although Scenes/Gone has no file. Scenes are looked up only when they
    // are loaded, which is why index 1 fails further down.
    ASSERT_TRUE(world().scenes().loadBuildList("Scenes/build", true));
    ASSERT_NE(world().scenes().loadNow(0, SceneLoad::Replace), nullptr);
    EXPECT_EQ(world().scenes().active().root(0)->name(), "FromMemory");
    // Nothing so far may have logged, not even the failed text load, because it handed over a
    // place for its reason. This has to come before the scene load that does log.
    EXPECT_TRUE(log().entries.empty());
    EXPECT_EQ(world().scenes().loadNow(1, SceneLoad::Add), nullptr);
    EXPECT_EQ(
        log().count(LogLevel::Error, "Scene 'Scenes/Gone' could not be loaded: Scenes/Gone.scene.json is missing"), 1);
}

TEST_F(AssetsTest, FolderListingIsSortedAndRecursive) {
    writeResource("Generated/Database/b.txt", "b");
    writeResource("Generated/Database/a.json", "a");
    writeResource("Generated/Database/z/c.txt", "c");
    writeResource("Generated/Database/t.tpl.json", R"({"kind":"template","objects":[{"id":1}]})");
    std::vector<AssetRef<TextAsset>> texts;
    assets().loadAll("Generated/Database", texts);
    std::vector<std::string> paths;
    for (auto& t : texts) paths.push_back(t->assetPath());
    // t.tpl.json also ends in .json: as a text asset it is "t.tpl".
    EXPECT_EQ(paths, (std::vector<std::string>{"Generated/Database/a", "Generated/Database/b",
                                               "Generated/Database/t.tpl", "Generated/Database/z/c"}));
    std::vector<AssetRef<ObjectTemplate>> templates;
    // The same folder asked for templates yields one asset, since only the .tpl.json file is of
    // that kind.
    assets().loadAll("Generated/Database", templates);
    ASSERT_EQ(templates.size(), 1u);
    // Emptied first, so that the check below speaks for the folder that doesn't exist and not for
    // the texts found before.
    texts.clear();
    assets().loadAll("Nowhere", texts);
    EXPECT_TRUE(texts.empty());
}

TEST_F(AssetsTest, SettingsRecords) {
    writeResource("AudioManager.rec.json",
                  R"({"kind":"record","type":"AudioManager","fields":{"Volume":0.5,"Extra":1}})");
    writeResource("Broken.rec.json", R"({"kind":"nope"})");
    // Extra has no matching field and is ignored, while Title is absent from the file and keeps
    // "none". A second load returns the same object.
    auto r = assets().loadRecord<Settings>("AudioManager");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Volume, 0.5f);
    EXPECT_EQ(r->Title, "none");
    EXPECT_EQ(assets().loadRecord<Settings>("AudioManager"), r);
    EXPECT_FALSE(assets().loadRecord<Settings>("Missing"));
    // The missing record must not have logged by this point; the broken one, whose kind is not a
    // record, is loaded afterwards and must name its file.
    EXPECT_EQ(log().count(LogLevel::Error), 0);
    EXPECT_FALSE(assets().loadRecord<Settings>("Broken"));
    EXPECT_TRUE(log().contains("Broken.rec.json"));
}

TEST_F(AssetsTest, FileRequestsFinishInTheNextFrame) {
    std::filesystem::create_directories(world().paths().streamingAssets);
    {
        // The stream lives in a block of its own so that it is closed, and its text written out,
        // before the request opens the file.
        std::ofstream out(world().paths().streamingAssets / "buildinfo.txt");
        out << "build 42";
    }
    step();
    // Opening only queues the request. Even the one for a missing file has to wait for the next
    // step, where it finishes with an error that names the file.
    auto ok = FileRequest::open(world().paths().streamingAssets / "buildinfo.txt");
    auto missing = FileRequest::open(world().paths().streamingAssets / "nothing.txt");
    EXPECT_FALSE(ok->done());
    step();  // a routine waiting on them would resume in this frame
    ASSERT_TRUE(ok->done() && missing->done());
    EXPECT_EQ(ok->text(), "build 42");
    EXPECT_TRUE(ok->error().empty());
    EXPECT_NE(missing->error().find("nothing.txt"), std::string::npos);
    // Finished requests leave the pending count, the failed one included.
    EXPECT_EQ(FileRequest::pendingCount(), 0);
    EXPECT_EQ(world().paths().data, harness.root());
}

}  // namespace
}  // namespace engine
