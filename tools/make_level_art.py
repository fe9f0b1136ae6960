#!/usr/bin/env python3
"""Writes the art of the levels' ground and decor, the same bytes every run.

  content/Resources/Art/Ground.png    32x16 grass strip of the ground's top (repeats along u)
  content/Resources/Art/Bush.png      16x16 bush of the wind decor

The level scenes come from the scripts of tools/levels/, on the builder there.
Standard library only: the PNGs are written with zlib. Run it from anywhere:
    python3 tools/make_level_art.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import math
import sys
from pathlib import Path

from levels.builder import RESOURCES, png


def ground(x: int, y: int) -> tuple[int, int, int, int]:
    # Blades of grass along the top edge, then a strip that darkens downwards.
    blade = 2 + (x * 7 % 5)
    if y < 4 and y < 4 - blade % 4:
        return (0, 0, 0, 0)
    if y < 6:
        return (150, 215, 90, 255)
    shade = 1.0 - (y - 6) / 20.0
    return (int(90 * shade), int(170 * shade), int(60 * shade), 255)


def bush(x: int, y: int) -> tuple[int, int, int, int]:
    d = math.hypot(x - 7.5, y - 9.0)
    if d > 7.0 or y > 15:
        return (0, 0, 0, 0)
    light = 1.0 - d / 10.0
    return (int(60 * light), int(160 * light), int(70 * light), 255)


def main() -> None:
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else RESOURCES
    art = out / "Art"
    art.mkdir(parents=True, exist_ok=True)
    (art / "Ground.png").write_bytes(png(32, 16, ground))
    (art / "Bush.png").write_bytes(png(16, 16, bush))


if __name__ == "__main__":
    main()
