#include <gtest/gtest.h>

#include <fstream>

#include "engine/testing/Harness.h"

namespace engine {
namespace {

class AssetsTest : public testing::EngineTest {
protected:
    AssetStore& assets() { return world().assets(); }
};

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
    const Case cases[] = {
        {"Texts/A", "a", false},       {"Texts/B", "{}", false},          {"Texts/C", "c", false},
        {"Texts/./Sub/D", "d", false}, {"Texts/Missing", nullptr, false}, {"Texts/Dup", nullptr, true},
        {"../Texts/A", nullptr, true}, {"/etc/passwd", nullptr, true},    {"Texts/../../x", nullptr, true},
        {"", nullptr, true},           {"Texts\\A", nullptr, true},
    };
    for (const Case& c : cases) {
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
    EXPECT_NE(assets().load<TextAsset>("Texts/A"), first);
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
    assets().loadAll("Generated/Database", templates);
    ASSERT_EQ(templates.size(), 1u);
    texts.clear();
    assets().loadAll("Nowhere", texts);
    EXPECT_TRUE(texts.empty());
}

TEST_F(AssetsTest, SettingsRecords) {
    writeResource("AudioManager.rec.json",
                  R"({"kind":"record","type":"AudioManager","fields":{"Volume":0.5,"Extra":1}})");
    writeResource("Broken.rec.json", R"({"kind":"nope"})");
    auto r = assets().loadRecord<Settings>("AudioManager");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Volume, 0.5f);
    EXPECT_EQ(r->Title, "none");
    EXPECT_EQ(assets().loadRecord<Settings>("AudioManager"), r);
    EXPECT_FALSE(assets().loadRecord<Settings>("Missing"));
    EXPECT_EQ(log().count(LogLevel::Error), 0);
    EXPECT_FALSE(assets().loadRecord<Settings>("Broken"));
    EXPECT_TRUE(log().contains("Broken.rec.json"));
}

TEST_F(AssetsTest, FileRequestsFinishInTheNextFrame) {
    std::filesystem::create_directories(world().paths().streamingAssets);
    {
        std::ofstream out(world().paths().streamingAssets / "buildinfo.txt");
        out << "build 42";
    }
    step();
    auto ok = FileRequest::open(world().paths().streamingAssets / "buildinfo.txt");
    auto missing = FileRequest::open(world().paths().streamingAssets / "nothing.txt");
    EXPECT_FALSE(ok->done());
    step();  // a routine waiting on them would resume in this frame
    ASSERT_TRUE(ok->done() && missing->done());
    EXPECT_EQ(ok->text(), "build 42");
    EXPECT_TRUE(ok->error().empty());
    EXPECT_NE(missing->error().find("nothing.txt"), std::string::npos);
    EXPECT_EQ(FileRequest::pendingCount(), 0);
    EXPECT_EQ(world().paths().data, harness.root());
}

}  // namespace
}  // namespace engine
