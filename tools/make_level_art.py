#!/usr/bin/env python3
"""Writes the art and the demonstration level of the game's content, the same bytes every run.

  content/Resources/Art/Ground.png    32x16 grass strip of the ground's top (repeats along u)
  content/Resources/Art/Bush.png      16x16 bush of the wind decor
  content/Resources/Scenes/BakedLevel0.scene.json   a camera, a rolling ground and three bushes

Standard library only: the PNGs are written with zlib. Run it from anywhere:
    python3 tools/make_level_art.py
"""

from __future__ import annotations

import json
import math
import struct
import zlib
from pathlib import Path

RESOURCES = Path(__file__).resolve().parents[1] / "content" / "Resources"


def png(width: int, height: int, pixel) -> bytes:
    """RGBA PNG; pixel(x, y) gives (r, g, b, a) with y = 0 the top row."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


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


def height(i: float) -> float:
    return round(0.35 * math.sin(i / 7.0) + 0.15 * math.sin(i / 2.3), 4)


def level() -> dict:
    size, step, left, base = 64, 0.25, -8.0, -1.2
    points = [{"x": step * i, "y": height(i), "z": 0} for i in range(size + 1)]
    alphas = [{"TopAlpha": 1, "BottomAlpha": 0} for _ in range(5)]
    ground_fields = {
        "Size": size, "Step": step, "Points": points, "HeightTop": 0.3, "HeightBottom": -1.5,
        "UpperMeshDatas": [{"UVTop": 1, "UVBottom": 0, "Alphas": alphas}], "ColorID": 0,
        "ColliderEnabled": True, "TileRepeatingCount": 5, "SplitThreshold": 3, "SortingOrder": 0}
    objects = [
        {"id": 1, "name": "Map", "components": [
            {"id": 2, "type": "Map", "fields": {"MapIndex": 0}},
            # The level's baked entities; the demonstration level has none yet.
            {"id": 40, "type": "RuntimeEntityInitializerBehaviour", "fields": {"Entities": []}}]},
        {"id": 3, "name": "Main Camera", "transform": {"pos": [0, -0.3, -8.4]},
         "components": [{"id": 4, "type": "Camera", "fields": {
             "isMain": True, "background": {"r": 0.55, "g": 0.78, "b": 0.95, "a": 1}}}]},
        {"id": 5, "name": "Ground", "layer": 9, "transform": {"pos": [left, base, 0]},
         "components": [{"id": 6, "type": "BixGround2D", "fields": ground_fields}]},
    ]
    for n, x in enumerate([-1.8, 0.4, 1.9]):
        # On the grass of the top strip, drawn behind its blades.
        y = base + height((x - left) / step) + 0.2
        objects.append({"id": 10 + 2 * n, "name": f"Bush ({n})", "transform": {"pos": [x, round(y, 4), 0.1]},
                        "components": [
                            {"id": 11 + 2 * n, "type": "SpriteDraw", "fields": {
                                "sprite": {"asset": "Art/Bush"}, "sharedMaterial": {"asset": "Materials/Wind"},
                                "sortingOrder": -1}},
                            {"id": 30 + n, "type": "SpriteWindCalculator"}]})
    return {"kind": "scene", "version": 1, "objects": objects}


def main() -> None:
    art = RESOURCES / "Art"
    art.mkdir(parents=True, exist_ok=True)
    (art / "Ground.png").write_bytes(png(32, 16, ground))
    (art / "Bush.png").write_bytes(png(16, 16, bush))
    text = json.dumps(level(), indent=1) + "\n"
    (RESOURCES / "Scenes" / "BakedLevel0.scene.json").write_text(text)


if __name__ == "__main__":
    main()
