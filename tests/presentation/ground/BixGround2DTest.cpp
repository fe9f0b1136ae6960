/*
 * Builds grounds from lists of points and checks the chunks, meshes, colours and colliders that
 * come out, with settings made in code as well as settings read from level files. The shared
 * fixture fills process-wide singletons with materials, a palette and a scripted random source,
 * and clears them again around each test. Tests in code make a ground with the helper, adjust it
 * and call Visualize; the level file tests write a scene, load it and compare the log with the
 * lines expected for refused values. One test draws a ground to pixels, and another covers the
 * wind sprites that use the same fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/AssetResolver.h"
#include "engine/core/Json.h"
#include "engine/physics2d/Body2D.h"
#include "engine/render/Renderers.h"
#include "engine/scene/ContentReports.h"
#include "engine/testing/Harness.h"
#include "framework/extensions/RandomSource.h"
#include "presentation/PresentationTypes.h"
#include "presentation/config/BixConfiguration.h"
#include "presentation/config/ColorComponents.h"
#include "presentation/ground/BixGround2D.h"
#include "presentation/ground/SpriteWindCalculator.h"

namespace bix {
namespace {

using engine::Color;
using engine::Vec3;

// Integer draws from a list, in turn.
class ScriptedRandom final : public IRandomSource {
public:
    std::vector<int> ints;
    float value = 0.25f;
    std::size_t next = 0;
    float Range(float min, float) override { return min; }
    // When the list is used up the draw falls back to the lower bound, so a test that scripts
    // nothing still gets the same result on each run. A scripted value is returned as it is,
    // without regard to the range asked for.
    int Range(int min, int) override { return next < ints.size() ? ints[next++] : min; }
    float Value() override { return value; }
};

// Makes a texture set whose alpha pairs drift apart from the first one: five of them have tops 1,
// 0.9, 0.8, 0.7, 0.6 and bottoms 0, 0.05, 0.1, 0.15, 0.2. The first pair (1, 0) is the one the
// vertex checks work from.
UpperMeshData Set(float top, float bottom, int alphas) {
    UpperMeshData d;
    d.UVTop = top;
    d.UVBottom = bottom;
    for (int i = 0; i < alphas; ++i)
        d.Alphas.push_back({1.0f - 0.1f * static_cast<float>(i), 0.05f * static_cast<float>(i)});
    return d;
}

// Owns the materials and the random source that the singletons refer to while a test runs, which
// is why both SetUp and TearDown reset those singletons.
class GroundTest : public engine::testing::EngineTest {
protected:
    std::shared_ptr<engine::Material> top = std::make_shared<engine::Material>();
    std::shared_ptr<engine::Material> body = std::make_shared<engine::Material>();
    ScriptedRandom random;

    void SetUp() override {
        // Clears whatever an earlier test left before anything is installed; a reset further down
        // would throw away the materials and colours set here.
        Reset();
        AssetResolver::Instance()->FrontGroundMaterials = {top, body};
        BixConfiguration::Instance()->Colors = {Color::red(), Color::green(), Color::blue()};
        ExtensionRandom::SetSource(&random);
        // Lets a level file name the presentation components by type, so it has to come before a
        // scene is loaded.
        RegisterPresentationTypes(world().catalog());
        harness.boot();
    }
    void TearDown() override {
        // The source was handed over as a plain pointer to a member of this fixture, so it is
        // taken out before that member is destroyed.
        ExtensionRandom::SetSource(nullptr);
        Reset();
    }
    static void Reset() {
        AssetResolver::ResetForTests();
        BixConfiguration::ResetForTests();
        SpriteWindCalculator::ResetForTests();
    }

    // Makes a ground with settings filled in but leaves the building to the caller, who may change
    // more fields before calling Visualize. The wake batch is already over when the fields are
    // set, so the component wakes with its defaults.
    BixGround2D& ground(int size, int tiles, int split, std::vector<UpperMeshData> sets, float step = 1.0f) {
        world().beginWakeBatch();
        BixGround2D& g = world().create("Ground").add<BixGround2D>();
        world().endWakeBatch();
        g.Size = size;
        g.Step = step;
        g.TileRepeatingCount = tiles;
        g.SplitThreshold = split;
        g.HeightTop = 0.5f;
        g.HeightBottom = -2.0f;
        g.UpperMeshDatas = std::move(sets);
        g.Regenerate();
        // Regenerate gives Size + 1 points, Step apart in x. Their heights are then replaced by
        // the repeating pattern 0, 0.1, 0.2, so a test can tell a height from the index (point 2
        // is at 0.2) and the lowest point is 0.
        for (std::size_t i = 0; i < g.Points.size(); ++i) g.Points[i].y = static_cast<float>(i % 3) * 0.1f;
        return g;
    }
    // Follows child, component and mesh without checking them, so it is for use after a successful
    // Visualize, with k below the child count.
    static engine::Mesh& chunkMesh(BixGround2D& g, int k) {
        return *g.transform().child(k)->sceneObject().find<engine::MeshDraw>()->mesh;
    }
};

TEST_F(GroundTest, ChunksOfTileCountTimesSplitThresholdPointsShareTheirEdgePoints) {
    struct Case {
        int size;
        std::vector<int> firstPoints;  // of each chunk
        std::vector<int> pointCounts;
    };
    // Five tiles times a split of 3 make chunks of 15 segments, and neighbours both hold the point
    // where they meet. Size 30 has 31 points: 0 to 15 and 15 to 30, 16 each. Size 31 leaves one
    // segment over, so a third chunk holds just points 30 and 31. Size 10 does not fill one chunk
    // and gives 11 points.
    const Case cases[] = {{30, {0, 15}, {16, 16}}, {31, {0, 15, 30}, {16, 16, 2}}, {10, {0}, {11}}};
    for (const Case& c : cases) {
        BixGround2D& g = ground(c.size, 5, 3, {Set(1, 0.5f, 5)}, 0.5f);
        g.Visualize();
        ASSERT_EQ(g.transform().childCount(), static_cast<int>(c.firstPoints.size())) << c.size;
        for (int k = 0; k < g.transform().childCount(); ++k) {
            engine::SceneObject& chunk = g.transform().child(k)->sceneObject();
            EXPECT_EQ(chunk.name(), std::to_string(k));
            EXPECT_TRUE(chunk.staticHint);
            // A chunk sits at the x of its first point: with a step of 0.5, the chunk that starts
            // at point 15 is at 7.5.
            EXPECT_EQ(chunk.transform().localPosition(), (Vec3{0.5f * static_cast<float>(c.firstPoints[k]), 0, 0}));
            // One texture set: one pair per point, then the two base corners.
            EXPECT_EQ(chunkMesh(g, k).vertexCount(), 2 * c.pointCounts[k] + 2) << c.size << " chunk " << k;
            engine::MeshDraw& draw = *chunk.find<engine::MeshDraw>();
            EXPECT_EQ(draw.sharedMaterials, (std::vector<engine::AssetRef<engine::Material>>{top, body}));
        }
        // Removed at once, so that the next case starts without this ground.
        world().destroyNow(g.sceneObject());
    }
}

TEST_F(GroundTest, OneTextureSetRepeatsItsTextureAcrossTheChunk) {
    BixGround2D& g = ground(15, 5, 3, {Set(1, 0.5f, 5)});
    g.Visualize();
    const engine::Mesh& m = chunkMesh(g, 0);
    ASSERT_EQ(m.vertexCount(), 34);
    // Vertices come in pairs, 2i for the top of point i and 2i + 1 for its bottom, followed by the
    // two base corners at 32 and 33. With 5 tiles, u grows by 1/5 a point and is not wrapped:
    // point 15 has u = 3.
    for (int i = 0; i <= 15; ++i) {
        EXPECT_NEAR(m.uv0[static_cast<std::size_t>(2 * i)].x, 0.2f * static_cast<float>(i), 1e-5f);
        EXPECT_EQ(m.vertices[static_cast<std::size_t>(2 * i)].x, static_cast<float>(i));
    }
    EXPECT_EQ(m.triangles(0).size(), 15u * 6u);  // no quad skipped
    // Top and bottom vertices of a point, from its alpha: (1, 0) at the first point.
    EXPECT_NEAR(m.vertices[0].y, g.Points[0].y + 0.5f, 1e-6f);
    EXPECT_EQ(m.uv0[0].y, 1.0f);
    EXPECT_EQ(m.uv0[1].y, 0.5f);
    EXPECT_EQ(m.uv1[0], (engine::Vec2{1, 1}));
    EXPECT_EQ(m.uv1[1], (engine::Vec2{0, 0}));
    // The base: the lowest point plus HeightBottom, at both ends.
    EXPECT_EQ(m.vertices[32], (Vec3{0, -2.0f, 0}));
    EXPECT_EQ(m.vertices[33], (Vec3{15, -2.0f, 0}));
    // An outline of n corners is cut into n - 2 triangles. Here the 16 points and 2 base corners
    // give 16 triangles, or 48 indices.
    EXPECT_EQ(m.triangles(1).size(), 3u * (16u + 2u - 2u));
}

TEST_F(GroundTest, TwoTextureSetsRepeatTheTileBoundaryPoints) {
    // The ground begins with set 0, so the draws give set 0 for points 0 to 5, set 1 for 5 to 10
    // and set 0 again for 10 to 15. The two sets have different top coordinates, 1 and 0.5, which
    // is how the checks below tell them apart.
    random.ints = {1, 0};  // the sets picked at the two boundaries
    BixGround2D& g = ground(15, 5, 3, {Set(1, 0.5f, 5), Set(0.5f, 0, 5)});
    g.Visualize();
    const engine::Mesh& m = chunkMesh(g, 0);
    // Points 5 and 10 twice: 18 pairs and the base.
    ASSERT_EQ(m.vertexCount(), 2 * 18 + 2);
    const std::vector<float> xs = {0, 1, 2, 3, 4, 5, 5, 6, 7, 8, 9, 10, 10, 11, 12, 13, 14, 15};
    for (std::size_t j = 0; j < xs.size(); ++j) EXPECT_EQ(m.vertices[2 * j].x, xs[j]) << j;
    // The old tile closes at u = 1 and the new one opens at 0, with the new set's coordinates.
    EXPECT_NEAR(m.uv0[2 * 5].x, 1.0f, 1e-5f);
    EXPECT_EQ(m.uv0[2 * 6].x, 0.0f);
    EXPECT_EQ(m.uv0[2 * 5].y, 1.0f);
    EXPECT_EQ(m.uv0[2 * 6].y, 0.5f);
    EXPECT_EQ(m.uv0[2 * 12].y, 1.0f);  // back to the first set at point 10
    EXPECT_EQ(g.selectedUVDataIndex, 0);
    // 17 quads considered, the 2 joining the copies skipped.
    EXPECT_EQ(m.triangles(0).size(), 15u * 6u);
    const std::span<const int> strip = m.triangles(0);
    // A quad takes six indices. The first two must lie at different x, which could not hold for a
    // quad joining the two copies of a boundary point, since those share their x.
    for (std::size_t t = 0; t < strip.size(); t += 6)
        EXPECT_NE(m.vertices[static_cast<std::size_t>(strip[t])].x,
                  m.vertices[static_cast<std::size_t>(strip[t + 1])].x);
    // The body covers the outline whole: the copies were pulled apart by 0.00001.
    EXPECT_EQ(m.triangles(1).size(), 3u * (18u + 2u - 2u));
}

TEST_F(GroundTest, AOnePointChunkHasFourVerticesAndNoTriangles) {
    BixGround2D& g = ground(0, 5, 3, {Set(1, 0.5f, 5)});
    g.Visualize();
    // A single point still gets a chunk object. Its pair and the two base corners all lie at x =
    // 0, so neither the strip nor the body has an area to fill.
    ASSERT_EQ(g.transform().childCount(), 1);
    const engine::Mesh& m = chunkMesh(g, 0);
    EXPECT_EQ(m.vertexCount(), 4);
    EXPECT_TRUE(m.triangles(0).empty());
    EXPECT_TRUE(m.triangles(1).empty());
}

TEST_F(GroundTest, EveryVertexTakesThePaletteColourAndTheColliderFollowsThePoints) {
    struct Case {
        int colorID;
        Color expected;
    };
    // The colour index is held within the palette of three: 9 lands on the last colour and -3 on
    // the first, while 1 and 2 are taken as they are.
    const Case cases[] = {{1, Color::green()}, {2, Color::blue()}, {9, Color::blue()}, {-3, Color::red()}};
    for (const Case& c : cases) {
        BixGround2D& g = ground(4, 2, 2, {Set(1, 0.5f, 2)});
        g.ColorID = c.colorID;
        g.ColliderEnabled = true;
        g.Visualize();
        const engine::Mesh& m = chunkMesh(g, 0);
        EXPECT_EQ(m.colors, std::vector<Color>(static_cast<std::size_t>(m.vertexCount()), c.expected)) << c.colorID;
        auto* edge = g.sceneObject().find<engine::EdgeShape2D>();
        ASSERT_NE(edge, nullptr);
        ASSERT_EQ(edge->points().size(), g.Points.size());
        // The collider runs along the points themselves, without the height of the strip: point 2
        // is at x = 2 with the helper's height 0.2.
        EXPECT_EQ(edge->points()[2], (engine::Vec2{2, 0.2f}));
        world().destroyNow(g.sceneObject());
    }
}

TEST_F(GroundTest, UnbuildableSettingsAreRefusedNamingTheObjectAndNothingIsBuilt) {
    struct Case {
        const char* name;
        int tiles, split;
        std::vector<UpperMeshData> sets;
        const char* why;
    };
    const Case cases[] = {
        {"no tiles", 0, 3, {Set(1, 0, 2)}, "TileRepeatingCount is 0, below 1"},
        {"negative split", 2, -1, {Set(1, 0, 2)}, "SplitThreshold is -1, below 1"},
        {"no texture set", 2, 3, {}, "it has no texture set"},
        {"a set without alphas", 2, 3, {Set(1, 0, 2), Set(1, 0, 0)}, "texture set 1 has no alphas"},
    };
    for (const Case& c : cases) {
        log().clear();
        BixGround2D& g = ground(6, c.tiles, c.split, c.sets);
        // A collider is asked for and a child is put in place beforehand, so the test would notice
        // a build that cleared the old children or added the collider before it found the settings
        // unusable.
        g.ColliderEnabled = true;
        world().create("authored", &g.transform());
        g.Visualize();
        // Matches part of the message: the full line for a ground without sets goes on to name the
        // empty field. The count of 1 also rules out a repeat.
        EXPECT_EQ(log().count(engine::LogLevel::Error, std::string("The ground 'Ground' is not built: ") + c.why), 1)
            << c.name;
        EXPECT_EQ(g.transform().childCount(), 1) << c.name;  // the old children stay
        EXPECT_EQ(g.sceneObject().find<engine::EdgeShape2D>(), nullptr) << c.name;
        world().destroyNow(g.sceneObject());
    }
}

TEST_F(GroundTest, ALoadedLevelBuildsItsGroundAndTheGroundKeepsItsOwnColours) {
    writeResource("Scenes/Level.scene.json", R"({"kind": "scene", "objects": [
      {"id": 1, "name": "Ground", "components": [
        {"id": 2, "type": "BixGround2D", "fields": {"Size": 4, "Step": 1, "TileRepeatingCount": 2,
          "SplitThreshold": 2, "ColorID": 1, "HeightTop": 0.5, "HeightBottom": -1,
          "Points": [{"x":0,"y":0,"z":0},{"x":1,"y":0,"z":0},{"x":2,"y":0,"z":0},{"x":3,"y":0,"z":0},{"x":4,"y":0,"z":0}],
          "UpperMeshDatas": [{"UVTop": 1, "UVBottom": 0, "Alphas": [{"TopAlpha": 1, "BottomAlpha": 0}]}]}},
        {"id": 3, "type": "AddColorIndexComponent", "fields": {"ColorIndex": 2}}]}]})");
    world().scenes().setBuildList({"Scenes/Level"});
    ASSERT_NE(world().scenes().loadNow(0, engine::SceneLoad::Add), nullptr);
    auto* g = world().findFirst<BixGround2D>();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->transform().childCount(), 1);
    // The 5 points make 4 segments, just the 2 tiles times 2 of a single chunk, hence 5 pairs and
    // 2 base corners. The colour is the one of ColorID 1; the other component on the same object
    // asks for index 2, which would have been blue.
    const engine::Mesh& m = chunkMesh(*g, 0);
    EXPECT_EQ(m.vertexCount(), 12);
    EXPECT_EQ(m.colors, std::vector<Color>(12, Color::green()));
}

// A level file whose one ground has that tile count, chunk split and number of points.
std::string GroundScene(long long tiles, long long split, std::size_t points) {
    std::string line;
    for (std::size_t i = 0; i < points; ++i)
        line += (i == 0 ? "" : ",") + std::string(R"({"x":)") + std::to_string(i) + R"(,"y":0,"z":0})";
    // Size is written as one less than the number of points, matching what Regenerate would make
    // of it. Without points it is 0, because the count is unsigned and 0 - 1 would wrap round to a
    // huge number.
    return R"({"kind": "scene", "objects": [{"id": 1, "name": "Ground", "components": [
      {"id": 2, "type": "BixGround2D", "fields": {"Size": )" +
           std::to_string(points > 0 ? points - 1 : 0) + R"(, "Step": 1, "TileRepeatingCount": )" +
           std::to_string(tiles) + R"(, "SplitThreshold": )" + std::to_string(split) +
           R"(, "HeightTop": 0.5, "HeightBottom": -1, "ColliderEnabled": true, "Points": [)" + line +
           R"(], "UpperMeshDatas": [{"UVTop": 1, "UVBottom": 0, "Alphas": [{"TopAlpha": 1, "BottomAlpha": 0}]}]}}]}]})";
}

// A chunk's body is triangulated in time square in its points, and each segment of the ground's
// line is a fixture of its collider: a level file's ground holds at most 64 points a chunk and
// 4096 points. Each bound is taken at its value; one past it is refused in one line naming the
// file, the object and the field, logged once however often the level is loaded, and the level
// plays on.
TEST_F(GroundTest, ALevelsGroundTakesItsMostPointsAndRefusesWhatLiesPastInOneLine) {
    struct Case {
        const char* name;
        long long tiles, split;
        std::size_t points;
        const char* line;  // the one warning, or null when none is logged
        int chunks;        // 0: not built
        // The split the ground holds after loading: lowered when the chunk would be too large,
        // otherwise as the file gives it, even where another field was refused.
        int splitTaken;
    };
    const char* where = "Scenes/Level.scene.json: Ground/BixGround2D: ";
    // For a split that is too large the ground takes the largest one that fits: 64 / 5 is 12, so
    // chunks have 60 segments and the 65 segments of 66 points need two. A refused tile count
    // stays at 0 and there is no product left to limit, so the split is kept even at 46341. The
    // 4096 points have 4095 segments, which at 15 a chunk is exactly 273 chunks.
    const Case cases[] = {
        {"64 points a chunk", 8, 8, 65, nullptr, 1, 8},
        {"65 points a chunk", 5, 13, 66,
         "field 'SplitThreshold' is 13: TileRepeatingCount 5 times SplitThreshold 13 make 65 points a chunk, "
         "more than 64; takes 12",
         2, 12},
        {"a split of 46341", 5, 46341, 66,
         "field 'SplitThreshold' is 46341: TileRepeatingCount 5 times SplitThreshold 46341 make 231705 points a "
         "chunk, more than 64; takes 12",
         2, 12},
        {"64 tiles", 64, 1, 65, nullptr, 1, 1},
        {"65 tiles", 65, 1, 66, "field 'TileRepeatingCount' is 65, outside [1, 64]; keeps 0", 0, 1},
        {"tiles and split whose product overflows an int", 46341, 46341, 66,
         "field 'TileRepeatingCount' is 46341, outside [1, 64]; keeps 0", 0, 46341},
        {"4096 points", 5, 3, 4096, nullptr, 273, 3},
        {"4097 points", 5, 3, 4097, "field 'Points' holds 4097 items, more than 4096; keeps the value it had", 0, 3},
    };
    world().scenes().setBuildList({"Scenes/Level"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log().clear();
        engine::ContentReports::of(world()).forget();  // each case's lines are new
        writeResource("Scenes/Level.scene.json", GroundScene(c.tiles, c.split, c.points));
        world().assets().unload("Scenes/Level");  // the file read anew
        for (int load = 0; load < 2; ++load) {    // the level loaded again, as at a reload
            engine::Scene* scene = world().scenes().loadNow(0, engine::SceneLoad::Replace);
            ASSERT_NE(scene, nullptr);
            step();
            auto* g = world().findFirst<BixGround2D>();
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->transform().childCount(), c.chunks);
            EXPECT_EQ(g->SplitThreshold, c.splitTaken);
            if (c.chunks > 0) {
                auto* edge = g->sceneObject().find<engine::EdgeShape2D>();
                ASSERT_NE(edge, nullptr);
                EXPECT_EQ(edge->points().size(), c.points);
            }
        }
        // Counted after both loads, so a warning logged again by the second one would make this 2.
        EXPECT_EQ(log().count(engine::LogLevel::Warning), c.line ? 1 : 0);
        if (c.line) {
            EXPECT_EQ(log().count(engine::LogLevel::Warning, std::string(where) + c.line), 1);
        }
        // The refusal is the one line, also when it leaves the ground unbuilt.
        EXPECT_EQ(log().count(engine::LogLevel::Error), 0);
    }
}

// The level file of GroundScene(2, 3, 7) with its ground's fields changed: each key set to the
// JSON text given, or taken out when that is null.
std::string GroundSceneWith(const std::vector<std::pair<const char*, const char*>>& changes) {
    engine::Json scene;
    std::string error;
    EXPECT_TRUE(engine::parseJson(GroundScene(2, 3, 7), scene, error)) << error;
    // Relies on the layout GroundScene writes, where the ground is the first component of the
    // first object.
    engine::Json& fields = scene["objects"][0]["components"][0]["fields"];
    for (const auto& [key, value] : changes) {
        if (value == nullptr) {
            fields.erase(key);
            continue;
        }
        // The text is parsed before it is stored, so a case can put in a value of the wrong type:
        // 7 becomes a number, and the word many is a string only because the case writes its
        // quotes.
        engine::Json parsed;
        EXPECT_TRUE(engine::parseJson(value, parsed, error)) << error;
        fields[key] = parsed;
    }
    return scene.dump();
}

// A value a level file's ground sets and that is refused is named in its one line: the build that
// then cannot be made blames no field for it a second time (a default the file never set). A field
// the file does not set at all is what the build's own line names.
TEST_F(GroundTest, EachRefusedGroundValueIsNamedInItsOneLineAndAMissingFieldByTheBuild) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> changes;
        std::vector<std::string> lines;  // every warning and error, in order
        bool built;
    };
    const std::string field = "Scenes/Level.scene.json: Ground/BixGround2D: field ";
    const std::string unbuilt = "The ground 'Ground' is not built: ";
    // The unchanged file has 7 points and chunks of 2 times 3 segments, so it builds one chunk. A
    // single bad item does not cost the whole list: the ground is still built from its points. The
    // last case expects two lines, as the tile count was refused while the texture sets were never
    // given; the build passes over the first and reports the second.
    const Case cases[] = {
        {"as written", {}, {}, true},
        {"tiles past their range",
         {{"TileRepeatingCount", "65"}},
         {field + "'TileRepeatingCount' is 65, outside [1, 64]; keeps 0"},
         false},
        {"tiles that are no number",
         {{"TileRepeatingCount", R"("many")"}},
         {field + "'TileRepeatingCount' expects a whole number, not a string"},
         false},
        {"no points", {{"Points", nullptr}}, {unbuilt + "it has no points (Points is empty)"}, false},
        {"points that are no list", {{"Points", "7"}}, {field + "'Points' expects an array, not a number"}, false},
        {"a point that is no point",
         {{"Points", R"([{"x":0,"y":0,"z":0},"up",{"x":2,"y":0,"z":0}])"}},
         {field + "'Points' item 1 expects an object, not a string"},
         true},
        {"texture sets that are no list",
         {{"UpperMeshDatas", "5"}},
         {field + "'UpperMeshDatas' expects an array, not a number"},
         false},
        {"alphas that are no list",
         {{"UpperMeshDatas", R"([{"UVTop":1,"UVBottom":0,"Alphas":3}])"}},
         {field + "'Alphas' expects an array, not a number"},
         false},
        {"no texture set",
         {{"UpperMeshDatas", nullptr}},
         {unbuilt + "it has no texture set (UpperMeshDatas is empty)"},
         false},
        {"tiles refused and no texture set",
         {{"TileRepeatingCount", "0"}, {"UpperMeshDatas", nullptr}},
         {field + "'TileRepeatingCount' is 0, outside [1, 64]; keeps 0",
          unbuilt + "it has no texture set (UpperMeshDatas is empty)"},
         false},
    };
    world().scenes().setBuildList({"Scenes/Level"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log().clear();
        engine::ContentReports::of(world()).forget();
        writeResource("Scenes/Level.scene.json", GroundSceneWith(c.changes));
        world().assets().unload("Scenes/Level");
        ASSERT_NE(world().scenes().loadNow(0, engine::SceneLoad::Replace), nullptr);
        step();
        auto* g = world().findFirst<BixGround2D>();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->transform().childCount() > 0, c.built);
        std::vector<std::string> lines;
        // Collects warnings and errors alike in the order logged, so an extra line, a missing one
        // or a changed order fails the comparison.
        for (const engine::LogEntry& e : log().entries)
            if (e.level != engine::LogLevel::Info) lines.push_back(e.message);
        EXPECT_EQ(lines, c.lines);
    }
}

// Settings made in code meet the same bounds when the ground is built, counted in 64 bits.
TEST_F(GroundTest, SettingsPastTheMostPointsAreNotBuiltAndTheirProductDoesNotOverflow) {
    struct Case {
        const char* name;
        int tiles, split, size;
        const char* why;  // null: built
    };
    // The product 46341 times 46341 is 2147488281, just above 2147483647, the largest 32-bit int;
    // the message has to show it in full and not as a negative number. Size counts segments, so
    // 4095 gives the 4096 points that are still allowed.
    const Case cases[] = {
        {"64 points a chunk", 8, 8, 64, nullptr},
        {"65 points a chunk", 5, 13, 64, "TileRepeatingCount times SplitThreshold is 65, above 64"},
        {"46341 squared", 46341, 46341, 64, "TileRepeatingCount times SplitThreshold is 2147488281, above 64"},
        {"4096 points", 5, 3, 4095, nullptr},
        {"4097 points", 5, 3, 4096, "Points holds 4097 points, above 4096"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log().clear();
        BixGround2D& g = ground(c.size, c.tiles, c.split, {Set(1, 0.5f, 5)});
        g.Visualize();
        if (c.why) {
            EXPECT_EQ(log().count(engine::LogLevel::Error, std::string("The ground 'Ground' is not built: ") + c.why),
                      1);
            EXPECT_EQ(g.transform().childCount(), 0);
        } else {
            EXPECT_EQ(log().count(engine::LogLevel::Error), 0);
            EXPECT_GT(g.transform().childCount(), 0);
        }
        world().destroyNow(g.sceneObject());
    }
}

class GroundPixelTest : public GroundTest {
protected:
    // The constructor runs before SetUp, where the harness boots, so the screen size and pixel
    // drawing are already chosen by then.
    GroundPixelTest() {
        harness.backend().setScreen(200, 100);
        harness.backend().drawPixels();
    }
};

TEST_F(GroundPixelTest, TheGroundFillsBelowItsPoints) {
    top->kind = engine::MaterialKind::VertexColour;
    body->kind = engine::MaterialKind::VertexColour;
    // The vertex colour is multiplied by the material's: the blue of the palette stays at 255 in
    // the strip and drops to 128 in the body, so a pixel shows which of the two it belongs to.
    body->color = Color(0.5f, 0.5f, 0.5f);  // the body darker than the strip
    engine::SceneObject& cam = world().create("Camera");
    cam.transform().setPosition({0, 0, -10});
    engine::Camera& camera = cam.add<engine::Camera>();
    BixGround2D& g = ground(8, 4, 2, {Set(1, 0.5f, 1)}, 0.5f);
    g.transform().setPosition({-2, -0.5f, 0});
    // Flattens the helper's pattern before the bump is added. The ground starts at x -2 with a
    // step of 0.5, so point 4 is in the middle at x 0, and its line there rises to -0.5 + 0.6 =
    // 0.1. That puts the sample at (0, -0.1) in the body, though the same height elsewhere is in
    // the strip.
    for (auto& p : g.Points) p.y = 0;
    g.Points[4].y = 0.6f;  // a bump in the middle
    g.ColorID = 2;
    g.HeightBottom = -1.0f;  // the base at y -1.5
    g.Visualize();
    step();
    // Turns a place in the world into a pixel of the frame drawn by the step above; a change to
    // the ground after that step would not be seen.
    auto at = [&](float x, float y) {
        const Vec3 s = camera.worldToScreen({x, y, 0});
        return harness.backend().pixels()->pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    EXPECT_EQ(at(-1.5f, -0.3f), (engine::Color32{0, 0, 255, 255}));  // in the top strip
    EXPECT_EQ(at(-1.5f, -1.3f), (engine::Color32{0, 0, 128, 255}));  // in the body, below the line
    EXPECT_EQ(at(0.0f, -0.1f), (engine::Color32{0, 0, 128, 255}));   // under the bump
    EXPECT_EQ(at(-1.5f, 0.3f), (engine::Color32{0, 0, 0, 255}));     // above the strip
    EXPECT_EQ(at(0.0f, 1.0f), (engine::Color32{0, 0, 0, 255}));      // above the bump
    EXPECT_EQ(at(-1.5f, -1.7f), (engine::Color32{0, 0, 0, 255}));    // below the base
}

TEST_F(GroundTest, WindSpritesShareOneMeshPerSpriteNameAndCarryTheirOwnStream) {
    auto texture = std::make_shared<engine::Texture>(4, 8);
    auto sprite = std::make_shared<engine::Sprite>(texture, 4.0f, "Grass");
    auto material = std::make_shared<engine::Material>();
    std::vector<engine::MeshDraw*> renderers;
    for (float r : {0.25f, 0.75f}) {
        // Each sprite draws a different number, so that a stream shared between the two would fail
        // the check on the second component of uv1.
        random.value = r;
        engine::SceneObject& decor = world().create("Decor");
        engine::SpriteDraw& s = decor.add<engine::SpriteDraw>();
        s.sprite = sprite;
        s.color = Color::yellow();
        s.sharedMaterial = material;
        s.sortingOrder = 3;
        // Added after the sprite's settings are complete, since colour, material and sorting order
        // are what it carries over to the new renderer.
        decor.add<SpriteWindCalculator>();
        // After this frame the sprite renderer is gone from the object and a child named Renderer
        // draws in its place.
        step();
        EXPECT_EQ(decor.find<engine::SpriteDraw>(), nullptr);
        engine::Transform* child = decor.transform().find("Renderer");
        ASSERT_NE(child, nullptr);
        engine::MeshDraw& draw = *child->sceneObject().find<engine::MeshDraw>();
        EXPECT_EQ(draw.sortingOrder, 3);
        EXPECT_EQ(draw.sharedMaterials.front(), material);
        const engine::Mesh& stream = *draw.additionalVertexStreams;
        ASSERT_EQ(stream.uv1.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            // The first component is twice the vertex's height, with heights below 0 counted as 0:
            // a vertex at y = 1 gets 2. The second is the sprite's own random draw.
            EXPECT_EQ(stream.uv1[i], (engine::Vec2{2.0f * std::max(0.0f, draw.mesh->vertices[i].y), r}));
            EXPECT_EQ(stream.colors[i], Color::yellow());
        }
        renderers.push_back(&draw);
    }
    // Both renderers use the very same mesh, which is why colour and wind values sit in the
    // additional streams: written into the mesh, they would change for both sprites.
    EXPECT_EQ(renderers[0]->mesh, renderers[1]->mesh);
    EXPECT_EQ(material->mainTexture, texture);
    EXPECT_EQ(renderers[0]->mesh->triangles().size(), 6u);
}

}  // namespace
}  // namespace bix
