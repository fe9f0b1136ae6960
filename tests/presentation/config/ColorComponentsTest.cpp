/*
 * Checks how a palette index or a custom colour ends up on meshes, sprites and the player's
 * material. The colouring components take their colour from the shared configuration, look for
 * meshes below their object and turn to the sprite only when there are none. The configuration is
 * one static instance, so the fixture resets it around each test and fills its palette before the
 * engine harness boots. The last test instead goes through an entity's colour index and the event
 * systems, which pass it on to the material.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/Renderers.h"
#include "engine/testing/Harness.h"
#include "generated/contexts/playerPrefs/PlayerPrefsEventSystems.h"
#include "presentation/StaticContainer.h"
#include "presentation/config/BixConfiguration.h"
#include "presentation/config/ColorComponents.h"
#include "presentation/ground/BixGround2D.h"

namespace bix {
namespace {

using engine::Color;

// The tests rely on the positions: 2 is red, 3 is green and 5, the last, is blue. No two entries
// are alike, so a wrong index shows as a wrong colour.
const Color kPalette[] = {Color::black(), Color::white(), Color::red(), Color::green(), Color::grey(), Color::blue()};

// Two triangles in two submeshes sharing the vertices 1 and 2; vertex 4 is used by none.
std::shared_ptr<engine::Mesh> TwoSubmeshes() {
    // Five vertices and two triangles. Each call builds a new mesh, so a test that keeps the
    // pointer can tell a copy from the original.
    auto m = std::make_shared<engine::Mesh>();
    m->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 0}};
    m->uv0 = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};  // fewer UVs than vertices
    // The count is set first, so that submesh 1 exists when its triangles are assigned.
    m->setSubMeshCount(2);
    const int first[] = {0, 2, 1};
    const int second[] = {1, 2, 3};
    m->setTriangles(first, 0);
    m->setTriangles(second, 1);
    return m;
}

class ColorComponentsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        BixConfiguration::ResetForTests();
        BixConfiguration::Instance()->Colors.assign(std::begin(kPalette), std::end(kPalette));
        harness.boot();
    }
    void TearDown() override { BixConfiguration::ResetForTests(); }

    // The mesh may be null, which gives a drawer with nothing to draw.
    engine::MeshDraw& meshOn(engine::SceneObject& o, std::shared_ptr<engine::Mesh> mesh) {
        engine::MeshDraw& d = o.add<engine::MeshDraw>();
        d.mesh = std::move(mesh);
        return d;
    }
};

TEST_F(ColorComponentsTest, PerMaterialOffsetsColourEachSubmeshAndSharedVerticesTakeTheLast) {
    engine::SceneObject& root = world().create("Rock");
    AddColorIndexComponent& index = root.add<AddColorIndexComponent>();
    index.ColorIndex = 2;
    engine::SceneObject& child = world().create("Faces", &root.transform());
    auto shared = TwoSubmeshes();
    engine::MeshDraw& draw = meshOn(child, shared);
    // One offset per submesh, added to the index on the root: 2 + 0 is red and 2 + 3 is blue.
    child.add<AddCustomizeColorPerMaterialComponent>().ColorDiffPerMaterial = {0, 3};
    index.Apply();
    ASSERT_NE(draw.mesh, shared);  // a copy; the shared mesh is not changed
    EXPECT_TRUE(shared->colors.empty());
    const engine::Mesh& m = *draw.mesh;
    EXPECT_EQ(m.subMeshCount(), 2);
    // The copy has to keep the split into submeshes and their triangles, since each submesh is
    // drawn with its own material.
    EXPECT_EQ(std::vector<int>(m.triangles(1).begin(), m.triangles(1).end()), (std::vector<int>{1, 2, 3}));
    // Colors[2] for submesh 0, Colors[5] for submesh 1; vertex 4, used by no triangle, does not
    // shift the colours of the others.
    EXPECT_EQ(m.colors,
              (std::vector<Color>{Color::red(), Color::blue(), Color::blue(), Color::blue(), Color::white()}));
}

TEST_F(ColorComponentsTest, MeshesAreRecolouredOneColourPerVertexAndAMissingMeshIsReportedAndSkipped) {
    engine::SceneObject& root = world().create("Tree");
    AddColorIndexComponent& index = root.add<AddColorIndexComponent>();
    index.ColorIndex = 3;
    // Sits on the same object as the index component, to show that a sprite is passed over as soon
    // as there are meshes to colour.
    engine::SpriteDraw& sprite = root.add<engine::SpriteDraw>();
    engine::MeshDraw& missing = meshOn(world().create("Empty", &root.transform()), nullptr);
    engine::MeshDraw& draw = meshOn(world().create("Crown", &root.transform()), TwoSubmeshes());
    engine::SceneObject& off = world().create("Off", &root.transform());
    off.setActive(false);
    auto offMesh = TwoSubmeshes();
    engine::MeshDraw& inactive = meshOn(off, offMesh);
    index.Apply();
    // The message names the object with the index component, Tree, and not the child Empty whose
    // mesh is missing. The child after it is still coloured.
    EXPECT_EQ(log().count(engine::LogLevel::Info, "Dont have sharedmesgh: Tree"), 1);
    EXPECT_EQ(missing.mesh, nullptr);
    // All five vertices get the colour, including the one no triangle uses, so the array is as
    // long as the vertex list.
    EXPECT_EQ(draw.mesh->colors, std::vector<Color>(5, Color::green()));
    EXPECT_EQ(draw.mesh->subMeshCount(), 1);  // the submeshes merged
    // Two triangles of three indices each, now in one submesh.
    EXPECT_EQ(draw.mesh->triangles(0).size(), 6u);
    EXPECT_EQ(inactive.mesh, offMesh);        // inactive descendants are left alone
    EXPECT_EQ(sprite.color, Color::white());  // meshes come first
}

TEST_F(ColorComponentsTest, WithoutMeshesTheSpriteTakesTheColour) {
    struct Case {
        int index;
        Color expected;
    };
    // Indices outside the palette are clamped into it.
    const Case cases[] = {{2, Color::red()}, {40, Color::blue()}, {-1, Color::black()}};
    // The palette ends at 5, so 40 becomes 5, blue, and -1 becomes 0, black.
    for (const Case& c : cases) {
        engine::SceneObject& o = world().create("Flower");
        engine::SpriteDraw& sprite = o.add<engine::SpriteDraw>();
        o.add<AddColorIndexComponent>().ColorIndex = c.index;
        o.find<AddColorIndexComponent>()->Apply();
        EXPECT_EQ(sprite.color, c.expected) << c.index;
    }
    engine::SceneObject& o = world().create("Custom");
    engine::SpriteDraw& sprite = o.add<engine::SpriteDraw>();
    // A custom colour does not go through the palette, and yellow is not in it.
    o.add<AddCustomColorComponent>().Color = Color::yellow();
    o.find<AddCustomColorComponent>()->Apply();
    EXPECT_EQ(sprite.color, Color::yellow());
}

TEST_F(ColorComponentsTest, AGroundKeepsItsOwnColours) {
    engine::SceneObject& o = world().create("Ground");
    o.add<BixGround2D>();
    engine::MeshDraw& draw = meshOn(world().create("0", &o.transform()), TwoSubmeshes());
    // Both components run on the ground, and the drawer must still hold this very mesh:
    // recolouring would have put a copy in its place.
    auto before = draw.mesh;
    o.add<AddColorIndexComponent>().Apply();
    o.add<AddCustomColorComponent>().Apply();
    EXPECT_EQ(draw.mesh, before);
}

TEST_F(ColorComponentsTest, AnEmptyPaletteAppliesNoColourAndSaysSoOnce) {
    BixConfiguration::Instance()->Colors.clear();
    engine::SceneObject& o = world().create("Flower");
    engine::SpriteDraw& sprite = o.add<engine::SpriteDraw>();
    // Set to something other than a sprite's initial white, so that a reset would show as well as
    // a wrong colour.
    sprite.color = Color::grey();
    o.add<AddColorIndexComponent>().Apply();
    EXPECT_TRUE(StaticContainer::CreateColorArray(0, 4).empty());
    EXPECT_EQ(sprite.color, Color::grey());
    // Two callers have met the empty palette by now, the component and the direct call, and
    // together they log one warning.
    EXPECT_EQ(log().count(engine::LogLevel::Warning, "BixConfiguration has no Colors"), 1);
}

TEST_F(ColorComponentsTest, ColourArrays) {
    // A count of zero or less gives an empty array. Otherwise the index is clamped as for sprites,
    // so 99 gives the last colour.
    EXPECT_TRUE(StaticContainer::CreateColorArray(1, 0).empty());
    EXPECT_EQ(StaticContainer::CreateColorArray(2, 3), std::vector<Color>(3, Color::red()));
    EXPECT_EQ(StaticContainer::CreateColorArray(99, 2), std::vector<Color>(2, Color::blue()));
    EXPECT_EQ(StaticContainer::CreateColorArray(Color::green(), 2), std::vector<Color>(2, Color::green()));
    EXPECT_TRUE(StaticContainer::CreateColorArray(Color::green(), -1).empty());
}

// The material is one shared object that the configuration recolours when the saved index changes.
// The change is not seen at the assignment but in the next run of the event systems.
TEST_F(ColorComponentsTest, ThePlayerColourMaterialChangesInTheEventStepOfTheIndex) {
    Contexts contexts;
    BixConfiguration& configuration = *BixConfiguration::Instance();
    configuration.PlayerColors = {Color::red(), Color::green()};
    configuration.PlayerColorMaterial = std::make_shared<engine::Material>();
    // Called before the entity exists, so the configuration has to notice an index that is added
    // later.
    configuration.Initialize(contexts);
    PlayerPrefsEventSystems events(contexts);
    PlayerPrefsEntity* saved = contexts.playerPrefs().CreateEntity();
    saved->AddColorIndex(1);
    events.Execute();
    EXPECT_EQ(configuration.PlayerColorMaterial->color, Color::green());
    saved->ReplaceColorIndex(0);
    events.Execute();
    EXPECT_EQ(configuration.PlayerColorMaterial->color, Color::red());
    // No player colours: nothing changes, once said.
    configuration.PlayerColors.clear();
    // Changed twice with no colours to choose from: a warning for each change would make the count
    // 2.
    saved->ReplaceColorIndex(1);
    events.Execute();
    saved->ReplaceColorIndex(0);
    events.Execute();
    EXPECT_EQ(configuration.PlayerColorMaterial->color, Color::red());
    EXPECT_EQ(log().count(engine::LogLevel::Warning, "BixConfiguration has no PlayerColors"), 1);
}

}  // namespace
}  // namespace bix
