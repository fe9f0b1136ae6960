#!/usr/bin/env python3
"""BakedLevel2, the guarded field: two soldiers watch the road, each through a sweeping field of
vision on the ground before it; a rabbit waits in the grass and a bird walks its path above.

Holds the ground (reaching past its camera sections' views), two camera sections (0 to 12, and 12 to
23 a little farther back), a viewport zone (12 to 16: the player at 0.3 of the screen, to show the
road ahead), the player, food at 2.2, 8, 11, 16 and 18, checkpoints at 8.5 and 16.5, soldiers at 7 and 15
(fields at 6 and 14), a rabbit at 10, a bird on a waypoint path from 3 to 6 at 1.4 up, and the map
end at 21.

Ground: the first soldier watches from a rise of 0.2 (4.8 up to 5.4, level to 7.5, gently down by
10.0); a dip to -0.1 under the second take-off (11.0 gently down to 12.3, up again from 13.0 to
13.4); a rise to 0.25 from 18.5 to 19.25 carries the map end.

Route (x): start 1; food 2.2; take off at 4.3, over the first field (5.7 to 6.3) at a height of about 1.2,
land by 7.5; food 8; checkpoint 8.5; food 11; take off at 12.3, over the second field (13.7 to 14.3),
land by 15.5; food 16; checkpoint 16.5; food 18; map end 21.

    python3 tools/levels/level2.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import builder as b
import placements as p

INDEX = 2
# The ground's line: (x, height) knots, straight between them, flat beyond.
GROUND = [(4.8, 0.0), (5.4, 0.2), (7.5, 0.2), (10.0, 0.0), (11.0, 0.0), (12.3, -0.1), (13.0, -0.1), (13.4, 0.0), (18.5, 0.0), (19.25, 0.25)]


def build() -> dict:
    scene, map_object = b.level_start(24.0, 12.0, look=b.look_of(INDEX), profile=GROUND)
    b.upright_player(scene)
    b.food(scene, 2.2)
    p.camera_section(scene, "CameraSection2", 12.0, 23.0, z=-9.0, band=(-1.0, 1.5))
    p.viewport_zone(scene, "ViewportZone", 12.0, 16.0, 0.3)
    p.walker(scene, "Bird", [(3.0, 1.4), (6.0, 1.4)], 0.6)
    b.on_ground(scene, 7.0, lambda: p.soldier(scene, 7.0))
    b.food(scene, 8.0)
    b.checkpoint(scene, 8.5, 1)
    p.rabbit(scene, 10.0)
    b.food(scene, 11)
    p.soldier(scene, 15.0, "Soldier2")
    b.food(scene, 16.0)
    b.checkpoint(scene, 16.5, 2)
    b.food(scene, 18)
    b.map_end(scene, 21)
    return b.level_end(scene, map_object, INDEX)


if __name__ == "__main__":
    b.write_level(INDEX, build())
