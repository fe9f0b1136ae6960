#!/usr/bin/env python3
"""BakedLevel0, the first level: the creature learns to walk, eat and fly.

Holds the ground (reaching past its camera sections' views), one camera section, the player, a
checkpoint, food, a rat (an enemy that kills on contact) and the map end.

Ground: flat where it starts; a rise to 0.2 from 5.5 to 6.3 (the food on its slope), level to 7.4
and down by 8.4 under the flight over the rat (which stands on the slope); a rise to 0.1 from 9.5 to
10.0 that carries the map end. A walking creature goes up slopes; off a downward one it flies on
level, so the slopes down lie under the route's flights.

Route (x): start 1; checkpoint 4; food 6; the rat at 8 is flown over from 7.2 to 8.6; map end 11.

    python3 tools/levels/level0.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import builder as b

INDEX = 0
# The ground's line: (x, height) knots, straight between them, flat beyond.
GROUND = [(5.5, 0.0), (6.3, 0.2), (7.4, 0.2), (8.4, 0.0), (9.5, 0.0), (10.0, 0.1)]


def build() -> dict:
    scene, map_object = b.level_start(13.0, 12.0, look=b.look_of(INDEX), profile=GROUND)
    b.checkpoint(scene, 4, 1)
    b.food(scene, 6)
    b.rat(scene, 8)
    b.map_end(scene, 11)
    return b.level_end(scene, map_object, INDEX)


if __name__ == "__main__":
    b.write_level(INDEX, build())
