/*
 * Checks the data side of rendering without comparing drawn pictures: camera conversions and
 * ordering, mesh index lists and texture pixels. The camera tests boot the engine and place
 * cameras in its world, while the mesh and texture tests work on objects standing alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

class CameraTest : public testing::EngineTest {
protected:
    // Makes an enabled camera on a new scene object and marks it as main. The world owns both, so
    // the reference holds only until that object is destroyed.
    Camera& camera(Vec3 at, Quat turn = Quat::identity()) {
        SceneObject& o = world().create("Camera");
        o.transform().setPose(at, turn);
        Camera& c = o.add<Camera>();
        c.isMain = true;
        return c;
    }
};

TEST_F(CameraTest, ConversionRoundTrips) {
    engine().boot();
    struct Case {
        Vec3 cameraAt;
        float turnZ;
        bool orthographic;
        Vec3 world;
    };
    const Case cases[] = {
        {{0, 0, -8.4f}, 0, false, {1, 2, 0}},
        {{5, 1, -8.4f}, 0, false, {-3, 0.5f, 4}},
        {{0, 0, -10}, 15, false, {2, -1, 3}},
        {{0, 0, -5}, 0, true, {1.2f, -0.7f, 0}},
    };
    for (const Case& c : cases) {
        Camera& cam = camera(c.cameraAt, Quat::aboutZ(c.turnZ));
        cam.orthographic = c.orthographic;
        // The third coordinate is the distance in front of the camera. It has to travel with the
        // point, since without it the way back could not choose a place along the view ray.
        const Vec3 viewport = cam.worldToViewport(c.world);
        EXPECT_TRUE(approxEqual(cam.viewportToWorld(viewport), c.world, 1e-4f));
        const Vec3 screen = cam.worldToScreen(c.world);
        // Screen coordinates run into the hundreds, where float rounding is coarser, so the
        // tolerance is wider than for the viewport.
        EXPECT_TRUE(approxEqual(cam.screenToWorld(screen), c.world, 1e-3f));
        EXPECT_TRUE(approxEqual(cam.screenToViewport(cam.viewportToScreen(viewport)), viewport, 1e-5f));
        world().destroyNow(cam.sceneObject());
    }
}

TEST_F(CameraTest, PerspectiveConventions) {
    engine().boot();
    Camera& cam = camera({3, 1, -8.4f});
    // The viewport point (v, 0.5, 8) lies on the plane 8 units in front of the camera.
    const Vec3 w = cam.viewportToWorld({0.25f, 0.5f, 8});
    // The camera stands at z = -8.4 and looks along +z, so 8 units ahead is -0.4. A viewport x of
    // 0.25 is left of the middle and must land below the camera's own x of 3.
    EXPECT_NEAR(w.z, -0.4f, 1e-5f);
    EXPECT_NEAR(w.y, 1.0f, 1e-5f);
    EXPECT_LT(w.x, 3.0f);
    // With a field of view of 20 the visible height at distance d is 0.35265395 d.
    EXPECT_NEAR(cam.visibleHeight(10), 3.5265395f, 1e-5f);
    EXPECT_NEAR(cam.viewportToWorld({0.5f, 1, 10}).y - cam.viewportToWorld({0.5f, 0, 10}).y, 3.5265395f, 1e-4f);
    EXPECT_NEAR(cam.aspect(), 1366.0f / 768.0f, 1e-6f);
    // Screen pixels from the lower left; the centre of the screen is the camera's axis.
    EXPECT_TRUE(approxEqual(cam.worldToScreen({3, 1, 0}), Vec3{683, 384, 8.4f}, 1e-3f));
    // The right half of a screen 1366 pixels wide leaves the camera 683.
    cam.viewportRect = {0.5f, 0, 0.5f, 1};
    EXPECT_EQ(cam.pixelWidth(), 683);
    EXPECT_EQ(Camera::main(), &cam);
    std::vector<Camera*> cams;
    Camera::all(cams);
    EXPECT_EQ(cams.size(), 1u);
    cam.setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

// Orders 2, 0, 1, 0 must list as indices 1, 3, 2, 0: the two zeros tie and keep the order in which
// they were enabled.
TEST_F(CameraTest, CamerasListByDrawOrderThenByWhenTheyWereEnabled) {
    engine().boot();
    const float orders[] = {2, 0, 1, 0};
    std::vector<Camera*> made;
    for (float order : orders) {
        made.push_back(&camera({0, 0, -10}));
        made.back()->drawOrder = order;
    }
    std::vector<Camera*> cams;
    Camera::all(cams);
    EXPECT_EQ(cams, (std::vector<Camera*>{made[1], made[3], made[2], made[0]}));
}

TEST(MeshData, SubmeshesTrianglesAndBounds) {
    Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 2}};
    const int quad[] = {0, 1, 2, 2, 3, 0};
    EXPECT_TRUE(m.setTriangles(quad));
    const int second[] = {0, 2, 3};
    // Filling submesh 2 of a mesh that has one raises the count to 3 and leaves submesh 1 empty,
    // which gives 6 + 0 + 3 indices in all.
    EXPECT_TRUE(m.setTriangles(second, 2));
    EXPECT_EQ(m.subMeshCount(), 3);
    EXPECT_TRUE(m.triangles(1).empty());
    EXPECT_EQ(m.allTriangles().size(), 9u);
    // With four vertices the highest valid index is 3, and a list must hold whole triangles. A
    // refused list leaves the earlier indices of the submesh in place.
    const int outside[] = {0, 1, 4};
    const int ragged[] = {0, 1};
    EXPECT_FALSE(m.setTriangles(outside));
    EXPECT_FALSE(m.setTriangles(ragged));
    EXPECT_EQ(m.triangles(0).size(), 6u);
    m.recalculateBounds();
    EXPECT_EQ(m.bounds().min(), (Vec3{0, 0, 0}));
    EXPECT_EQ(m.bounds().max(), (Vec3{1, 1, 2}));
    // Only the quad is left for the normals. Vertex 1 belongs to its first triangle alone, which
    // lies flat in z = 0, so the raised fourth vertex does not tilt the normal.
    m.setSubMeshCount(1);
    m.recalculateNormals();
    EXPECT_TRUE(approxEqual(m.normals[1], Vec3::forward()));
    m.clear();
    EXPECT_EQ(m.subMeshCount(), 1);
    EXPECT_EQ(m.vertexCount(), 0);
    m.recalculateBounds();
    EXPECT_EQ(m.bounds(), Bounds{});
}

TEST(TextureData, PixelsAndUpload) {
    Texture t(2, 2);
    t.setPixel(1, 0, Color::red());
    t.setPixel(5, 5, Color::red());  // outside: ignored
    EXPECT_EQ(t.pixel(1, 0), Color::red());
    EXPECT_EQ(t.pixel(0, 1), Color::clear());
    EXPECT_EQ(t.pixel(-1, 0), Color::clear());
    // A 2 x 2 texture takes exactly four colours; any other count is refused.
    const std::vector<Color> three(3, Color::white());
    EXPECT_FALSE(t.setPixels(three));
    const std::vector<Color> four(4, Color::white());
    EXPECT_TRUE(t.setPixels(four));
    EXPECT_EQ(t.pixels32()[3], (Color32{255, 255, 255, 255}));
    t.upload();
    EXPECT_EQ(t.uploadCount(), 1);
    // A side below 1 is raised to 1.
    Texture empty(0, -3);
    EXPECT_EQ(empty.width(), 1);
}

}  // namespace
}  // namespace engine
