#!/usr/bin/env python3
"""BakedLevel0, the first level: the creature learns to walk, eat and fly.

Holds the ground (x -1 to 13), one camera section, the player, a checkpoint, food, a rat (an enemy
that kills on contact) and the map end.

Route (x): start 1; checkpoint 4; food 6; the rat at 8 is flown over from 7.2 to 8.6; map end 11.

    python3 tools/levels/level0.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import builder as b

INDEX = 0


def build() -> dict:
    scene, map_object = b.level_start(13.0, 12.0)
    b.checkpoint(scene, 4, 1)
    b.food(scene, 6)
    b.rat(scene, 8)
    b.map_end(scene, 11)
    return b.level_end(scene, map_object, INDEX)


if __name__ == "__main__":
    b.write_level(INDEX, build())
