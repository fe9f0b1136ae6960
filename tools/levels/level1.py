#!/usr/bin/env python3
"""BakedLevel1: a short walk on open ground.

Holds the ground (reaching past its camera sections' views), one camera section, the player and the
map end.

Ground: a rise to 0.15 from 2.5 to 3.3, level on past the map end and gently down from 4.8.

Route (x): start 1; map end 4.

    python3 tools/levels/level1.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import builder as b

INDEX = 1
# The ground's line: (x, height) knots, straight between them, flat beyond.
GROUND = [(2.5, 0.0), (3.3, 0.15), (4.8, 0.15), (6.8, 0.0)]


def build() -> dict:
    scene, map_object = b.level_start(6.0, 6.0, look=b.look_of(INDEX), profile=GROUND)
    b.map_end(scene, 4)
    return b.level_end(scene, map_object, INDEX)


if __name__ == "__main__":
    b.write_level(INDEX, build())
