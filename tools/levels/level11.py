#!/usr/bin/env python3
"""BakedLevel11, the factory yard: the player is the alien soldier. A soldier crouched behind a
crate shoots at it and a second one throws grenades; the alien's shield stops the bullets, its
gun brings the soldiers down, and the factory wall, shot down, sinks and opens the factory
entrance, which finishes the level. The alien takes food and the checkpoint as the creature does.

Holds the ground (reaching past its camera sections' views), two camera sections (0 to 11; 11 to
21), the alien at 1, food at 2.5 and 12.5, the cover soldier at 6, the checkpoint at 8, the
grenadier at 10.5 and the factory wall at 16 with the entrance behind it (the level's end).

Ground: a gentle rise of 0.12 from 11.3 to 12.0, level to 13.0 and down by 13.7 (the food on it); a
dip of 0.15 beyond the wall from 17.0.

Route (x): start 1; food 2.5; walk to 4 (the soldier in sight), shield up while it shoots, then
shoot it down; walk to 8.5 past the checkpoint, shoot the grenadier down through its grenades;
food 12.5; walk to 14, shoot the wall down; the entrance opens at 16.

    python3 tools/levels/level11.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import builder as b
import placements as p

INDEX = 11
# The ground's line: (x, height) knots, straight between them, flat beyond.
GROUND = [(11.3, 0.0), (12.0, 0.12), (13.0, 0.12), (13.7, 0.0), (17.0, 0.0), (17.8, -0.15)]


def build() -> dict:
    scene, map_object = b.level_start(22.0, 11.0, creature=False, look=b.look_of(INDEX), profile=GROUND)
    p.camera_section(scene, "CameraSection2", 11.0, 21.0)
    p.alien_soldier(scene, 1)
    b.food(scene, 2.5, alien=True)
    p.cover_soldier(scene, 6.0)
    b.checkpoint(scene, 8, 1, alien=True)
    p.cover_soldier(scene, 10.5, "SoldierCoverGrenadier", GrenadePercentage=100.0,
                    TimeBetweenActions={"x": 0.8, "y": 1.2})
    b.food(scene, 12.5, alien=True)
    p.factory_wall(scene, 16.0)
    return b.level_end(scene, map_object, INDEX)


if __name__ == "__main__":
    b.write_level(INDEX, build())
