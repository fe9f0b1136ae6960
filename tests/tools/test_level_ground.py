"""The shipped levels' ground, looks and decor, read from the level scenes: a shaped line on every
level, the ground reaching past every camera section's view, each band keeping the grass in view
and each map end reaching as high as the player flies, the pieces standing on the line, each placed
object's baked Position where it stands, the decor behind everything in play, and one look per group of
levels."""

import importlib
import json
import math
import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
RESOURCES = ROOT / "content" / "Resources"
sys.path.insert(0, str(ROOT / "tools" / "levels"))
import builder  # noqa: E402

sys.path.insert(0, str(ROOT / "tools"))
import make_alien_level  # noqa: E402

LEVELS = 16
ASPECT = 1366 / 768
# How far each kind of piece stands above the ground line (its feet, or its box's centre).
STANDING = {"Level_End": 0.5, "Checkpoint": 0.5, "Checkpoint2": 0.5, "Rat": 0.1, "Soldier": 0.15, "Soldier2": 0.15,
            "Hunter": 0.15, "Hunter2": 0.15, "Rabbit": 0.05, "Rabbit2": 0.05}
# The stored component index of an entity's Position.
POSITION = 33
# The groups of levels, each with its own look.
GROUPS = [range(0, 6), range(6, 11), range(11, 13), range(13, 16)]


def scene(index: int) -> dict:
    return json.loads((RESOURCES / "Scenes" / f"BakedLevel{index}.scene.json").read_text())


def fields(obj: dict, kind: str) -> dict | None:
    return next((c.get("fields", {}) for c in obj.get("components", []) if c["type"] == kind), None)


class Ground:
    """A level's ground line in world coordinates, from its BixGround2D."""

    def __init__(self, level: dict) -> None:
        owners = [o for o in level["objects"] if fields(o, "BixGround2D") is not None]
        assert len(owners) == 1, "one ground"
        self.object = owners[0]
        self.fields = fields(self.object, "BixGround2D")
        left, y0 = self.object["transform"]["pos"][0], self.object["transform"]["pos"][1]
        self.line = [(left + p["x"], y0 + p["y"]) for p in self.fields["Points"]]
        self.left, self.right = self.line[0][0], self.line[-1][0]

    def height(self, x: float) -> float:
        for (x0, y0), (x1, y1) in zip(self.line, self.line[1:]):
            if x0 <= x <= x1:
                return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
        raise AssertionError(f"x {x} is off the ground ({self.left} to {self.right})")

    def lowest(self, left: float, right: float) -> float:
        inside = [y for x, y in self.line if left <= x <= right]
        return min(inside + [self.height(left), self.height(right)])


def baked_position(obj: dict) -> dict | None:
    """The Position of the entity baked on the object (or added to its template's copy), if any."""
    for c in obj.get("components", []) + obj.get("add", []):
        if c.get("type") != "RuntimeEntityBehaviour":
            continue
        for item in json.loads(c["fields"]["SerializedJsonEntity"])["d"]:
            if item["e"] == POSITION:
                return json.loads(item["f"])["Position"]
    return None


def sections(level: dict) -> list[dict]:
    return [f for o in level["objects"] if (f := fields(o, "CameraSectionBehaviour")) is not None]


def half_height(z: float) -> float:
    return -z * math.tan(math.radians(10.0))


def span(section: dict) -> tuple[float, float]:
    return (section["Path"][0]["x"] - half_height(section["StartCameraZ"]) * ASPECT,
            section["Path"][-1]["x"] + half_height(section["EndCameraZ"]) * ASPECT)


def baked_band(level: dict, section: dict) -> dict:
    owner = next(o for o in level["objects"] if fields(o, "CameraSectionBehaviour") is section)
    entity = json.loads(fields(owner, "RuntimeEntityBehaviour")["SerializedJsonEntity"])
    return json.loads(next(item["f"] for item in entity["d"] if item["e"] == 4))


# The screen's top band kept free for the HUD, as a share of its height.
UPPER_SAFE_ZONE = 0.15
# How far the food's circle reaches above its centre.
FOOD_RADIUS = 0.1


def holding(level: dict, x: float) -> list[dict]:
    """The camera sections whose path runs over x."""
    return [s for s in sections(level) if s["Path"][0]["x"] <= x <= s["Path"][-1]["x"]]


def safe_zone_edge(section: dict) -> float:
    """The world height of the top safe zone's lower edge with the camera at its band's lowest and
    nearest (where the view shows the least above)."""
    lowest = min(p["y"] for p in section["Path"]) + section["MinY"]
    hh = half_height(max(section["StartCameraZ"], section["EndCameraZ"]))
    return lowest + hh * (1.0 - 2.0 * UPPER_SAFE_ZONE)


def foods(level: dict) -> list[dict]:
    return [o for o in level["objects"] if "parent" not in o and fields(o, "BixFoodViewBehaviour") is not None]


# The steepest ground a contact under the feet still lands on, in degrees.
LANDED_ANGLE = 35.0


def feet_lead(body: tuple[float, float, float], feet: tuple[float, float, float], degrees: float) -> bool:
    """Whether the feet circle (x, y, radius) reaches further down onto ground sloped by `degrees`
    than the body circle does. A circle that meets the ground first keeps the player up on it, and
    only a contact of the feet lands the player."""
    a = math.radians(degrees)
    normal = (-math.sin(a), math.cos(a))

    def reach(c: tuple[float, float, float]) -> float:
        return normal[0] * c[0] + normal[1] * c[1] - c[2]

    return reach(feet) < reach(body)


def player_circles(level: dict) -> tuple[tuple[float, float, float], tuple[float, float, float]] | None:
    """The player's body and feet circles as (x, y, radius), the feet being the landed check's."""
    player = next((o for o in level["objects"] if o["name"] == "Player"), None)
    if player is None or fields(player, "PlayerLandedStateCheckerEntityListenerBehaviour") is None:
        return None
    by_id = {c["id"]: c.get("fields", {}) for c in player["components"] if c["type"] == "CircleShape2D"}
    feet_id = fields(player, "PlayerLandedStateCheckerEntityListenerBehaviour")["Collider"]["cmp"]
    body_id = fields(player, "PlayerViewBehaviour")["BodyCollider"]["cmp"]

    def circle(f: dict) -> tuple[float, float, float]:
        o = f.get("offset", {"x": 0.0, "y": 0.0})
        return (o["x"], o["y"], f["radius"])

    return circle(by_id[body_id]), circle(by_id[feet_id])


class LevelGroundTest(unittest.TestCase):
    def test_every_level_has_a_shaped_line_with_its_collider(self):
        for index in range(LEVELS):
            with self.subTest(level=index):
                ground = Ground(scene(index))
                # The heights the line holds level for a unit or more (the slopes between them not counted).
                heights = set()
                run = 1
                for (_, y0), (_, y1) in zip(ground.line, ground.line[1:]):
                    run = run + 1 if abs(y1 - y0) < 1e-6 else 1
                    if run * ground.fields["Step"] > 1.0:
                        heights.add(round(y1, 3))
                self.assertGreaterEqual(len(heights), 3 if index >= 2 else 2, sorted(heights))
                self.assertTrue(ground.fields["ColliderEnabled"])
                self.assertEqual(ground.object["name"], "GroundLayer1", "the name the ground snap prefers")
                self.assertEqual(ground.object.get("layer"), 9, "the front ground")
                boxes = [o for o in scene(index)["objects"] if o["name"] == "GroundLayer1" and fields(o, "BoxShape2D")]
                self.assertEqual(boxes, [], "no flat box under the line")

    def test_every_ground_point_lies_on_its_levels_line(self):
        # A point a hair off a straight run (a height rounded to 4 decimals is up to 5e-5 off) is met
        # by the walking player's circle ahead of it and knocks it off its feet.
        for index in range(LEVELS):
            with self.subTest(level=index):
                line = builder.Profile(importlib.import_module(f"level{index}").GROUND)
                ground = Ground(scene(index))
                worst = max(abs(y - line.height(x)) for x, y in ground.line)
                self.assertLessEqual(worst, 1e-9)

    def test_the_ground_reaches_past_every_sections_view(self):
        for index in range(LEVELS):
            level = scene(index)
            ground = Ground(level)
            for section in sections(level):
                with self.subTest(level=index, section=section["Path"][0]["x"]):
                    left, right = span(section)
                    self.assertLess(ground.left, left)
                    self.assertGreater(ground.right, right)

    def test_every_band_keeps_the_grass_in_view_and_every_map_end_reaches_the_flight_ceiling(self):
        for index in range(LEVELS):
            level = scene(index)
            ground = Ground(level)
            for section in sections(level):
                with self.subTest(level=index, section=section["Path"][0]["x"]):
                    self.assertEqual(baked_band(level, section), {"MaxY": section["MaxY"], "MinY": section["MinY"]})
                    self.assertLessEqual(section["MinY"], section["MaxY"])
                    top = max(p["y"] for p in section["Path"]) + section["MaxY"]
                    z = max(section["StartCameraZ"], section["EndCameraZ"])
                    lower_edge = top - half_height(z)
                    self.assertGreaterEqual(round(ground.lowest(*span(section)) - lower_edge, 6), 0.2)
            for end in (o for o in level["objects"] if o["name"] == "Level_End"):
                with self.subTest(level=index, map_end=end["transform"]["pos"][0]):
                    x, y = end["transform"]["pos"][:2]
                    box = fields(end, "BoxShape2D")
                    offset = box.get("offset", {"y": 0.0})["y"]
                    holding = [s for s in sections(level) if span(s)[0] <= x <= span(s)[1]]
                    self.assertTrue(holding)
                    for s in holding:
                        # The player flies up to 0.85 of the view's height above its lower edge.
                        ceiling = max(p["y"] for p in s["Path"]) + s["MaxY"] + 0.35 * 2 * half_height(
                            min(s["StartCameraZ"], s["EndCameraZ"]))
                        self.assertGreaterEqual(round(y + offset + box["size"]["y"] / 2 - ceiling, 3), 0.0)
                    self.assertLessEqual(y + offset - box["size"]["y"] / 2, ground.height(x))

    def test_every_food_stands_below_the_top_safe_zone(self):
        for index in range(LEVELS):
            level = scene(index)
            for food in foods(level):
                x, y = food["transform"]["pos"][:2]
                with self.subTest(level=index, food=(x, y)):
                    held = holding(level, x)
                    self.assertTrue(held, "a camera section runs over it")
                    for section in held:
                        self.assertLessEqual(round(y + FOOD_RADIUS - safe_zone_edge(section), 6), 0.0)

    def test_the_safe_zone_edge_at_its_value(self):
        # A section at height 1 with the band (-1, 1) at depth -8.4: the camera at its lowest stands
        # at 0 and the top 15 % of the view starts 0.7 of its half height above it.
        section = {"Path": [{"x": 0.0, "y": 1.0, "z": -8.4}, {"x": 10.0, "y": 1.0, "z": -8.4}],
                   "StartCameraZ": -8.4, "EndCameraZ": -8.4, "MinY": -1.0, "MaxY": 1.0}
        self.assertAlmostEqual(safe_zone_edge(section), 0.7 * 8.4 * math.tan(math.radians(10.0)), places=9)
        section["MinY"] = -0.5
        self.assertAlmostEqual(safe_zone_edge(section), 0.5 + 0.7 * 8.4 * math.tan(math.radians(10.0)), places=9)

    def test_the_band_rule_at_its_margin(self):
        # A section whose band top leaves the grass exactly 0.2 above the view's lower edge keeps it;
        # a thousandth higher and the band comes down to that.
        limit = 0.0 + half_height(-8.4) - 0.2 - 1.0
        for max_y, kept in ((limit, limit), (limit + 0.001, limit), (limit - 0.5, limit - 0.5)):
            with self.subTest(max_y=max_y):
                made, _ = builder.level_start(10.0, 10.0, look="meadow", profile=[])
                section = builder.camera_sections(made)[0]
                section["MaxY"] = max_y
                builder.keep_grass_in_view(made, section)
                self.assertAlmostEqual(section["MaxY"], kept, places=9)

    def test_the_feet_meet_any_ground_a_walk_lands_on_before_the_body(self):
        scenes = [(f"BakedLevel{i}", scene(i)) for i in range(LEVELS)]
        scenes += [(p.name, json.loads(p.read_text())) for p in sorted((RESOURCES / "Scenes").glob("Test_*.json"))]
        checked = 0
        for name, level in scenes:
            circles = player_circles(level)
            if circles is None:
                continue
            checked += 1
            for tenth in range(-int(LANDED_ANGLE * 10), int(LANDED_ANGLE * 10) + 1):
                with self.subTest(scene=name, degrees=tenth / 10):
                    self.assertTrue(feet_lead(*circles, tenth / 10))
        self.assertGreater(checked, 10)

    def test_the_feet_lead_rule_at_its_edges(self):
        body, feet, level_feet = (0.0, 0.0, 0.09), (0.0, -0.05, 0.05), (0.0, -0.04, 0.05)
        rows = [("level ground", feet, 0.0, True), ("at the landed angle", feet, LANDED_ANGLE, True),
                ("downhill at it", feet, -LANDED_ANGLE, True), ("past where the feet lead", feet, 38.0, False),
                ("feet as low as the body, on level ground", level_feet, 0.0, False),
                ("feet as low as the body, on a slope", level_feet, 5.0, False)]
        for what, f, degrees, leads in rows:
            with self.subTest(what):
                self.assertEqual(feet_lead(body, f, degrees), leads)

    def test_the_pieces_stand_on_the_line(self):
        for index in range(LEVELS):
            level = scene(index)
            ground = Ground(level)
            for o in level["objects"]:
                if "parent" in o or o["name"] not in STANDING:
                    continue
                with self.subTest(level=index, piece=o["name"]):
                    x, y = o["transform"]["pos"][:2]
                    self.assertAlmostEqual(y - ground.height(x), STANDING[o["name"]], delta=0.01)

    def test_each_placed_objects_baked_position_is_where_it_stands(self):
        # The entity's Position is where the game tests the piece; its object is where it is drawn.
        # A piece set on a rise must carry both up. The factory wall's object stands to the right of
        # its entity by the template's offset, its bricks back at the entity.
        shifted = {"FactoryWall": make_alien_level.WALL_OFFSET}
        for index in range(LEVELS):
            compared = 0
            for o in scene(index)["objects"]:
                if "parent" in o or (where := baked_position(o)) is None:
                    continue
                compared += 1
                with self.subTest(level=index, piece=o["name"], x=o["transform"]["pos"][0]):
                    x, y = o["transform"]["pos"][:2]
                    self.assertAlmostEqual(where["x"], x - shifted.get(o["name"], 0.0), delta=0.001)
                    self.assertAlmostEqual(where["y"], y, delta=0.001)
            with self.subTest(level=index):
                self.assertGreaterEqual(compared, 2, "the player's start and the map end at least")

    def test_the_decor_stands_behind_everything_in_play(self):
        for index in range(LEVELS):
            level = scene(index)
            ground = Ground(level)
            decor = [o for o in level["objects"] if o["name"].startswith("Decor")]
            with self.subTest(level=index):
                self.assertGreaterEqual(len(decor), 5)
                orders = [f["sortingOrder"] for o in level["objects"] if not o["name"].startswith("Decor")
                          and (f := fields(o, "SpriteDraw")) is not None]
                orders.append(ground.fields["SortingOrder"])
            for o in decor:
                with self.subTest(level=index, decor=o["name"], x=o["transform"]["pos"][0]):
                    picture = fields(o, "SpriteDraw")
                    self.assertLess(picture["sortingOrder"], min(orders))
                    self.assertGreater(o["transform"]["pos"][2], 0.0, "behind the play plane")
                    self.assertIsNone(fields(o, "BoxShape2D"))
                    self.assertIsNone(fields(o, "Body2D"))
                    x, y = o["transform"]["pos"][:2]
                    self.assertLess(y, ground.height(x), "its foot hidden by the grass")
                    if fields(o, "SpriteWindCalculator") is not None:
                        # The wind mesh sets its material's texture to its sprite's: one material a sprite.
                        name = picture["sprite"]["asset"].split("/")[-1]
                        self.assertEqual(picture["sharedMaterial"]["asset"], f"Materials/Decor/Wind{name}")
                        material = json.loads((RESOURCES / "Materials" / "Decor" / f"Wind{name}.mat.json").read_text())
                        self.assertEqual(material["kind"], 3)

    def test_each_group_of_levels_wears_one_look_of_its_own(self):
        def look(index: int) -> tuple:
            level = scene(index)
            ground = Ground(level).fields
            camera = next(f for o in level["objects"] if (f := fields(o, "Camera")) is not None)
            sky = camera["background"]
            return (ground["ColorID"], ground["UpperMeshDatas"][0]["UVBottom"], (sky["r"], sky["g"], sky["b"]))

        looks = [{look(i) for i in group} for group in GROUPS]
        for group, found in zip(GROUPS, looks):
            with self.subTest(levels=f"{group.start} to {group.stop - 1}"):
                self.assertEqual(len(found), 1, found)
        self.assertEqual(len({next(iter(found)) for found in looks}), len(GROUPS), "no two groups alike")
        palette = json.loads((RESOURCES / "BixConfiguration.rec.json").read_text())["fields"]["Colors"]
        for found in looks:
            self.assertLess(next(iter(found))[0], len(palette), "a colour of the palette")


if __name__ == "__main__":
    unittest.main()
