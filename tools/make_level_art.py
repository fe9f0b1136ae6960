#!/usr/bin/env python3
"""Writes the art of the levels' ground and decor and the level carousel's cards, the same bytes
every run.

  content/Resources/Art/Ground.png                32x64: the four texture sets of the ground's top
                                                  strip, 16 rows each from the top (meadow, dusk
                                                  woods, the factory's yard, night); each repeats along u
  content/Resources/Art/Bush.png                  16x16 bush of the wind decor
  content/Resources/Art/Decor/<Kind>.png          the decor the levels set along their ground (bush,
                                                  tuft, tree, rock, fence, crates), its sprite and
                                                  its texture's settings (nearest-pixel filtering)
  content/Resources/Materials/Decor/Wind<Kind>    the wind material of each swaying kind (one each:
                                                  the wind mesh sets its material's texture to its sprite's)
  content/Resources/Art/Level<N>.png              the carousel's card of level N: the level itself,
                                                  drawn from its scene (sky, ground line, decor, its
                                                  pieces and the map end), and its sprite

The level scenes come from the scripts of tools/levels/, on the builder there.
Standard library only: the PNGs are written with zlib. Run it from anywhere:
    python3 tools/make_level_art.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import importlib
import json
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent / "levels"))
from levels.builder import DECOR, GROUPS, LOOKS, RESOURCES, STRIP_COUNT, STRIP_ROWS, png  # noqa: E402
from levels.build_list import LEVELS  # noqa: E402

Pixel = tuple[int, int, int, int]
CLEAR: Pixel = (0, 0, 0, 0)


def shade(colour: tuple[int, int, int], f: float) -> Pixel:
    return (min(255, int(colour[0] * f)), min(255, int(colour[1] * f)), min(255, int(colour[2] * f)), 255)


# --- the ground's top strip: one texture set per look ---

def meadow(x: int, y: int) -> Pixel:
    # Blades of grass along the top edge, then a strip that darkens downwards.
    blade = 2 + (x * 7 % 5)
    if y < 4 and y < 4 - blade % 4:
        return CLEAR
    if y < 6:
        return (150, 215, 90, 255)
    return shade((90, 170, 60), 1.0 - (y - 6) / 20.0)


def dusk(x: int, y: int) -> Pixel:
    # Tall dark grass with fallen leaves among it.
    blade = (x * 5 + 3) % 6
    if y < 5 and y < blade:
        return CLEAR
    if (x * 11 + y * 7) % 17 == 0 and y > 5:
        return (190, 110, 50, 255)
    if y < 7:
        return (95, 150, 70, 255)
    return shade((60, 105, 55), 1.0 - (y - 7) / 18.0)


def yard(x: int, y: int) -> Pixel:
    # A kerb of concrete over packed gravel.
    if y < 2:
        return CLEAR
    if y < 5:
        return (185, 185, 178, 255) if x % 16 else (120, 120, 115, 255)
    speck = (x * 13 + y * 29) % 11
    grey = 120 + speck * 6
    return shade((grey, grey - 6, grey - 16), 1.0 - (y - 5) / 22.0)


def night(x: int, y: int) -> Pixel:
    # Grass under the moon: blue-green blades with pale tips.
    blade = 1 + (x * 3 % 4)
    if y < 4 and y < 4 - blade % 4:
        return CLEAR
    if y < 5:
        return (150, 200, 190, 255)
    return shade((55, 110, 105), 1.0 - (y - 5) / 20.0)


STRIPS = [meadow, dusk, yard, night]


def ground(x: int, y: int) -> Pixel:
    return STRIPS[y // STRIP_ROWS](x, y % STRIP_ROWS)


def bush(x: int, y: int) -> Pixel:
    d = math.hypot(x - 7.5, y - 9.0)
    if d > 7.0 or y > 15:
        return CLEAR
    light = 1.0 - d / 10.0
    return (int(60 * light), int(160 * light), int(70 * light), 255)


# --- the decor: each a picture of (width, height, pixel), its foot on the bottom row ---

def decor_bush(x: int, y: int) -> Pixel:
    for cx, cy, r in ((7, 10, 6), (15, 8, 7), (21, 11, 5)):
        d = math.hypot(x - cx, y - cy)
        if d <= r:
            return shade((70, 150, 70), 1.05 - 0.4 * d / r - 0.2 * (y < cy - r / 2))
    return CLEAR


def decor_tuft(x: int, y: int) -> Pixel:
    # Five blades leaning out from the foot.
    for k, lean in enumerate((-5, -2.5, 0, 2.5, 5)):
        top = 1 + abs(k - 2) * 2
        if y >= top and abs(x - (7 + lean * (11 - y) / 10)) < 0.75:
            return shade((110, 185, 80), 0.8 + 0.2 * (y < 5))
    return CLEAR


def decor_tree(x: int, y: int) -> Pixel:
    if y >= 30 and 10 <= x <= 13:
        return shade((110, 75, 45), 0.9 + 0.1 * (x == 11))
    for cx, cy, r in ((12, 12, 10), (7, 20, 7), (17, 20, 7), (12, 25, 6)):
        d = math.hypot(x - cx, y - cy)
        if d <= r:
            return shade((55, 130, 65), 1.1 - 0.45 * d / r)
    return CLEAR


def decor_rock(x: int, y: int) -> Pixel:
    d = math.hypot((x - 8) / 8, (y - 10) / 8)
    if d > 1.0 or y > 9:
        return CLEAR
    return shade((140, 135, 125), 1.1 - 0.4 * d - 0.15 * (x > 9))


def decor_fence(x: int, y: int) -> Pixel:
    post = x % 10 in (1, 2)
    rail = y in (4, 5, 10, 11)
    if post and y >= 1 or rail:
        return shade((165, 125, 80), 0.9 + 0.15 * post)
    return CLEAR


def decor_crates(x: int, y: int) -> Pixel:
    inside = (0 <= x < 14 and 6 <= y < 20) or (10 <= x < 24 and 10 <= y < 20) or (4 <= x < 16 and 0 <= y < 6)
    if not inside:
        return CLEAR
    edge = x in (0, 13, 10, 23, 4, 15) or y in (0, 5, 6, 10, 19)
    return shade((175, 130, 75), 0.65 if edge else 1.0)


# name: (width, height, pixel, pixels per unit)
DECOR_ART = {
    "Bush": (28, 18, decor_bush, 42),
    "Tuft": (15, 12, decor_tuft, 40),
    "Tree": (24, 40, decor_tree, 30),
    "Rock": (16, 10, decor_rock, 40),
    "Fence": (30, 14, decor_fence, 36),
    "Crates": (24, 20, decor_crates, 36),
}
# The colour of each decor kind on the cards (tinted as the level tints it).
DECOR_CARD = {"Bush": (60, 130, 60), "Tuft": (100, 170, 75), "Tree": (45, 110, 55), "Rock": (140, 135, 125),
              "Fence": (165, 125, 80), "Crates": (175, 130, 75)}
WIND = {"windStrength": 0.04, "windSpeed": 0.5}


# --- the carousel's cards ---

CARD_W, CARD_H = 100, 60


def scene_of(index: int) -> dict:
    return importlib.import_module(LEVELS[index]).build()


def card(index: int):
    """Level `index` as its card: the level's whole x range across the card, its sky, its ground
    line in its look's grass over its earth, its decor as dark shapes behind, its pieces in play as
    small blocks and its map end as a flag."""
    scene = scene_of(index)
    look = LOOKS[next(name for name, levels in GROUPS if index in levels)]
    objects = scene["objects"]
    ground = next(o for o in objects if o["name"] == "GroundLayer1" and o["components"][0]["type"] == "BixGround2D")
    fields = ground["components"][0]["fields"]
    left = ground["transform"]["pos"][0]
    line = [(left + p["x"], p["y"]) for p in fields["Points"]]
    right = line[-1][0]
    scale = CARD_W / (right - left)
    base = CARD_H * 0.72  # the card's row of height 0

    def row(height: float) -> float:
        return base - height * scale * 1.6

    def height_at(wx: float) -> float:
        i = min(len(line) - 2, max(0, int((wx - left) / fields["Step"])))
        (x0, y0), (x1, y1) = line[i], line[i + 1]
        return y0 + (y1 - y0) * (wx - x0) / (x1 - x0)

    sky = tuple(int(255 * c) for c in look.sky)
    grass = [STRIPS[look.strip](4, 6)[:3], STRIPS[look.strip](4, 12)[:3]]
    marks: list[tuple[float, float, int, Pixel]] = []  # x, y of its foot, size, colour
    for o in objects:
        if "parent" in o:
            continue
        x, y = o["transform"]["pos"][0], o["transform"]["pos"][1]
        if o["name"].startswith("Decor"):
            kind = o["name"][len("Decor"):]
            tint = o["components"][0]["fields"]["color"]
            colour = DECOR_CARD[kind]
            marks.append((x, y, 6 if kind == "Tree" else 3,
                          (int(colour[0] * tint["r"]), int(colour[1] * tint["g"]), int(colour[2] * tint["b"]), 255)))
        elif o["name"] == "Level_End":
            marks.append((x, y - 0.5, 3, (255, 255, 255, 255)))
        elif o.get("layer") == 10 or o["name"].startswith(("Boss", "Drone", "Soldier", "Hunter", "Mech", "Zer")):
            marks.append((x, y, 2, (200, 60, 60, 255)))

    def pixel(px: int, py: int) -> Pixel:
        wx = left + (px + 0.5) / scale
        top = row(height_at(wx))
        for mx, my, size, colour in marks:
            mcx = (mx - left) * scale
            if abs(px - mcx) <= size / 2 and row(my) - size * 2 <= py <= row(my):
                return colour
        if py < top:
            t = py / CARD_H
            return shade(sky, 0.8 + 0.3 * t)
        if py < top + 3:
            return (*grass[0], 255)
        return shade(grass[1], 0.75 - 0.3 * (py - top) / CARD_H)

    return pixel


def main() -> None:
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else RESOURCES
    art = out / "Art"
    (art / "Decor").mkdir(parents=True, exist_ok=True)
    (out / "Materials" / "Decor").mkdir(parents=True, exist_ok=True)
    (art / "Ground.png").write_bytes(png(32, STRIP_ROWS * STRIP_COUNT, ground))
    (art / "Bush.png").write_bytes(png(16, 16, bush))
    for name, (width, height, pixel, per_unit) in DECOR_ART.items():
        (art / "Decor" / f"{name}.png").write_bytes(png(width, height, pixel))
        sprite = {"texture": {"asset": f"Art/Decor/{name}"}, "pivot": {"x": 0.5, "y": 0}, "pixelsPerUnit": per_unit}
        (art / "Decor" / f"{name}.sprite.json").write_text(json.dumps(sprite) + "\n")
        # Drawn pixel by pixel at about a quarter of the player's density: shown to the nearest
        # pixel, so that it stays crisp beside the finer art.
        (art / "Decor" / f"{name}.texture.json").write_text(json.dumps({"filter": 0, "wrap": 0}) + "\n")
        if DECOR[name][0]:
            # The texture is named here too: the wind mesh, cached per sprite for the whole run, gives
            # its texture only to the material of the first object it is built for.
            material = {"kind": 3, "mainTexture": {"asset": f"Art/Decor/{name}"}, **WIND}
            (out / "Materials" / "Decor" / f"Wind{name}.mat.json").write_text(json.dumps(material) + "\n")
    for index in range(len(LEVELS)):
        (art / f"Level{index}.png").write_bytes(png(CARD_W, CARD_H, card(index)))
        sprite = {"texture": {"asset": f"Art/Level{index}"}, "pivot": {"x": 0.5, "y": 0.5}, "pixelsPerUnit": 100}
        (art / f"Level{index}.sprite.json").write_text(json.dumps(sprite) + "\n")


if __name__ == "__main__":
    main()
