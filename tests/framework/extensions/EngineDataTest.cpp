/*
 * Checks the helpers that read or write engine data: layer lookups, hit masks, projectile
 * formulas, meshes, textures and the main camera. The layer and physics cases change the
 * project-wide settings and then compare what the helpers return, which shows where an answer is
 * cached and where the settings are read again. The mesh cases move vertex lists from the builder
 * to a mesh and back. The camera case needs a running test world, so it has a fixture of its own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics2d/PhysicsSettings.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "framework/extensions/CameraExtension.h"
#include "framework/extensions/ColorExtension.h"
#include "framework/extensions/LayerHelper.h"
#include "framework/extensions/PhysicsExtension.h"
#include "framework/extensions/VertexHelper.h"

namespace bix {
namespace {

using engine::Vec2;
using engine::Vec3;

// Restores the project's physics settings and forgets the layer caches around each case.
class PhysicsSettingsTest : public ::testing::Test {
protected:
    PhysicsSettingsTest() { reset(); }
    ~PhysicsSettingsTest() override { reset(); }
    // Both parts are needed: default settings alone would leave layer names and masks cached from
    // an earlier case. It runs before and after a case, so a failed case leaves nothing behind
    // either.
    static void reset() {
        engine::PhysicsSettings::current() = engine::PhysicsSettings();
        LayerHelper::ResetCaches();
    }
    engine::PhysicsSettings& settings() { return engine::PhysicsSettings::current(); }
};

TEST_F(PhysicsSettingsTest, LayerNamesAreCachedMissingOnesAsWell) {
    settings().setLayerName(8, "Player");
    EXPECT_EQ(LayerHelper::NameToLayer("Player"), 8);
    EXPECT_EQ(LayerHelper::LayerToName(8), "Player");
    // Asking for a layer without a name stores the empty answer, which is why layer 12 still reads
    // as empty below after it has been named.
    EXPECT_EQ(LayerHelper::LayerToName(12), "");
    EXPECT_EQ(LayerHelper::NameToLayer("Nobody"), -1);
    settings().setLayerName(12, "Nobody");
    EXPECT_EQ(LayerHelper::NameToLayer("Nobody"), -1);  // the cached answer stays
    EXPECT_EQ(LayerHelper::LayerToName(12), "");
    // Equal addresses show that repeated lookups hand out the same cached string.
    EXPECT_EQ(&LayerHelper::LayerToName(8), &LayerHelper::LayerToName(8));
    // Two names were asked for, "Player" and the missing "Nobody", and two numbers, 8 and 12;
    // misses take an entry as well.
    EXPECT_EQ(LayerHelper::StringLayers().size(), 2u);
    EXPECT_EQ(LayerHelper::IntLayers().size(), 2u);
    LayerHelper::ResetCaches();
    EXPECT_EQ(LayerHelper::NameToLayer("Nobody"), 12);
}

TEST_F(PhysicsSettingsTest, HitMasksFollowTheCollisionMatrices) {
    EXPECT_EQ(LayerHelper::Get2DLayerHitMask(4), -1);  // collides with every layer
    settings().matrix2D.setCollides(3, 5, false);
    settings().matrix2D.setCollides(3, 3, false);
    settings().matrix3D.setCollides(3, 31, false);
    // Each layer that 3 does not collide with clears its own bit, so bits 5 and 3 are 0 and the
    // rest stay 1.
    EXPECT_EQ(LayerHelper::Get2DLayerHitMask(3), ~((1 << 5) | (1 << 3)));
    // The matrix is symmetric: switching off the pair 3 and 5 also clears bit 3 in the mask of
    // layer 5.
    EXPECT_EQ(LayerHelper::Get2DLayerHitMask(5), ~(1 << 3));
    // Clearing bit 31 removes the sign bit, so the mask turns from -1 into the largest positive
    // int.
    EXPECT_EQ(LayerHelper::Get3DLayerHitMask(3), 0x7FFFFFFF);
    // The 2D masks of layers 4, 3 and 5 have been asked for, but just one 3D mask; the two caches
    // are separate.
    EXPECT_EQ(LayerHelper::Get2DLayersCache().size(), 3u);
    EXPECT_EQ(LayerHelper::Get3DLayersCache().size(), 1u);
    settings().matrix2D.setCollides(4, 0, false);
    EXPECT_EQ(LayerHelper::Get2DLayerHitMask(4), -1);  // cached before the change
}

TEST_F(PhysicsSettingsTest, FormulasWithoutAGravityArgumentReadTheSettings) {
    settings().gravity3D = {0, -9.81f, 0};
    const float v = 12, a = 0.6f, h = 3;
    // The signed form lowers the height; the magnitude form describes the same downward pull.
    EXPECT_FLOAT_EQ(PhysicsExtension::YAtTimeDelta(v, h, a, 0.5f),
                    PhysicsExtension::YAtTimeDelta(v, h, a, 0.5f, -9.81f));
    // Compares with zero gravity to make sure that the pull from the settings lowers the path,
    // whatever sign a formula expects.
    EXPECT_LT(PhysicsExtension::YAtTimeDelta(v, h, a, 0.5f), PhysicsExtension::YAtTimeDelta(v, h, a, 0.5f, 0.0f));
    // This family takes gravity as a positive magnitude, unlike YAtTimeDelta above, which takes it
    // signed.
    EXPECT_FLOAT_EQ(PhysicsExtension::HeightAtX(Vec3{v, 0, 0}, h, 4, a),
                    PhysicsExtension::HeightAtX(v, h, 4, a, 9.81f));
    EXPECT_LT(PhysicsExtension::HeightAtX(Vec3{v, 0, 0}, h, 4, a), PhysicsExtension::HeightAtX(v, h, 4, a, 0.0f));
    EXPECT_FLOAT_EQ(PhysicsExtension::TimeOfFlight(v, h, a), PhysicsExtension::TimeOfFlight(v, h, a, 9.81f));
    EXPECT_FLOAT_EQ(PhysicsExtension::DistanceTraveled(Vec3{0, v, 0}, h, a),
                    PhysicsExtension::DistanceTraveled(v, h, a, 9.81f));
    // A round trip: the distance reached from the ground at angle a must lead back to a. The angle
    // of 0.6 rad is below 45 degrees, so it is the flatter of the two angles that reach this
    // distance.
    EXPECT_NEAR(PhysicsExtension::AngleOfReach(v, PhysicsExtension::DistanceTraveled(v, 0, a)), a, 1e-4f);
    EXPECT_EQ(PhysicsExtension::AngleToHitCoordinate(10, 5, 0).AngleLower,
              PhysicsExtension::AngleToHitCoordinate(10, 5, 0, 9.81f).AngleLower);
    const Vec2 p = PhysicsExtension::PositionAtTimeDelta(Vec3{v, 0, 0}, Vec2{1, 2}, a, 0.5f);
    EXPECT_EQ(p, PhysicsExtension::PositionAtTimeDelta(v, Vec2{1, 2}, a, 0.5f, -9.81f));
    // With a gravity argument, the 3D velocity form uses the g it is given.
    EXPECT_EQ(PhysicsExtension::PositionAtTimeDelta(Vec3{v, 0, 0}, Vec2{1, 2}, a, 0.5f, -1.0f),
              PhysicsExtension::PositionAtTimeDelta(v, Vec2{1, 2}, a, 0.5f, -1.0f));
    // Changing gravity in the middle of the case shows that the formulas read the settings at the
    // time of the call: the results must now match a magnitude of 1.
    settings().gravity3D = {0, -1.0f, 0};
    EXPECT_FLOAT_EQ(PhysicsExtension::VelocityAtX(Vec3{v, 0, 0}, 4, a),
                    PhysicsExtension::VelocityAtX(Vec3{v, 0, 0}, 4, a, 1.0f));
    EXPECT_EQ(PhysicsExtension::DirectionAtX(Vec3{v, 0, 0}, 4, a), PhysicsExtension::DirectionAtX(v, 4, a, 1.0f));
    EXPECT_FLOAT_EQ(PhysicsExtension::DistanceTraveledFromGround(Vec3{v, 0, 0}, a),
                    PhysicsExtension::DistanceTraveledFromGround(Vec3{v, 0, 0}, a, 1.0f));
}

TEST(VertexHelperMeshTest, FillMeshWritesPositionsTrianglesCoordinatesAndBounds) {
    VertexHelper vh;
    vh.AddVertFast(Vec3{0, 0, 0});
    vh.AddVertFast(Vec3{2, 0, 0});
    vh.AddVertFast(Vec3{0, 4, 1});
    vh.SetUVs({{0, 0}, {1, 0}, {0, 1}});
    vh.AddTriangle(0, 1, 2);
    engine::Mesh mesh;
    // A leftover colour from earlier use of the mesh; FillMesh has to clear it, or the colour list
    // would not match the three new vertices.
    mesh.colors.push_back(engine::Color::red());
    EXPECT_TRUE(vh.FillMesh(mesh));
    EXPECT_EQ(mesh.vertexCount(), 3);
    EXPECT_EQ(mesh.uv0.size(), 3u);
    EXPECT_TRUE(mesh.colors.empty());
    EXPECT_EQ(std::vector<int>(mesh.triangles().begin(), mesh.triangles().end()), (std::vector<int>{0, 1, 2}));
    // The bounds are the smallest and largest value per axis over the three vertices, so the upper
    // corner (2, 4, 1) is not itself a vertex.
    EXPECT_EQ(mesh.bounds().min(), Vec3(0, 0, 0));
    EXPECT_EQ(mesh.bounds().max(), Vec3(2, 4, 1));

    // The builder keeps its lists: it fills a second mesh the same way, and after SoftClear it is empty.
    engine::Mesh again;
    vh.AddVert({1, 1, 1}, engine::Color32{255, 0, 0, 255}, {0.5f, 0.5f});
    EXPECT_TRUE(vh.FillMesh(again));
    EXPECT_EQ(again.vertexCount(), 4);
    // The fourth vertex was added with a colour, yet FillMesh writes no colours to the mesh.
    EXPECT_TRUE(again.colors.empty());
    vh.SoftClear();
    EXPECT_TRUE(vh.FillMesh(again));
    EXPECT_EQ(again.vertexCount(), 0);
    EXPECT_TRUE(again.uv0.empty());

    // Triangles that point past the vertices are refused and reported.
    vh.AddVertFast(Vec3{}, Vec2{});
    // There is one vertex, so just index 0 is valid; 1 and 2 make the fill fail.
    vh.AddTriangle(0, 1, 2);
    EXPECT_FALSE(vh.FillMesh(again));
    EXPECT_TRUE(again.triangles().empty());
}

TEST(VertexHelperMeshTest, LoadFromMeshTakesTheMeshLists) {
    engine::Mesh mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh.uv0 = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Asserted rather than expected, because the index count below has no meaning if the mesh
    // refused its triangles.
    ASSERT_TRUE(mesh.setTriangles(std::vector<int>{0, 1, 2, 2, 3, 0}));
    VertexHelper vh;
    vh.LoadFromMesh(mesh);
    EXPECT_EQ(vh.currentVertCount(), 4);
    EXPECT_EQ(vh.m_Uv0S.Length, 4);
    EXPECT_EQ(vh.m_Indicies.Length, 6);
    vh.m_Positions[0] = Vec3{9, 9, 9};
    EXPECT_EQ(mesh.vertices[0], Vec3(0, 0, 0));  // the builder's copy is its own
}

TEST(ColorExtensionImageTest, CreateImageFillsAndUploads) {
    const auto texture = ColorExtension::CreateImage(engine::Color::red(), 3, 2);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    // The pixels are sent up once for the whole image, not once per pixel.
    EXPECT_EQ(texture->uploadCount(), 1);
    for (const engine::Color32& p : texture->pixels32()) EXPECT_EQ(p, engine::Color32(255, 0, 0, 255));
    EXPECT_THROW(ColorExtension::CreateImage(engine::Color::red(), 0, 2), std::invalid_argument);
}

class CameraExtensionTest : public engine::testing::EngineTest {};

TEST_F(CameraExtensionTest, CurrentTangentOfTheMainCamera) {
    // Runs before a camera exists: without a main camera there is no field of view to read, and
    // the call throws.
    EXPECT_THROW(CameraExtension::GetCurrentTangent(), std::logic_error);
    engine::Camera& camera = world().create("Camera").add<engine::Camera>();
    camera.isMain = true;
    camera.verticalFov = 60;
    step(1);
    ASSERT_EQ(engine::Camera::main(), &camera);
    // The tangent is that of half the vertical field of view: 60 / 2 = 30 degrees, converted to
    // radians, gives about 0.577.
    EXPECT_NEAR(CameraExtension::GetCurrentTangent(), std::tan(30.0f * 0.017453292f), 1e-6f);
}

}  // namespace
}  // namespace bix
