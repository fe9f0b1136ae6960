#!/usr/bin/env python3
"""BakedLevel9, the border road: a soldier and a hunter watch the road through their fields of
vision, a rabbit sits between them and a drone patrols the last stretch, slowing near its ends.

Holds the ground (reaching past its camera sections' views), two camera sections (0 to 10; 10 to
23), the player, food at 2.2, 7.4, 9, 15.5 and 19.5, the soldier at 6 (field at 5), the checkpoint at 8, the
rabbit at 10, the hunter at 13 (field at 12), a patrolling drone on (19, 0.65) - (17.5, 0.68) - (16,
0.65) (its fan reaches down to 0.3 above the ground) and the map end at 22.

Ground: a rise of 0.15 from 7.0 to 7.5, level to 7.8 and down by 9.7 (the checkpoint and food on
it); a dip to -0.13 (13.8 down to 15.3, level to 16.5, up again by 16.9; the food in it); a rise of
0.2 from 20.5 to 21.0 that carries the map end.

Route (x): start 1; food 2.2; take off at 3.3, over the soldier's field (4.7 to 5.3) at about 1.2, land by
7; food 7.4; checkpoint 8; food 9; take off at 10.3, over the hunter's field (11.7 to 12.3), land by 14;
food 15.5; walk under the drone from 16 to 19; food 19.5; map end 22.

    python3 tools/levels/level9.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import builder as b
import placements as p

INDEX = 9
# The ground's line: (x, height) knots, straight between them, flat beyond.
GROUND = [(7.0, 0.0), (7.5, 0.15), (7.8, 0.15), (9.7, 0.0), (13.8, 0.0), (15.3, -0.13), (16.5, -0.13), (16.9, 0.0), (20.5, 0.0), (21.0, 0.2)]


def build() -> dict:
    scene, map_object = b.level_start(24.0, 10.0, look=b.look_of(INDEX), profile=GROUND)
    b.upright_player(scene)
    b.food(scene, 2.2)
    p.camera_section(scene, "CameraSection2", 10.0, 23.0)
    p.soldier(scene, 6.0)
    b.food(scene, 7.4)
    b.checkpoint(scene, 8, 1)
    b.food(scene, 9)
    p.rabbit(scene, 10.0)
    p.hunter(scene, 13.0)
    b.food(scene, 15.5)
    p.enemies.low_drone(scene, "Drone", 19.0, p.enemies.PATROL, [(19.0, 0.0), (17.5, 0.03), (16.0, 0.0)])
    b.food(scene, 19.5)
    b.map_end(scene, 22)
    return b.level_end(scene, map_object, INDEX)


if __name__ == "__main__":
    b.write_level(INDEX, build())
