#!/usr/bin/env python3
"""BakedLevel10, Zer Ozu's ridge: the boss stands on the road looking left and fires at regular
intervals. Its first idle shot knocks a crate off its perch beside it onto the road; once its
field meets the player, the player is frozen and the next shot kills it, and the level starts
again at the checkpoint. Food hangs in the air where the player climbs and lands around it.

Holds the ground (reaching past its camera sections' views), two camera sections (0 to 10; 10 to 23
with room above for flying), the player, food at 5, (10.4, 0.9), (11, 0.9), (16.6, 0.9), 17 and 19, the checkpoint
at 8, Zer Ozu at 14 (drawn at 0.68 of its size, so that its top stays below the health bar and the
pause button; its field: 1.8 units to the left, opening 29 degrees, from 0.5 up to 0.95, below the
HUD too), the crate on its perch at (15,
1.9), falling to the road at 15, and the map end at 21.

Ground: a rise of 0.2 from 3.5 to 4.3, down by 6.8 (the food on it); the map end stands in a dip to
-0.2 (17.6 down to 20.1, level to 21.6, up to -0.05 by 22.6).

Route (x): start 1; food 5; checkpoint 8; walking on, Zer Ozu sees the player at about 12, shoots
it and the level restarts at 8; walk to 9.9, climb to 1.6 (by 12), level flight over Zer Ozu
and the fallen crate to 16 (the climb eats the food at (10.4, 0.9), the landing that at 16.6), land by 17; food 17 and 19; map end 21.

    python3 tools/levels/level10.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import builder as b
import placements as p

INDEX = 10
# The ground's line: (x, height) knots, straight between them, flat beyond.
GROUND = [(3.5, 0.0), (4.3, 0.2), (6.8, 0.0), (17.6, 0.0), (20.1, -0.2), (21.6, -0.2), (22.6, -0.05)]


def build() -> dict:
    scene, map_object = b.level_start(24.0, 10.0, look=b.look_of(INDEX), profile=GROUND)
    b.food(scene, 5)
    b.checkpoint(scene, 8, 1)
    p.zer_ozu(scene, 14.0, (15.0, 1.9), 1.8)
    p.boss_road(scene, 14.0, 21.0, past=2.6)
    return b.level_end(scene, map_object, INDEX)


if __name__ == "__main__":
    b.write_level(INDEX, build())
