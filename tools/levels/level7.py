#!/usr/bin/env python3
"""BakedLevel7, the fox's den: the fox boss lies in wait looking left; the player passing its
trigger makes it leap up and settle into its watch. A fox that sees the player carries it off,
and the level starts again at the checkpoint. Food hangs in the air beside the fox's field,
where the player climbs and lands.

Holds the ground (reaching past its camera sections' views), two camera sections (0 to 10; 10 to 23
with room above), the player, food at 5, (10.4, 0.9), (11, 0.9), (15.6, 0.9), 17 and 19, the checkpoint at 8, the
fox's trigger at 9.5, the fox at 14 (its field: 2 units to the left, opening 30 degrees, up to 0.95,
below the HUD) and the map end at 21.

Ground: the level starts low, at -0.2, and rises to 0 from 3.5 to 4.3, level through the food, the
checkpoint, the fox's trigger and the fox (whose leap lands it at the height of 0); down to -0.15
from 17.5 to 19.0 toward the map end, level to 20.5, and down to -0.3 by 22.0.

Route (x): start 1; food 5; checkpoint 8; the trigger at 9.5; walking on, the fox sees the
player at about 12 and the level restarts at 8; past the trigger again to 9.9, climb to 1.6
(by 12), level flight over the fox to 15 (the climb eats the food at (10.4, 0.9), the landing that at 15.6), land by 16; food 17 and 19;
map end 21.

    python3 tools/levels/level7.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import builder as b
import placements as p

INDEX = 7
# The ground's line: (x, height) knots, straight between them, flat beyond.
GROUND = [(3.5, -0.2), (4.3, 0.0), (17.5, 0.0), (19.0, -0.15), (20.5, -0.15), (22.0, -0.3)]


def build() -> dict:
    scene, map_object = b.level_start(24.0, 10.0, look=b.look_of(INDEX), profile=GROUND)
    b.upright_player(scene)
    b.food(scene, 5)
    b.checkpoint(scene, 8, 1)
    p.fox(scene, 14.0, 9.5, 2.0)
    p.boss_road(scene, 14.0, 21.0)
    return b.level_end(scene, map_object, INDEX)


if __name__ == "__main__":
    b.write_level(INDEX, build())
