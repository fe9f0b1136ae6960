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
    # axis, so the picture is a square of 1/25 unit that the box stretches
    # into shape: drawn here at half width, it shows unsquashed in a box twice as tall as wide.
    # Designed on 32 pixels and drawn on 128 (3200 per unit), so that it shows at about the
    # player's pixel density once stretched.
    c = Canvas(128, 128)
    s = lambda shape: stretched(shape, 4.0, 4.0)  # noqa: E731
    c.fill(s(box(8, 17, 2, 15)), (90, 90, 100, 255))
    return c.fill(s(triangle((10, 3), (30, 7), (10, 11))), (250, 200, 40, 255))


def level_end() -> Canvas:
    # The map end: a purple portal standing on the ground, a bright rim round a glowing well of light
    # with sparks in it, on two stones sunk a little into the grass: 1 x 2 units, the ground at 0.5
    # above its foot (pixel row 120), empty below. Its trigger may grow taller; the picture stays.
    c = Canvas(80, 160)
    rim = box(40, 68, 30, 58, 28)
    c.fill(grown(rim, 2.0), (60, 30, 110, 255)).fill(rim, (120, 70, 200, 255))
    c.fill(box(40, 70, 23, 51, 22), (70, 36, 130, 255))
    for i in range(6):  # the light brightening toward its middle
        c.fill(box(40, 72, 20 - 3 * i, 48 - 6 * i, 19 - 3 * i), (150 + 17 * i, 120 + 22 * i, 240 + 3 * i, 255))
    c.fill(box(29, 54, 3.5, 28, 3.5), (236, 224, 255, 110))  # a sheen down its left
    for sx, sy, r in ((34, 44, 2.2), (47, 60, 1.8), (38, 78, 2.5), (50, 94, 1.6), (31, 102, 1.8)):
        c.fill(circle(sx, sy, r), (255, 250, 255, 255))
    for bx in (15, 65):  # the stones its rim stands on
        stone_shape = box(bx, 120, 11, 6, 2.5)
        c.fill(grown(stone_shape, 1.5), OUTLINE).fill(stone_shape, (96, 90, 110, 255))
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


def fluted_shaft(c: Canvas, cx: float, top: float, bottom: float, hw: float) -> None:
    """A column's shaft from y top to bottom, fluted, lit on its left."""
    cut = lambda x, y: top - y  # noqa: E731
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


def shelter() -> Canvas:
    # The cover of the last level, where the player hides from the searchlight: a fallen stone
    # lintel resting on two columns that stand at its two ends, and the shade it throws over
    # the stretch between them, see-through so that the player shows dimmed in it. Its object is the
    # cover's box: 3.5 x 0.8 units, the ground at its foot.
    c = Canvas(280, 64)
    shade = box(140, 36, 128, 26)
    c.fill(shade, (20, 24, 48, 110))
    c.fill(lambda x, y: max(shade(x, y), -box(140, 36, 125, 26)(x, y)), (20, 24, 48, 60))  # its soft ends
    for cx in (10, 270):
        fluted_shaft(c, cx, 10, 60, 8)
        base = box(cx, 61, 10, 3, 1)
        c.fill(grown(base, 1), CRACK).fill(base, STONE_DARK)
    lintel = lambda x, y: max(box(140, 7, 138, 5.5, 1.5)(x, y), -(y - 1.2 - 0.02 * abs(x - 150)))  # noqa: E731
    c.fill(grown(lintel, 1.2), CRACK).fill(lintel, STONE)
    c.fill(lambda x, y: max(lintel(x, y), y - 5), STONE_LIGHT)
    for fx, fy in ((70, 6), (150, 8), (215, 6)):
        c.fill(lambda x, y, fx=fx, fy=fy: max(abs(x - fx - (y - fy) * 0.6) - 0.6, abs(y - fy) - 4), CRACK)
    for rx, ry, r in ((100, 61, 3), (106, 62.5, 2), (190, 61.5, 2.5)):  # rubble on the ground
        c.fill(grown(circle(rx, ry, r), 1), CRACK).fill(circle(rx, ry, r), STONE_DARK)
    return c


# --- the kinds the levels place: flat colours over dark outlines, facing left where they look ---

def ellipse(cx: float, cy: float, rx: float, ry: float):
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * min(rx, ry)


def union(*shapes):
    return lambda x, y: min(shape(x, y) for shape in shapes)


def cut(shape, away):
    """The shape with `away` taken out of it."""
    return lambda x, y: max(shape(x, y), -away(x, y))


def stretched(shape, sx: float, sy: float):
    """The shape drawn sx times wider and sy times taller: for sprites their object shows stretched,
    so that the picture looks right once the object's scale squashes it back."""
    return lambda x, y: shape(x / sx, y / sy) * min(sx, sy)


SKIN, SKIN_SHADE = (232, 190, 150, 255), (200, 150, 115, 255)
GUN, GUN_LIGHT = (58, 60, 68, 255), (105, 108, 118, 255)
OLIVE, OLIVE_DARK, OLIVE_LIGHT = (104, 122, 62, 255), (72, 86, 44, 255), (140, 158, 88, 255)
BOOT, BELT = (48, 42, 36, 255), (92, 70, 40, 255)
WOOD, WOOD_DARK, WOOD_LIGHT = (178, 126, 70, 255), (120, 80, 42, 255), (212, 164, 104, 255)


def soldier() -> Canvas:
    # A soldier on foot in olive, helmeted, its rifle held level toward the left: 0.225 x 0.3 units.
    c = Canvas(36, 48)
    for lx in (15, 22):
        outlined(c, box(lx, 39, 2.8, 6, 1), OLIVE_DARK)
        outlined(c, box(lx - 1, 45, 3.8, 1.8, 1), BOOT)
    outlined(c, box(19, 26, 7, 9, 2.5), OLIVE)
    c.fill(box(15, 25, 2.2, 7, 1), OLIVE_LIGHT)
    c.fill(box(19, 33, 7, 1.3), BELT)
    outlined(c, box(11, 24, 10, 1.8, 0.8), GUN)  # the rifle, its muzzle at the left edge
    c.fill(box(20, 25.5, 3, 2.2, 1), WOOD_DARK)  # its stock under the arm
    outlined(c, box(16, 24, 4.5, 2.2, 1.5), OLIVE_DARK)  # the forearm along it
    outlined(c, circle(19, 12, 5.5), SKIN)
    c.fill(circle(15.5, 12, 1.2), DARK)
    outlined(c, cut(circle(19, 10, 7), box(19, 16, 9, 5)), OLIVE_DARK)  # the helmet
    c.fill(box(19, 10.6, 8.5, 1.1, 0.5), OLIVE_DARK)  # its brim
    c.fill(box(21, 6, 3, 1, 1), OLIVE_LIGHT)
    return c


ORANGE, ORANGE_DARK = (238, 122, 30, 255), (190, 86, 20, 255)
BROWN, BROWN_DARK = (118, 80, 46, 255), (82, 54, 32, 255)


def hunter() -> Canvas:
    # A hunter in a blaze-orange vest and a wide-brimmed hat, its long rifle aimed to the left:
    # 0.225 x 0.3 units.
    c = Canvas(36, 48)
    for lx in (15, 22):
        outlined(c, box(lx, 39, 2.8, 6, 1), BROWN)
        outlined(c, box(lx - 1, 45, 3.8, 1.8, 1), BOOT)
    outlined(c, box(19, 26, 7, 9, 2.5), BROWN_DARK)
    c.fill(box(19, 25, 6, 8, 2), ORANGE)
    c.fill(box(19, 25, 0.8, 8), ORANGE_DARK)
    c.fill(box(15, 28, 2, 1.5, 0.5), ORANGE_DARK)  # a pocket
    outlined(c, box(10, 22, 9.5, 1.5, 0.7), GUN)  # the long barrel
    outlined(c, oriented_box(22, 24, 15, 4, 2.2, 1), WOOD)  # the stock at the shoulder
    outlined(c, box(15, 22.5, 4, 2.2, 1.5), BROWN_DARK)
    outlined(c, circle(19, 13, 5.5), SKIN)
    c.fill(circle(15.5, 13, 1.2), DARK)
    c.fill(box(18, 17, 4, 1.2, 1), SKIN_SHADE)
    outlined(c, box(19, 8.5, 10, 1.3, 1), BROWN_DARK)  # the brim
    outlined(c, box(19, 5.5, 5.5, 3, 2), BROWN)  # the crown
    c.fill(box(19, 7, 5.5, 0.9), ORANGE)  # its band
    return c


def house_soldier() -> Canvas:
    # The soldier in the house: its upper body in the window, the rifle raised toward the sky above
    # it, where it looks: 0.25 x 0.3 units.
    c = Canvas(40, 48)
    outlined(c, box(20, 36, 9, 10, 3), OLIVE)
    c.fill(box(16, 35, 2.5, 9, 1), OLIVE_LIGHT)
    outlined(c, oriented_box(13, 14, -70, 13, 1.8, 0.8), GUN)  # the rifle pointing up
    outlined(c, oriented_box(15, 26, -60, 5, 2.4, 1.5), OLIVE_DARK)  # the arm holding it
    outlined(c, circle(22, 22, 5.5), SKIN)
    c.fill(circle(19.5, 20, 1.2), DARK)
    outlined(c, cut(circle(22, 20, 7), box(22, 26, 9, 5)), OLIVE_DARK)
    c.fill(box(22, 20.6, 8.5, 1.1, 0.5), OLIVE_DARK)
    return c


ROOF, ROOF_DARK = (176, 64, 52, 255), (128, 42, 36, 255)


def house() -> Canvas:
    # The lookout hut the soldier keeps watch from: plank walls, a red roof, the open window in its
    # middle where the soldier stands, and the floor beam its stilts hang from: 0.9 x 0.8 units.
    c = Canvas(72, 64)
    walls = box(36, 40, 30, 18, 1)
    outlined(c, walls, WOOD)
    for px in range(12, 66, 8):
        c.fill(box(px, 40, 0.6, 17), WOOD_DARK)
    c.fill(box(36, 36, 16, 12, 1.5), OUTLINE).fill(box(36, 36, 14.5, 10.5, 1), (52, 44, 52, 255))  # the window
    c.fill(box(36, 47, 16, 1.5), WOOD_LIGHT)  # its sill
    outlined(c, box(36, 59, 34, 3, 1), WOOD_DARK)  # the floor beam
    outlined(c, triangle((1, 22), (36, 3), (71, 22)), ROOF)
    c.fill(triangle((8, 20), (36, 6), (36, 20)), ROOF_DARK)
    return c


def stilts() -> Canvas:
    # The hut's two stilts with their braces, from its floor down to the ground; the object
    # stretches them to the hut's height: 0.9 x 1 unit.
    c = Canvas(72, 80)
    for px in (10, 62):
        outlined(c, box(px, 40, 2.5, 40), WOOD_DARK)
    for y0 in (8, 44):
        c.fill(lambda x, y, y0=y0: max(abs((y - y0) - (x - 10) * 0.6) - 1.2, box(36, 40, 26, 40)(x, y)), WOOD_DARK)
    return c


FUR, FUR_LIGHT, FUR_WHITE = (196, 152, 104, 255), (222, 186, 140, 255), (246, 242, 232, 255)
EAR_PINK = (236, 168, 178, 255)


def rabbit() -> Canvas:
    # A rabbit crouched in the grass, facing left: long ears up, a white tail, fawn fur (the rat
    # is grey and flat): 0.25 x 0.2 units.
    c = Canvas(40, 32)
    outlined(c, circle(33, 22, 3.5), FUR_WHITE)  # the tail
    outlined(c, ellipse(23, 23, 10, 7), FUR)
    c.fill(ellipse(24, 26, 7, 3.5), FUR_LIGHT)
    outlined(c, box(27, 29, 5, 1.5, 1), FUR)  # the hind foot
    outlined(c, box(13, 29, 3, 1.2, 1), FUR)
    for angle, ex in ((-100, 11), (-80, 14)):
        ear = oriented_box(ex, 7, angle, 6, 1.8, 1.8)
        outlined(c, ear, FUR)
        c.fill(oriented_box(ex, 7, angle, 4.5, 0.8, 0.8), EAR_PINK)
    outlined(c, circle(11, 17, 6), FUR)
    c.fill(circle(9, 16, 1.4), DARK).fill(circle(5.5, 18.5, 1), EAR_PINK)
    c.fill(circle(9, 20, 2), FUR_WHITE)
    return c


BLUE, BLUE_DARK, BEAK = (64, 124, 210, 255), (40, 72, 150, 255), (250, 166, 40, 255)


def bird() -> Canvas:
    # A round blue bird walking its path, facing left, its beak orange: 0.25 x 0.2 units.
    c = Canvas(40, 32)
    for lx in (18, 23):
        c.fill(box(lx, 28, 0.8, 3), BEAK)
    outlined(c, triangle((28, 16), (39, 10), (37, 20)), BLUE_DARK)  # the tail
    outlined(c, ellipse(20, 17, 11, 9), BLUE)
    c.fill(ellipse(18, 21, 7, 4), (170, 206, 240, 255))  # the breast
    outlined(c, ellipse(24, 16, 6, 4), BLUE_DARK)  # the wing
    outlined(c, triangle((4, 13), (11, 10), (11, 16)), BEAK)
    c.fill(circle(13, 12, 2.6), WHITE).fill(circle(12.5, 12, 1.3), DARK)
    return c


CAT, CAT_DARK, CAT_LIGHT = (84, 88, 112, 255), (56, 58, 76, 255), (226, 216, 196, 255)
CAT_EYE = (196, 232, 72, 255)


def cat() -> Canvas:
    # The cat boss crouched to spring, facing left where its mouth is: slate fur with dark stripes,
    # a cream muzzle and yellow-green eyes; its tail curls up behind: 1 unit square (its object
    # shows it at half size). The mirrored cat shows it flipped.
    c = Canvas(64, 64)
    tail = lambda x, y: max(ring(52, 30, 10, 4.5)(x, y), -(x - 52), y - 40)  # noqa: E731
    c.fill(grown(tail, 1.5), OUTLINE).fill(tail, CAT)
    outlined(c, ellipse(36, 44, 20, 13), CAT)
    for sx in (30, 38, 46):
        c.fill(lambda x, y, sx=sx: max(abs(x - sx + (y - 36) * 0.3) - 1.3, ellipse(36, 40, 19, 8)(x, y)), CAT_DARK)
    c.fill(ellipse(32, 52, 13, 4.5), CAT_LIGHT)
    for px in (16, 26, 46, 54):
        outlined(c, box(px, 58, 3.5, 3, 2), CAT)
    for ear in (((6, 22), (14, 6), (18, 20)), ((16, 19), (26, 5), (28, 20))):
        outlined(c, triangle(*ear), CAT)
    c.fill(triangle((9, 20), (14, 10), (16, 19)), EAR_PINK).fill(triangle((19, 19), (25, 9), (26, 19)), EAR_PINK)
    outlined(c, ellipse(17, 29, 13, 11), CAT)
    c.fill(ellipse(12, 34, 7, 5), CAT_LIGHT)
    for ex in (10, 20):
        c.fill(ellipse(ex, 26, 3, 3.2), CAT_EYE).fill(box(ex, 26, 0.8, 2.6, 0.5), DARK)
    c.fill(triangle((5, 31), (9, 31), (7, 33.5)), EAR_PINK)
    for wy in (33, 36):
        c.fill(box(2, wy, 5, 0.4), CAT_LIGHT)
    return c


FOX, FOX_DARK = (226, 110, 40, 255), (170, 72, 26, 255)
FOX_BLACK = (46, 36, 36, 255)


def fox() -> Canvas:
    # The fox boss facing left, its snout pointed where it bites: russet fur, a white chest, snout and
    # tail tip, black stockings and ear backs: 1 unit square (its object shows it at half size).
    c = Canvas(64, 64)
    tail = ellipse(52, 38, 11, 7)
    outlined(c, tail, FOX)
    c.fill(cut(tail, box(46, 38, 6, 9)), FUR_WHITE)
    outlined(c, ellipse(34, 40, 17, 11), FOX)
    c.fill(ellipse(27, 45, 9, 5), FUR_WHITE)
    for px in (22, 30, 40, 47):
        outlined(c, box(px, 54, 2.5, 6, 1), FOX_BLACK)
    outlined(c, triangle((12, 18), (15, 4), (22, 16)), FOX_BLACK)
    outlined(c, triangle((20, 16), (26, 3), (29, 17)), FOX_BLACK)
    c.fill(triangle((15, 16), (16, 9), (19, 16)), FOX).fill(triangle((23, 15), (26, 8), (27, 15)), FOX)
    outlined(c, ellipse(20, 26, 11, 9), FOX)
    outlined(c, triangle((1, 30), (14, 22), (16, 33)), FUR_WHITE)  # the snout
    c.fill(circle(2.5, 30, 1.8), FOX_BLACK)
    c.fill(ellipse(15, 23, 2.2, 2.5), (250, 200, 60, 255)).fill(box(15, 23, 0.6, 2, 0.3), DARK)
    c.fill(triangle((8, 34), (18, 30), (22, 36)), FUR_WHITE)
    return c


# Dark wine armour and a hot yellow glow: nothing of the map end's purple or the food's red.
ZER, ZER_DARK, ZER_LIGHT = (112, 52, 62, 255), (72, 32, 42, 255), (156, 88, 94, 255)
ZER_GLOW, ZER_HOT = (255, 214, 64, 255), (255, 250, 210, 255)


def zer_ozu() -> Canvas:
    # Zer Ozu, the armoured warlord: squat legs, a plated wine-red trunk with its glowing core and a
    # horned helmet with a yellow eye slit toward the left; its gun arm turns on its shoulder (the
    # trunk's top), a sprite of its own: 0.9 x 1.5 units, its object at 0.5 above its feet.
    c = Canvas(72, 120)
    for lx in (22, 50):
        outlined(c, box(lx, 104, 9, 12, 3), ZER_DARK)
        outlined(c, box(lx - 2, 116, 12, 3.5, 2), GUN)
    outlined(c, box(36, 68, 30, 28, 8), ZER)
    c.fill(box(20, 66, 8, 24, 4), ZER_LIGHT)
    c.fill(box(36, 92, 28, 3, 1), ZER_DARK)
    for y in (80, 85):
        c.fill(box(52, y, 9, 1.2, 0.6), OUTLINE)
    outlined(c, circle(40, 60, 7), ZER_DARK).fill(circle(40, 60, 5), ZER_GLOW).fill(circle(39, 59, 2.2), ZER_HOT)
    outlined(c, box(36, 38, 7, 4, 1), GUN)  # the neck
    horn = (230, 220, 200, 255)
    outlined(c, triangle((20, 20), (10, 3), (28, 14)), horn)
    outlined(c, triangle((52, 20), (62, 3), (44, 14)), horn)
    outlined(c, box(36, 24, 14, 12, 6), ZER_DARK)
    c.fill(box(30, 18, 8, 3, 2), ZER)
    c.fill(box(27, 26, 11, 3.5, 1.5), OUTLINE).fill(box(27, 26, 9, 1.8, 1), ZER_GLOW)  # the eye slit
    return c


def zer_ozu_gun() -> Canvas:
    # Zer Ozu's gun arm, from its shoulder on the right (the pivot) to the muzzle on the left:
    # 0.7 x 0.25 units.
    c = Canvas(56, 20)
    outlined(c, box(20, 10, 16, 4, 1.5), GUN)
    c.fill(box(18, 8, 14, 1, 0.5), GUN_LIGHT)
    outlined(c, box(5, 10, 3.5, 5.5, 1.5), ZER_DARK)  # the muzzle ring
    c.fill(circle(3, 10, 2.2), ZER_GLOW)
    outlined(c, box(40, 10, 7, 6, 3), ZER_DARK)  # the forearm
    outlined(c, circle(49, 10, 7), ZER).fill(circle(47, 8, 2.5), ZER_LIGHT)  # the shoulder
    return c


def zer_ozu_bullet() -> Canvas:
    # Its bullet: a yellow bolt with a hot core: 1 unit square, its object shows it at 0.15.
    c = Canvas(32, 32)
    c.fill(circle(16, 16, 15), (255, 214, 64, 90))
    outlined(c, circle(16, 16, 10), ZER_GLOW)
    return c.fill(circle(14, 14, 5), ZER_HOT)


DRONE_METAL, DRONE_LIGHT, DRONE_DARK = (92, 102, 118, 255), (150, 162, 178, 255), (62, 68, 80, 255)
LENS, LENS_HOT = (232, 44, 40, 255), (255, 200, 180, 255)


def drone() -> Canvas:
    # A hovering drone, its red lens to the left where it looks, a rotor on top and a skid below:
    # drawn twice as tall as it shows, since its object squashes it to 0.3 x 0.15 units; designed
    # on 64 x 32 pixels and drawn on 48 x 48, so that it shows at about the player's pixel density.
    c = Canvas(48, 48)
    s = lambda shape: stretched(shape, 0.75, 1.5)  # noqa: E731
    outline = lambda shape, color: c.fill(grown(s(shape), 1.5), OUTLINE).fill(s(shape), color)  # noqa: E731
    outline(box(32, 3, 22, 1.3, 1), DRONE_DARK)  # the rotor's blades
    outline(box(32, 6, 2, 2.5), DRONE_DARK)
    outline(ellipse(33, 17, 24, 10), DRONE_METAL)
    c.fill(s(ellipse(30, 13, 18, 4)), DRONE_LIGHT)
    c.fill(s(box(44, 18, 7, 1, 0.5)), DRONE_DARK)
    outline(circle(13, 17, 6), DRONE_DARK)
    c.fill(s(circle(12, 17, 4.2)), LENS).fill(s(circle(11, 16, 1.6)), LENS_HOT)
    outline(box(34, 29, 12, 1.3, 1), DRONE_DARK)  # the skid
    return c


def drone_debris() -> Canvas:
    # A shard of a broken drone's shell with a live red wire: 1 unit square, shown at 0.08.
    c = Canvas(16, 16)
    outlined(c, triangle((1.5, 12), (8, 1.5), (14.5, 11)), DRONE_METAL, 1.0)
    c.fill(triangle((4.5, 10), (8, 4), (9, 10)), DRONE_LIGHT)
    return c.fill(box(9.5, 13, 3, 0.8, 0.5), LENS)


ROCK, ROCK_LIGHT, ROCK_DARK = (132, 116, 104, 255), (168, 152, 138, 255), (92, 80, 72, 255)


def crack() -> Canvas:
    # The overhanging rock the stones fall from: a ledge of stone with its dark crack down the
    # middle and a spur hanging below it, where each stone breaks off: 1 unit square.
    c = Canvas(80, 80)
    ledge = union(ellipse(40, 26, 38, 18), triangle((22, 34), (40, 79), (58, 34)))
    outlined(c, ledge, ROCK, 2.0)
    c.fill(ellipse(28, 18, 20, 7), ROCK_LIGHT)
    c.fill(triangle((46, 36), (40, 76), (54, 36)), ROCK_DARK)
    for rx, ry, r in ((14, 30, 4), (62, 24, 5), (52, 12, 3)):
        c.fill(circle(rx, ry, r), ROCK_DARK)
    zig = [(40, 12), (35, 22), (43, 30), (37, 40), (41, 52)]
    for (x0, y0), (x1, y1) in zip(zig, zig[1:]):
        c.fill(oriented_box((x0 + x1) / 2, (y0 + y1) / 2, math.degrees(math.atan2(y1 - y0, x1 - x0)),
                            math.hypot(x1 - x0, y1 - y0) / 2 + 1, 1.6, 1), OUTLINE)
    return c


PEBBLE, PEBBLE_LIGHT, PEBBLE_DARK = (150, 148, 160, 255), (196, 194, 204, 255), (104, 102, 116, 255)


def stone() -> Canvas:
    # A falling stone: a blue-grey lump lit from the upper left, paler than the rock it breaks from:
    # 1 unit square, shown at 0.12.
    c = Canvas(32, 32)
    lump = union(ellipse(16, 17, 13, 11), circle(11, 12, 8))
    outlined(c, lump, PEBBLE, 2.5)
    c.fill(ellipse(12, 11, 6, 4), PEBBLE_LIGHT)
    return c.fill(ellipse(21, 22, 6, 3), PEBBLE_DARK)


IRON = (96, 98, 108, 255)


def food_crate() -> Canvas:
    # The crate the drop zone breaks open: planks with a frame and a red apple painted on it, the
    # food it holds: 1 unit square, shown at 0.3.
    c = Canvas(48, 48)
    outlined(c, box(24, 24, 22, 22, 2), WOOD, 2.0)
    for y in (10, 17, 31, 38):
        c.fill(box(24, y, 19, 0.7), WOOD_DARK)
    for shape in (box(24, 4.5, 19.5, 2.5), box(24, 43.5, 19.5, 2.5), box(4.5, 24, 2.5, 19.5), box(43.5, 24, 2.5, 19.5)):
        c.fill(shape, WOOD_LIGHT)
    c.fill(circle(24, 26, 8), (210, 50, 58, 255)).fill(box(25, 16, 1, 3), WOOD_DARK)
    return c.fill(circle(28, 16, 2.5), (80, 170, 60, 255))


def crate() -> Canvas:
    # Zer Ozu's crate on its perch: dark boards braced by a diagonal, iron corners: 1 unit square,
    # shown at 0.3.
    c = Canvas(48, 48)
    outlined(c, box(24, 24, 22, 22, 1.5), WOOD_DARK, 2.0)
    c.fill(box(24, 24, 17, 17, 1), WOOD)
    for x in (13, 24, 35):
        c.fill(box(x, 24, 0.7, 17), WOOD_DARK)
    c.fill(lambda x, y: max(abs(x - y) / 1.4142 - 3.0, box(24, 24, 17, 17)(x, y)), WOOD_LIGHT)
    for cx in (5, 43):
        for cy in (5, 43):
            c.fill(box(cx, cy, 4, 4, 1), IRON)
    return c


WALL_STONE, WALL_DARK, WALL_LIGHT = (134, 138, 150, 255), (78, 80, 92, 255), (170, 174, 186, 255)


def wall() -> Canvas:
    # A wall of stone blocks in courses, capped: drawn for its object's stretch to 0.3 wide and
    # 0.5 high (taller walls show the courses taller): 1 unit square.
    c = Canvas(40, 40)
    sx = 40 / 24  # design pixels: 24 x 40
    s = lambda shape: stretched(shape, sx, 1.0)  # noqa: E731
    c.fill(s(box(12, 20, 12, 20)), OUTLINE)
    for row in range(5):
        y = 6 + row * 7.5
        offset = 6 if row % 2 else 0
        for bx in (-12 + offset, offset, 12 + offset):
            block_shape = lambda x, y2, bx=bx, y=y: max(box(bx + 6, y + 3.5, 5.2, 2.9, 0.8)(x, y2), box(12, 20, 11, 19)(x, y2))
            c.fill(s(block_shape), WALL_STONE)
        c.fill(s(lambda x, y2, y=y, offset=offset: max(box(12, y + 1.2, 11, 0.8)(x, y2), box(12, 20, 11, 19)(x, y2))), WALL_LIGHT)
    c.fill(s(box(12, 2.5, 12, 2.5, 0.5)), WALL_DARK)
    return c


def searchlight() -> Canvas:
    # The pool of light the mech's searchlight throws: a pale glow brightening toward its hot middle,
    # ringed by a bright rim: 0.2 units across (its object shows it doubled).
    c = Canvas(64, 64)
    for y in range(c.height):
        for x in range(c.width):
            d = math.hypot(x + 0.5 - 32, y + 0.5 - 32) / 31
            if d <= 1.0:
                c.pixels[y * c.width + x] = [255.0, 248.0 - 30 * d, 200.0 - 90 * d, 0.78 - 0.5 * d]
    c.fill(ring(32, 32, 29.5, 2.5), (255, 226, 110, 230))
    return c.fill(circle(32, 32, 6), (255, 255, 236, 255))


TARGET = (232, 52, 40, 255)


def target_ring() -> Canvas:
    # The mech's sight circle over the alien: a red ring with four ticks toward its middle, the mark
    # of a target: 0.2 units across (its object shows it at 1.5).
    c = Canvas(64, 64)
    c.fill(circle(32, 32, 28), (232, 52, 40, 50))
    c.fill(ring(32, 32, 27, 7), OUTLINE).fill(ring(32, 32, 27, 4), TARGET)
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        tick = box(32 + dx * 17, 32 + dy * 17, 5 if dx else 1.5, 1.5 if dx else 5, 1)
        c.fill(grown(tick, 1.5), OUTLINE).fill(tick, TARGET)
    return c


GO_GREEN = (84, 176, 74, 255)


def intro_sign() -> Canvas:
    # The sign the level opens with: a board hung from two chains over the road, a green arrow
    # pointing on to the right and the hologram's blue diamond waiting at the end: 1.2 x 0.8 units.
    c = Canvas(96, 64)
    for cx in (20, 76):
        c.fill(box(cx, 7, 1.2, 7), GUN)
    outlined(c, box(48, 36, 44, 22, 4), WOOD, 2.0)
    c.fill(box(48, 36, 40, 18, 3), WOOD_LIGHT)
    for y in (28, 44):
        c.fill(box(48, y, 40, 0.6), WOOD)
    arrow = union(box(34, 36, 18, 5, 1), triangle((50, 24), (68, 36), (50, 48)))
    c.fill(grown(arrow, 1.5), OUTLINE).fill(arrow, GO_GREEN)
    diamond = triangle((80, 26), (86, 36), (74, 36))
    c.fill(grown(union(diamond, triangle((74, 36), (86, 36), (80, 46))), 1.5), OUTLINE)
    return c.fill(union(diamond, triangle((74, 36), (86, 36), (80, 46))), (90, 210, 250, 255))


HOLO, HOLO_BRIGHT = (90, 214, 250, 150), (190, 244, 255, 220)


def hologram() -> Canvas:
    # The holographic projection: a cone of blue light from a projector on the ground to a turning
    # globe, scanlined: 0.8 x 1 unit.
    c = Canvas(64, 80)
    c.fill(triangle((32, 72), (6, 8), (58, 8)), (90, 214, 250, 60))
    c.fill(circle(32, 28, 19), HOLO)
    c.fill(ring(32, 28, 18.5, 2.5), (190, 244, 255, 255))  # the globe's rim, lit full
    c.fill(lambda x, y: max(abs(x - 32) - 1.0, circle(32, 28, 18)(x, y)), HOLO_BRIGHT)
    c.fill(lambda x, y: max(ellipse(32, 28, 8, 18)(x, y), -ellipse(32, 28, 6.5, 16.5)(x, y)), HOLO_BRIGHT)
    c.fill(lambda x, y: max(abs(y - 28) - 1.0, circle(32, 28, 18)(x, y)), HOLO_BRIGHT)
    for y in range(4, 52, 4):
        c.fill(lambda x, y2, y=y: max(abs(y2 - y) - 0.5, circle(32, 28, 19)(x, y2)), (20, 80, 120, 90))
    outlined(c, ellipse(32, 74, 14, 4), GUN)
    return c.fill(ellipse(32, 72, 8, 2), HOLO_BRIGHT)


def sight_colour(f: float) -> Color:
    """The colour of every field of vision at the fraction f of the way from its watcher (0) to its
    far end (1): bright amber to deep orange, solid."""
    return (255, int(200 - 70 * f), int(70 - 30 * f), 255)


def sight_zone() -> Canvas:
    # The watched zone of a soldier's or hunter's field of vision, filled as the vision fields' fans
    # are: their colours from the watcher's side (the right, where the field's owner stands) to
    # the far end (the left): 1 unit square, stretched to the field's box.
    c = Canvas(128, 128)
    for x in range(c.width):
        r, g, b, a = sight_colour(1.0 - x / (c.width - 1))
        for y in range(c.height):
            c.pixels[y * c.width + x] = [float(r), float(g), float(b), a / 255]
    return c


# --- the factory's kinds: the alien soldier, the cover soldiers and their props and shots ---

# The alien's green (the screenshot tests look for ALIEN_GREEN on its torso) and the soldiers' tan
# (SOLDIER_TAN on their uniform).
ALIEN_GREEN, ALIEN_LIGHT, ALIEN_DARK = (70, 190, 110, 255), (120, 230, 150, 255), (40, 120, 70, 255)
ALIEN_EYE, ALIEN_GLOW = (20, 30, 40, 255), (150, 255, 240, 255)
SOLDIER_TAN, SOLDIER_TAN_DARK, SOLDIER_TAN_LIGHT = (170, 110, 50, 255), (124, 78, 36, 255), (204, 150, 90, 255)
CRATE_GREEN, CRATE_GREEN_DARK, CRATE_GREEN_LIGHT = (92, 104, 70, 255), (62, 70, 48, 255), (128, 140, 98, 255)


def alien_torso() -> Canvas:
    # The alien's armoured trunk from its hips (the pivot, at the bottom) up to its neck, facing
    # right: a broad green carapace over a narrow waist, ribbed, a shoulder plate and a glowing
    # gland at its chest: 0.2 x 0.3 units.
    c = Canvas(32, 48)
    outlined(c, union(ellipse(16, 17, 13.5, 14), box(16, 36, 9, 10, 3)), ALIEN_GREEN)
    c.fill(ellipse(10, 18, 4, 10), ALIEN_LIGHT)  # lit from the left
    for y in (31, 37):
        c.fill(box(16, y, 7.5, 0.8), ALIEN_DARK)  # the ribs of its waist
    c.fill(box(16, 43.5, 9, 2.5, 1), ALIEN_DARK)  # the belt at the hips
    outlined(c, ellipse(18, 7, 9, 4), ALIEN_DARK)  # the shoulder plate
    return outlined(c, circle(23, 16, 2.8), ALIEN_DARK).fill(circle(23, 16, 1.6), ALIEN_GLOW)


def alien_leg() -> Canvas:
    # A leg from the hip (the pivot, at the top) down to its clawed foot: 0.075 x 0.25 units.
    c = Canvas(12, 40)
    outlined(c, box(6, 14, 3.5, 12, 2), ALIEN_DARK)
    outlined(c, box(6, 30, 3, 7, 2), ALIEN_GREEN)
    return outlined(c, box(7, 37.5, 4, 1.5, 1), ALIEN_DARK)


def alien_head() -> Canvas:
    # The alien's head, facing right: a domed green skull, one large dark eye with a cyan glint,
    # and two short feelers: 0.2 units square, its neck at the pivot near the bottom.
    c = Canvas(32, 32)
    for fx, tilt in ((11, -110), (17, -75)):
        c.fill(oriented_box(fx, 5, tilt, 4.5, 0.8, 0.8), ALIEN_DARK)
    outlined(c, ellipse(16, 17, 11, 10), ALIEN_LIGHT)
    c.fill(ellipse(13, 21, 7, 4.5), ALIEN_GREEN)
    outlined(c, ellipse(21, 15, 5, 4), ALIEN_EYE, 1.0)
    c.fill(circle(23, 14, 1.6), ALIEN_GLOW)
    return c.fill(box(24, 23, 3, 0.8, 0.5), ALIEN_DARK)  # its mouth


def alien_gun() -> Canvas:
    # The alien's gun pointing right from its grip (the pivot, near the left): 0.25 x 0.075 units.
    c = Canvas(40, 12)
    outlined(c, box(20, 5, 15, 3, 1.5), GUN)
    c.fill(box(18, 4, 12, 0.8), GUN_LIGHT)
    outlined(c, box(36, 5, 3, 2, 1), (60, 170, 190, 255))  # the emitter at its muzzle
    return outlined(c, box(8, 8, 2.5, 3, 1), GUN)


def alien_shield() -> Canvas:
    # The energy shield the alien raises before it: a see-through blue blade with a bright rim,
    # scaled up by its clips: 0.1 x 0.4 units.
    c = Canvas(16, 64)
    c.fill(ellipse(8, 32, 7.5, 31.5), (90, 170, 255, 110))
    c.fill(cut(ellipse(8, 32, 7.5, 31.5), ellipse(8, 32, 5.5, 29.5)), (170, 220, 255, 220))
    return c.fill(ellipse(6, 24, 1.5, 14), (220, 240, 255, 170))


def alien_bullet() -> Canvas:
    # The alien's shot flying right: a cyan bolt with a white-hot head and a fading tail:
    # 0.2 x 0.075 units.
    c = Canvas(32, 12)
    c.fill(ellipse(17, 6, 15, 5.5), (120, 255, 255, 70))
    c.fill(ellipse(18, 6, 13, 3), (120, 255, 255, 255))
    return c.fill(ellipse(25, 6, 5, 2), (240, 255, 255, 255))


def cover_soldier() -> Canvas:
    # A soldier crouched behind its crate, facing left: tan fatigues, a helmet, its rifle held out
    # to the left with the muzzle at the left edge. The pivot is at its feet, 40 px from the left:
    # 0.35 x 0.3 units.
    c = Canvas(56, 48)
    outlined(c, box(44, 42, 6, 5, 2), SOLDIER_TAN_DARK)  # the knee it kneels on
    outlined(c, box(47, 46, 5, 1.8, 1), BOOT)
    outlined(c, box(40, 30, 9, 12, 3), SOLDIER_TAN)
    c.fill(box(36, 29, 2.5, 9, 1), SOLDIER_TAN_LIGHT)
    c.fill(box(44, 32, 3, 6, 1), SOLDIER_TAN_DARK)  # its pack
    outlined(c, box(17, 13, 15, 1.6, 0.8), GUN)  # the rifle, its muzzle at the left edge
    c.fill(box(32, 15, 4, 2.5, 1), WOOD_DARK)
    outlined(c, box(31, 17, 6, 2.4, 1.5), SOLDIER_TAN_DARK)  # the forearm along it
    outlined(c, circle(39, 10, 5.5), SKIN)
    c.fill(circle(35.5, 10, 1.2), DARK)
    outlined(c, cut(circle(39, 8, 7), box(39, 14, 9, 5)), CRATE_GREEN_DARK)  # the helmet
    c.fill(box(39, 8.6, 8.5, 1.1, 0.5), CRATE_GREEN_DARK)
    return c.fill(box(41, 4, 3, 1, 1), CRATE_GREEN_LIGHT)


def cover_crate() -> Canvas:
    # The soldier's cover: an olive supply crate with sandbags on its top, planked and banded in
    # steel, a stencilled star on its face; its pivot at the bottom: 0.3 x 0.2 units.
    c = Canvas(48, 32)
    outlined(c, box(24, 20, 22, 11, 1.5), CRATE_GREEN, 2.0)
    for y in (15, 22):
        c.fill(box(24, y, 20, 0.6), CRATE_GREEN_DARK)
    for x in (6, 42):
        c.fill(box(x, 20, 2, 11), IRON)
    star = union(triangle((24, 13), (27, 24), (21, 24)), triangle((18, 17), (30, 17), (24, 22)))
    c.fill(star, (214, 208, 180, 255))
    for bx, w in ((12, 10), (27, 9), (40, 7)):
        bag = ellipse(bx, 6, w, 4.5)
        c.fill(grown(bag, 1.2), OUTLINE).fill(bag, (196, 178, 130, 255))
    return c


def soldier_bullet() -> Canvas:
    # A soldier's shot: a hot yellow slug in an orange glow: 0.1 units across.
    c = Canvas(16, 16)
    c.fill(circle(8, 8, 7.5), (255, 160, 40, 90))
    outlined(c, circle(8, 8, 5), (255, 220, 80, 255), 0.8)
    return c.fill(circle(6.5, 6.5, 1.8), (255, 252, 220, 255))


def grenade() -> Canvas:
    # A grenade in greys, tinted by its view (olive while it waits, red as it blinks): a ribbed
    # body, its lever and the pin's ring on top: 0.125 units square, its body 0.1 across.
    c = Canvas(20, 20)
    outlined(c, box(10, 4.5, 2.5, 2, 0.8), GREY, 1.0)  # the fuse
    c.fill(ring(15, 4, 2.2, 1.0), WHITE)  # the pin's ring
    outlined(c, ellipse(10, 12, 7, 7.5), GREY, 1.2)
    for x in (7, 13):
        c.fill(box(x, 12, 0.6, 6), (150, 150, 150, 255))
    c.fill(box(10, 12, 6, 0.6), (150, 150, 150, 255))
    return c.fill(ellipse(7.5, 9, 2, 2.5), WHITE)


FACTORY, FACTORY_DARK, FACTORY_LIGHT = (118, 96, 88, 255), (76, 60, 56, 255), (150, 126, 114, 255)
STEEL, STEEL_DARK = (108, 114, 126, 255), (70, 74, 84, 255)
HAZARD, LAMP = (240, 196, 40, 255), (255, 226, 120, 255)


def hazard_band(c: Canvas, cx: float, cy: float, hw: float, hh: float) -> None:
    """A band of yellow and black warning stripes slanting up to the right."""
    band = box(cx, cy, hw, hh)
    c.fill(band, OUTLINE)
    for k in range(-8, 9):
        c.fill(lambda x, y, k=k: max(abs((x - cx) + (y - cy) - k * 6) - 1.6, band(x, y)), HAZARD)


def factory_wall() -> Canvas:
    # The factory's wall that bars the way: courses of dark red brick between steel posts, a steel
    # cap and warning stripes along its foot; its pivot at the bottom, where it meets the ground
    # (it sinks into the ground when shot down): 0.4 x 1.6 units.
    c = Canvas(32, 128)
    c.fill(box(16, 64, 16, 64), FACTORY_DARK)
    for row in range(16):
        y = 10 + row * 7
        offset = 0 if row % 2 else 5
        for bx in range(-10 + offset, 32, 10):
            c.fill(lambda x, y2, bx=bx, y=y: max(box(bx + 5, y + 3, 4.2, 2.6, 0.6)(x, y2), box(16, 64, 12, 64)(x, y2)),
                   FACTORY if (row + bx // 10) % 3 else FACTORY_LIGHT)
    for px in (2.5, 29.5):
        c.fill(box(px, 66, 2.5, 62), STEEL).fill(box(px - 1, 66, 0.7, 60), (150, 156, 168, 255))
    c.fill(box(16, 4, 16, 4, 1), STEEL_DARK).fill(box(16, 3, 15, 1.2), STEEL)
    hazard_band(c, 16, 120, 16, 4)
    return c


def factory_entrance() -> Canvas:
    # The way into the factory behind the wall: a steel door frame with warning stripes, its door
    # rolled up into the dark hall beyond, lit by a lamp over it; its pivot at the bottom: 0.6 x 1 unit.
    c = Canvas(48, 80)
    outlined(c, box(24, 44, 23, 36, 1), STEEL_DARK)
    c.fill(box(24, 48, 17, 31), (24, 24, 32, 255))  # the dark hall
    for y in range(30, 80, 8):
        c.fill(box(24, y, 17, 0.6), (40, 42, 54, 255))
    c.fill(box(24, 48, 6, 31), (46, 44, 40, 255))  # light falling on its floor from the far end
    c.fill(box(24, 20, 17, 3), STEEL).fill(box(24, 18.5, 17, 0.7), (150, 156, 168, 255))  # the rolled-up door
    for x in (4, 44):
        hazard_band(c, x, 50, 3, 29)
    outlined(c, box(24, 11, 6, 2.5, 1), STEEL_DARK)
    return c.fill(box(24, 11, 4.5, 1.5, 1), LAMP)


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
    "Checkpoint": (checkpoint, (0.5, 0.5), 3200),
    "LevelEnd": (level_end, (0.5, 0.5), 80),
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
    "Shelter": (shelter, (0.5, 0.5), 80),
    "Soldier": (soldier, (0.5, 0.5), 160),
    "Hunter": (hunter, (0.5, 0.5), 160),
    # The soldier in the house stands in the hut's window; the stilts hang from its floor beam.
    "HouseSoldier": (house_soldier, (0.5, 0.5), 160),
    "House": (house, (0.5, 0.5), 80),
    "Stilts": (stilts, (0.5, 1.0), 80),
    "Rabbit": (rabbit, (0.5, 0.2), 160),
    "Bird": (bird, (0.5, 0.5), 160),
    "Cat": (cat, (0.5, 0.5), 64),
    "Fox": (fox, (0.5, 0.5), 64),
    "ZerOzu": (zer_ozu, (0.5, 0.5 / 1.5), 80),
    # The gun arm turns about its shoulder, 7 px from the right.
    "ZerOzuGun": (zer_ozu_gun, (49 / 56, 0.5), 80),
    "ZerOzuBullet": (zer_ozu_bullet, (0.5, 0.5), 32),
    "Drone": (drone, (0.5, 0.5), 48),
    "DroneDebris": (drone_debris, (0.5, 0.5), 16),
    "Crack": (crack, (0.5, 0.5), 80),
    "Stone": (stone, (0.5, 0.5), 32),
    "FoodCrate": (food_crate, (0.5, 0.5), 48),
    "Crate": (crate, (0.5, 0.5), 48),
    "Wall": (wall, (0.5, 0.5), 40),
    "Searchlight": (searchlight, (0.5, 0.5), 320),
    "TargetRing": (target_ring, (0.5, 0.5), 320),
    "IntroSign": (intro_sign, (0.5, 0.5), 80),
    "Hologram": (hologram, (0.5, 0.5), 80),
    "SightZone": (sight_zone, (0.5, 0.5), 128),
    "Block": (block, (0.5, 0.5), 4),
}


# The factory's kinds, which tools/make_alien_level.py writes under Alien/Art/:
# name: (drawing, pivot, pixels per unit).
FACTORY_SPRITES = {
    "AlienTorso": (alien_torso, (0.5, 0.0), 160),
    "AlienLeg": (alien_leg, (0.5, 1.0), 160),
    "AlienHead": (alien_head, (0.5, 0.2), 160),
    "AlienGun": (alien_gun, (0.1, 0.5), 160),
    "AlienShield": (alien_shield, (0.5, 0.5), 160),
    "AlienBullet": (alien_bullet, (0.5, 0.5), 160),
    # The soldier's feet are its pivot, 40 px from its left.
    "SoldierBody": (cover_soldier, (40 / 56, 0.0), 160),
    "Crate": (cover_crate, (0.5, 0.0), 160),
    "SoldierBullet": (soldier_bullet, (0.5, 0.5), 160),
    "Grenade": (grenade, (0.5, 0.5), 160),
    "Wall": (factory_wall, (0.5, 0.0), 80),
    "Entrance": (factory_entrance, (0.5, 0.0), 80),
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
