#!/usr/bin/env python3
"""BakedLevel5, the long road: it opens with an intro (a sign grows above the road while the
player stands still) and ends with a holographic projection that takes the player, frozen, to the
next level; on the way the camera changes section twice.

Holds the ground (reaching past its camera sections' views), three camera sections (0 to 8; 8 to 16
higher and farther back; 16 to 23), the intro cinematic at (2.5, 1.2), the player, food at 6, 14 and 16.4,
checkpoints at 8.5 and 17, a rat at 11, a viewport zone (15 to 19, the player at 0.35), the
projection's trigger at 20, the projection at (21, 0.8) and the map end at 22.5, which the
projection's end makes the way out.

Ground: a rise of 0.2 from 4.0 to 4.8, level to 5.5 and gently down by 8.0; a dip to -0.13 (12.6
gently down to 14.2, up again from 15.6 to 16.0); a rise of 0.15 from 18.0 to 18.8.

Route (x): start 1, frozen while the intro plays (2 s); food 6; checkpoint 8.5; fly over the rat
from 9.2 to 11.7; food 14; food 16.4; checkpoint 17; the trigger at 20 starts the projection: frozen there
until it ends and the next level loads.

    python3 tools/levels/level5.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import builder as b
import placements as p

INDEX = 5
# The ground's line: (x, height) knots, straight between them, flat beyond.
GROUND = [(4.0, 0.0), (4.8, 0.2), (5.5, 0.2), (8.0, 0.0), (12.5, 0.0), (14.2, -0.13), (15.6, -0.13), (16.0, 0.0), (18.0, 0.0), (18.8, 0.15)]


def build() -> dict:
    scene, map_object = b.level_start(24.0, 8.0, look=b.look_of(INDEX), profile=GROUND)
    b.upright_player(scene)
    p.camera_section(scene, "CameraSection2", 8.0, 16.0, y=1.3, z=-9.2, band=(-1.0, 1.2))
    p.camera_section(scene, "CameraSection3", 16.0, 23.0)
    p.intro(scene, 2.5)
    b.food(scene, 6)
    b.checkpoint(scene, 8.5, 1)
    b.rat(scene, 11)
    b.food(scene, 14)
    p.viewport_zone(scene, "ViewportZone", 15.0, 19.0, 0.35)
    b.food(scene, 16.4)
    b.checkpoint(scene, 17, 2)
    p.projection(scene, 21.0, 20.0)
    b.map_end(scene, 22.5)
    return b.level_end(scene, map_object, INDEX)


if __name__ == "__main__":
    b.write_level(INDEX, build())
