/*
 * Draws small scenes through the headless backend and compares pixels, draw calls, built vertices
 * and loaded assets with values worked out by hand. The fixture boots a harness with a 200 by 100
 * picture and one main camera. The picture tests add sprites or meshes, step a frame, and then
 * read the picture at a world point projected through that same camera, so reading has to follow
 * the step. The wind test calls the renderer's build directly to see vertices before they become
 * pixels, and the last two tests go through the asset loader with files written under the
 * harness's root.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <limits>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/render/DrawPass.h"
#include "engine/render/Material.h"
#include "engine/render/Renderers.h"
#include "engine/render/Sprite.h"
#include "engine/testing/Harness.h"
#include "tests/engine/render/PictureTests.h"

namespace engine {
namespace {

using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;

// The tests' numbers depend on this size: 100 pixels of height give the 28.4 pixels to a unit at
// distance 10, and runWidth scans exactly 200 columns.
HeadlessBackend::Config SmallPicture() {
    HeadlessBackend::Config c;
    c.screenWidth = 200;
    c.screenHeight = 100;
    c.drawPixels = true;
    return c;
}

std::shared_ptr<Texture> Solid(int w, int h, Color c) {
    auto t = std::make_shared<Texture>(w, h);
    t->fill(c);
    return t;
}

// A camera 10 units in front of the z = 0 plane and sprites of one world unit.
class DrawPassTest : public ::testing::Test {
protected:
    testing::Harness harness{SmallPicture()};
    World& world() { return harness.world(); }
    Camera* camera = nullptr;
    // 10 pixels at 10 pixels per unit make one world unit. The texture is white so that a sprite's
    // own colour, or its material's, arrives unchanged.
    std::shared_ptr<Sprite> unitSprite = std::make_shared<Sprite>(Solid(10, 10, Color::white()), 10.0f, "unit");

    // Boots before the world is touched. The camera looks along +z from z = -10, so a smaller z is
    // nearer to it and anything below -10 lies behind it.
    void SetUp() override {
        harness.boot();
        SceneObject& o = world().create("Camera");
        o.transform().setPosition({0, 0, -10});
        camera = &o.add<Camera>();
        camera->isMain = true;
    }

    // Makes a sprite centred on the point and hands back its renderer, so that a test can still
    // set a material or layer before the next step. Calling it twice with equal keys matters in
    // that order, because the later one is drawn on top.
    SpriteDraw& sprite(Vec3 at, Color color, int order = 0, int layer = 0) {
        SceneObject& o = world().create("Sprite");
        o.transform().setPosition(at);
        SpriteDraw& s = o.add<SpriteDraw>();
        s.sprite = unitSprite;
        s.color = color;
        s.sortingOrder = order;
        s.sortingLayer = layer;
        return s;
    }

    // Projects the point and drops the fraction, which names the pixel that contains it. The point
    // must project inside the picture, and edges are best avoided: the tests probe well inside or
    // outside a shape.
    Color32 pixelAt(Vec3 worldPoint) {
        const Vec3 s = camera->worldToScreen(worldPoint);
        return harness.backend().pixels()->pixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    // Pixels of one colour along the row through the world point.
    int runWidth(Vec3 worldPoint, Color32 color) {
        const Vec3 s = camera->worldToScreen(worldPoint);
        int n = 0;
        // Each comparison adds 0 or 1. Matches are counted over the whole row, whether or not they
        // touch, so the row should hold one shape of that colour.
        for (int x = 0; x < 200; ++x) n += harness.backend().pixels()->pixel(x, static_cast<int>(s.y)) == color;
        return n;
    }
};

// The clip of a screen rectangle on a screen 100 pixels high: the pixels whose centres it holds,
// lower edges in and upper edges out, rows counted from the top.
TEST(PixelsInside, KeepThePixelsWhoseCentresTheRectangleHolds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Rect screen;
        PixelRect want;
    };
    // Columns run from the first centre at or past the left edge to the last one before the right
    // edge: 10.51 to 40.51 holds the centres 11.5 to 40.5, so x is 11 and the width 30. Rows flip:
    // 20 to 60 from the bottom starts at 100 - 60 = 40 from the top. The result is not cut to the
    // screen, crossed edges give a size of 0, and a NaN edge counts as -100000000, hence 100 +
    // 100000000 for y.
    const Case cases[] = {
        {"whole pixels", {10, 20, 30, 40}, {10, 40, 30, 40}},
        {"edges on pixel centres: the lower one in, the upper one out", {10.5f, 20.5f, 30, 40}, {10, 40, 30, 40}},
        {"edges just past pixel centres", {10.51f, 20.51f, 30, 40}, {11, 39, 30, 40}},
        {"thinner than a pixel between two centres", {10.6f, 20, 0.8f, 10}, {11, 70, 0, 10}},
        {"off the screen's lower left", {-30, -30, 20, 20}, {-30, 110, 20, 20}},
        {"a crossed rectangle", Rect::fromEdges(50, 50, 40, 60), {50, 40, 0, 10}},
        {"NaN edges", {nan, 20, 30, nan}, {-100000000, 100000100, 0, 0}},
    };
    for (const Case& c : cases) {
        const PixelRect got = pixelsInside(c.screen, 100);
        EXPECT_EQ(got, c.want) << c.name << ": " << got.x << " " << got.y << " " << got.width << " " << got.height;
    }
    // One side of 0 is enough to be empty: this clip is 0 wide but still 10 high.
    EXPECT_TRUE(pixelsInside({10.6f, 20, 0.8f, 10}, 100).empty());
}

TEST_F(DrawPassTest, SpriteLandsWhereTheCameraProjectsItsPoint) {
    sprite({1.5f, 0.5f, 0}, Color::red());
    harness.step();
    EXPECT_EQ(pixelAt({1.5f, 0.5f, 0}), kRed);
    EXPECT_EQ(pixelAt({1.5f, 0.5f + 0.45f, 0}), kRed);   // inside its upper edge
    EXPECT_EQ(pixelAt({1.5f, 0.5f + 0.6f, 0}), kBlack);  // above it
    EXPECT_EQ(pixelAt({0.9f, 0.5f, 0}), kBlack);         // left of it
    // 100 pixels show 2 * 10 * tan 10 units, so one unit is 28.4 pixels wide at distance 10.
    EXPECT_NEAR(runWidth({1.5f, 0.5f, 0}, kRed), 28, 1);
}

TEST_F(DrawPassTest, FartherSpritesAreSmaller) {
    sprite({0, 0, 10}, Color::green());  // twice as far from the camera
    harness.step();
    EXPECT_NEAR(runWidth({0, 0, 10}, kGreen), 14, 1);
    EXPECT_EQ(pixelAt({0, 0, 10}), kGreen);
}

TEST_F(DrawPassTest, SortingLayerThenOrderThenDistanceDecideWhatIsOnTop) {
    struct Case {
        const char* name;
        int layerA, orderA;
        float zA;
        int layerB, orderB;
        float zB;
        Color32 expected;  // A is red, B blue; A is made first
    };
    // Each row changes a stronger key against a weaker one. In "layer beats order" A has order -5
    // against 5 and still wins by layer 1 over 0; in "nearer on top" A at z = -1 is 9 units from
    // the camera and B is 10.
    const Case cases[] = {
        {"higher order on top", 0, 1, 0, 0, 0, 0, kRed},
        {"higher order on top, made later", 0, 0, 0, 0, 1, 0, kBlue},
        {"layer beats order", 1, -5, 0, 0, 5, 0, kRed},
        {"nearer on top at equal order", 0, 0, -1, 0, 0, 0, kRed},
        {"order beats distance", 0, 0, -1, 0, 1, 0, kBlue},
        {"later made on top at equal keys", 0, 0, 0, 0, 0, 0, kBlue},
    };
    for (const Case& c : cases) {
        SpriteDraw& a = sprite({0, 0, c.zA}, Color::red(), c.orderA, c.layerA);
        SpriteDraw& b = sprite({0, 0, c.zB}, Color::blue(), c.orderB, c.layerB);
        harness.step();
        EXPECT_EQ(pixelAt({0, 0, 0}), c.expected) << c.name;
        // Both are removed at once, so that the next row's pair is alone at the probed point; a
        // leftover sprite with a higher key would cover it.
        world().destroyNow(a.sceneObject());
        world().destroyNow(b.sceneObject());
    }
}

TEST_F(DrawPassTest, VertexColoursAndMaterialKindsReachThePixels) {
    // Two quads in one mesh: the left one red, the right one green at every corner.
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-2, 0, 0}, {-1, 0, 0}, {-1, 1, 0}, {-2, 1, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}};
    mesh->colors = {Color::red(),   Color::red(),   Color::red(),   Color::red(),
                    Color::green(), Color::green(), Color::green(), Color::green()};
    // All corners sample the middle of a one-colour texture, so the texture acts as a plain factor
    // on the vertex colours.
    mesh->uv0.assign(8, Vec2{0.5f, 0.5f});
    const int triangles[] = {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6};
    ASSERT_TRUE(mesh->setTriangles(triangles));
    mesh->recalculateBounds();
    SceneObject& o = world().create("Mesh");
    MeshDraw& draw = o.add<MeshDraw>();
    draw.mesh = mesh;
    auto material = std::make_shared<Material>();
    draw.sharedMaterials = {material};

    struct Case {
        MaterialKind kind;
        Color materialColor;
        Color texture;
        Color32 left, right;
    };
    // The first row has a blue texture that must not show, as this kind does not use it. Grey
    // gives 0.5 * 255 = 127.5, which is why the comparison allows a difference of 1. A blue
    // material colour turns red and green vertices black, because the channels multiply one by
    // one.
    const Case cases[] = {
        {MaterialKind::VertexColour, Color::white(), Color::blue(), kRed, kGreen},
        // The texture multiplies in: white keeps the vertex colours, grey halves them.
        {MaterialKind::TexturedVertexColour, Color::white(), Color::white(), kRed, kGreen},
        {MaterialKind::TexturedVertexColour,
         Color::white(),
         Color(0.5f, 0.5f, 0.5f),
         {128, 0, 0, 255},
         {0, 128, 0, 255}},
        // The material's colour multiplies in too.
        {MaterialKind::VertexColour, Color(1, 1, 0), Color::white(), kRed, kGreen},
        {MaterialKind::VertexColour, Color(0, 0, 1), Color::white(), kBlack, kBlack},
    };
    for (const Case& c : cases) {
        // The renderer keeps the same material object, so changing it in place is enough for the
        // next step to draw the new row.
        material->kind = c.kind;
        material->color = c.materialColor;
        material->mainTexture = Solid(2, 2, c.texture);
        harness.step();
        const Color32 left = pixelAt({-1.5f, 0.5f, 0}), right = pixelAt({1.5f, 0.5f, 0});
        EXPECT_NEAR(left.r, c.left.r, 1) << static_cast<int>(c.kind);
        EXPECT_NEAR(left.g, c.left.g, 1) << static_cast<int>(c.kind);
        EXPECT_NEAR(right.r, c.right.r, 1) << static_cast<int>(c.kind);
        EXPECT_NEAR(right.g, c.right.g, 1) << static_cast<int>(c.kind);
        // The point lies in the gap between the quads, which end at x = -1 and begin at x = 1;
        // colour here would mean that a triangle joined them.
        EXPECT_EQ(pixelAt({0, 0.5f, 0}), kBlack);
    }
}

TEST_F(DrawPassTest, RepeatingTextureTilesAcrossTextureCoordinatesPastOne) {
    // Left half red, right half blue; u runs 0..2 across the quad: red, blue, red, blue.
    auto texture = std::make_shared<Texture>(16, 1);
    for (int x = 0; x < 16; ++x) texture->setPixel(x, 0, x < 8 ? Color::red() : Color::blue());
    // Point filtering keeps the border between the halves sharp, so the probes can expect pure red
    // and pure blue.
    texture->filter = TextureFilter::Point;
    texture->wrap = TextureWrap::Repeat;
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}, {-2, 1, 0}, {0, 1, 0}, {2, 1, 0}};
    mesh->uv0 = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    const int triangles[] = {0, 4, 1, 0, 3, 4, 1, 5, 2, 1, 4, 5};
    ASSERT_TRUE(mesh->setTriangles(triangles));
    mesh->recalculateBounds();
    MeshDraw& draw = world().create("Strip").add<MeshDraw>();
    draw.mesh = mesh;
    auto material = std::make_shared<Material>();
    material->kind = MaterialKind::TexturedVertexColour;
    material->mainTexture = texture;
    draw.sharedMaterials = {material};
    harness.step();
    EXPECT_EQ(harness.log().count(LogLevel::Error), 0);
    // u is (x + 2) / 2, so the four probes read 0.25, 0.75, 1.25 and 1.75. The last two wrap to
    // 0.25 and 0.75; held at the texture's edge instead, the third would be blue.
    EXPECT_EQ(pixelAt({-1.5f, 0.5f, 0}), kRed);
    EXPECT_EQ(pixelAt({-0.5f, 0.5f, 0}), kBlue);
    EXPECT_EQ(pixelAt({0.5f, 0.5f, 0}), kRed);
    EXPECT_EQ(pixelAt({1.5f, 0.5f, 0}), kBlue);
}

TEST_F(DrawPassTest, WindSwaysVerticesByTheAdditionalStreamWhoseColoursWin) {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 1, 0}};
    mesh->colors.assign(4, Color::red());
    const int quad[] = {0, 2, 1, 0, 3, 2};
    ASSERT_TRUE(mesh->setTriangles(quad));
    mesh->recalculateBounds();
    auto stream = std::make_shared<Mesh>();
    stream->colors.assign(4, Color::green());
    // Only the upper corners sway; a phase of a quarter turn puts them at their full offset.
    stream->uv1 = {{0, 0.25f}, {0, 0.25f}, {1, 0.25f}, {1, 0.25f}};
    MeshDraw& draw = world().create("Bush").add<MeshDraw>();
    draw.mesh = mesh;
    draw.additionalVertexStreams = stream;
    auto wind = std::make_shared<Material>();
    wind->kind = MaterialKind::Wind;
    wind->windStrength = 0.5f;
    draw.sharedMaterials = {wind};
    FrameRenderer& renderer = harness.engine().renderer();
    // Builds without stepping a frame, for a picture 100 pixels high, so the positions can be
    // compared in fractions of a pixel.
    const FrameGeometry& g = renderer.build(world(), *camera, 100);
    ASSERT_EQ(g.vertices.size(), 4u);
    // The corners in the order the triangles first use them: 0, 2, 1, 3.
    const float unit = camera->worldToScreen({1, 0, 0}).x - camera->worldToScreen({0, 0, 0}).x;
    EXPECT_NEAR(g.vertices[0].x, camera->worldToScreen({-1, 0, 0}).x, 1e-3f);
    // Built vertex 1 is mesh corner 2, the upper right one. Its height does not matter to x, so
    // projecting the point at y = 0 gives the same column.
    EXPECT_NEAR(g.vertices[1].x, camera->worldToScreen({1, 0, 0}).x + 0.5f * unit, 1e-3f);
    EXPECT_NEAR(g.vertices[3].x, camera->worldToScreen({-1, 0, 0}).x + 0.5f * unit, 1e-3f);
    EXPECT_EQ(g.vertices[0].color, kGreen);
    // Without wind the same stream only colours.
    wind->kind = MaterialKind::VertexColour;
    const FrameGeometry& still = renderer.build(world(), *camera, 100);
    EXPECT_NEAR(still.vertices[1].x, camera->worldToScreen({1, 0, 0}).x, 1e-3f);
}

TEST_F(DrawPassTest, OneDeviceCallPerRunOfOneMaterial) {
    auto shared = std::make_shared<Material>();
    auto other = std::make_shared<Material>();
    for (int i = 0; i < 3; ++i) sprite({-3.0f + i, 0, 0}, Color::white(), 0).sharedMaterial = shared;
    harness.step();
    EXPECT_EQ(harness.engine().renderer().drawCalls(), 1);
    // Three sprites of two triangles each, joined into the single call above.
    EXPECT_EQ(harness.engine().renderer().triangles(), 6);
    // One of another material sorted between them splits the run in three.
    sprite({0, 2, 0}, Color::white(), 0).sharedMaterial = other;
    // Order 1 puts this one after the other material's sprite, which itself follows the first
    // three as the later made at equal keys. The runs are shared, other, shared.
    sprite({2, 2, 0}, Color::white(), 1).sharedMaterial = shared;
    harness.step();
    EXPECT_EQ(harness.engine().renderer().drawCalls(), 3);
}

TEST_F(DrawPassTest, SharedMaterialColourReachesEveryUserAndAnInstanceOnlyItsOwner) {
    auto shared = std::make_shared<Material>();
    SpriteDraw& a = sprite({-1, 0, 0}, Color::white());
    SpriteDraw& b = sprite({1, 0, 0}, Color::white());
    a.sharedMaterial = shared;
    b.sharedMaterial = shared;
    shared->color = Color::green();
    harness.step();
    EXPECT_EQ(pixelAt({-1, 0, 0}), kGreen);
    EXPECT_EQ(pixelAt({1, 0, 0}), kGreen);
    // The first call gives b a material of its own; from then on the shared one no longer reaches
    // it, as the red and blue below show.
    Material& own = b.materialInstance();
    EXPECT_EQ(&own, &b.materialInstance());  // made once
    own.color = Color::blue();
    shared->color = Color::red();
    harness.step();
    EXPECT_EQ(pixelAt({-1, 0, 0}), kRed);
    EXPECT_EQ(pixelAt({1, 0, 0}), kBlue);
}

TEST_F(DrawPassTest, CulledByLayerMaskAndBehindTheCamera) {
    SpriteDraw& hidden = sprite({0, 0, 0}, Color::red());
    hidden.sceneObject().setLayer(5);
    // Clears bit 5 and leaves the other layers visible, so the red sprite is skipped for its layer
    // alone.
    camera->layerMask = ~(1u << 5);
    sprite({0, 0, -20}, Color::blue());  // behind the camera
    harness.step();
    EXPECT_EQ(pixelAt({0, 0, 0}), kBlack);
    EXPECT_EQ(harness.engine().renderer().drawCalls(), 0);
    // With the layer back in the mask the same sprite appears, which proves that the mask had
    // hidden it and not its position or material.
    camera->layerMask = ~0u;
    harness.step();
    EXPECT_EQ(pixelAt({0, 0, 0}), kRed);
}

TEST_F(DrawPassTest, PngTextureAssetsDecodeWithTheirSettings) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(s, nullptr);
    // On a little-endian machine this format lays its bytes out as r, g, b, a, so a pixel can be
    // written as a Color32. The pitch is in bytes, hence the division by 4 to reach the second
    // row.
    auto* px = static_cast<Color32*>(s->pixels);
    px[0] = kRed;  // the top row in the file is the top of the texture
    px[1] = kGreen;
    px[s->pitch / 4] = kBlue;
    px[s->pitch / 4 + 1] = kBlack;
    const auto file = harness.root() / "Resources" / "Art" / "Tile.png";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
    SDL_FreeSurface(s);
    harness.writeResource("Art/Tile.texture.json", R"({"filter": 0, "wrap": 1})");
    harness.writeResource("Art/Tile.sprite.json", R"({"texture": {"asset": "Art/Tile"}, "pixelsPerUnit": 2})");
    harness.writeResource(
        "Materials/Ground.mat.json",
        R"({"kind": 2, "color": {"r": 1, "g": 1, "b": 0, "a": 1}, "mainTexture": {"asset": "Art/Tile"}})");

    // The same path names a texture and a sprite; the type asked for decides which is loaded. The
    // sprite and the material must then refer to this very texture object, not to a second decoded
    // copy.
    auto texture = world().assets().load<Texture>("Art/Tile");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->pixel(0, 1).to32(), kRed);  // rows from the bottom
    EXPECT_EQ(texture->pixel(1, 0).to32(), kBlack);
    EXPECT_EQ(texture->filter, TextureFilter::Point);
    EXPECT_EQ(texture->wrap, TextureWrap::Repeat);
    auto sprite = world().assets().load<Sprite>("Art/Tile");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture, texture);
    EXPECT_EQ(sprite->name, "Tile");
    // 2 pixels at 2 pixels per unit make 1 unit each way.
    EXPECT_EQ(sprite->size(), (Vec2{1, 1}));
    auto material = world().assets().load<Material>("Materials/Ground");
    ASSERT_TRUE(material);
    EXPECT_EQ(material->kind, MaterialKind::TexturedVertexColour);
    EXPECT_EQ(material->mainTexture, texture);
    harness.writeResource("Art/Broken.png", "not an image");
    // A file that cannot be decoded gives a null pointer and a log entry with its path.
    EXPECT_FALSE(world().assets().load<Texture>("Art/Broken"));
    EXPECT_TRUE(harness.log().contains("Art/Broken.png"));
}

// A material's or a sprite's number outside its range is refused in one line naming the file and
// the field, and the field keeps its default; a value at a range's end is taken.
TEST_F(DrawPassTest, MaterialAndSpriteNumbersOutsideTheirRangesKeepTheirDefaults) {
    struct Row {
        const char* field;
        const char* value;
        bool taken;
    };
    const Row materials[] = {
        {"windStrength", "10", true},
        {"windStrength", "-10", true},
        {"windStrength", "10.001", false},
        {"windStrength", "-10.001", false},
        {"windStrength", "1e20", false},
        {"windStrength", "-3e38", false},
        {"windSpeed", "100", true},
        {"windSpeed", "-100", true},
        {"windSpeed", "100.01", false},
        {"windSpeed", "3e38", false},
        {"kind", "4", true},
        {"kind", "5", false},
        {"kind", "9", false},
        {"kind", "-1", false},
    };
    int n = 0;
    for (const Row& r : materials) {
        // Every row gets a path of its own, because a file's warning is logged once in a run. The
        // counter runs on into the sprite rows below, so the first of them is S14.
        const std::string path = "Materials/M" + std::to_string(n++);
        harness.writeResource(path + ".mat.json", std::string(R"({"color": {"r": 1, "g": 0, "b": 0, "a": 1}, ")") +
                                                      r.field + "\": " + r.value + "}");
        harness.log().clear();
        auto material = world().assets().load<Material>(path);
        ASSERT_TRUE(material) << path;
        const float read = std::stof(r.value);
        // Picks the field that the row wrote. The kind is compared as a number, so that one check
        // serves all three fields.
        const float held = std::string_view(r.field) == "kind"        ? static_cast<float>(material->kind)
                           : std::string_view(r.field) == "windSpeed" ? material->windSpeed
                                                                      : material->windStrength;
        EXPECT_EQ(held, r.taken ? read : 0.0f) << r.field << " " << r.value;
        EXPECT_EQ(material->color, (Color{1, 0, 0, 1})) << "the other fields are read";
        const std::string line = path + ".mat.json: field '" + r.field + "'";
        EXPECT_EQ(harness.log().count(LogLevel::Warning, line), r.taken ? 0 : 1) << r.field << " " << r.value;
        // Counts entries of any level, so a refused value may add its one warning and nothing
        // else.
        EXPECT_EQ(harness.log().entries.size(), r.taken ? 0u : 1u) << r.field << " " << r.value;
    }

    const auto tile = std::make_shared<Texture>(4, 4);
    // Puts the texture straight into the assets under its type and path, so that the sprite files
    // can name it without an image file.
    world().assets().put(std::type_index(typeid(Texture)), "Art/Tile", tile);
    const Row sprites[] = {
        {"pixelsPerUnit", "0", false},     {"pixelsPerUnit", "-1", false},     {"pixelsPerUnit", "0.001", true},
        {"pixelsPerUnit", "100000", true}, {"pixelsPerUnit", "100001", false}, {"pixelsPerUnit", "-3e38", false},
    };
    for (const Row& r : sprites) {
        const std::string path = "Art/S" + std::to_string(n++);
        harness.writeResource(path + ".sprite.json",
                              std::string(R"({"texture": {"asset": "Art/Tile"}, "pixelsPerUnit": )") + r.value + "}");
        harness.log().clear();
        auto sprite = world().assets().load<Sprite>(path);
        ASSERT_TRUE(sprite) << path;
        EXPECT_EQ(sprite->pixelsPerUnit, r.taken ? std::stof(r.value) : 100.0f) << r.value;
        const std::string line = path + ".sprite.json: field 'pixelsPerUnit'";
        EXPECT_EQ(harness.log().count(LogLevel::Warning, line), r.taken ? 0 : 1) << r.value;
    }

    harness.log().clear();
    EXPECT_TRUE(world().assets().load<Material>("Materials/M2"));
    // 14 material rows came first, so this is S14, whose 0 was refused above. M2 likewise held the
    // refused 10.001, and loading either again must stay silent.
    EXPECT_TRUE(world().assets().load<Sprite>("Art/S" + std::to_string(std::size(materials))));
    EXPECT_TRUE(harness.log().entries.empty()) << "a file's line is logged once in a run";
}

}  // namespace
}  // namespace engine
