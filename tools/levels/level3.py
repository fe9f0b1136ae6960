#!/usr/bin/env python3
"""BakedLevel3, the hunters' wood: two hunters turn with their sweeping fields of vision, a soldier
looks up from the roof of a house, a crate of food waits to be broken and stones fall from a crack
in the rock above the road.

Holds the ground (reaching past its camera sections' views), one camera section (0 to 23, its band
keeping the camera 0.3 high or more), the player, food at 2.5, 8, 15 and 20.5, hunters at 6 and 19
(fields at 5 and 18), the soldier in the house at (9, 0.7) looking up 0.55 far, the food crate at 11 (one shot breaks it: two pieces of food, 3 to 5
each, land between 11.5 and 13), the checkpoint at 13.5, the stone emitter at (16, 0.8) (a stone
every 2 s while it is near the view) and the map end at 22.

Ground: a rise of 0.12 from 12.2 to 13.0 that carries the checkpoint, level to 14.25 and down by
15.6 (the food on its slope, gentle enough for a walk to follow), so that the crack's stones land on
level ground; the map end stands in a
dip to -0.12 (20.5 down to 22.0, up again from 23.0 to 23.4).

Route (x): start 1; food 2.5; take off at 3.3, over the first field (4.7 to 5.3, swept) at about 1.2, land
by 7; food 8; walk on below the house soldier's fan (it starts at 0.7 above 8.7 to 9.3) to 10,
take off, over the crate at 11 drop one shot, land by 12; eat the food from 11.5 to 13; checkpoint
13.5; under the crack at 16; food 15; take off at 16.7, over the second field (17.7 to 18.3), land
by 20; food 20.5; map end 22.

    python3 tools/levels/level3.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import builder as b
import placements as p

INDEX = 3
# The soldier in the house looks up from this height this far, and the camera's band (MinY, MaxY)
# keeps it at least 0.3 high: the field's top stays below the health bar and the pause button.
HOUSE_HEIGHT, HOUSE_SIGHT = 0.7, 0.55
BAND = (-0.7, 1.0)
# The ground's line: (x, height) knots, straight between them, flat beyond.
GROUND = [(12.2, 0.0), (13.0, 0.12), (14.25, 0.12), (15.6, 0.0), (20.5, 0.0), (22.0, -0.12), (23.0, -0.12), (23.4, 0.0)]


def build() -> dict:
    scene, map_object = b.level_start(24.0, 23.0, look=b.look_of(INDEX), profile=GROUND)
    b.upright_player(scene)
    p.first_band(scene, *BAND)
    b.food(scene, 2.5)
    b.food(scene, 8)
    p.hunter(scene, 6.0)
    p.house_soldier(scene, 9.0, HOUSE_HEIGHT, radius=HOUSE_SIGHT)
    p.drop_zone(scene, 11.0, (11.5, 0.1, 1.5, 0.05), (2, 2), (3, 5))
    b.checkpoint(scene, 13.5, 1)
    b.food(scene, 15)
    p.stone_emitter(scene, 16.0, p.CRACK_HEIGHT, 2.0)
    p.hunter(scene, 19.0, "Hunter2")
    b.food(scene, 20.5)
    b.map_end(scene, 22)
    return b.level_end(scene, map_object, INDEX)


if __name__ == "__main__":
    b.write_level(INDEX, build())
