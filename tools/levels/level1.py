#!/usr/bin/env python3
"""BakedLevel1: a short walk on open ground.

Holds the ground (x -1 to 6), one camera section, the player and the map end.

Route (x): start 1; map end 4.

    python3 tools/levels/level1.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import builder as b

INDEX = 1


def build() -> dict:
    scene, map_object = b.level_start(6.0, 6.0)
    b.map_end(scene, 4)
    return b.level_end(scene, map_object, INDEX)


if __name__ == "__main__":
    b.write_level(INDEX, build())
