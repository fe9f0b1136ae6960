#!/usr/bin/env python3
"""BakedLevel12, the factory gate: the player is the alien soldier again, against two pairs of
cover soldiers; in each pair one shoots and one throws grenades (the second pair's shooter throws
some too). The factory wall, shot down, opens the entrance, which finishes the level.

Holds the ground (reaching past its camera sections' views), two camera sections (0 to 12; 12 to
23), the alien at 1, food at 2.5, 10.5, 16.5 and 17.5, the cover soldier at 5.5, the grenadier at 7.5, the
checkpoint at 9.5, a second soldier at 13.5, a second grenadier at 15.5 and the factory wall at 19.5
with the entrance behind it (the level's end).

Ground: a gentle rise of 0.12 from 8.4 to 9.0, level to 10.1 and down by 10.7 (the checkpoint and
food on it); a dip of 0.15 beyond the wall from 20.6.

Route (x): start 1; food 2.5; walk to 3.5 (the first soldier in sight), shield up while it
shoots, then shoot it down; walk to 5.5, shoot the grenadier down; walk to 11 past the
checkpoint and the food at 10.5, shield up, shoot the second soldier down; walk to 13.5, shoot
the second grenadier down; food 16.5 and 17.5; walk on until the wall stops the alien at 18.3 (a unit
before its face at 19.3), shoot the wall down and walk on to 18.6; the entrance opens at 19.5.

    python3 tools/levels/level12.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import builder as b
import placements as p

INDEX = 12
# The ground's line: (x, height) knots, straight between them, flat beyond.
GROUND = [(8.4, 0.0), (9.0, 0.12), (10.1, 0.12), (10.7, 0.0), (20.6, 0.0), (21.4, -0.15)]


def build() -> dict:
    scene, map_object = b.level_start(24.0, 12.0, creature=False, look=b.look_of(INDEX), profile=GROUND)
    p.camera_section(scene, "CameraSection2", 12.0, 23.0)
    p.alien_soldier(scene, 1)
    b.food(scene, 2.5, alien=True)
    p.cover_soldier(scene, 5.5)
    p.cover_soldier(scene, 7.5, "SoldierCoverGrenadier", GrenadePercentage=100.0,
                    TimeBetweenActions={"x": 0.8, "y": 1.2})
    b.checkpoint(scene, 9.5, 1, alien=True)
    b.food(scene, 10.5, alien=True)
    p.cover_soldier(scene, 13.5, "SoldierCover2", GrenadePercentage=50.0)
    p.cover_soldier(scene, 15.5, "SoldierCoverGrenadier2", GrenadePercentage=100.0,
                    TimeBetweenActions={"x": 0.8, "y": 1.2})
    b.food(scene, 16.5, alien=True)
    b.food(scene, 17.5, alien=True)
    p.factory_wall(scene, 19.5)
    return b.level_end(scene, map_object, INDEX)


if __name__ == "__main__":
    b.write_level(INDEX, build())
