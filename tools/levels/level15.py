#!/usr/bin/env python3
"""BakedLevel15, the game's last level: the chase. The mech walks through the level on its animated
root and the camera follows it; a player who leaves the screen sideways dies. Its searchlight roams
the upper screen while the player hides in the cover and homes in once the player has left it; the
alien soldier fights the mech from pillar to pillar ahead of it, with a circle above it. The mech's
walk ends with its death, which puts the searchlight out; then the map end finishes the game.

Holds the ground (reaching past its camera sections' views), two camera sections at a fixed height
(0 to 4; 4 to 10), the player, the cover from 2.5 to 6 (0.8 high), the checkpoint at 3.5 and food at
5 (both in the cover), the mech starting at 2 (its walk: 4.8 units to the right in 16 s, to 6.8,
slower than the player walks; its circles shown at 0.5 s, its death at 15.5 s), the searchlight at
(2, 2), the alien at 5 between its pillars at 5.4 and 9.4 and the circle above it, the trigger
points at 2.5 (the mech's shot), 3.5 (its cannon), 4.5 (the alien runs on to 9), 5 (the alien shoots
from cover), 5.8 (the mech's sword) and 6.5 (its hit), and the map end at 8.6.

Ground: rolling ground under the chase, gentle enough for a walk to follow: up to 0.06 from 3.75 to
5.0 (in the cover), down to -0.06 from 6.5 to 7.75, back to 0 at the map end.

Route (x): start 1; into the cover at 2.5; checkpoint 3.5; food 5; out of the cover at 6.3 while
the searchlight shines, and stand: it homes in and the player is caught. The level restarts at
the checkpoint 3.5 in the cover: wait 3 s, walk to 5.7 (still in the cover), wait until the mech
has died and its light is out (16.5 s after the restart), walk out to the map end at 8.6.

    python3 tools/levels/level15.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import builder as b
import placements as p

INDEX = 15
# The ground's line: (x, height) knots, straight between them, flat beyond.
GROUND = [(3.0, 0.0), (3.75, 0.06), (5.0, 0.06), (5.75, 0.0), (6.5, -0.06), (7.75, -0.06), (8.5, 0.0)]
MECH_X = 2.0
ALLY_X = 5.0
# Trigger points: the action, whose it is, and x.
TRIGGERS = [("Shoot", "mech", 2.5), ("ShootCannon", "mech", 3.5), ("RunToNextCover", "ally", 4.5),
            ("CoverShoot", "ally", 5.0), ("Sword", "mech", 5.8), ("Hit", "mech", 6.5)]


def build() -> dict:
    scene, map_object = b.level_start(10.0, 4.0, look=b.look_of(INDEX), profile=GROUND)
    b.upright_player(scene)
    p.steady_camera(scene)
    p.camera_section(scene, "CameraSection2", 4.0, 10.0, band=(0.0, 0.0))
    # The cover comes before the searchlight: where both hold a point of the player, the sight rule
    # meets the cover first.
    p.cover(scene, "Cover", 2.5, 6.0)
    b.checkpoint(scene, 3.5, 1)
    b.food(scene, 5.0)
    p.boss_fight(scene, MECH_X, ALLY_X, "Anim/Bosses/MechBossChase", TRIGGERS)
    b.map_end(scene, 8.6)
    return b.level_end(scene, map_object, INDEX)


if __name__ == "__main__":
    b.write_level(INDEX, build())
