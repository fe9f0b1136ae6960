#!/usr/bin/env python3
"""Draws the sprites of the game's objects and screens, the same bytes every run.

Each sprite is a PNG under content/Resources/Art/ with a `.sprite.json` beside it (texture, pivot,
pixels per unit). Shapes are drawn from signed distances with 4x4 supersampling, so edges are
smooth without any outside art. Sprites the player's colour tints (body, shot, splatter, marker,
swatch) are drawn in greys and tinted by their material.

Standard library only:
    python3 tools/make_sprites.py [FOLDER]    (FOLDER: where to write instead of the content folder)
"""

from __future__ import annotations

import json
import math
import sys
from pathlib import Path

from levels.builder import png

ART = Path(__file__).resolve().parents[1] / "content" / "Resources" / "Art"

Color = tuple[int, int, int, int]


# Signed distance shapes in pixel coordinates (x right, y down); negative inside.
def circle(cx: float, cy: float, r: float):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx: float, cy: float, hw: float, hh: float, radius: float = 0.0):
    def d(x: float, y: float) -> float:
        qx, qy = abs(x - cx) - hw + radius, abs(y - cy) - hh + radius
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius

    return d


def ring(cx: float, cy: float, r: float, width: float):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def oriented_box(cx: float, cy: float, angle: float, hw: float, hh: float, radius: float = 0.0):
    """A box of half sizes (hw along the direction, hh across it) turned by `angle` degrees (toward +y)."""
    ux, uy = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    inner = box(0.0, 0.0, hw, hh, radius)
    return lambda x, y: inner((x - cx) * ux + (y - cy) * uy, (y - cy) * ux - (x - cx) * uy)


def grown(shape, by: float):
    """The shape grown by `by` pixels all round: the outline drawn under a part."""
    return lambda x, y: shape(x, y) - by


def triangle(a, b, c):
    def d(x: float, y: float) -> float:
        # Inside when on the same side of all three edges; distance to the nearest edge otherwise.
        def edge(p, q):
            ex, ey = q[0] - p[0], q[1] - p[1]
            t = max(0.0, min(1.0, ((x - p[0]) * ex + (y - p[1]) * ey) / (ex * ex + ey * ey)))
            return math.hypot(x - p[0] - t * ex, y - p[1] - t * ey), ex * (y - p[1]) - ey * (x - p[0])

        parts = [edge(a, b), edge(b, c), edge(c, a)]
        inside = all(s >= 0 for _, s in parts) or all(s <= 0 for _, s in parts)
        nearest = min(dist for dist, _ in parts)
        return -nearest if inside else nearest

    return d


class Canvas:
    def __init__(self, width: int, height: int) -> None:
        self.width, self.height = width, height
        self.pixels: list[list[float]] = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def fill(self, shape, color: Color) -> "Canvas":
        """Paints color over the shape, 'over' compositing with 4x4 samples per pixel."""
        r, g, b, a = color
        for y in range(self.height):
            for x in range(self.width):
                if shape(x + 0.5, y + 0.5) > 1.5:
                    continue  # far outside: no sample can hit
                hits = sum(
                    1 for sy in range(4) for sx in range(4) if shape(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) <= 0
                )
                if hits == 0:
                    continue
                cover = hits / 16 * a / 255
                p = self.pixels[y * self.width + x]
                keep = 1.0 - cover
                out_a = cover + p[3] * keep
                for i, c in enumerate((r, g, b)):
                    p[i] = (c * cover + p[i] * p[3] * keep) / out_a if out_a > 0 else 0.0
                p[3] = out_a
        return self

    def encode(self) -> bytes:
        def pixel(x: int, y: int) -> Color:
            p = self.pixels[y * self.width + x]
            return (round(p[0]), round(p[1]), round(p[2]), round(p[3] * 255))

        return png(self.width, self.height, pixel)


WHITE, GREY, DARK = (255, 255, 255, 255), (200, 200, 200, 255), (40, 40, 48, 255)


def player() -> Canvas:
    # A round creature seen from the side, facing right: tinted body, white belly, one eye, two feet.
    c = Canvas(32, 32)
    c.fill(box(12, 28, 3, 2, 1.5), DARK).fill(box(20, 28, 3, 2, 1.5), DARK)
    c.fill(circle(16, 16, 12), GREY).fill(circle(18, 19, 7), WHITE)
    c.fill(circle(21, 11, 4), WHITE).fill(circle(22, 11, 2), DARK)
    return c


def shot() -> Canvas:
    c = Canvas(16, 16)
    return c.fill(circle(8, 8, 7), (255, 255, 255, 90)).fill(circle(8, 8, 4.5), WHITE)


def splatter() -> Canvas:
    c = Canvas(32, 16)
    for cx, cy, r in [(16, 10, 6), (8, 11, 3.5), (24, 11, 4), (12, 6, 2), (22, 5, 1.8), (4, 8, 1.5)]:
        c.fill(circle(cx, cy, r), GREY)
    return c


def marker() -> Canvas:
    # An arrow pointing down at the player.
    c = Canvas(16, 16)
    return c.fill(triangle((2, 3), (14, 3), (8, 14)), WHITE)


def food() -> Canvas:
    c = Canvas(16, 16)
    c.fill(box(9, 3, 1, 2.5), (110, 70, 30, 255)).fill(circle(12, 3, 2.5), (80, 170, 60, 255))
    return c.fill(circle(8, 10, 5.5), (220, 50, 60, 255)).fill(circle(6, 8, 1.5), (255, 200, 200, 255))


def rat() -> Canvas:
    c = Canvas(32, 16)
    c.fill(box(6, 12, 5, 0.8, 0.8), (150, 110, 110, 255))
    c.fill(circle(16, 10, 6), (120, 120, 130, 255)).fill(circle(23, 10, 4), (120, 120, 130, 255))
    c.fill(circle(21, 5, 2.5), (230, 170, 170, 255)).fill(circle(25, 9, 1), DARK)
    return c.fill(circle(27, 11, 1), (230, 120, 140, 255))


def checkpoint() -> Canvas:
    # A pole with a flag. The checkpoint view scales its sprite by 25 times the trigger's box on each
    # axis, so the picture is a square of 1/25 unit (32 px at 800 per unit) that the box stretches
    # into shape: drawn here at half width, it shows unsquashed in a box twice as tall as wide.
    c = Canvas(32, 32)
    c.fill(box(8, 17, 2, 15), (90, 90, 100, 255))
    return c.fill(triangle((10, 3), (30, 7), (10, 11)), (250, 200, 40, 255))


def level_end() -> Canvas:
    c = Canvas(16, 32)
    c.fill(box(8, 16, 7, 15, 6), (120, 70, 200, 255)).fill(box(8, 17, 4.5, 12, 4), (200, 170, 255, 255))
    return c


def particle() -> Canvas:
    c = Canvas(8, 8)
    return c.fill(circle(4, 4, 3.5), (255, 255, 255, 120)).fill(circle(4, 4, 2), WHITE)


def panel() -> Canvas:
    # Buttons and dialogs: a rounded panel, stretched by nine-slice with 8 px borders.
    c = Canvas(24, 24)
    return c.fill(box(12, 12, 12, 12, 8), (30, 30, 40, 220)).fill(box(12, 12, 10.5, 10.5, 6.5), WHITE)


def joystick_ring() -> Canvas:
    c = Canvas(64, 64)
    return c.fill(circle(32, 32, 31), (255, 255, 255, 50)).fill(ring(32, 32, 29, 3), (255, 255, 255, 200))


def joystick_handle() -> Canvas:
    c = Canvas(32, 32)
    return c.fill(circle(16, 16, 15), (255, 255, 255, 210)).fill(circle(16, 16, 11), (220, 220, 230, 255))


def pause_icon() -> Canvas:
    c = Canvas(32, 32)
    return c.fill(box(11, 16, 3.5, 11, 1.5), WHITE).fill(box(21, 16, 3.5, 11, 1.5), WHITE)


def play_icon() -> Canvas:
    c = Canvas(32, 32)
    return c.fill(triangle((8, 5), (27, 16), (8, 27)), WHITE)


def bar() -> Canvas:
    # The health bar's frame and its fill share one rounded strip, stretched by nine-slice with 6 px borders.
    c = Canvas(16, 16)
    return c.fill(box(8, 8, 8, 6, 5), WHITE)


def swatch() -> Canvas:
    c = Canvas(32, 32)
    return c.fill(circle(16, 16, 14), WHITE)


def logo() -> Canvas:
    # A big "B" of two rounded bowls beside the player's round body.
    c = Canvas(64, 32)
    tint = (110, 200, 90, 255)
    c.fill(box(10, 16, 3, 13), tint).fill(ring(14, 9, 6, 4), tint).fill(ring(14, 23, 7, 4), tint)
    c.fill(box(8, 16, 1.5, 11), (0, 0, 0, 0))
    c.fill(circle(44, 16, 13), GREY).fill(circle(46, 19, 7), WHITE)
    return c.fill(circle(49, 11, 4), WHITE).fill(circle(50, 11, 2), DARK)


def dark_frame() -> Canvas:
    # The frame around a level: dark at the edges, clear inside, stretched by nine-slice with 60 px
    # borders so that the clear middle grows with the screen.
    c = Canvas(128, 128)
    inner = box(64, 64, 4, 4, 0)
    for y in range(c.height):
        for x in range(c.width):
            d = max(0.0, min(1.0, inner(x + 0.5, y + 0.5) / 58))
            c.pixels[y * c.width + x] = [8.0, 8.0, 14.0, (d * d) * 0.75]
    return c


def round_button() -> Canvas:
    # The disc behind the icons of the on-screen buttons.
    c = Canvas(64, 64)
    return c.fill(circle(32, 32, 31), (230, 230, 240, 200)).fill(circle(32, 32, 28), (30, 30, 40, 170))


def close_icon() -> Canvas:
    c = Canvas(32, 32)
    cross = lambda x, y: min(abs(x - y), abs(x + y - 32)) / 1.4142 - 2.5  # noqa: E731
    return c.fill(lambda x, y: max(cross(x, y), box(16, 16, 11, 11)(x, y)), WHITE)


def attack_icon() -> Canvas:
    # Three claw strokes slanting up to the right.
    c = Canvas(32, 32)
    for dx in (-7, 0, 7):
        c.fill(lambda x, y, dx=dx: max(abs((x - 16 - dx) + (y - 16) * 0.5) - 2.2, abs(y - 16) - 11), WHITE)
    return c


def shield_icon() -> Canvas:
    c = Canvas(32, 32)
    c.fill(lambda x, y: max(box(16, 12, 11, 8, 2)(x, y), -1.0) if y < 16 else circle(16, 14, 11)(x, y), WHITE)
    return c.fill(lambda x, y: max(box(16, 12, 7, 5, 1)(x, y), -1.0) if y < 16 else circle(16, 14, 7)(x, y),
                  (120, 170, 230, 255))


def swatch_ring() -> Canvas:
    # The mark around the chosen colour swatch.
    c = Canvas(40, 40)
    return c.fill(ring(20, 20, 17.5, 3.5), WHITE)


# The mech's metal, lit from the upper left, and its glowing eye and core.
METAL, METAL_LIGHT, METAL_DARK = (128, 134, 146, 255), (178, 184, 196, 255), (82, 87, 99, 255)
OUTLINE, JOINT = (38, 41, 50, 255), (60, 63, 72, 255)
GLOW, GLOW_HOT = (255, 70, 50, 255), (255, 215, 170, 255)


def outlined(c: Canvas, shape, color: Color, width: float = 1.5) -> Canvas:
    return c.fill(grown(shape, width), OUTLINE).fill(shape, color)


def mech_body() -> Canvas:
    # The mech's armoured trunk on its two legs, facing right: 1 x 1.6 units.
    c = Canvas(80, 128)
    for lx in (24, 56):
        outlined(c, box(lx, 86, 8, 11, 3), METAL_DARK)
        outlined(c, box(lx, 110, 9, 10, 3), METAL)
        c.fill(box(lx - 4, 110, 2, 8, 1), METAL_LIGHT)
        outlined(c, circle(lx, 97, 6), JOINT)
        outlined(c, box(lx + 4, 123, 14, 4, 2), METAL_DARK)
    outlined(c, box(40, 72, 27, 7, 3), METAL_DARK)
    for sx in range(18, 64, 10):  # warning stripes across the hips
        c.fill(lambda x, y, sx=sx: max(abs((x - sx) - (72 - y) * 0.6) - 2.5, box(40, 72, 25, 5)(x, y)),
               (235, 185, 40, 255))
    outlined(c, box(40, 37, 35, 30, 8), METAL)
    c.fill(box(17, 36, 8, 24, 4), METAL_LIGHT)  # the lit left panel
    c.fill(box(40, 9, 33, 4, 3), METAL_LIGHT)  # the collar
    c.fill(box(40, 38, 0.8, 28), OUTLINE).fill(box(57, 47, 17, 0.8), OUTLINE)  # plate seams
    for y in (52, 57, 62):
        c.fill(box(58, y, 10, 1.3, 1), OUTLINE)  # the vent
    outlined(c, circle(56, 28, 7), (120, 40, 30, 255)).fill(circle(56, 28, 5), GLOW).fill(circle(55, 27, 2.2), GLOW_HOT)
    for rx, ry in ((10, 12), (70, 12), (10, 62), (70, 62), (46, 18), (46, 40)):
        c.fill(circle(rx, ry, 1.4), METAL_DARK)
    return c


def mech_head() -> Canvas:
    # A helmet with its visor and eye on the right, where the head looks: 0.5 x 0.4 units.
    c = Canvas(40, 32)
    outlined(c, box(20, 29, 7, 3, 1), JOINT)
    outlined(c, box(20, 16, 16, 12, 6), METAL)
    c.fill(box(13, 9, 7, 3, 2), METAL_LIGHT)
    outlined(c, box(15, 3, 6, 2, 1), METAL_DARK)
    c.fill(box(28, 15, 9, 4.5, 2.5), OUTLINE).fill(box(29, 15, 7, 2.5, 1.5), (150, 30, 25, 255))
    c.fill(circle(31, 15, 3), GLOW).fill(circle(31, 15, 1.3), GLOW_HOT)
    for y in (21, 24):
        c.fill(box(12, y, 6, 0.8), OUTLINE)
    return c


def mech_arm(cannon: bool):
    # An arm from its shoulder at the pivot, its gun pointing up and right along the diagonal,
    # which the mech turns toward what it aims at; the cannon is the heavier one: 0.6 units square.
    def draw() -> Canvas:
        c = Canvas(48, 48)
        sx, sy = 12.0, 36.0
        along = lambda t: (sx + t * 0.7071, sy - t * 0.7071)  # noqa: E731
        half = 7.5 if cannon else 5.5
        outlined(c, oriented_box(*along(12), -45, 11, half - 1.5, 2), METAL_DARK)
        outlined(c, oriented_box(*along(27), -45, 9, half, 2.5), METAL)
        lit = (half - 2.5) * 0.7071  # toward the upper left, across the forearm
        c.fill(oriented_box(along(27)[0] - lit, along(27)[1] - lit, -45, 7, 1.5, 1), METAL_LIGHT)
        muzzle = along(37)
        outlined(c, oriented_box(*muzzle, -45, 2.5, half + (1.5 if cannon else 0.5), 1), METAL_DARK)
        c.fill(circle(muzzle[0] + 1.5, muzzle[1] - 1.5, half * 0.45), OUTLINE)
        outlined(c, circle(sx, sy, 8 if cannon else 7), JOINT).fill(circle(sx - 2, sy - 2, 2.5), METAL)
        return c

    return draw


# Stone of the pillars, lit from the left.
STONE, STONE_LIGHT = (176, 168, 152, 255), (208, 201, 186, 255)
STONE_DARK, CRACK = (124, 117, 106, 255), (78, 72, 66, 255)


def fluted_shaft(c: Canvas, cx: float, top: float, bottom: float, hw: float, broken=None) -> None:
    """A column's shaft from y top to bottom, fluted, lit on its left; `broken` gives the y of its
    jagged top at x instead of a flat one."""
    cut = (lambda x, y: broken(x) - y) if broken else (lambda x, y: top - y)
    mid, hh = (top + bottom) / 2, (bottom - top) / 2
    clip = lambda shape: lambda x, y: max(shape(x, y), cut(x, y))  # noqa: E731
    c.fill(clip(box(cx, mid, hw + 1, hh + 1)), CRACK).fill(clip(box(cx, mid, hw, hh + 1)), STONE)
    c.fill(clip(box(cx - hw + 1.5, mid, 1.5, hh + 1)), STONE_LIGHT)
    c.fill(clip(box(cx + hw - 1.2, mid, 1.2, hh + 1)), STONE_DARK)
    for fx in (-hw / 2, 0.0, hw / 2):
        c.fill(clip(box(cx + fx, mid, 0.6, hh - 2)), STONE_DARK)


def pillar() -> Canvas:
    # A whole stone column with its capital and base: 0.3 x 1 unit.
    c = Canvas(24, 80)
    fluted_shaft(c, 12, 10, 70, 8)
    c.fill(lambda x, y: max(abs(x - 11 - (y - 30) * 0.3) - 0.6, abs(y - 34) - 6), CRACK)
    for shape, color in ((box(12, 8, 10.5, 2.5, 1), STONE), (box(12, 3, 12, 3, 0.5), STONE_LIGHT),
                         (box(12, 71.5, 10.5, 2, 1.5), STONE), (box(12, 76, 12, 4, 1), STONE_DARK)):
        c.fill(grown(shape, 1), CRACK).fill(shape, color)
    return c


def broken_pillar() -> Canvas:
    # The stump of a column broken off jaggedly: 0.25 x 0.8 units.
    c = Canvas(20, 64)
    top = [(0, 16), (4, 10), (7, 14), (10, 6), (13, 12), (16, 9), (20, 15)]

    def jag(x: float) -> float:
        for (x0, y0), (x1, y1) in zip(top, top[1:]):
            if x <= x1:
                return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
        return top[-1][1]

    fluted_shaft(c, 10, 6, 57, 7, jag)
    c.fill(lambda x, y: max(abs(y - jag(x) - 1.5) - 1.2, box(10, 30, 6, 26)(x, y)), STONE_LIGHT)  # the fresh break
    c.fill(lambda x, y: max(abs(x - 12 + (y - 30) * 0.35) - 0.6, abs(y - 32) - 8), CRACK)
    shape = box(10, 60, 10, 4, 1)
    c.fill(grown(shape, 1), CRACK).fill(shape, STONE_DARK)
    return c


def block() -> Canvas:
    # A plain square for backdrops, tinted by its renderer.
    c = Canvas(4, 4)
    return c.fill(box(2, 2, 2, 2), WHITE)


# name: (drawing, pivot, pixels per unit)
SPRITES = {
    "Player": (player, (0.5, 0.5), 160),
    # The shot's view grows its object to a scale of 0.02, so its sprite is 5 units wide (0.1 shown).
    "Shot": (shot, (0.5, 0.5), 3.2),
    "Splatter": (splatter, (0.5, 0.2), 160),
    "Marker": (marker, (0.5, 0.0), 160),
    "Food": (food, (0.5, 0.5), 80),
    "Rat": (rat, (0.5, 0.2), 100),
    "Checkpoint": (checkpoint, (0.5, 0.5), 800),
    "LevelEnd": (level_end, (0.5, 0.5), 16),
    "Particle": (particle, (0.5, 0.5), 200),
    "Panel": (panel, (0.5, 0.5), 100),
    "JoystickRing": (joystick_ring, (0.5, 0.5), 100),
    "JoystickHandle": (joystick_handle, (0.5, 0.5), 100),
    "PauseIcon": (pause_icon, (0.5, 0.5), 100),
    "PlayIcon": (play_icon, (0.5, 0.5), 100),
    "Bar": (bar, (0.5, 0.5), 100),
    "Swatch": (swatch, (0.5, 0.5), 100),
    "Logo": (logo, (0.5, 0.5), 100),
    "DarkFrame": (dark_frame, (0.5, 0.5), 100),
    "RoundButton": (round_button, (0.5, 0.5), 100),
    "CloseIcon": (close_icon, (0.5, 0.5), 100),
    "AttackIcon": (attack_icon, (0.5, 0.5), 100),
    "ShieldIcon": (shield_icon, (0.5, 0.5), 100),
    "SwatchRing": (swatch_ring, (0.5, 0.5), 100),
    "MechBody": (mech_body, (0.5, 0.5), 80),
    "MechHead": (mech_head, (0.5, 0.5), 80),
    # The arms turn about their shoulder, 12 px from the left and from the bottom.
    "MechArm": (mech_arm(False), (0.25, 0.25), 80),
    "MechCannon": (mech_arm(True), (0.25, 0.25), 80),
    "Pillar": (pillar, (0.5, 0.5), 80),
    "BrokenPillar": (broken_pillar, (0.5, 0.5), 80),
    "Block": (block, (0.5, 0.5), 4),
}


def main() -> None:
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else ART
    folder.mkdir(parents=True, exist_ok=True)
    for name, (draw, pivot, per_unit) in SPRITES.items():
        (folder / f"{name}.png").write_bytes(draw().encode())
        sprite = {"texture": {"asset": f"Art/{name}"}, "pivot": {"x": pivot[0], "y": pivot[1]}, "pixelsPerUnit": per_unit}
        (folder / f"{name}.sprite.json").write_text(json.dumps(sprite) + "\n")


if __name__ == "__main__":
    main()
