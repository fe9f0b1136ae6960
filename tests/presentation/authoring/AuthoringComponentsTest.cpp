/*
 * Builds small scene objects, sets the fields of authoring components by hand and calls their bake
 * and deserialise hooks directly, so no map or prefab loading is involved. Baking tests pass an
 * entity to the component and read back what it wrote there; the others look at what changed on
 * the scene object, such as added views, removed colliders or a new depth. The last tests go
 * through JSON text, held in a component or in a template file under the harness's root.
 * Configuration, paths and templates are process-wide state, so the fixture resets them around
 * every test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/storage/PathHelper.h"
#include "data/stored/JsonEntity.h"
#include "data/templates/TemplateTools.h"
#include "engine/physics2d/Body2D.h"
#include "engine/testing/Harness.h"
#include "presentation/authoring/AuthoringComponents.h"
#include "presentation/authoring/SerializedMap.h"
#include "presentation/config/BixConfiguration.h"
#include "presentation/physics/PhysicsEntityListenerBehaviour.h"
#include "presentation/view/ViewBehaviour.h"
#include "presentation/views/PickupViews.h"

namespace bix {
namespace {

using engine::Vec3;

class AuthoringComponentsTest : public engine::testing::EngineTest {
protected:
    // The resets come before boot(), so the harness starts with no configuration, path or template
    // left from a test that ran earlier in the same process.
    void SetUp() override {
        BixConfiguration::ResetForTests();
        PathHelper::ResetForTests();
        BixTemplateCreator::ResetForTests();
        AddComponentBehaviour::ResetForTests();
        harness.boot();
    }
    // The same four resets run again here, so a test of another fixture that doesn't reset them
    // can't inherit, for instance, the Layers written by the layer test.
    void TearDown() override {
        AddComponentBehaviour::ResetForTests();
        BixConfiguration::ResetForTests();
        PathHelper::ResetForTests();
        BixTemplateCreator::ResetForTests();
    }

    GameContext game;
    DatabaseContext database;
};

// The zone's corner is the local position + Center unless IsWorldPosition, which takes Center as
// it is; the outline starts at the top-left corner and closes there.
TEST_F(AuthoringComponentsTest, DropZoneBakesItsZoneMaxHealthAndMarkerAndDrawsItsOutline) {
    // The parent sits away from the origin to keep local and world positions apart: 7 + 3 and 1 +
    // 1 give the world position (10, 2), while the local one stays (3, 1).
    engine::SceneObject& parent = world().create("Zones");
    parent.transform().setPosition({7, 1, 0});
    engine::SceneObject& object = world().create("Drop", &parent.transform());
    object.transform().setLocalPosition({3, 1, 0});
    AddDropZoneComponent& zone = object.add<AddDropZoneComponent>();
    zone.MinHealth = 2;
    zone.MaxHealth = 5;
    zone.MinQuantity = 1;
    zone.MaxQuantity = 3;
    zone.Center = {-1, -1, 0};
    zone.Size = {4, 2};
    zone.MarkerPosition = {0, 0.5f, 0};
    ASSERT_EQ(object.transform().position(), Vec3(10, 2, 0));

    GameEntity* e = game.CreateEntity();
    zone.OnSerializeRuntimeComponent(nullptr, e);
    EXPECT_EQ(e->position()->Position, Vec3(10, 2, 0));
    ASSERT_TRUE(e->hasDroppable());
    // The zone comes from the local position: (3, 1) + (-1, -1) = (2, 0) with size 4 x 2. Taking
    // the world position would give (9, 1) instead. The entity's own position above is the world
    // one.
    EXPECT_EQ(e->droppable()->Zone, engine::Rect(2, 0, 4, 2));
    EXPECT_EQ(e->droppable()->MinHealth, 2.0f);
    EXPECT_EQ(e->droppable()->MaxHealth, 5.0f);
    EXPECT_EQ(e->droppable()->MinQuantity, 1);
    EXPECT_EQ(e->droppable()->MaxQuantity, 3);
    // The entity's max health is 1 whatever the zone's MaxHealth says; that 5 belongs to the
    // droppable's range.
    EXPECT_EQ(e->maxHealth()->MaxHealth, 1.0f);
    EXPECT_NE(object.find<ViewBehaviour>(), nullptr);
    EXPECT_NE(object.find<PhysicsEntityListenerBehaviour>(), nullptr);
    ASSERT_NE(object.find<MarkerEntityListenerBehaviour>(), nullptr);
    EXPECT_EQ(object.find<MarkerEntityListenerBehaviour>()->LocalPosition, Vec3(0, 0.5f, 0));
    // A second bake finds the behaviours it added.
    zone.OnSerializeRuntimeComponent(nullptr, e);
    std::vector<ViewBehaviour*> views;
    object.findAll(views);
    EXPECT_EQ(views.size(), 1u);

    // Unlike the zone, the marker is placed from the world position: (10, 2) + (0, 0.5) = (10,
    // 2.5).
    EXPECT_EQ(zone.MarkerCenter(), Vec3(10, 2.5f, 0));
    EXPECT_EQ(zone.OutlinePoints(), (std::vector<Vec3>{{2, 2, 0}, {2, 0, 0}, {6, 0, 0}, {6, 2, 0}, {2, 2, 0}}));

    zone.IsWorldPosition = true;
    EXPECT_EQ(zone.Zone(), engine::Rect(-1, -1, 4, 2));
}

TEST_F(AuthoringComponentsTest, HealSightAndRangeContributeToTheEntityAndRangeDrawsTwoLines) {
    engine::SceneObject& object = world().create("Soldier");
    AddHealComponent& heal = object.add<AddHealComponent>();
    heal.Heal = 7.5f;
    AddSightComponent& sight = object.add<AddSightComponent>();
    AddVisibilityRangeComponent& range = object.add<AddVisibilityRangeComponent>();
    range.Left = -3;
    range.Right = 12;

    GameEntity* e = game.CreateEntity();
    // The entity already has a heal of 1, so the bake has to replace the component rather than add
    // a second one.
    e->AddHeal(1.0f);
    heal.OnSerializeRuntimeComponent(nullptr, e);
    sight.OnSerializeRuntimeComponent(nullptr, e);
    range.OnSerializeRuntimeComponent(nullptr, e);
    EXPECT_EQ(e->heal()->Heal, 7.5f);
    EXPECT_TRUE(e->isSight());
    EXPECT_EQ(e->visibilityRange()->Left, -3.0f);
    EXPECT_EQ(e->visibilityRange()->Right, 12.0f);

    // Both after-deserialise hooks want a view; the object ends with one.
    sight.OnAfterDeserialize();
    range.OnAfterDeserialize();
    std::vector<ViewBehaviour*> views;
    object.findAll(views);
    EXPECT_EQ(views.size(), 1u);

    // The points are read in pairs, one vertical line at Left and one at Right, each from y = -20
    // to y = 20.
    EXPECT_EQ(range.RangeLines(), (std::vector<Vec3>{{-3, -20, 0}, {-3, 20, 0}, {12, -20, 0}, {12, 20, 0}}));
}

// Records the values in the order they arrive, so a test can check both how often it was told and
// with what.
struct HealListener final : public engine::Script, public IAddHealComponentChangedListener {
    std::vector<float> heard;
    void OnAddHealComponentChanged(float heal) override { heard.push_back(heal); }
};

TEST_F(AuthoringComponentsTest, HealRevalidationTellsTheListenersOfTheObjectAndItsActiveDescendants) {
    engine::SceneObject& object = world().create("Food");
    AddHealComponent& heal = object.add<AddHealComponent>();
    heal.Heal = 4;
    HealListener& own = object.add<HealListener>();
    HealListener& below = world().create("Sprite", &object.transform()).add<HealListener>();
    engine::SceneObject& off = world().create("Off", &object.transform());
    off.setActive(false);
    HealListener& inactive = off.add<HealListener>();
    // Revalidate is called once per value, so a listener that is reached hears exactly {4, 6}; a
    // doubled call on the object itself or a skipped child would show up in the list.
    heal.Revalidate();
    heal.Heal = 6;
    heal.Revalidate();
    EXPECT_EQ(own.heard, (std::vector<float>{4, 6}));
    EXPECT_EQ(below.heard, (std::vector<float>{4, 6}));
    EXPECT_TRUE(inactive.heard.empty());
}

TEST_F(AuthoringComponentsTest, LayerIndexSetsTheWorldZAndAnIndexOutsideLayersIsReportedAndChangesNothing) {
    // Written after SetUp has reset the configuration. Three layers make 0 to 2 the valid indices,
    // and 3 and -1 the nearest ones outside.
    BixConfiguration::Instance()->Layers = {0.0f, 0.6f, 4.0f};
    engine::SceneObject& parent = world().create("Decor");
    parent.transform().setPosition({1, 1, 2});
    engine::SceneObject& object = world().create("Tree", &parent.transform());
    object.transform().setLocalPosition({2, 3, 0});
    AddLayerIndexComponent& layer = object.add<AddLayerIndexComponent>();
    layer.LayerIndex = 2;
    ASSERT_TRUE(layer.Apply());
    // The parent's z is 2, so reaching world z 4 means the local z cannot simply be set to the
    // layer's value, which would give 6. The x and y, 1 + 2 and 1 + 3, stay as they were.
    EXPECT_EQ(object.transform().position(), Vec3(3, 4, 4));
    for (int index : {3, -1}) {
        layer.LayerIndex = index;
        EXPECT_FALSE(layer.Apply());
        EXPECT_EQ(object.transform().position(), Vec3(3, 4, 4));
    }
    ASSERT_EQ(log().count(engine::LogLevel::Error, "lies outside Layers"), 2);
    // The indices were tried in the order 3, -1, so the newest entry is the one about -1; its
    // context is the name of the object.
    EXPECT_EQ(log().entries.back().context, "Tree");
    EXPECT_NE(log().entries.back().message.find("layer index -1"), std::string::npos);
}

TEST_F(AuthoringComponentsTest, RemovingCollidersTakesThoseOfTheWholeTreeInactiveOnesIncluded) {
    engine::SceneObject& object = world().create("Crate");
    object.add<engine::Body2D>();
    object.add<engine::BoxShape2D>();
    AddRemoveCollidersComponent& remove = object.add<AddRemoveCollidersComponent>();
    // Three depths are covered: a box on the object itself, a circle on an inactive child and an
    // edge shape on a grandchild below that child. A search that skips inactive objects would miss
    // the last two.
    engine::SceneObject& child = world().create("Lid", &object.transform());
    child.add<engine::CircleShape2D>();
    child.setActive(false);
    world().create("Handle", &child.transform()).add<engine::EdgeShape2D>();
    remove.OnAfterDeserialize();
    std::vector<engine::Shape2D*> left;
    // The true makes this search include inactive objects too; without it a collider left under
    // the switched-off lid would go unnoticed.
    object.findAllInTree(left, true);
    EXPECT_TRUE(left.empty());
    EXPECT_NE(object.find<engine::Body2D>(), nullptr);
}

TEST_F(AuthoringComponentsTest, StoredComponentsAreCopiedInIndexOrderReplacingAndAnEmptyTextCopiesNothing) {
    engine::SceneObject& object = world().create("Spawner");
    AddComponentBehaviour& add = object.add<AddComponentBehaviour>();
    GameEntity* target = game.CreateEntity();
    target->AddHeal(1.0f);
    // SerializedJsonEntity has not been set here, so there is nothing to copy and the target keeps
    // its single component with its old value.
    add.AddPrefabComponent(&add, target);
    EXPECT_TRUE(add.JsonEntity().Components.empty());
    EXPECT_EQ(target->GetComponentIndices().size(), 1u);
    EXPECT_EQ(target->heal()->Heal, 1.0f);

    AddComponentBehaviour& two = world().create("Food").add<AddComponentBehaviour>();
    // Each entry pairs a component index with that component's own JSON held as a string, hence
    // the escaped quotes. The entries stand in descending order, 19 before 17.
    two.SerializedJsonEntity = R"({"d":[{"e":19,"f":"{\"Heal\":5.0}"},{"e":17,"f":"{}"}]})";
    ASSERT_EQ(two.JsonEntity().Components.size(), 2u);
    GameEntity* stored = two.Entity();
    EXPECT_EQ(two.Entity(), stored);  // made once
    two.AddPrefabComponent(&two, target);
    EXPECT_EQ(target->heal()->Heal, 5.0f);
    EXPECT_TRUE(target->isEnemy());
    EXPECT_EQ(target->GetComponentIndices(), stored->GetComponentIndices());
}

// Only an empty text is an empty stored entity: one that cannot be read raises, naming the object,
// and leaves no entity made for it, so that what is read once mended is the stored entity.
TEST_F(AuthoringComponentsTest, AStoredEntityThatCannotBeReadRaisesNamingItsObject) {
    AddComponentBehaviour& add = world().create("Holder").add<AddComponentBehaviour>();
    add.SerializedJsonEntity = "{bad";
    GameEntity* target = game.CreateEntity();
    // The second attempt must raise as well: had the first one kept a half-made entity, the second
    // would copy from it without reading the text.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            add.AddPrefabComponent(&add, target);
            ADD_FAILURE() << "an unreadable stored entity was copied";
        } catch (const StoredFormatError& e) {
            // rfind with start position 0 can only match at the beginning, so this checks that the
            // message starts with the object and component names; whatever the parser adds after
            // them is left open.
            EXPECT_EQ(std::string(e.what()).rfind("Cannot read the stored entity Holder/AddComponentBehaviour: ", 0),
                      0u)
                << e.what();
        }
    }
    EXPECT_TRUE(target->GetComponentIndices().empty());
    add.SerializedJsonEntity = R"({"d":[{"e":19,"f":"{\"Heal\":5.0}"}]})";
    add.AddPrefabComponent(&add, target);
    ASSERT_TRUE(target->hasHeal());
    EXPECT_EQ(target->heal()->Heal, 5.0f);
}

// Background: world z above 0.5; wind: world z below 4.
TEST_F(AuthoringComponentsTest, DepthDecidesBackgroundAndWindAndAMissingTemplateGivesNone) {
    // The authoring tools' template folder lies in the data folder, beside Resources/.
    std::filesystem::create_directories(harness.root() / "BixData");
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before the loop below looks for it.
    std::ofstream(harness.root() / "BixData" / "Rat.je") << R"({"d":[{"e":21,"f":"{\"ID\":4}"}]})";
    struct Case {
        const char* name;
        float z;
        bool background;
        bool wind;
    };
    // The depths sit on and next to the two limits: 0.5 is not yet background, and 3.99 still has
    // wind while 4.0 has none. Only Rat has a template file of its name; the other three must end
    // with a null DatabaseEntity rather than an error.
    for (const Case& c : {Case{"Rat", 0.5f, false, true}, Case{"Bush", 0.6f, true, true},
                          Case{"Hill", 3.99f, true, true}, Case{"Sky", 4.0f, true, false}}) {
        SCOPED_TRACE(c.name);
        SerializedPrefab record;
        engine::SceneObject& object = world().create(c.name);
        object.transform().setPosition({1, 2, c.z});
        DeserializedMapObject placed(record, object, game.CreateEntity(), database);
        EXPECT_EQ(placed.IsBackgroundObject(), c.background);
        EXPECT_EQ(placed.IsSimulatingWind(), c.wind);
        if (std::string_view(c.name) == "Rat") {
            ASSERT_NE(placed.DatabaseEntity, nullptr);
            EXPECT_EQ(placed.DatabaseEntity->iD()->ID, 4);
        } else {
            EXPECT_EQ(placed.DatabaseEntity, nullptr);
        }
    }
}

}  // namespace
}  // namespace bix
