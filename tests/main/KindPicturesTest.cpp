// Every kind the levels place, drawn where it stands in the test scene or level that holds it: the
// kind's own colour shows at a point of its art, and its box on the screen is no filled block (at
// most 80 % of the box drawn by the kind in one colour). The main camera is pointed at each kind in
// turn and draws at once, so that the kinds far from the player's start are seen too; each picture
// is written as kind_<scene>_<object><part>.bmp under the build folder. Below them, the sunk factory
// wall of level 12 hidden by the ground in front of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/render/Renderers.h"
#include "presentation/image/BmpEncoder.h"
#include "tests/main/TestSceneLevelTest.h"

namespace bix::testing {
namespace {

struct KindLook {
    const char* kind;
    // The root object of the scene; "@N" names the object the view pool shows for the first entity
    // of the object identifier N (a stone, the drone's debris, Zer Ozu's bullet).
    const char* object;
    const char* part;  // the object below it that draws the kind; "" for the root itself
    engine::Vec3 at;   // a point of the kind's own colour, in the part's space
    engine::Color32 colour;
    bool wake = false;  // the part is shown for its picture only (the entrance the wall's fall opens)
};

struct SceneLooks {
    const char* scene;
    int level;   // the map index of a shipped level; 0 for a test scene
    int frames;  // played before the pictures (a shipped level's intro runs to its middle first)
    std::vector<KindLook> looks;
    // What happens first, in this order: once the player is free (past an intro) it is put down at
    // `putAt` (when not 0) and walks on until a cinematic holds it (`walkUntilHeld`: level 5's
    // projection); the drone named "Drone" dies; an entity of `waitFor` (when not 0) is shown.
    float putAt = 0.0f;
    bool walkUntilHeld = false;
    bool killDrone = false;
    int waitFor = 0;
};

void PrintTo(const SceneLooks& s, std::ostream* out) { *out << s.scene; }

// The kinds' own colours, as the sprites script draws them.
constexpr engine::Color32 kOlive{104, 122, 62, 255}, kWood{178, 126, 70, 255}, kWoodDark{120, 80, 42, 255};
constexpr engine::Color32 kOrange{238, 122, 30, 255}, kFur{196, 152, 104, 255}, kBlue{64, 124, 210, 255};
constexpr engine::Color32 kCat{84, 88, 112, 255}, kFox{226, 110, 40, 255}, kZer{112, 52, 62, 255};
constexpr engine::Color32 kGun{58, 60, 68, 255}, kWoodLight{212, 164, 104, 255}, kApple{210, 50, 58, 255};
constexpr engine::Color32 kDrone{92, 102, 118, 255}, kWallStone{134, 138, 150, 255};
constexpr engine::Color32 kLightCore{255, 255, 236, 255}, kTarget{232, 52, 40, 255};
constexpr engine::Color32 kBolt{255, 214, 64, 255}, kPebble{150, 148, 160, 255};
constexpr engine::Color32 kRock{132, 116, 104, 255}, kGoGreen{84, 176, 74, 255}, kHoloRing{190, 244, 255, 255};
constexpr engine::Color32 kAlienGreen{70, 190, 110, 255}, kAlienLight{120, 230, 150, 255};
constexpr engine::Color32 kSoldierTan{170, 110, 50, 255}, kCrateOlive{92, 104, 70, 255}, kSteelDark{70, 74, 84, 255};
constexpr engine::Color32 kSteel{108, 114, 126, 255};
constexpr engine::Color32 kPortalCore{235, 230, 255, 255}, kStone{176, 168, 152, 255};
constexpr engine::Color32 kSightMiddle{255, 165, 55, 255}, kSlugCore{255, 220, 80, 255}, kGrenade{60, 80, 50, 255};

// The pictures the main camera draws of a played scene's objects.
class ScenePictures : public TestSceneLevelTest {
protected:
    static engine::SceneObject* Below(engine::SceneObject& o, const std::string& name) {
        for (int i = 0; i < o.transform().childCount(); ++i) {
            engine::SceneObject& child = o.transform().child(i)->sceneObject();
            if (child.name() == name) return &child;
            if (engine::SceneObject* found = Below(child, name)) return found;
        }
        return nullptr;
    }

    engine::SceneObject* Root(const std::string& name) {
        const engine::Scene& scene = world().activeScene();
        for (int i = 0; i < scene.rootCount(); ++i)
            if (scene.root(i)->name() == name) return scene.root(i);
        return nullptr;
    }

    // The whole screen written as <name>.bmp under the build folder, to be looked at.
    void Write(const std::string& name) {
        std::vector<engine::Color32> pixels;
        backend().pixels()->readPixels(pixels);
        std::ofstream out(std::filesystem::path(BIX_TEST_OUTPUT_DIR) / (name + ".bmp"),
                          std::ios::binary | std::ios::trunc);
        EXPECT_TRUE(BmpEncoder::Encode(backend().pixels()->width(), backend().pixels()->height(), out, pixels)) << name;
    }

    // The picture the main camera draws from above (x, y) at its own depth: the pixels of the
    // screen box, row by row (and the whole picture written when named).
    std::vector<engine::Color32> Draw(engine::Vec3 look, int x0, int y0, int x1, int y1,
                                      const std::string& picture = "") {
        engine::Camera* camera = engine::Camera::main();
        engine::Transform& t = camera->transform();
        const engine::Vec3 was = t.position();
        t.setPosition({look.x, look.y, was.z});
        backend().pixels()->surface().clear(camera->background);  // the screen is cleared once a frame
        camera->renderNow();
        if (!picture.empty()) Write(picture);
        std::vector<engine::Color32> pixels;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) pixels.push_back(backend().pixels()->pixel(x, y));
        t.setPosition(was);
        return pixels;
    }
};

class KindPicturesTest : public ScenePictures, public ::testing::WithParamInterface<SceneLooks> {
protected:
    void SetUp() override {
        const SceneLooks& s = GetParam();
        PlayScene(s.scene, s.level);
    }

    // The object the view pool shows for the first entity of the object identifier; nullptr when
    // none is shown.
    static engine::SceneObject* Shown(int id) {
        for (GameEntity* e : OfKind(id))
            if (e->hasView() && e->view()->Value != nullptr)
                return &static_cast<ViewBehaviour*>(e->view()->Value)->sceneObject();
        return nullptr;
    }

    void Check(const KindLook& k) {
        SCOPED_TRACE(k.kind);
        engine::SceneObject* root = k.object[0] == '@' ? Shown(std::stoi(k.object + 1)) : Root(k.object);
        ASSERT_NE(root, nullptr) << k.object;
        engine::SceneObject* part = *k.part ? Below(*root, k.part) : root;
        ASSERT_NE(part, nullptr) << k.part;
        if (k.wake) part->setActive(true);
        auto* sprite = part->find<engine::SpriteDraw>();
        ASSERT_NE(sprite, nullptr);
        ASSERT_TRUE(sprite->enabled() && part->activeInTree());
        const engine::Transform& t = part->transform();
        const engine::Vec3 own = t.transformPoint(k.at);
        engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);

        // The sprite's box on the screen, with the camera over the kind's point.
        engine::Camera& c = *camera;
        const engine::Vec3 was = c.transform().position();
        c.transform().setPosition({own.x, own.y, was.z});
        const engine::Bounds b = sprite->localBounds();
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                const engine::Vec3 corner =
                    t.transformPoint({b.center.x + sx * b.extents.x, b.center.y + sy * b.extents.y, b.center.z});
                const engine::Vec3 s = c.worldToScreen(corner);
                lo[0] = std::min(lo[0], s.x), lo[1] = std::min(lo[1], s.y);
                hi[0] = std::max(hi[0], s.x), hi[1] = std::max(hi[1], s.y);
            }
        const engine::Vec3 point = c.worldToScreen(own);
        c.transform().setPosition(was);
        const int x0 = static_cast<int>(std::ceil(lo[0])), y0 = static_cast<int>(std::ceil(lo[1]));
        const int x1 = static_cast<int>(std::floor(hi[0])) - 1, y1 = static_cast<int>(std::floor(hi[1])) - 1;
        ASSERT_GT(x1 - x0, 4) << "a box some pixels wide";
        ASSERT_GT(y1 - y0, 4) << "a box some pixels high";
        ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 < 1366 && y1 < 768) << "the box on the screen";

        std::string name = std::string("kind_") + GetParam().scene + "_" + k.object + k.part;
        std::replace(name.begin(), name.end(), '@', '_');
        const std::vector<engine::Color32> with = Draw(own, x0, y0, x1, y1, name);
        sprite->setEnabled(false);
        const std::vector<engine::Color32> without = Draw(own, x0, y0, x1, y1);
        sprite->setEnabled(true);

        const int px = static_cast<int>(point.x) - x0, py = static_cast<int>(point.y) - y0;
        const engine::Color32 got = with[static_cast<std::size_t>(py * (x1 - x0 + 1) + px)];
        EXPECT_TRUE(Near(got, k.colour.r / 255.0f, k.colour.g / 255.0f, k.colour.b / 255.0f))
            << "the kind's own colour at its point: got " << int(got.r) << "," << int(got.g) << "," << int(got.b);

        // The kind's own pixels: those its sprite changes. At most 80 % of the box in one colour.
        std::map<std::uint32_t, int> counts;
        int drawn = 0;
        for (std::size_t i = 0; i < with.size(); ++i) {
            if (with[i] == without[i]) continue;
            ++drawn;
            ++counts[(std::uint32_t{with[i].r} << 16) | (std::uint32_t{with[i].g} << 8) | with[i].b];
        }
        int most = 0;
        for (const auto& [colour, n] : counts) most = std::max(most, n);
        const int box = static_cast<int>(with.size());
        EXPECT_GT(drawn * 10, box) << "the kind draws over a tenth of its box at least";
        EXPECT_LE(most * 5, box * 4) << "no filled block: " << most << " of " << box << " pixels in one colour";
        if (k.wake) part->setActive(false);
    }
};

TEST_P(KindPicturesTest, EachKindShowsItsOwnColoursAndNoFilledBlock) {
    const SceneLooks& s = GetParam();
    StartLevel(s.level);
    if (s.putAt != 0.0f) {
        // An intro holds the player from the level's first frames until it ends.
        Until([] { return Player() != nullptr && Player()->isFreezePosition(); }, kStill, 30);
        const auto free = [] {
            return Player() != nullptr && contexts().meta().isInPlayingMode() && !Player()->isFreezePosition();
        };
        ASSERT_NE(Until(free, kStill, 300), -1) << "the player free to move";
        PutPlayerAt(s.putAt, 0.3f);  // above the ground, which may rise there
        // The put is no move: the first walking frame costs a frame's walk, not the jump's length.
        const float health = Player()->health()->Health;
        Until([] { return false; }, kWalk, 1);
        ASSERT_NE(Player(), nullptr) << "the player lives on after the put";
        EXPECT_GT(Player()->health()->Health, health - 0.1f) << "the put costs no health";
    }
    if (s.walkUntilHeld) {
        ASSERT_NE(Until([] { return Player() != nullptr && Player()->isFreezePosition(); }, kWalk, 300), -1)
            << "a cinematic holds the player, at " << (Player() ? Where().x : -1.0f);
    }
    if (s.killDrone) {
        GameEntity* drone = LinkedEntityOf(Named("Drone"));
        ASSERT_NE(drone, nullptr);
        drone->isDead(true);
    }
    if (s.waitFor != 0) {
        ASSERT_NE(Until([&] { return Shown(s.waitFor) != nullptr; }, kStill, 600), -1) << "one shown";
    }
    ASSERT_NE(Until([] { return false; }, kStill, s.frames), 0);
    backend().drawPixels(true);
    step();
    for (const KindLook& k : s.looks) Check(k);
    backend().drawPixels(false);
}

// Points in a part's space: a sprite's pixel (px, py) from its upper left is
// ((px - pivot x) / per unit, (pivot y - py) / per unit), the pivot in pixels from the upper left.
const SceneLooks kScenes[] = {
    {"Test_Sight",
     0,
     5,
     {{"the soldier's olive uniform", "Soldier", "Body", {0.03125f, -0.0375f, 0.0f}, kOlive},
      {"the soldier in the house, in its window", "SoldierInHouse", "Body", {0.03125f, -0.1f, 0.0f}, kOlive},
      {"the soldier's house, its plank wall", "SoldierInHouseHouse", "", {-0.25f, -0.2625f, 0.0f}, kWood},
      {"the house's stilts", "SoldierInHouseHouse", "Stilts", {-0.325f, -0.5f, 0.0f}, kWoodDark},
      {"the hunter's blaze-orange vest", "Hunter", "Body", {0.025f, -0.04375f, 0.0f}, kOrange},
      {"the rabbit's fawn fur", "Rabbit", "RabbitBody", {0.0125f, 0.0475f, 0.0f}, kFur},
      {"the bird walking its path", "Walker", "", {-0.0375f, 0.0f, 0.0f}, kBlue}}},
    {"Test_Drones",
     0,
     5,
     {{"the patrolling drone's shell", "Drone", "Body", {0.125f, -0.1875f, 0.0f}, kDrone},
      {"the sleeping drone's shell", "SleepingDrone", "Body", {0.125f, -0.1875f, 0.0f}, kDrone},
      {"the wall's stones", "Wall", "WallSprite", {-0.25f, 0.2375f, 0.0f}, kWallStone}}},
    {"Test_Drones",
     0,
     3,
     {{"the dead drone's debris", "@477", "PieceTop", {0.1875f, -0.0625f, 0.0f}, kDrone}},
     0.0f,
     false,
     true,
     477},
    {"Test_Bosses",
     0,
     5,
     {{"the cat's slate fur", "BossCat", "Body", {-0.125f, -0.03125f, 0.0f}, kCat},
      {"the fox's russet fur", "BossFox", "Body", {0.15625f, -0.0625f, 0.0f}, kFox},
      {"Zer Ozu's wine-red trunk", "ZerOzu", "Body", {0.0f, 0.0f, 0.0f}, kZer},
      {"Zer Ozu's gun arm", "ZerOzu", "Aim", {-0.3125f, -0.025f, 0.0f}, kGun},
      {"Zer Ozu's crate, its brace", "Crate", "", {0.0f, 0.0f, 0.0f}, kWoodLight}}},
    {"Test_Bosses", 0, 1, {{"Zer Ozu's bullet", "@492", "", {0.0f, 0.25f, 0.0f}, kBolt}}, 12.0f, false, false, 492},
    {"Test_FinalBoss",
     15,
     35,
     {{"the searchlight's pool of light", "Searchlight", "Beam", {0.0f, 0.0f, 0.0f}, kLightCore},
      {"the mech's circle over the alien", "AllyCircle", "Ring", {0.084375f, 0.0f, 0.0f}, kTarget}}},
    {"BakedLevel3",
     3,
     5,
     {{"the drop zone's crate, its apple", "FoodCrate", "CrateSprite", {0.0f, -0.0417f, 0.0f}, kApple},
      {"the crack's rock", "StoneDropEmitter", "", {-0.25f, 0.0f, 0.0f}, kRock}}},
    {"BakedLevel3",
     3,
     1,
     {{"a stone falling from the crack", "@233", "", {0.1875f, 0.03125f, 0.0f}, kPebble}},
     14.5f,
     false,
     false,
     233},
    {"BakedLevel5", 5, 60, {{"the intro's sign, its arrow", "IntroCinematic", "", {-0.175f, -0.05f, 0.0f}, kGoGreen}}},
    {"BakedLevel5",
     5,
     36,
     {{"the holographic projection's globe", "HoloProjection", "", {-0.23f, 0.125f, 0.0f}, kHoloRing}},
     17.5f,
     true},
    {"BakedLevel6", 6, 5, {{"the mirrored cat, flipped", "BossCatMirrored", "Body", {0.125f, -0.03125f, 0.0f}, kCat}}},
    {"Test_Sight",
     0,
     5,
     {{"the hunter's field, filled as the vision fields are",
       "HunterFieldOfVision",
       "FieldArea",
       {0.0f, 0.0f, 0.0f},
       kSightMiddle}}},
    {"Test_Alien",
     2,
     5,
     {{"the alien's green carapace", "AlienSoldier", "Torso", {0.003125f, 0.146875f, 0.0f}, kAlienGreen},
      {"the alien's domed head", "AlienSoldier", "Head", {-0.034375f, 0.069375f, 0.0f}, kAlienLight},
      {"the alien's leg", "AlienSoldier", "LegFront", {0.003125f, -0.190625f, 0.0f}, kAlienGreen},
      {"the alien's gun", "AlienSoldier", "Gun", {0.103125f, -0.003125f, 0.0f}, kGun},
      {"the cover soldier's tan fatigues", "SoldierCover", "Body", {0.040625f, 0.165625f, 0.0f}, kSoldierTan},
      {"the cover soldier's olive crate", "SoldierCover", "Crate", {-0.071875f, 0.078125f, 0.0f}, kCrateOlive},
      {"the factory wall's steel post", "FactoryWall", "Bricks", {-0.15625f, 0.79375f, 0.0f}, kSteel},
      {"the factory's way in, its frame", "FactoryWall", "Entrance", {-0.16875f, 0.84375f, 0.0f}, kSteelDark, true}}},
    {"Test_Alien",
     2,
     0,
     {{"a soldier's shot", "@500", "", {0.015625f, -0.009375f, 0.0f}, kSlugCore}},
     3.5f,
     false,
     false,
     500},
    {"Test_Alien",
     2,
     1,
     {{"a grenade", "@501", "Picture", {0.003125f, -0.028125f, 0.0f}, kGrenade}},
     6.0f,
     false,
     false,
     501},
    {"BakedLevel1", 1, 5, {{"the map end's glowing middle", "Level_End", "", {0.00625f, 0.11875f, 0.0f}, kPortalCore}}},
    {"BakedLevel15",
     15,
     5,
     {{"the shelter's stone lintel", "Cover", "CoverShelter", {-0.118750f, 0.281250f, 0.0f}, kStone}}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, KindPicturesTest, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<SceneLooks>& info) {
                             return std::string(info.param.scene) + "_" + std::to_string(info.index);
                         });

// Level 12's factory wall, shot down, sinks into the ground: the ground is drawn in front of it,
// so that nothing of the sunk wall shows below the ground's line (the picture is written as
// sunk_wall_level12.bmp).
class SinkingWallTest : public ScenePictures {
protected:
    static constexpr int kLevel = 12;
    static constexpr int kFactoryWall = 489;  // its object identifier
    void SetUp() override { PlayScene("BakedLevel" + std::to_string(kLevel), kLevel); }
};

TEST_F(SinkingWallTest, TheGroundHidesWhatSinksIntoIt) {
    StartLevel(kLevel);
    engine::SceneObject* wall = Root("FactoryWall");
    ASSERT_NE(wall, nullptr);
    engine::SceneObject* bricks = Below(*wall, "Bricks");
    ASSERT_NE(bricks, nullptr);
    auto* sprite = bricks->find<engine::SpriteDraw>();
    ASSERT_NE(sprite, nullptr);
    const std::vector<GameEntity*> walls = OfKind(kFactoryWall);
    ASSERT_EQ(walls.size(), 1u);
    walls[0]->isDead(true);  // shot down: its fall sinks the bricks their whole height
    const float height = sprite->localBounds().extents.y * 2.0f;
    ASSERT_NE(Until([&] { return bricks->transform().localPosition().y <= -height + 0.01f; }, kStill, 60), -1)
        << "the bricks sink " << height << " into the ground";

    // The sunk wall's box on the screen, its top kept a little below the ground's line (y 0 there).
    backend().drawPixels(true);
    const engine::Vec3 foot = bricks->transform().position();
    const engine::Vec3 look{foot.x, foot.y + height / 2, 0.0f};
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const engine::Vec3 was = camera->transform().position();
    camera->transform().setPosition({look.x, look.y, was.z});
    const engine::Vec3 low = camera->worldToScreen({foot.x - 0.15f, foot.y + 0.02f, 0.0f});
    const engine::Vec3 high = camera->worldToScreen({foot.x + 0.15f, -0.05f, 0.0f});
    camera->transform().setPosition(was);
    const int x0 = static_cast<int>(std::min(low.x, high.x)), x1 = static_cast<int>(std::max(low.x, high.x));
    const int y0 = static_cast<int>(std::min(low.y, high.y)), y1 = static_cast<int>(std::max(low.y, high.y));
    ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x1 < 1366 && y1 < 768 && x1 - x0 > 20 && y1 - y0 > 100)
        << "the box on the screen";
    const std::vector<engine::Color32> with = Draw(look, x0, y0, x1, y1, "sunk_wall_level12");
    sprite->setEnabled(false);
    const std::vector<engine::Color32> without = Draw(look, x0, y0, x1, y1);
    sprite->setEnabled(true);
    backend().drawPixels(false);
    int shown = 0;
    for (std::size_t i = 0; i < with.size(); ++i) shown += with[i] == without[i] ? 0 : 1;
    EXPECT_EQ(shown, 0) << "pixels of the sunk wall drawn over the ground, of " << with.size();
}

}  // namespace
}  // namespace bix::testing
