"""The one builder of level scenes: the objects of a scene with their ids handed out in order,
the stored form of baked entities, and the parts every level starts and ends with. The level scripts
of this folder and the test-scene scripts of tools/ build on it.

Standard library only; the PNGs are written with zlib.
"""

from __future__ import annotations

import json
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


class Scene:
    """Objects of one level scene, their ids and their component ids handed out in order."""

    def __init__(self) -> None:
        self.objects: list[dict] = []
        self.baked: list[dict] = []  # the RuntimeEntityBehaviour refs, in order
        self._next = 1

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


def level_start(ground_right: float, section_right: float, creature: bool = True) -> tuple[Scene, dict]:
    """What every level scene starts with: the Map object (its components come with level_end), the
    ground box from x -1 with its top at y 0 and its drawn strip, the camera and its section, and
    the player, the creature at (1, 0.1) (without it the level places its own player)."""
    scene = Scene()
    map_object = scene.add("Map", (0, 0, 0), [])
    width = ground_right + 1.0
    scene.add("GroundLayer1", ((ground_right - 1.0) / 2, -0.5, 0), [
        body(2), component("BoxShape2D", size={"x": width, "y": 1.0})], layer=9)
    # The drawn ground over the box: a flat strip whose top meets the box's top at y 0.
    step = 0.25
    size = int(width / step)
    alphas = [{"TopAlpha": 1, "BottomAlpha": 0} for _ in range(5)]
    scene.add("Ground", (-1.0, -0.3, 0), [component(
        "BixGround2D", Size=size, Step=step, Points=[{"x": step * i, "y": 0.0, "z": 0} for i in range(size + 1)],
        HeightTop=0.3, HeightBottom=-1.5, UpperMeshDatas=[{"UVTop": 1, "UVBottom": 0, "Alphas": alphas}], ColorID=0,
        ColliderEnabled=False, TileRepeatingCount=5, SplitThreshold=3, SortingOrder=0)], layer=9)

    scene.add("MainCamera", (1, 0.1, -8.4), [
        component("Camera", isMain=True, verticalFov=20.0, background={"r": 0.55, "g": 0.78, "b": 0.95, "a": 1}),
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
    player = scene.add("Player", (1, 0.1, 0), [player_rigid], baked=stored(ident(69), position(1, 0.1)))
    player_body = {"type": "CircleShape2D", "fields": {"radius": 0.09}, "id": scene.id()}
    feet = {"type": "CircleShape2D", "fields": {"radius": 0.05, "offset": {"x": 0.0, "y": -0.04}}, "id": scene.id()}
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
    """The Map marker with the level's index and the initialiser of every baked entity, in order."""
    map_object["components"] = [
        {"id": scene.id(), "type": "Map", "fields": {"MapIndex": index}},
        {"id": scene.id(), "type": "RuntimeEntityInitializerBehaviour", "fields": {"Entities": scene.baked}}]
    return {"kind": "scene", "version": 1, "objects": scene.objects}


# --- the pieces of the main road ---

def trigger_body(alien: bool) -> dict:
    """The body of a piece the player takes by touching it: static, or on a level whose player is
    the alien soldier (a kinematic body, which meets dynamic bodies only) a dynamic body that
    gravity leaves where it stands."""
    return component("Body2D", type=0, gravityScale=0.0) if alien else body(2)


def checkpoint(scene: Scene, x: float, checkpoint_id: int, y: float = 0.5, alien: bool = False) -> dict:
    """A checkpoint trigger with its flag; the player restarts at the highest one it touched."""
    made = scene.add("Checkpoint" if checkpoint_id == 1 else f"Checkpoint{checkpoint_id}", (x, y, 0), [
        trigger_body(alien), component("BoxShape2D", size={"x": 0.5, "y": 1.0}, trigger=True), component("ViewBehaviour")],
        baked=stored((6, json.dumps({"CheckpointID": checkpoint_id})), ident(227), position(x, y)))
    # The resizer scales its own object to the box, so the sprite is a child of the trigger.
    flag = scene.add("CheckpointSprite", (0, 0, 0), [sprite("Checkpoint"), component("CheckpointSpriteResizer")])
    flag["parent"] = made["id"]
    return made


def food(scene: Scene, x: float, y: float = 0.15, heal: float = 5.0, name: str = "BixFood", alien: bool = False) -> dict:
    """Food placed in the level. The food view scales its object by the heal (0.002 a point), so the
    trigger's radius is written for that scale (0.1 at heal 5) and the sprite sits on a child that
    undoes it."""
    scale = 1.0 / (0.002 * heal)
    made = scene.add(name, (x, y, 0), [trigger_body(alien), component("CircleShape2D", radius=0.1 * scale, trigger=True)],
                     baked=stored((19, json.dumps({"Heal": heal})), ident(71), position(x, y)))
    picture = scene.add("FoodSprite", (0, 0, 0), [sprite("Food", 1)])
    picture["parent"] = made["id"]
    picture["transform"]["scale"] = [scale, scale, 1.0]
    made["components"].insert(2, {"type": "BixFoodViewBehaviour", "fields": {
        "ColorRenderer": {"cmp": picture["components"][0]["id"]}}, "id": scene.id()})
    return made


def rat(scene: Scene, x: float, name: str = "Rat") -> dict:
    """An enemy on the ground: touching it kills."""
    return scene.add(name, (x, 0.1, 0), [
        body(2), component("BoxShape2D", size={"x": 0.3, "y": 0.2}), sprite("Rat", 1), component("ViewBehaviour")],
        layer=10, baked=stored(ident(4), position(x, 0.1)))


def map_end(scene: Scene, x: float) -> dict:
    """The map end: touching it finishes the level."""
    return scene.add("Level_End", (x, 0.5, 0), [
        body(2), component("BoxShape2D", size={"x": 0.5, "y": 2.0}, trigger=True), sprite("LevelEnd"),
        component("LevelEndViewBehaviour")], baked=stored(ident(50), position(x, 0.5)))


def text(scene: dict) -> str:
    return json.dumps(scene, indent=1) + "\n"


def write_level(index: int, scene: dict) -> None:
    """Writes "Scenes/BakedLevel<index>.scene.json" under DIR (the first argument) or content/Resources."""
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else RESOURCES
    (out / "Scenes").mkdir(parents=True, exist_ok=True)
    (out / "Scenes" / f"BakedLevel{index}.scene.json").write_text(text(scene))
