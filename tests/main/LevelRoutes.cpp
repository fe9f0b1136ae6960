// The shipped levels' routes, one row group a level in level order (LevelRoutes.h tells how one
// is added). The x positions are those the level scripts in tools/levels/ tell.
#include "tests/main/LevelRoutes.h"

namespace bix::testing {
namespace {

using U = Until;

// The grass along the ground's top. The starts of levels 0 and 1 show nothing else of the level:
// the nearest things lie beyond the view's right edge at about x 3.6. Levels 4, 5, 7, 8, 9 and 10
// keep their own things as far off, so their pictures are taken later on their routes, where the
// player walks (or stands held) with one of them in view; the ground is checked below the player.
constexpr Feature kGrass{"the grass along the ground's top", {2.0f, -0.1f, 0.0f}, {150, 215, 90, 255}};
constexpr Vector3 kGround{2.0f, -0.45f, 0.0f};
constexpr Vector3 GroundAt(float x) { return {x, -0.45f, 0.0f}; }
// The start pictures of levels 11 and 12 show the food at 2.5, those of 13 and 14 the rabbit there
// (fawn: the rat is grey).
constexpr Feature kFood{"the food at 2.5", {2.5f, 0.15f, 0.0f}, {69, 73, 106, 255}};
constexpr Feature kRabbit{"the rabbit's fawn fur at 2.5", {2.5f, 0.07f, 0.0f}, {196, 152, 104, 255}};
// The object identifiers the alien's legs count down: the cover soldiers and the factory wall.
constexpr float kSoldier = 486, kFactoryWall = 489;

const std::vector<LevelRoute>& Routes() {
    static const std::vector<LevelRoute> routes = {
        // Level 0: the checkpoint at x 4, food at 6, the rat at 8 (flown over), the map end at 11.
        // Its start shows the ground from x -1 to about 3.6 and nothing else of the level.
        {0,
         kGround,
         kGrass,
         {{
             {"walk to the take-off", kWalk, U::XAtLeast, 7.2f, 20},
             {"climb over the rat", kClimb, U::XAtLeast, 8.6f, 10},
             {"land past it", kLetGo, U::Landed, 0, 5},
             {"walk to the map end", kWalk, U::NextLevel, 0, 15},
         }}},
        // Level 1: the map end at 4; its start shows the ground as level 0's does.
        {1,
         kGround,
         kGrass,
         {{
             {"walk to the map end", kWalk, U::NextLevel, 0, 15},
         }}},
        // Level 2: over the two soldiers' fields; the second part starts past the second field,
        // in the second camera section and the viewport zone.
        {2,
         kGround,
         {"the bird walking its path, near its start: its pale breast", {3.17f, 1.35f, 0.0f}, {170, 206, 240, 255}},
         {{
              {"walk to the first take-off", kWalk, U::XAtLeast, 4.3f, 15},
              {"climb", kClimb, U::YAtLeast, 1.2f, 5},
              {"level flight over the first field", kWalk, U::XAtLeast, 6.8f, 10},
              {"land past it", kLetGo, U::Landed, 0, 5},
              {"walk to the second take-off", kWalk, U::XAtLeast, 12.3f, 30},
              {"climb", kClimb, U::YAtLeast, 1.2f, 5},
              {"level flight over the second field", kWalk, U::XAtLeast, 14.8f, 10},
          },
          {
              {"land past it", kLetGo, U::Landed, 0, 5},
              {"walk to the map end", kWalk, U::NextLevel, 0, 30},
          }}},
        // Level 3: past the hunters and under the house; the second part starts after the shot
        // on the crate.
        {3,
         kGround,
         {"the food at 2.5", {2.5f, 0.15f, 0.0f}, {69, 73, 106, 255}},
         {{
              {"walk past the food to the take-off", kWalk, U::XAtLeast, 3.3f, 15},
              {"climb", kClimb, U::YAtLeast, 1.2f, 5},
              {"level flight over the first hunter's field", kWalk, U::XAtLeast, 6.6f, 10},
              {"land past it", kLetGo, U::Landed, 0, 5},
              {"walk under the house soldier", kWalk, U::XAtLeast, 10.0f, 15},
              {"climb", kClimb, U::YAtLeast, 0.8f, 5},
              {"level flight to the crate", kWalk, U::XAtLeast, 10.95f, 5},
              {"a shot on the crate", kWalk, U::XAtLeast, 11.6f, 5, true},
              {"land", kLetGo, U::Landed, 0, 5},
          },
          {
              {"walk through the dropped food and under the crack", kWalk, U::XAtLeast, 16.3f, 30},
              {"climb", kClimb, U::YAtLeast, 1.2f, 5},
              {"level flight over the second hunter's field", kWalk, U::XAtLeast, 19.6f, 10},
              {"land past it", kLetGo, U::Landed, 0, 5},
              {"walk to the map end", kWalk, U::NextLevel, 0, 15},
          }}},
        // Level 4: under the patrolling drones, over the wall below the sleeping one. Its picture is
        // taken at 16.5, with the wall in view.
        {4,
         GroundAt(16.5f),
         {"the low wall's stones at 18.5", {18.5f, 0.25f, 0.0f}, {134, 138, 150, 255}},
         {{
              {"walk under both drones", kWalk, U::XAtLeast, 16.5f, 60},
          },
          {
              {"walk on below the sleeping drone", kWalk, U::XAtLeast, 18.0f, 10},
              {"climb at the wall", kClimb, U::YAtLeast, 0.75f, 5},
              {"over it", kWalk, U::XAtLeast, 18.9f, 5},
              {"land past it", kLetGo, U::Landed, 0, 5},
              {"walk to the map end", kWalk, U::NextLevel, 0, 15},
          }},
         1},
        // Level 5: the intro holds and hides the player (the first part), the projection takes it to
        // the next level. The stick goes down once the intro has ended: a finger put down while it
        // plays does not move the joystick. Its picture is taken at 9 (the second part ends there),
        // under the second camera section (higher and farther back), with the rat in view.
        {5,
         GroundAt(9.0f),
         {"the rat at 11", {11.0f, 0.13f, 0.0f}, {120, 120, 130, 255}},
         {{
              {"the intro starts and holds the player", kLetGo, U::Frozen, 0, 1},
              {"it plays to its end", kLetGo, U::Free, 0, 5},
          },
          {
              {"walk past the checkpoint", kWalk, U::XAtLeast, 9.0f, 30},
          },
          {
              {"walk on to the rat", kWalk, U::XAtLeast, 9.2f, 10},
              {"climb", kClimb, U::YAtLeast, 0.6f, 5},
              {"over the rat", kWalk, U::XAtLeast, 11.6f, 5},
              {"land past it", kLetGo, U::Landed, 0, 5},
              {"walk to the projection's trigger", kWalk, U::Frozen, 0, 30},
              {"the projection plays and the next level is asked for", kWalk, U::NextLevel, 0, 5},
          }},
         2},
        // Level 6: over the mirrored cat, caught by the cat (the first part ends there), then
        // from the checkpoint over it.
        {6,
         kGround,
         {"the mirrored cat's field of sight", {3.5f, 0.15f, 0.0f}, {219, 148, 51, 255}},
         {{
              {"climb at once over the mirrored cat", kClimb, U::YAtLeast, 1.45f, 5},
              {"level flight past it", kWalk, U::XAtLeast, 4.8f, 10},
              {"land", kLetGo, U::Landed, 0, 5},
              {"walk past the checkpoint into the cat's sight", kWalk, U::Caught, 0, 30},
          },
          {
              {"the level restarts at the checkpoint", kLetGo, U::Restarted, 8.0f, 10},
              {"walk to the take-off", kWalk, U::XAtLeast, 9.9f, 10},
              {"climb", kClimb, U::YAtLeast, 1.6f, 5},
              {"level flight over the cat", kWalk, U::XAtLeast, 15.0f, 10},
              {"land", kLetGo, U::Landed, 0, 5},
              {"walk to the map end", kWalk, U::NextLevel, 0, 20},
          }}},
        // Level 7: into the fox's trigger (part one), on toward the fox (part two; the picture is
        // taken after it, the fox risen from its leap in view), caught by the fox (part three),
        // then from the checkpoint over it.
        {7,
         GroundAt(11.5f),
         {"the fox's russet head, left of 14", {13.91f, 0.2f, 0.0f}, {226, 110, 40, 255}},
         {{
              {"walk past the checkpoint into the fox's trigger", kWalk, U::XAtLeast, 9.4f, 30},
          },
          {
              {"walk on toward the fox", kWalk, U::XAtLeast, 11.5f, 20},
          },
          {
              {"walk on into its sight", kWalk, U::Caught, 0, 20},
          },
          {
              {"the level restarts at the checkpoint", kLetGo, U::Restarted, 8.0f, 10},
              {"walk to the take-off", kWalk, U::XAtLeast, 9.9f, 10},
              {"climb", kClimb, U::YAtLeast, 1.6f, 5},
              {"level flight over the fox", kWalk, U::XAtLeast, 15.0f, 10},
              {"land", kLetGo, U::Landed, 0, 5},
              {"walk to the map end", kWalk, U::NextLevel, 0, 20},
          }},
         2},
        // Level 8: over the hunter's and the soldier's fields, under the drone. Its picture is taken
        // at 13.5, the crack at (15, 0.8) in view below the health bar.
        {8,
         GroundAt(13.5f),
         {"the crack's rock below the health bar", {14.9f, 0.85f, 0.0f}, {132, 116, 104, 255}},
         {{
              {"walk to the take-off", kWalk, U::XAtLeast, 3.3f, 15},
              {"climb", kClimb, U::YAtLeast, 1.2f, 5},
              {"level flight over the hunter's field", kWalk, U::XAtLeast, 6.6f, 10},
              {"land past it", kLetGo, U::Landed, 0, 5},
              {"walk under the drone", kWalk, U::XAtLeast, 13.5f, 30},
          },
          {
              {"walk on under the crack", kWalk, U::XAtLeast, 15.4f, 30},
              {"climb", kClimb, U::YAtLeast, 1.2f, 5},
              {"level flight over the soldier's field", kWalk, U::XAtLeast, 19.0f, 10},
              {"land past it", kLetGo, U::Landed, 0, 5},
              {"walk to the map end", kWalk, U::NextLevel, 0, 15},
          }},
         1},
        // Level 9: over the soldier's and the hunter's fields, under the drone. Its picture is taken
        // at 8.5, with the rabbit in view.
        {9,
         GroundAt(8.5f),
         {"the rabbit's fawn fur at 10", {10.0f, 0.07f, 0.0f}, {196, 152, 104, 255}},
         {{
              {"walk to the take-off", kWalk, U::XAtLeast, 3.3f, 15},
              {"climb", kClimb, U::YAtLeast, 1.2f, 5},
              {"level flight over the soldier's field", kWalk, U::XAtLeast, 6.6f, 10},
              {"land past it", kLetGo, U::Landed, 0, 5},
              {"walk past the checkpoint", kWalk, U::XAtLeast, 8.5f, 20},
          },
          {
              {"walk on past the rabbit", kWalk, U::XAtLeast, 10.3f, 20},
              {"climb", kClimb, U::YAtLeast, 1.2f, 5},
              {"level flight over the hunter's field", kWalk, U::XAtLeast, 13.6f, 10},
              {"land past it", kLetGo, U::Landed, 0, 5},
              {"walk under the drone to the map end", kWalk, U::NextLevel, 0, 30},
          }},
         1},
        // Level 10: into Zer Ozu's sight (the first part ends as it freezes the player; the picture
        // is taken then), shot once and back at the checkpoint (the second), then over it and the
        // fallen crate.
        {10,
         GroundAt(12.0f),
         {"Zer Ozu's wine-red trunk at 14", {14.0f, 0.35f, 0.0f}, {112, 52, 62, 255}},
         {{
              {"walk past the checkpoint into Zer Ozu's sight", kWalk, U::Frozen, 0, 30},
          },
          {
              {"its next shot kills", kWalk, U::Caught, 0, 5},
              {"the level restarts at the checkpoint", kLetGo, U::Restarted, 8.0f, 10},
          },
          {
              {"walk to the take-off", kWalk, U::XAtLeast, 9.9f, 10},
              {"climb", kClimb, U::YAtLeast, 1.6f, 5},
              {"level flight over Zer Ozu and the crate", kWalk, U::XAtLeast, 16.0f, 10},
              {"land", kLetGo, U::Landed, 0, 5},
              {"walk to the map end", kWalk, U::NextLevel, 0, 20},
          }},
         1},
        // Level 11, the alien: the shield up before the first soldier (the first part), then its
        // gun through the soldiers and the factory wall to the entrance.
        {11,
         kGround,
         kFood,
         {{
              {"walk to the soldier", kWalk, U::XAtLeast, 4.0f, 15},
              {"shield up while it shoots", kLetGo, U::Lasted, 3.0f, 4, false, false, true},
          },
          {
              {"shoot it down", kLetGo, U::Fewer, kSoldier, 20, false, true},
              {"walk past the checkpoint", kWalk, U::XAtLeast, 8.5f, 15},
              {"shoot the grenadier down", kLetGo, U::Fewer, kSoldier, 30, false, true},
              {"walk to the wall", kWalk, U::XAtLeast, 14.0f, 20},
              {"shoot it down: the entrance opens", kLetGo, U::Fewer, kFactoryWall, 30, false, true},
              {"the entrance finishes the level", kLetGo, U::NextLevel, 0, 5},
          }}},
        // Level 12, the alien through two pairs of cover soldiers to the factory wall, which stops it
        // (the first part), then the wall shot down and the alien on where it stood.
        {12,
         kGround,
         kFood,
         {{
              {"walk to the first pair", kWalk, U::XAtLeast, 3.5f, 15},
              {"shield up while they shoot", kLetGo, U::Lasted, 1.5f, 3, false, false, true},
              {"shoot the soldier down", kLetGo, U::Fewer, kSoldier, 30, false, true},
              {"walk on to its crate", kWalk, U::XAtLeast, 5.5f, 10},
              {"shoot the grenadier down", kLetGo, U::Fewer, kSoldier, 30, false, true},
              {"walk past the checkpoint", kWalk, U::XAtLeast, 11.0f, 20},
              {"shield up", kLetGo, U::Lasted, 1.5f, 3, false, false, true},
              {"shoot the second soldier down", kLetGo, U::Fewer, kSoldier, 30, false, true},
              {"walk on to its crate", kWalk, U::XAtLeast, 13.5f, 10},
              {"shoot the second grenadier down", kLetGo, U::Fewer, kSoldier, 30, false, true},
              {"walk to the wall, which stops the alien a unit before it", kWalk, U::Lasted, 4.0f, 5},
          },
          {
              {"shoot it down: the entrance opens", kLetGo, U::Fewer, kFactoryWall, 30, false, true},
              {"walk on where it stood", kWalk, U::XAtLeast, 18.6f, 3},
              {"the entrance finishes the level", kLetGo, U::NextLevel, 0, 5},
          }}},
        // Level 13: over two soldiers' and a hunter's fields, under the drone and the crack.
        {13,
         kGround,
         kRabbit,
         {{
             {"walk to the take-off", kWalk, U::XAtLeast, 3.3f, 15},
             {"climb", kClimb, U::YAtLeast, 1.2f, 5},
             {"level flight over the soldier's field", kWalk, U::XAtLeast, 6.6f, 10},
             {"land past it", kLetGo, U::Landed, 0, 5},
             {"walk under the drone", kWalk, U::XAtLeast, 13.3f, 30},
             {"climb", kClimb, U::YAtLeast, 1.2f, 5},
             {"level flight over the hunter's field", kWalk, U::XAtLeast, 16.6f, 10},
             {"land past it", kLetGo, U::Landed, 0, 5},
             {"walk under the crack", kWalk, U::XAtLeast, 20.3f, 20},
             {"climb", kClimb, U::YAtLeast, 1.2f, 5},
             {"level flight over the second soldier's field", kWalk, U::XAtLeast, 23.6f, 10},
             {"land past it", kLetGo, U::Landed, 0, 5},
             {"walk to the map end", kWalk, U::NextLevel, 0, 15},
         }}},
        // Level 14: the hunter's and two soldiers' fields, the drones, the wall and the crack.
        {14,
         kGround,
         kRabbit,
         {{
             {"walk to the take-off", kWalk, U::XAtLeast, 3.3f, 15},
             {"climb", kClimb, U::YAtLeast, 1.2f, 5},
             {"level flight over the hunter's field", kWalk, U::XAtLeast, 6.6f, 10},
             {"land past it", kLetGo, U::Landed, 0, 5},
             {"walk under the drone", kWalk, U::XAtLeast, 12.3f, 30},
             {"climb", kClimb, U::YAtLeast, 1.2f, 5},
             {"level flight over the soldier's field", kWalk, U::XAtLeast, 14.8f, 10},
             {"land past it", kLetGo, U::Landed, 0, 5},
             {"walk to the wall", kWalk, U::XAtLeast, 19.0f, 20},
             {"climb at the wall", kClimb, U::YAtLeast, 0.75f, 5},
             {"over it", kWalk, U::XAtLeast, 19.9f, 5},
             {"land past it", kLetGo, U::Landed, 0, 5},
             {"walk under the crack", kWalk, U::XAtLeast, 23.3f, 20},
             {"climb", kClimb, U::YAtLeast, 1.2f, 5},
             {"level flight over the second soldier's field", kWalk, U::XAtLeast, 26.6f, 10},
             {"land past it", kLetGo, U::Landed, 0, 5},
             {"walk to the map end", kWalk, U::NextLevel, 0, 15},
         }}},
        // Level 15, the build list's last: into the cover (the first part), out of it until the
        // searchlight catches the player (the second), back at the checkpoint in the cover until
        // the mech dies (the third), then out to the map end, which shows the last-level message.
        // Its camera stands low: the ground's body lies in the screen's shaded bottom edge.
        {15,
         {2.0f, -0.31f, 0.0f},
         {"the mech's armoured body, left of its plate seam", {2.0f, 1.1f, 0.0f}, {128, 134, 146, 255}},
         {{
              {"walk into the cover and past its checkpoint", kWalk, U::XAtLeast, 3.7f, 10},
              {"on through the cover and its food", kWalk, U::XAtLeast, 5.7f, 10},
          },
          {
              {"out of the cover while the light shines", kWalk, U::XAtLeast, 6.1f, 5},
              {"stand in the open: the searchlight homes in", kLetGo, U::Caught, 0, 5},
          },
          {
              {"the level restarts at the checkpoint, in the cover", kLetGo, U::Restarted, 3.5f, 10},
              {"wait in the cover for the mech", kLetGo, U::Lasted, 3.0f, 4},
              {"walk on in the cover", kWalk, U::XAtLeast, 5.7f, 10},
              {"wait in the cover until the mech dies", kLetGo, U::Lasted, 8.5f, 10},
          },
          {
              {"walk out to the map end", kWalk, U::LastLevelMessage, 0, 10},
              {"let go", kLetGo, U::LastLevelMessage, 0, 1},
          }},
         0,
         engine::Color32{66, 55, 57, 255}},
    };
    return routes;
}

}  // namespace

const LevelRoute* RouteOf(int level) {
    for (const LevelRoute& route : Routes())
        if (route.level == level) return &route;
    return nullptr;
}

}  // namespace bix::testing
