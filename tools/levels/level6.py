#!/usr/bin/env python3
"""BakedLevel6, the cat's garden: the cat boss waits in the grass looking left, and a second cat,
mirrored, sits by the start looking right along the road. A cat that sees the player leaps on it,
carries it off in its mouth, and the level starts again at the last checkpoint. Food hangs in the
air beside the cats, where the player climbs and lands.

Holds the ground (reaching past its camera sections' views), two camera sections (0 to 10; 10 to 23
with room above for flying), the player, the mirrored cat at 3 (its field: 1.5 units to the right,
up to 1.2), food at (5.3, 0.9), 6.5, (10.4, 0.9), (11, 0.9), (15.6, 0.9), 17 and 19, the checkpoint at 8, the cat at
14 (its field: 2 units to the left, opening 39 degrees, up to 0.95, below the HUD) and the map end
at 21.

Ground: a rise of 0.2 from 5.3 to 6.0, down by 8.5 (the food and the checkpoint on it); the map end
stands in a dip to -0.2 (17.5 down to 20.0, level to 21.5, up to -0.05 by 22.5).

Route (x): start 1; climb at once to 1.45 (by 2.4, behind the mirrored cat), level flight past
it to 4.8, land by 5.5 eating the food at 5.3 on the way down; food 6.5; checkpoint 8; walking on, the cat sees
the player at about 12 and the level restarts at 8; walk to 9.9, climb to 1.6 (by 12), level
flight over the cat to 15 (the climb eats the food at (10.4, 0.9), the landing that at 15.6), land by 16; food 17 and 19; map end 21.

    python3 tools/levels/level6.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import builder as b
import placements as p

INDEX = 6
# The ground's line: (x, height) knots, straight between them, flat beyond.
GROUND = [(5.3, 0.0), (6.0, 0.2), (8.5, 0.0), (17.5, 0.0), (20.0, -0.2), (21.5, -0.2), (22.5, -0.05)]


def build() -> dict:
    scene, map_object = b.level_start(24.0, 10.0, look=b.look_of(INDEX), profile=GROUND)
    b.upright_player(scene)
    p.cat(scene, 3.0, True, "BossCatMirrored", 1.5)
    b.food(scene, 5.3, 0.9, name="BixFoodAbove")
    b.food(scene, 6.5)
    b.checkpoint(scene, 8, 1)
    p.cat(scene, 14.0, False, "BossCat", 2.0)
    p.boss_road(scene, 14.0, 21.0)
    return b.level_end(scene, map_object, INDEX)


if __name__ == "__main__":
    b.write_level(INDEX, build())
