/*
 * Checks the layer names and collision masks of default physics settings, then loads a record and
 * checks what it changes and what keeps its default.
 */
#include <gtest/gtest.h>

#include "engine/physics2d/PhysicsSettings.h"
#include "engine/testing/Harness.h"

namespace engine {
namespace {

class PhysicsSettingsTest : public testing::EngineTest {};

TEST_F(PhysicsSettingsTest, LayersMatrixAndRecord) {
    PhysicsSettings s;
    EXPECT_EQ(s.layerByName("UI"), 5);
    EXPECT_EQ(s.layerByName("Nope"), -1);
    EXPECT_EQ(s.layerName(40), "");
    EXPECT_EQ(s.matrix2D.mask(3), 0xFFFFFFFFu);
    s.matrix2D.setCollides(8, 9, false);
    EXPECT_FALSE(s.matrix2D.collides(9, 8));
    EXPECT_EQ(s.matrix2D.mask(8), ~(1u << 9));
    // Layer numbers wrap at 32: 33 gives bit 1, which is 2.
    EXPECT_EQ(PhysicsSettings::maskOf(33), 2u);

    writeResource("Settings/Physics.rec.json", R"({"kind":"record","type":"PhysicsSettings","fields":{
        "gravity2D":{"x":0,"y":-20},"layerNames":["Default","","IgnoreRaycast","","","UI","","","Player","FrontGround"],
        "ignore2D":[{"a":8,"b":8},{"a":8,"b":40}]}})");
    PhysicsSettings loaded;
    ASSERT_TRUE(loaded.load(world().assets()));
    EXPECT_EQ(loaded.gravity2D, (Vec2{0, -20}));
    // The record does not set this field, so the default remains.
    EXPECT_EQ(loaded.gravity3D, (Vec3{0, -9.81f, 0}));
    EXPECT_EQ(loaded.layerByName("FrontGround"), 9);
    EXPECT_FALSE(loaded.matrix2D.collides(8, 8));
    // The record's ignored pairs apply to the 2D matrix alone.
    EXPECT_TRUE(loaded.matrix3D.collides(8, 8));
    PhysicsSettings missing;
    EXPECT_FALSE(missing.load(world().assets(), "Settings/None"));
}

}  // namespace
}  // namespace engine
