"""The one builder of level scenes: the objects of a scene with their ids handed out in order,
the stored form of baked entities, and the parts every level starts and ends with. The level scripts
of this folder and the test-scene scripts of tools/ build on it.

Standard library only; the PNGs are written with zlib.
"""

from __future__ import annotations

import json
import math
import struct
import sys
import zlib
from pathlib import Path

RESOURCES = Path(__file__).resolve().parents[2] / "content" / "Resources"
PLAYER_ORDER = 8  # the player's sorting order


def png(width: int, height: int, pixel) -> bytes:
    """RGBA PNG; pixel(x, y) gives (r, g, b, a) with y = 0 the top row."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def stored(*components: tuple[int, str]) -> str:
    """A stored entity {"d": [...]} of (component index, field text) pairs, compact, in the order given."""
    return json.dumps({"d": [{"e": e, "f": f} for e, f in components]}, separators=(",", ":"))


def position(x: float, y: float) -> tuple[int, str]:
    return (33, json.dumps({"Position": {"x": float(x), "y": float(y), "z": 0.0}}, separators=(",", ":")))


def ident(object_id: int) -> tuple[int, str]:
    return (21, json.dumps({"ID": object_id}))


# --- the ground and the looks of the levels ---

SKY = (0.55, 0.78, 0.95)
# The top strip's texture sets: Art/Ground.png holds four strips of 16 rows one above the other
# (meadow, dusk woods, the factory's yard, night), each given as (v of its upper edge, v of its
# lower edge), half a texel inside so that no neighbouring row shows.
STRIP_ROWS, STRIP_COUNT = 16, 4
STRIPS = [(1.0 - (k * STRIP_ROWS + 0.5) / (STRIP_ROWS * STRIP_COUNT),
           1.0 - ((k + 1) * STRIP_ROWS - 0.5) / (STRIP_ROWS * STRIP_COUNT)) for k in range(STRIP_COUNT)]
GROUND_STEP = 0.25
GROUND_DIGITS = 10  # the decimals of the ground points' heights
GROUND_STRIP = 0.3  # the top strip's height, hanging below the line
GROUND_BASE = -1.5  # the flat base below a chunk's lowest point, under the strip
BEDROCK_DEPTH = 0.05  # how far below the line the solid rock under it starts
# The view's half height at a camera depth z (a vertical field of 20 degrees) and its half width
# on the game's 1366x768 screen.
VIEW_ASPECT = 1366 / 768


def half_height(z: float) -> float:
    return -z * math.tan(math.radians(10.0))


def half_width(z: float) -> float:
    return half_height(z) * VIEW_ASPECT


# The grass keeps at least this far above the view's lower edge with the camera at its band's top.
GRASS_MARGIN = 0.2
# How far above the view's centre the player can fly, in view heights (its flight stops at the top
# safe zone, 0.15 of the screen's height below the upper edge).
FLIGHT_CEILING = 0.35


class Look:
    """A group of levels' look: the palette entry tinting the ground (BixConfiguration's Colors),
    its top strip's texture set, the sky's colour and the tint of its decor."""

    def __init__(self, name: str, color_id: int, strip: int, sky: tuple, decor: tuple, kinds: list[str]) -> None:
        self.name, self.color_id, self.strip, self.sky, self.decor, self.kinds = name, color_id, strip, sky, decor, kinds


LOOKS = {
    "meadow": Look("meadow", 0, 0, SKY, (1.0, 1.0, 1.0), ["Bush", "Tuft", "Tree", "Rock", "Fence"]),
    "dusk": Look("dusk", 4, 1, (0.86, 0.6, 0.5), (0.8, 0.72, 0.82), ["Tree", "Bush", "Tuft", "Rock", "Tree"]),
    "yard": Look("yard", 5, 2, (0.66, 0.68, 0.72), (0.85, 0.85, 0.88), ["Fence", "Crates", "Tuft", "Rock", "Fence"]),
    "night": Look("night", 6, 3, (0.1, 0.12, 0.25), (0.45, 0.5, 0.75), ["Tree", "Tuft", "Bush", "Rock", "Fence"]),
}
# Which levels wear which look.
GROUPS = [("meadow", range(0, 6)), ("dusk", range(6, 11)), ("yard", range(11, 13)), ("night", range(13, 16))]


def look_of(index: int) -> str:
    return next(name for name, levels in GROUPS if index in levels)


class Profile:
    """A ground line: (x, height) knots, straight between them and flat beyond the first and last."""

    def __init__(self, knots: list[tuple[float, float]]) -> None:
        self.knots = sorted((float(x), float(h)) for x, h in knots)

    def height(self, x: float) -> float:
        k = self.knots
        if not k:
            return 0.0
        if x <= k[0][0]:
            return k[0][1]
        for (x0, h0), (x1, h1) in zip(k, k[1:]):
            if x <= x1:
                return h0 if x1 == x0 else h0 + (h1 - h0) * (x - x0) / (x1 - x0)
        return k[-1][1]

    def lowest(self, left: float, right: float) -> float:
        xs = [left, right] + [x for x, _ in self.knots if left <= x <= right]
        return min(self.height(x) for x in xs)


class Scene:
    """Objects of one level scene, their ids and their component ids handed out in order."""

    def __init__(self) -> None:
        self.objects: list[dict] = []
        self.baked: list[dict] = []  # the RuntimeEntityBehaviour refs, in order
        self._next = 1
        self.look: Look | None = None  # a shaped level's look and ground line (level_start)
        self.profile: Profile | None = None
        self.ground: dict | None = None
        self.bedrock: dict | None = None

    def height(self, x: float) -> float:
        """The ground's height at x (0 on the flat ground)."""
        return self.profile.height(x) if self.profile else 0.0

    def id(self) -> int:
        self._next += 1
        return self._next - 1

    def add(self, name: str, pos: tuple[float, float, float], components: list[dict], layer: int | None = None,
            baked: str | None = None) -> dict:
        obj = {"id": self.id(), "name": name}
        if layer is not None:
            obj["layer"] = layer
        obj["transform"] = {"pos": list(pos)}
        for c in components:
            c["id"] = self.id()
        if baked is not None:
            entity = {"id": self.id(), "type": "RuntimeEntityBehaviour", "fields": {"SerializedJsonEntity": baked}}
            components.append(entity)
            self.baked.append({"cmp": entity["id"]})
        obj["components"] = components
        self.objects.append(obj)
        return obj


def component(kind: str, **fields) -> dict:
    return {"type": kind, "fields": fields} if fields else {"type": kind}


def body(kind: int) -> dict:
    # 0 dynamic, 2 static.
    return component("Body2D", type=kind)


def sprite(name: str, order: int = 0) -> dict:
    return component("SpriteDraw", sprite={"asset": f"Art/{name}"}, sortingOrder=order)


def level_start(ground_right: float, section_right: float, creature: bool = True,
                look: str | None = None, profile: list[tuple[float, float]] | None = None) -> tuple[Scene, dict]:
    """What every level scene starts with: the Map object (its components come with level_end), the
    ground, the camera and its section, and the player, the creature on the ground at x 1 (without
    it the level places its own player).

    Without a look the ground is the flat box from x -1 with its top at y 0 and its drawn strip (the
    test scenes stand on it). With a look (a key of LOOKS) the ground is the shaped line of
    `profile` ((x, height) knots, straight between them, flat beyond the first and last) with its
    edge collider, tinted and textured by the look and reaching past every camera section's view
    (level_end lays it out once the sections are known); the sky takes the look's colour."""
    scene = Scene()
    map_object = scene.add("Map", (0, 0, 0), [])
    if look is None:
        width = ground_right + 1.0
        scene.add("GroundLayer1", ((ground_right - 1.0) / 2, -0.5, 0), [
            body(2), component("BoxShape2D", size={"x": width, "y": 1.0})], layer=9)
        # The drawn ground over the box: a flat strip whose top meets the box's top at y 0.
        step = 0.25
        size = int(width / step)
        alphas = [{"TopAlpha": 1, "BottomAlpha": 0} for _ in range(5)]
        top, bottom = STRIPS[0]
        scene.add("Ground", (-1.0, -0.3, 0), [component(
            "BixGround2D", Size=size, Step=step, Points=[{"x": step * i, "y": 0.0, "z": 0} for i in range(size + 1)],
            HeightTop=0.3, HeightBottom=-1.5, UpperMeshDatas=[{"UVTop": top, "UVBottom": bottom, "Alphas": alphas}],
            ColorID=0, ColliderEnabled=False, TileRepeatingCount=5, SplitThreshold=3, SortingOrder=0)], layer=9)
        sky = SKY
    else:
        scene.look = LOOKS[look]
        scene.profile = Profile(profile or [])
        # The one ground object: its line is the walking surface (its edge collider, on the front-ground
        # layer under the name the ground snap looks for), the top strip hangs below the line.
        scene.ground = scene.add("GroundLayer1", (0, 0, 0), [component("BixGround2D")], layer=9)
        # Solid rock a little below the line: a body that a clip or a push carries through the thin
        # edge lands on it instead of falling out of the world.
        scene.bedrock = scene.add("GroundBedrock", (0, 0, 0), [component("PolygonShape2D")], layer=9)
        sky = scene.look.sky

    scene.add("MainCamera", (1, 0.1, -8.4), [
        component("Camera", isMain=True, verticalFov=20.0, background={"r": sky[0], "g": sky[1], "b": sky[2], "a": 1}),
        component("CameraViewBehaviour"), component("AudioListenerMover")],
        baked=stored(ident(68)))
    ends = [{"x": 0.0, "y": 1.0, "z": -8.4}, {"x": section_right, "y": 1.0, "z": -8.4}]
    points = [ends[0], ends[0], ends[1], ends[1]]
    section = stored((4, json.dumps({"MaxY": 1.0, "MinY": -1.0}, separators=(",", ":"))), ident(67),
                     (32, json.dumps({"Points": points}, separators=(",", ":"))))
    scene.add("CameraSection", (0, 0, 0), [
        component("CameraSectionBehaviour", Path=[{"x": 0.0, "y": 1.0, "z": -8.4}, ends[1]],
                  StartCameraZ=-8.4, EndCameraZ=-8.4, MinY=-1.0, MaxY=1.0)], baked=section)
    if not creature:
        return scene, map_object

    # The creature does not roll: only the game turns it. A body free to turn is spun by the ground's
    # friction while it walks, which carries the feet circle off the ground.
    player_rigid = component("Body2D", type=0, fixedRotation=True)
    start = round(0.11 + scene.height(1.0), 4)  # on the ground at x 1
    player = scene.add("Player", (1, start, 0), [player_rigid], baked=stored(ident(69), position(1, start)))
    player_body = {"type": "CircleShape2D", "fields": {"radius": 0.09}, "id": scene.id()}
    # The feet reach 0.01 below the body circle, so that on any ground the landed rule accepts (35
    # degrees) they, not the body, meet it first: the physics keeps a body up where it first met the
    # ground, and a body circle meeting a rise ahead of the feet would hold them off it.
    feet = {"type": "CircleShape2D", "fields": {"radius": 0.05, "offset": {"x": 0.0, "y": -0.05}}, "id": scene.id()}
    player["layer"] = 8
    player["components"] += [
        player_body, feet,
        {"type": "PlayerViewBehaviour", "fields": {"BodyCollider": {"cmp": player_body["id"]}}, "id": scene.id()},
        {"type": "PhysicsEntityListenerBehaviour", "id": scene.id()},
        {"type": "PlayerLandedStateCheckerEntityListenerBehaviour", "fields": {"Collider": {"cmp": feet["id"]}},
         "id": scene.id()},
        {"type": "PlayerAnimatorEntityListenerBehaviour", "id": scene.id()}]
    # The picture is a child that the animator squashes, tilts and turns; the body stays as it is.
    # It is drawn with the player colour's material, over every enemy, boss and ally (their orders
    # lie below PLAYER_ORDER).
    body_sprite = dict(sprite("Player", PLAYER_ORDER))
    body_sprite["fields"]["sharedMaterial"] = {"asset": "Materials/PlayerColor"}
    picture = scene.add("Body", (0, 0, 0), [
        body_sprite, component("StateAnimator", graph={"asset": "Anim/Player"})])
    picture["parent"] = player["id"]
    return scene, map_object


def upright_player(scene: Scene) -> None:
    """Gives the player's baked entity an upright Rotation: the sight rule probes the player's
    outline in its own rotation and sees no player without one."""
    player = next(o for o in scene.objects if o["name"] == "Player")
    baked = next(c for c in player["components"] if c["type"] == "RuntimeEntityBehaviour")
    entity = json.loads(baked["fields"]["SerializedJsonEntity"])
    entity["d"].append({"e": 35, "f": json.dumps({"Rotation": {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0}},
                                                 separators=(",", ":"))})
    baked["fields"]["SerializedJsonEntity"] = json.dumps(entity, separators=(",", ":"))


def level_end(scene: Scene, map_object: dict, index: int) -> dict:
    """The Map marker with the level's index and the initialiser of every baked entity, in order.
    On a shaped level it first lowers each section's band so that the grass stays in view, raises
    each map end's trigger to the highest the player flies there, walls the world's edge off left
    of the start, lays the ground out past every camera section's view and every view the player
    can bring in, and sets the decor along the ground."""
    if scene.ground is not None:
        sections = camera_sections(scene)
        for section in sections:
            keep_grass_in_view(scene, section)
        place_camera(scene, sections[0], index)
        ends = [o for o in scene.objects if o["name"] == "Level_End"]
        for end in ends:
            reach_band_top(scene, end, sections)
        edge = world_edge(scene, sections)
        lay_ground(scene, sections, edge, [end["transform"]["pos"][0] for end in ends])
        decorate(scene, index)
    map_object["components"] = [
        {"id": scene.id(), "type": "Map", "fields": {"MapIndex": index}},
        {"id": scene.id(), "type": "RuntimeEntityInitializerBehaviour", "fields": {"Entities": scene.baked}}]
    return {"kind": "scene", "version": 1, "objects": scene.objects}


def camera_sections(scene: Scene) -> list[dict]:
    """The fields of every camera section of the scene."""
    return [c["fields"] for o in scene.objects for c in o.get("components", []) if c["type"] == "CameraSectionBehaviour"]


def section_span(section: dict) -> tuple[float, float]:
    """The x range the section's view covers: its path's ends widened by the view's half width."""
    path = section["Path"]
    return (path[0]["x"] - half_width(section["StartCameraZ"]), path[-1]["x"] + half_width(section["EndCameraZ"]))


def band_top(section: dict) -> float:
    """The highest the camera goes in the section: its path's height plus its MaxY."""
    return max(point["y"] for point in section["Path"]) + section["MaxY"]


def band_limit(scene: Scene, section: dict) -> float:
    """The highest MaxY that keeps the lowest grass the section shows GRASS_MARGIN above the view's
    lower edge, at the nearer of the path's depths (which sees the least below)."""
    left, right = section_span(section)
    z = max(section["StartCameraZ"], section["EndCameraZ"])
    path_y = max(point["y"] for point in section["Path"])
    return scene.profile.lowest(left, right) + half_height(z) - GRASS_MARGIN - path_y


def keep_grass_in_view(scene: Scene, section: dict) -> None:
    """Lowers the section's MaxY (and its baked band) where the camera at the band's top would bring
    the view's lower edge nearer than GRASS_MARGIN to the lowest grass the section shows."""
    limit = band_limit(scene, section)
    if section["MaxY"] <= limit:
        return
    section["MaxY"] = limit
    section["MinY"] = min(section["MinY"], limit)
    owner = next(o for o in scene.objects for c in o.get("components", []) if c.get("fields") is section)
    baked = next(c for c in owner["components"] if c["type"] == "RuntimeEntityBehaviour")
    entity = json.loads(baked["fields"]["SerializedJsonEntity"])
    for item in entity["d"]:
        if item["e"] == 4:
            item["f"] = json.dumps({"MaxY": section["MaxY"], "MinY": section["MinY"]}, separators=(",", ":"))
    baked["fields"]["SerializedJsonEntity"] = json.dumps(entity, separators=(",", ":"))


# The camera keeps its target at this fraction of the view's width (PlayerConstants' VIEWPORT_X), on
# the plane this far in front of it; from level FINAL_LEVEL on it follows the mech, not the player.
VIEWPORT_X = 0.5
FOLLOW_DISTANCE = 8.0
FINAL_LEVEL = 15


def path_point(points: list[dict], t: float) -> dict:
    """The point at t (0 to 1) of the uniform Catmull-Rom spline over the baked points (the path with
    its ends doubled), as the camera follows it."""
    n = len(points)
    span = min(max(t, 0.0), 1.0) * (n - 3)
    k = min(math.floor(span), n - 4)
    u = span - k
    a, b_, c, d = points[k:k + 4]
    return {axis: 0.5 * ((-a[axis] + 3 * b_[axis] - 3 * c[axis] + d[axis]) * u ** 3
                         + (2 * a[axis] - 5 * b_[axis] + 4 * c[axis] - d[axis]) * u ** 2
                         + (-a[axis] + c[axis]) * u + 2 * b_[axis]) for axis in ("x", "y", "z")}


def place_camera(scene: Scene, first: dict, index: int) -> None:
    """Sets the scene camera where the game's first movement step puts it, so that the level's first
    picture (drawn from the camera's own place, before the game moves it) and the next agree: at the
    x that shows its target (the player, on the last level the mech) at VIEWPORT_X of the view's
    width, at the height of the first section's first point kept within the band there, at the
    path's depth there. From there the height glides to the player's."""
    target = next(o for o in scene.objects
                  if o["name"] in (("MechBoss",) if index >= FINAL_LEVEL else ("Player", "AlienSoldier")))
    tx = target["transform"]["pos"][0]
    path = first["Path"]
    points = [path[0]] + path + [path[-1]]
    q = path_point(points, (tx - path[0]["x"]) / (path[-1]["x"] - path[0]["x"]))
    y = min(max(path[0]["y"], q["y"] + first["MinY"]), q["y"] + first["MaxY"])
    x = tx - (VIEWPORT_X - 0.5) * 2.0 * half_width(-FOLLOW_DISTANCE)
    camera = next(o for o in scene.objects if o["name"] == "MainCamera")
    camera["transform"]["pos"] = [round(x, 4), round(y, 4), round(q["z"], 4)]


def view_width(sections: list[dict]) -> float:
    """The widest view of the sections, at the farthest of their depths: the camera follows the
    player's x wherever it stands in the view, so a view's width either side of the player covers
    every viewport a zone sets."""
    z = min(min(s["StartCameraZ"], s["EndCameraZ"]) for s in sections)
    return 2.0 * half_width(z)


# The world's edge left of the start: its face toward the level, where the first section starts.
EDGE_WIDTH = 0.5


def world_edge(scene: Scene, sections: list[dict]) -> float:
    """A wall of the front ground, not drawn, that stops the player left of the start, from below
    the ground to well above the highest it flies: the x of its face toward the level."""
    face = min(s["Path"][0]["x"] for s in sections)
    bottom = scene.height(face) - 1.0
    top = max(flight_ceiling(s) for s in sections) + 1.0
    scene.add("WorldEdge", (face - EDGE_WIDTH / 2, round((top + bottom) / 2, 4), 0), [
        body(2), component("BoxShape2D", size={"x": EDGE_WIDTH, "y": round(top - bottom, 4)})], layer=9)
    return face


def lay_ground(scene: Scene, sections: list[dict], edge: float, ends: list[float]) -> None:
    """The ground's line at GROUND_STEP, with its strip, body, look and edge collider, from half a
    unit left of the leftmost view any section shows, or of a whole view left of the world's edge,
    to half a unit right of the rightmost, or of a whole view past the farthest a player reaches
    at a map end (a unit past it), whichever is farther."""
    spans = [section_span(s) for s in sections]
    width = view_width(sections)
    lo = min([a for a, _ in spans] + [edge - width])
    hi = max([b for _, b in spans] + [x + 1.0 + width for x in ends])
    left = math.floor((lo - 0.5) / GROUND_STEP) * GROUND_STEP
    right = math.ceil((hi + 0.5) / GROUND_STEP) * GROUND_STEP
    size = round((right - left) / GROUND_STEP)
    # Each point lies on the line to GROUND_DIGITS decimals: a point that a coarser rounding lifts
    # by a hair above a straight run is met by the walking player's circle ahead of it, and that
    # contact knocks the player off the ground.
    points = [{"x": GROUND_STEP * i, "y": round(scene.height(left + GROUND_STEP * i), GROUND_DIGITS), "z": 0}
              for i in range(size + 1)]
    # The line is the strip's upper edge (each point's top vertex at the line, its bottom one a strip
    # lower), so the texture set's v runs from its lower edge there to its upper edge at the line.
    upper, lower = STRIPS[scene.look.strip]
    alphas = [{"TopAlpha": 0, "BottomAlpha": -1} for _ in range(5)]
    ground = scene.ground
    ground["transform"]["pos"] = [left, 0, 0]
    # The rock: the line's bends (a straight run needs no point between its ends), a little lower,
    # closed along the base.
    bends = [points[0]] + [q for o, q, n in zip(points, points[1:], points[2:])
                           if abs((q["y"] - o["y"]) - (n["y"] - q["y"])) > 1e-9] + [points[-1]]
    base = round(min(q["y"] for q in points) + GROUND_BASE - GROUND_STRIP, 4)
    outline = [{"x": q["x"], "y": round(q["y"] - BEDROCK_DEPTH, 4)} for q in bends]
    outline += [{"x": points[-1]["x"], "y": base}, {"x": 0.0, "y": base}]
    scene.bedrock["transform"]["pos"] = [left, 0, 0]
    scene.bedrock["components"][0]["fields"] = {"points": outline}
    # Each chunk's base lies below its lowest point, at least GROUND_BASE below it and below the
    # lowest view's lower edge (the camera at the bottom of its band), so none shows above it.
    view_bottom = min(min(q["y"] for q in s["Path"]) + s["MinY"] - half_height(min(s["StartCameraZ"], s["EndCameraZ"]))
                      for s in sections)
    height_bottom = round(min(GROUND_BASE, view_bottom - 0.1 - max(q["y"] for q in points)), 4)
    ground["components"][0]["fields"] = dict(
        Size=size, Step=GROUND_STEP, Points=points, HeightTop=GROUND_STRIP, HeightBottom=height_bottom,
        UpperMeshDatas=[{"UVTop": round(2 * upper - lower, 6), "UVBottom": round(upper, 6), "Alphas": alphas}],
        ColorID=scene.look.color_id, ColliderEnabled=True, TileRepeatingCount=5, SplitThreshold=3, SortingOrder=0)


def flight_ceiling(section: dict) -> float:
    """The highest the player flies in the section: its flight stops at 0.85 of the view's height
    above the view's lower edge, FLIGHT_CEILING of the view's height above the camera at the band's
    top (at the farther of the path's depths, which sees the most)."""
    z = min(section["StartCameraZ"], section["EndCameraZ"])
    return band_top(section) + FLIGHT_CEILING * 2.0 * half_height(z)


def reach_band_top(scene: Scene, end: dict, sections: list[dict]) -> None:
    """Stretches the map end's trigger from the ground up to the highest flight ceiling of the
    sections whose view holds it, so that no flight passes over it."""
    x, y = end["transform"]["pos"][0], end["transform"]["pos"][1]
    tops = [flight_ceiling(s) for s in sections if section_span(s)[0] <= x <= section_span(s)[1]]
    bottom, top = scene.height(x) - 0.5, max(tops)
    shape = next(c for c in end["components"] if c["type"] == "BoxShape2D")
    shape["fields"]["size"]["y"] = round(top - bottom, 3)
    shape["fields"]["offset"] = {"x": 0.0, "y": round((top + bottom) / 2 - y, 3)}


def decorate(scene: Scene, index: int) -> None:
    """Decor along the ground from the level's start to past its last section, behind the play
    plane and drawn before the ground and everything in play: the look's kinds in turn, one every
    1.6 to 2.8 units (a fixed sequence per level), the swaying ones through the wind mesh."""
    spans = [section_span(s) for s in camera_sections(scene)]
    x, right = min(a for a, _ in spans) + 0.4, max(b for _, b in spans) - 0.4
    k = index
    while x <= right:
        decor(scene, round(x, 2), scene.look.kinds[k % len(scene.look.kinds)])
        k += 1
        x += 1.6 + ((k * 7 + index * 3) % 7) * 0.2


# The decor's sprites, whether each sways in the wind, and how deep behind the play plane it stands.
DECOR = {"Bush": (True, 0.4), "Tuft": (True, 0.2), "Tree": (True, 1.2), "Rock": (False, 0.3),
         "Fence": (False, 0.6), "Crates": (False, 0.8)}
DECOR_ORDER = -1  # before the ground (0), the player (2) and everything in play


def decor(scene: Scene, x: float, kind: str) -> dict:
    """One decor sprite standing on the ground at x, sunk a little so the grass hides its foot."""
    sways, depth = DECOR[kind]
    tint = scene.look.decor if scene.look else (1.0, 1.0, 1.0)
    picture = sprite(f"Decor/{kind}", DECOR_ORDER)
    picture["fields"]["color"] = {"r": tint[0], "g": tint[1], "b": tint[2], "a": 1}
    components = [picture]
    if sways:
        picture["fields"]["sharedMaterial"] = {"asset": f"Materials/Decor/Wind{kind}"}
        components.append(component("SpriteWindCalculator"))
    return scene.add(f"Decor{kind}", (x, round(scene.height(x) - 0.1 - 0.15 * depth, 4), depth), components)


# --- the pieces of the main road ---

def trigger_body(alien: bool) -> dict:
    """The body of a piece the player takes by touching it: static, or on a level whose player is
    the alien soldier (a kinematic body, which meets dynamic bodies only) a dynamic body that
    gravity leaves where it stands."""
    return component("Body2D", type=0, gravityScale=0.0) if alien else body(2)


def checkpoint(scene: Scene, x: float, checkpoint_id: int, y: float = 0.5, alien: bool = False) -> dict:
    """A checkpoint trigger with its flag, y above the ground; the player restarts at the highest
    one it touched."""
    y = round(y + scene.height(x), 4)
    made = scene.add("Checkpoint" if checkpoint_id == 1 else f"Checkpoint{checkpoint_id}", (x, y, 0), [
        trigger_body(alien), component("BoxShape2D", size={"x": 0.5, "y": 1.0}, trigger=True), component("ViewBehaviour")],
        baked=stored((6, json.dumps({"CheckpointID": checkpoint_id})), ident(227), position(x, y)))
    # The resizer scales its own object to the box, so the sprite is a child of the trigger.
    flag = scene.add("CheckpointSprite", (0, 0, 0), [sprite("Checkpoint"), component("CheckpointSpriteResizer")])
    flag["parent"] = made["id"]
    return made


def food(scene: Scene, x: float, y: float = 0.15, heal: float = 5.0, name: str = "BixFood", alien: bool = False) -> dict:
    """Food placed in the level. The food view scales its object by the heal (0.002 a point), so the
    object is placed at that scale, the trigger's radius is written for it (0.1 at heal 5) and the
    sprite sits on a child that undoes it. y is the height above the ground."""
    y = round(y + scene.height(x), 4)
    scale = 1.0 / (0.002 * heal)
    made = scene.add(name, (x, y, 0), [trigger_body(alien), component("CircleShape2D", radius=0.1 * scale, trigger=True)],
                     baked=stored((19, json.dumps({"Heal": heal})), ident(71), position(x, y)))
    # Placed at the scale the view gives it, so that its first frame (before the view is linked)
    # neither draws the sprite a hundred times its size nor spreads the trigger as far.
    made["transform"]["scale"] = [round(1.0 / scale, 6), round(1.0 / scale, 6), 1.0]
    picture = scene.add("FoodSprite", (0, 0, 0), [sprite("Food", 1)])
    picture["parent"] = made["id"]
    picture["transform"]["scale"] = [scale, scale, 1.0]
    made["components"].insert(2, {"type": "BixFoodViewBehaviour", "fields": {
        "ColorRenderer": {"cmp": picture["components"][0]["id"]}}, "id": scene.id()})
    return made


def rat(scene: Scene, x: float, name: str = "Rat") -> dict:
    """An enemy on the ground: touching it kills."""
    y = round(0.1 + scene.height(x), 4)
    return scene.add(name, (x, y, 0), [
        body(2), component("BoxShape2D", size={"x": 0.3, "y": 0.2}), sprite("Rat", 1), component("ViewBehaviour")],
        layer=10, baked=stored(ident(4), position(x, y)))


def map_end(scene: Scene, x: float) -> dict:
    """The map end on the ground: touching it finishes the level (level_end stretches its trigger to
    the highest the player flies on a shaped level)."""
    y = round(0.5 + scene.height(x), 4)
    return scene.add("Level_End", (x, y, 0), [
        body(2), component("BoxShape2D", size={"x": 0.5, "y": 2.0}, trigger=True), sprite("LevelEnd"),
        component("LevelEndViewBehaviour")], baked=stored(ident(50), position(x, y)))


def lift(scene: Scene, objects: list[dict], dy: float) -> None:
    """Raises placed root objects by dy, their baked Position with them: a piece made for the flat
    ground set on a rise (its children and the fields it holds relative to itself go with it)."""
    for o in objects:
        o["transform"]["pos"][1] = round(o["transform"]["pos"][1] + dy, 4)
        for c in o.get("components", []):
            if c["type"] != "RuntimeEntityBehaviour":
                continue
            entity = json.loads(c["fields"]["SerializedJsonEntity"])
            for item in entity["d"]:
                if item["e"] == 33:
                    where = json.loads(item["f"])
                    where["Position"]["y"] = round(where["Position"]["y"] + dy, 4)
                    item["f"] = json.dumps(where, separators=(",", ":"))
            c["fields"]["SerializedJsonEntity"] = json.dumps(entity, separators=(",", ":"))


def on_ground(scene: Scene, x: float, place) -> list[dict]:
    """Runs place() (which adds pieces made for the flat ground) and raises the root objects it
    added by the ground's height at x."""
    before = len(scene.objects)
    place()
    added = [o for o in scene.objects[before:] if "parent" not in o]
    lift(scene, added, scene.height(x))
    return added


def text(scene: dict) -> str:
    return json.dumps(scene, indent=1) + "\n"


def write_level(index: int, scene: dict) -> None:
    """Writes "Scenes/BakedLevel<index>.scene.json" under DIR (the first argument) or content/Resources."""
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else RESOURCES
    (out / "Scenes").mkdir(parents=True, exist_ok=True)
    (out / "Scenes" / f"BakedLevel{index}.scene.json").write_text(text(scene))
