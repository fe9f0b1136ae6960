#!/usr/bin/env python3
"""BakedLevel14, the hills' last road: a hunter, two soldiers, a patrolling drone, a sleeping drone
over a low wall, rabbits and falling stones, all in one level; its map end leads on to the last
level.

Holds the ground (reaching past its camera sections' views), three camera sections (0 to 10; 10 to
20; 20 to 30), the player, a rabbit at 2.5, the hunter at 6 (field at 5), the checkpoint at 8, food
at 2.2, 7.4, 9, 12, 16, 21.5 and 27.6, a patrolling drone on (13, 0.65) - (11.5, 0.68) - (10, 0.65), a second rabbit
at 13.5, the soldier at 15 (field at 14), the sleeping drone at (18, 0.79), a low wall at 19.5 (0.5
high), the checkpoint at 20.5, the stone emitter at (23, 0.8) (a stone every 2.2 s), the second
soldier at 26 (field at 25) and the map end at 29.

Ground: a rise of 0.15 from 7.0 to 7.5, level to 7.6 and gently down by 9.5 (the checkpoint and food
on it); the wall stands at the top of a slope into a dip to -0.12 (19.7 gently down to 21.2, up
again from 22.4 to 22.8; the second checkpoint and food in it); a rise of 0.2 from 27.3 to 27.9 that
carries the map end.

Route (x): start 1; food 2.2; take off at 3.3, over the hunter's field (4.7 to 5.3) at about 1.2, land by
7; food 7.4; checkpoint 8; food 9; walk under the drone from 10 to 13; food 12; take off at 12.3, over the
soldier's field (13.7 to 14.3), land by 15.5; food 16; hop over the wall from 19 to 20 (below
1.0: under the sleeping drone's reach); checkpoint 20.5; food 21.5; under the crack at 23; take
off at 23.3, over the second soldier's field (24.7 to 25.3), land by 27; food 27.6; map end 29.

    python3 tools/levels/level14.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import builder as b
import placements as p

INDEX = 14
# The ground's line: (x, height) knots, straight between them, flat beyond.
GROUND = [(7.0, 0.0), (7.5, 0.15), (7.6, 0.15), (9.5, 0.0), (19.7, 0.0), (21.2, -0.12), (22.4, -0.12), (22.8, 0.0), (27.3, 0.0), (27.9, 0.2)]


def build() -> dict:
    scene, map_object = b.level_start(31.0, 10.0, look=b.look_of(INDEX), profile=GROUND)
    b.upright_player(scene)
    b.food(scene, 2.2)
    p.camera_section(scene, "CameraSection2", 10.0, 20.0)
    p.camera_section(scene, "CameraSection3", 20.0, 30.0)
    p.rabbit(scene, 2.5)
    p.hunter(scene, 6.0)
    b.food(scene, 7.4)
    b.checkpoint(scene, 8, 1)
    b.food(scene, 9)
    p.enemies.low_drone(scene, "Drone", 13.0, p.enemies.PATROL, [(13.0, 0.0), (11.5, 0.03), (10.0, 0.0)])
    b.food(scene, 12)
    p.rabbit(scene, 13.5, "Rabbit2")
    p.soldier(scene, 15.0)
    b.food(scene, 16)
    p.enemies.low_drone(scene, "SleepingDrone", 18.0, p.enemies.SLEEPING)
    p.wall(scene, "Wall", 19.5, 0.5)
    b.checkpoint(scene, 20.5, 2)
    b.food(scene, 21.5)
    p.stone_emitter(scene, 23.0, p.CRACK_HEIGHT, 2.2)
    p.soldier(scene, 26.0, "Soldier2")
    b.food(scene, 27.6)
    b.map_end(scene, 29)
    return b.level_end(scene, map_object, INDEX)


if __name__ == "__main__":
    b.write_level(INDEX, build())
