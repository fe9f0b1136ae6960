#!/usr/bin/env python3
"""BakedLevel13, the long watch: two soldiers and a hunter guard the road, a drone patrols between
them, a rabbit waits at the start and stones fall from a crack before the last soldier.

Holds the ground (reaching past its camera sections' views), three camera sections (0 to 9; 9 to 18;
18 to 27), the player, the rabbit at 2.5, the soldier at 6 (field at 5), the checkpoint at 8, food
at 2.2, 7.4, 9, 12, 18.5 and 24.6, a patrolling drone on (13, 0.65) - (11.5, 0.68) - (10, 0.65) (its fan reaches
down to 0.3 above the ground), the hunter at 16 (field at 15), the checkpoint at 17.5, the
stone emitter at (20, 0.8) (a stone every 2.5 s), the second soldier at 23 (field at 22) and the map
end at 26.

Ground: the first soldier watches from a rise of 0.15 (4.0 to 4.5, level to 6.4, down by 6.9 under
the flight over its field); the hunter stands in a dip to -0.12 (14.0 to 14.5 under the flight over
its field, up again from 16.6 to 17.0); a rise of 0.2 from 24.4 to 25.0 that carries the map end.

Route (x): start 1; food 2.2; take off at 3.3, over the first soldier's field (4.7 to 5.3) at about 1.2,
land by 7; food 7.4; checkpoint 8; food 9; walk under the drone from 10 to 13; food 12; take off at 13.3,
over the hunter's field (14.7 to 15.3), land by 17; checkpoint 17.5; food 18.5; under the crack
at 20; take off at 20.3, over the second soldier's field (21.7 to 22.3), land by 24; food 24.6; map end 26.

    python3 tools/levels/level13.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import builder as b
import placements as p

INDEX = 13
# The ground's line: (x, height) knots, straight between them, flat beyond.
GROUND = [(4.0, 0.0), (4.5, 0.15), (6.4, 0.15), (6.9, 0.0), (14.0, 0.0), (14.5, -0.12), (16.6, -0.12), (17.0, 0.0), (24.4, 0.0), (25.0, 0.2)]


def build() -> dict:
    scene, map_object = b.level_start(28.0, 9.0, look=b.look_of(INDEX), profile=GROUND)
    b.upright_player(scene)
    b.food(scene, 2.2)
    p.camera_section(scene, "CameraSection2", 9.0, 18.0)
    p.camera_section(scene, "CameraSection3", 18.0, 27.0)
    p.rabbit(scene, 2.5)
    b.on_ground(scene, 6.0, lambda: p.soldier(scene, 6.0))
    b.food(scene, 7.4)
    b.checkpoint(scene, 8, 1)
    b.food(scene, 9)
    p.enemies.low_drone(scene, "Drone", 13.0, p.enemies.PATROL, [(13.0, 0.0), (11.5, 0.03), (10.0, 0.0)])
    b.food(scene, 12)
    b.on_ground(scene, 16.0, lambda: p.hunter(scene, 16.0))
    b.checkpoint(scene, 17.5, 2)
    b.food(scene, 18.5)
    p.stone_emitter(scene, 20.0, p.CRACK_HEIGHT, 2.5)
    p.soldier(scene, 23.0, "Soldier2")
    b.food(scene, 24.6)
    b.map_end(scene, 26)
    return b.level_end(scene, map_object, INDEX)


if __name__ == "__main__":
    b.write_level(INDEX, build())
