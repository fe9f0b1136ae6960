#!/usr/bin/env python3
"""BakedLevel4, the drones' yard: two drones patrol above the road, slowing near the ends of their
paths, and a third sleeps on its perch; all low enough to show below the health bar;
the patrols' fans reach down to 0.3 above the ground and the sleeper's to 0.55, so a player
walking stays unseen and one flying is chased.

Holds the ground (reaching past its camera sections' views), one camera section (0 to 21), the
player, food at 6, 12 and 16, a patrolling drone on the path (7, 0.65) - (6, 0.68) - (4.5, 0.65), the
checkpoint at 10.5, a second patrolling drone on (14, 0.65) - (12.5, 0.68) - (11, 0.65) - (10, 0.65),
the sleeping drone at (17, 0.79), a low wall at 18.5 (0.5 high) and the map end at 20.

Ground: the first drone patrols over a dip to -0.05 (4.2 down to 6.0, level to 7.1, up again by
7.5); a rise of 0.08 between the patrols (7.9 up to 8.3, down by 10.3); past the wall a step up of
0.2 (19.6 to 20.0) carries the map end.

Route (x): start 1; food 6 (under the first drone's path); checkpoint 10.5; food 12; food 16; hop
over the wall from 18 to 19 (below 1.0: under the sleeping drone's reach); map end 20.

    python3 tools/levels/level4.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import builder as b
import placements as p

INDEX = 4
# The ground's line: (x, height) knots, straight between them, flat beyond.
GROUND = [(4.2, 0.0), (6.0, -0.05), (7.1, -0.05), (7.5, 0.0), (7.9, 0.0), (8.3, 0.08), (8.4, 0.08), (10.3, 0.0), (19.6, 0.0), (20.0, 0.2)]


def build() -> dict:
    scene, map_object = b.level_start(22.0, 21.0, look=b.look_of(INDEX), profile=GROUND)
    b.upright_player(scene)
    b.food(scene, 6)
    p.enemies.low_drone(scene, "Drone", 7.0, p.enemies.PATROL, [(7.0, 0.0), (6.0, 0.03), (4.5, 0.0)])
    b.checkpoint(scene, 10.5, 1)
    p.enemies.low_drone(scene, "Drone (2)", 14.0, p.enemies.PATROL, [(14.0, 0.0), (12.5, 0.03), (11.0, 0.0), (10.0, 0.0)])
    b.food(scene, 12)
    b.food(scene, 16)
    p.enemies.low_drone(scene, "SleepingDrone", 17.0, p.enemies.SLEEPING)
    p.wall(scene, "Wall", 18.5, 0.5)
    b.map_end(scene, 20)
    return b.level_end(scene, map_object, INDEX)


if __name__ == "__main__":
    b.write_level(INDEX, build())
