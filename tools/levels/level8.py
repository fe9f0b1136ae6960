#!/usr/bin/env python3
"""BakedLevel8, the last watch before the hills: a hunter and a soldier guard the road, a drone
patrols between them and stones fall from a crack.

Holds the ground (reaching past its camera sections' views), two camera sections (0 to 10; 10 to
22), the player, food at 2.2, 7.4, 9, 12 and 20.1, the hunter at 6 (field at 5), the checkpoint at 8, a
patrolling drone on (13, 0.65) - (11.5, 0.68) - (10, 0.65) (its fan reaches down to 0.3 above the
ground), the stone emitter at (15, 0.8) (a stone every 2.5 s), the soldier at 18.6 (field at 17.6)
and the map end at 21.

Ground: a dip to -0.06 under the crack (13.5 down to 15.0, level to 16.0, up again by 16.4); a rise
of 0.2 from 19.8 to 20.4 that carries the map end.

Route (x): start 1; food 2.2; take off at 3.5, over the hunter's field (4.7 to 5.3) at about 1.2, land by 7;
food 7.4; checkpoint 8; food 9; walk under the drone from 10 to 13; food 12; under the crack at 15; take
off at 15.4, over the soldier's field (17.3 to 17.9), land by 19.8; food 20.1; map end 21.

    python3 tools/levels/level8.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import builder as b
import placements as p

INDEX = 8
# The ground's line: (x, height) knots, straight between them, flat beyond.
GROUND = [(13.5, 0.0), (15.0, -0.06), (16.0, -0.06), (16.4, 0.0), (19.8, 0.0), (20.4, 0.2)]


def build() -> dict:
    scene, map_object = b.level_start(23.0, 10.0, look=b.look_of(INDEX), profile=GROUND)
    b.upright_player(scene)
    b.food(scene, 2.2)
    p.camera_section(scene, "CameraSection2", 10.0, 22.0)
    p.hunter(scene, 6.0)
    b.food(scene, 7.4)
    b.checkpoint(scene, 8, 1)
    b.food(scene, 9)
    p.enemies.low_drone(scene, "Drone", 13.0, p.enemies.PATROL, [(13.0, 0.0), (11.5, 0.03), (10.0, 0.0)])
    b.food(scene, 12)
    p.stone_emitter(scene, 15.0, p.CRACK_HEIGHT, 2.5)
    p.soldier(scene, 18.6)
    b.food(scene, 20.1)
    b.map_end(scene, 21)
    return b.level_end(scene, map_object, INDEX)


if __name__ == "__main__":
    b.write_level(INDEX, build())
