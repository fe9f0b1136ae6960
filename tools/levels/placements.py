"""The kinds a level places beyond the main road's pieces: enemies, bosses, cinematics, camera
sections, viewport zones, drop zones, emitters, and the alien soldier with its cover soldiers and
the factory wall. Built on the builder of this folder, on the enemy builders of enemy_builders.py
(which the enemies' test scenes share) and on the alien's templates and placements of
tools/make_alien_level.py; neither script takes this module in, so the last level's test scene of
tools/make_enemy_scenes.py can build on it.
"""

from __future__ import annotations

import json
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_alien_level as alien  # noqa: E402
from levels import enemy_builders as enemies  # noqa: E402
# The alien's placements are made beside its templates, whose test level holds them too.
from make_alien_level import alien_soldier, cover_soldier, factory_wall  # noqa: E402,F401

import builder as b  # noqa: E402

COMPACT = (",", ":")
# Stored component identifiers.
CAMERA_BAND, CINEMATIC, DROPPABLE, MAX_HEALTH, POINTS, VIEWPORT, X_RANGE = 4, 7, 16, 26, 32, 42, 44
REMOVE_ASSET_IF_DESTROYED = 34
# Scene values of the cinematic types.
INTRO, HOLOGRAPHIC_PROJECTION = 2, 4
LOOK_RIGHT = [0.0, 0.0, -0.7071068, 0.7071068]  # a vision field's rays face +x
STONE_DROP = 233  # the object identifier of the falling stone
CRACK_SIZE = (0.4, 0.4)
# The height of a crack's middle: its top edge stays below the health bar and the pause button.
CRACK_HEIGHT = 0.8


def field(entity: tuple[int, object]) -> tuple[int, str]:
    return (entity[0], json.dumps(entity[1], separators=COMPACT))


# --- camera ---

def camera_section(scene: b.Scene, name: str, start: float, end: float, y: float = 1.0, z: float = -8.4,
                   band: tuple[float, float] = (-1.0, 1.0)) -> dict:
    """A camera section from x `start` to `end` at height y and depth z, its band (MinY, MaxY)
    around the path; its baked points double the path's ends, as the section's bake does."""
    path = [{"x": float(start), "y": y, "z": z}, {"x": float(end), "y": y, "z": z}]
    points = [path[0], path[0], path[1], path[1]]
    baked = b.stored(field((CAMERA_BAND, {"MaxY": band[1], "MinY": band[0]})), b.ident(67),
                     field((POINTS, {"Points": points})))
    return scene.add(name, (0, 0, 0), [b.component(
        "CameraSectionBehaviour", Path=path, StartCameraZ=z, EndCameraZ=z, MinY=band[0], MaxY=band[1])], baked=baked)


def viewport_zone(scene: b.Scene, name: str, start: float, end: float, viewport: float) -> dict:
    """While the player's x lies in [start, end] the camera keeps it at `viewport` of the screen width."""
    middle = (start + end) / 2
    return scene.add(name, (middle, 1.0, 0), [b.component(
        "CustomPlayerViewportBehaviour", Viewport=viewport, Center={"x": 0.0, "y": 0.0},
        Size={"x": float(end - start), "y": 2.0})],
        baked=b.stored(field((X_RANGE, {"Start": float(start), "End": float(end)})),
                       field((VIEWPORT, {"Viewport": viewport}))))


# --- enemies that see ---

def soldier(scene: b.Scene, x: float, name: str = "Soldier") -> dict:
    """A soldier at x whose sweeping field of vision stands on the ground 1 unit before it: a player
    walking into the field is seen; one flying over it is not."""
    field_object = enemies.swept_field_of_vision(scene, f"{name}FieldOfVision", (x - 1.0, 0.3, 0.0), (0.6, 0.8))
    made, shoot = enemies.shooter(scene, name, (x, 0.15, 0.0), b.sprite("Soldier", 1), "soldier_shoot", layer=10,
                                  baked=b.stored(b.position(x, 0.15)))
    aim = enemies.child(scene, made, "Aim", (0.0, 0.1, 0.0), [])
    made["components"][1:1] = [{"type": "ShotSound", "fields": {"AudioID": enemies.SHOT_SOUND}, "id": scene.id()},
                               {"type": "SoldierViewBehaviour", "fields": {
                                   "AnimationComponent": {"cmp": shoot["id"]},
                                   "FieldOfVisionTransform": {"obj": field_object["id"]},
                                   "ShotDirectionNode": {"obj": aim["id"]}}, "id": scene.id()}]
    return made


def hunter(scene: b.Scene, x: float, name: str = "Hunter") -> dict:
    """A hunter at x that turns with its field of vision, which sweeps on the ground 1 unit before it."""
    field_object = enemies.field_of_vision(scene, f"{name}FieldOfVision", (x - 1.0, 0.4, 0.0), (0.6, 0.8),
                                           "HunterFieldOfVisionViewBehaviour")
    field_object["components"].insert(2, {"type": "StateAnimator", "fields": {
        "graph": {"asset": "Anim/Enemies/Sweep"}}, "id": scene.id()})
    made, shoot = enemies.shooter(scene, name, (x, 0.15, 0.0), b.sprite("Hunter", 1), "hunter_shoot", layer=10,
                                  turn=enemies.FACE_THE_CAMERA,
                                  baked=b.stored(b.position(x, 0.15)))
    made["components"][1:1] = [{"type": "ShotSound", "fields": {"AudioID": enemies.SHOT_SOUND}, "id": scene.id()},
                               {"type": "HunterViewBehaviour", "fields": {
                                   "AnimationComponent": {"cmp": shoot["id"]},
                                   "HunterFieldOfVisionTransform": {"obj": field_object["id"]}}, "id": scene.id()}]
    return made


def rabbit(scene: b.Scene, x: float, name: str = "Rabbit") -> dict:
    """A rabbit that runs off to the left at the first sighting anywhere in the level."""
    made = scene.add(name, (x, 0.05, 0.0), [b.component("RabbitViewBehaviour")],
                     baked=b.stored(b.position(x, 0.05)))
    enemies.child(scene, made, "RabbitBody", (0.0, 0.0, 0.0), [b.sprite("Rabbit", 1),
                                                                enemies.clip_player(scene, "rabbit_run")])
    return made


def house_soldier(scene: b.Scene, x: float, y: float, name: str = "SoldierInHouse", radius: float = 1.0) -> dict:
    """A soldier in a house at (x, y) looking up through a circular field of `radius`: rays that
    reach the player kill it; the field shows while the soldier is within 3 units of the view."""
    enemies.lookout(scene, name, x, y)
    made, shoot = enemies.shooter(scene, name, (x, y, 0.0), b.sprite("HouseSoldier", 1), "soldier_shoot",
                                  baked=b.stored(field((45, {"Left": -3.0, "Right": 3.0})), b.position(x, y)))
    made["components"][1:1] = [{"type": "SoldierInHouseViewBehaviour", "fields": {
        "AnimationComponent": {"cmp": shoot["id"]}}, "id": scene.id()}]
    enemies.child(scene, made, "VisionField", (0.0, 0.0, 0.0), [b.component(
        "CircleShapeGenerator", SegmentCount=24, Radius=radius, Angle=60.0, CollisionLayer=enemies.FRONT_GROUND_MASK,
        EventLayer=enemies.PLAYER_MASK, MeshMaterial={"asset": "Materials/SightField"})])
    return made


def walker(scene: b.Scene, name: str, path: list[tuple[float, float]], speed: float) -> dict:
    """A bird that walks its path to and fro at `speed` units a second."""
    points = [{"x": float(px), "y": float(py), "z": 0.0} for px, py in path]
    waypoint = {"Points": points, "Index": 0, "Percentage": 0.0, "Speed": speed, "IsCircle": True,
                "IsForward": True, "IsEnabled": True}
    return scene.add(name, (path[0][0], path[0][1], 0.0), [
        b.sprite("Bird", 1), b.component("ViewBehaviour"), b.component("PositionEntityListenerBehaviour")],
        baked=b.stored(field((enemies.WAYPOINT, waypoint)), b.position(*path[0])))


def wall(scene: b.Scene, name: str, x: float, height: float) -> dict:
    """A wall of the front ground standing on the ground: rays stop at it."""
    made = scene.add(name, (x, height / 2, 0.0), [
        b.body(2), b.component("BoxShape2D", size={"x": 0.3, "y": height})], layer=9)
    picture = enemies.child(scene, made, f"{name}Sprite", (0.0, 0.0, 0.0), [b.sprite("Wall", 1)])
    picture["transform"]["scale"] = [0.3, height, 1.0]
    return made


# --- bosses ---

def child_named(scene: b.Scene, parent: dict, name: str) -> dict:
    return next(o for o in scene.objects if o.get("parent") == parent["id"] and o["name"] == name)


# The health bar's and the pause button's lower edges stand about 1.06 above the ground with the
# camera at the bottom of its band: a boss's field, looking sideways, ends its upper ray no higher
# than this above the ground, opening less than BOSS_FIELD_ANGLE where it sees far.
FIELD_CEILING = 0.95


def see_as_far_as(scene: b.Scene, boss: dict, radius: float, tallest: float = 0.0) -> None:
    """Gives the boss's field its reach and the opening that keeps its upper ray's end at
    FIELD_CEILING or below, with the boss at its own height scale or at `tallest`, the highest one
    its clips give it, where that is greater."""
    eye = child_named(scene, boss, "VisionField")
    x, y = boss["transform"]["pos"][0], boss["transform"]["pos"][1]
    scale = max(boss["transform"].get("scale", [1.0, 1.0])[1], tallest)
    height = y + eye["transform"]["pos"][1] * scale - scene.height(x)
    widest = math.degrees(2.0 * math.asin(min(1.0, (FIELD_CEILING - height) / radius)))
    fields = eye["components"][0]["fields"]
    fields["Radius"] = radius
    fields["Angle"] = round(min(enemies.BOSS_FIELD_ANGLE, widest), 2)


def cat(scene: b.Scene, x: float, mirrored: bool, name: str, radius: float) -> dict:
    """The cat boss on the ground at x, seeing `radius` units far; its field looks left, or right
    when mirrored (with the mirrored clips and tilt)."""
    suffix = "_mirrored" if mirrored else ""
    made = enemies.leaping_boss(scene, name, x, "BossCatViewBehaviour",
                                [f"cat_jump{suffix}", f"cat_fly{suffix}", f"cat_land{suffix}"], "Cat",
                                flipped=mirrored)
    view = next(c for c in made["components"] if c["type"] == "BossCatViewBehaviour")
    view["fields"]["IsMirrored"] = mirrored
    see_as_far_as(scene, made, radius)
    if mirrored:
        child_named(scene, made, "VisionField")["transform"]["rot"] = LOOK_RIGHT
        mouth = child_named(scene, made, "Mouth")
        mouth["transform"]["pos"][0] = -mouth["transform"]["pos"][0]
    return made


# The fox's watch (its clip "fox_idle_vision") stands it at this height scale, its field's eye with it.
FOX_WATCH_SCALE = 1.05


def fox(scene: b.Scene, x: float, trigger_x: float, radius: float) -> dict:
    """The fox boss on the ground at x, seeing `radius` units far to the left, and its scene trigger
    at trigger_x: a player passing it makes the fox leap up and settle into its watch."""
    made = enemies.leaping_boss(scene, "BossFox", x, "BossFoxViewBehaviour",
                                ["attack_start", "attack_loop", "attack_end", "fox_boss_jump_vision",
                                 "fox_idle_vision"], "Fox")
    see_as_far_as(scene, made, radius, FOX_WATCH_SCALE)
    view = next(c for c in made["components"] if c["type"] == "BossFoxViewBehaviour")
    trigger(scene, "FoxTrigger", trigger_x, view["id"])
    return made


def trigger(scene: b.Scene, name: str, x: float, target: int) -> dict:
    """A trigger box on the ground that fires its target component once, when something enters it."""
    return scene.add(name, (x, 0.5, 0.0), [
        b.body(2), b.component("BoxShape2D", size={"x": 0.3, "y": 1.0}, trigger=True),
        b.component("TriggerOnContact", TriggerComponent={"cmp": target})])


def boss_road(scene: b.Scene, boss_x: float, end_x: float, past: float = 1.6) -> None:
    """What a boss level holds around a boss at boss_x seeing 2 units far: a camera section from
    4 units before it with room above for flying over it, food hanging in the air along the flight
    (3.6 before the boss, where the climb passes it; 3 before it, where a climb from a standstill
    passes it; and `past` beyond it, where the landing does, at 0.9:
    outside the boss's field and below the screen's top band with the camera at its lowest), food 3
    units past it and 2 before the map end, and the map end at end_x."""
    camera_section(scene, "CameraSection2", boss_x - 4.0, end_x + 2.0, band=(-1.0, 2.0))
    for x in (boss_x - 3.6, boss_x - 3.0, boss_x + past):
        b.food(scene, x, 0.9, name="BixFoodAbove")
    b.food(scene, boss_x + 3.0)
    b.food(scene, end_x - 2.0)
    b.map_end(scene, end_x)


def zer_ozu(scene: b.Scene, x: float, crate: tuple[float, float], radius: float) -> dict:
    """Zer Ozu at (x, 0.5) looking left `radius` units far (its field no higher than FIELD_CEILING);
    the shots of its idle cycle knock the crate on its perch at `crate` down (the piece of the level
    that its trigger moves)."""
    piece = enemies.perched_crate(scene, crate)
    boss = enemies.zer_ozu(scene, "ZerOzu", x, piece["components"][3]["id"], radius)
    see_as_far_as(scene, boss, radius)
    return boss


# --- cinematics ---

def intro(scene: b.Scene, x: float) -> dict:
    """A cinematic that starts with the level: its clip shows a sign above the road and ends the
    cinematic with its last event; the player stands frozen meanwhile. Once watched it never plays again."""
    return scene.add("IntroCinematic", (x, 1.2, 0.0), [
        b.sprite("IntroSign", 3),
        b.component("ClipPlayer", defaultClip={"asset": "Anim/Levels/intro"}, clips=[{"asset": "Anim/Levels/intro"}],
                    playOnEnable=False),
        b.component("CinematicViewBehaviour", CinematicType=INTRO, ActiveStateWhenCinematicOver=False),
        b.component("AutoStartCinematicEntityListenerBehaviour")], baked=b.stored((CINEMATIC, "{}")))


def projection(scene: b.Scene, x: float, trigger_x: float) -> dict:
    """A holographic projection that the player starts at trigger_x: it stays frozen while the
    projection plays, and the level finishes when it ends."""
    made = scene.add("HoloProjection", (x, 0.8, 0.0), [
        b.sprite("Hologram", 3),
        b.component("ClipPlayer", defaultClip={"asset": "Anim/Levels/holo_projection"},
                    clips=[{"asset": "Anim/Levels/holo_projection"}], playOnEnable=False),
        b.component("CinematicViewBehaviour", CinematicType=HOLOGRAPHIC_PROJECTION, ActiveStateWhenCinematicOver=False,
                    MoveToNextMapWhenFinished=True),
        b.component("TriggerReceiverCinematicPlayer")], baked=b.stored((CINEMATIC, "{}")))
    receiver = made["components"][3]["id"]
    trigger(scene, "HoloTrigger", trigger_x, receiver)
    return made


# --- food and danger from above ---

def drop_zone(scene: b.Scene, x: float, zone: tuple[float, float, float, float], quantity: tuple[int, int],
              heal: tuple[int, int]) -> dict:
    """A crate on the ground that one shot breaks: it drops food over the zone (x, y, width, height
    in the world) and shows the player-coloured marker above it until then; the crate goes with its
    entity."""
    droppable = {"MinHealth": float(heal[0]), "MaxHealth": float(heal[1]), "MinQuantity": quantity[0],
                 "MaxQuantity": quantity[1], "Zone": {"x": zone[0], "y": zone[1], "width": zone[2], "height": zone[3]}}
    made = scene.add("FoodCrate", (x, 0.15, 0.0), [
        b.body(2), b.component("BoxShape2D", size={"x": 0.3, "y": 0.3}), b.component("ViewBehaviour"),
        b.component("PhysicsEntityListenerBehaviour"),
        b.component("MarkerEntityListenerBehaviour", LocalPosition={"x": 0.0, "y": 0.45, "z": 0.0})],
        layer=10, baked=b.stored(field((DROPPABLE, droppable)), field((MAX_HEALTH, {"MaxHealth": 1.0})),
                                 b.position(x, 0.15), (REMOVE_ASSET_IF_DESTROYED, "{}")))
    picture = enemies.child(scene, made, "CrateSprite", (0.0, 0.0, 0.0), [b.sprite("FoodCrate", 1)])
    picture["transform"]["scale"] = [0.3, 0.3, 1.0]
    return made


def stone_emitter(scene: b.Scene, x: float, y: float, delay: float) -> dict:
    """A crack in the rock at (x, y), CRACK_SIZE across, that lets a stone fall every `delay` seconds
    while it is within 4 units of the view."""
    made = scene.add("StoneDropEmitter", (x, y, 0.0), [
        b.sprite("Crack", 1), b.component("RuntimeEntityEmitterBehaviour", EntityID=STONE_DROP),
        b.component("Emitter"), b.component("EmitterEmitAfterDelay", Delay=delay)])
    made["transform"]["scale"] = [CRACK_SIZE[0], CRACK_SIZE[1], 1.0]
    return made


# --- the last level's boss fight ---

def first_band(scene: b.Scene, low: float, high: float) -> None:
    """Sets the first camera section's band (MinY, MaxY) around its path, and its baked one."""
    section = next(o for o in scene.objects if o["name"] == "CameraSection")
    for c in section["components"]:
        if c["type"] == "CameraSectionBehaviour":
            c["fields"].update(MinY=low, MaxY=high)
        elif c["type"] == "RuntimeEntityBehaviour":
            entity = json.loads(c["fields"]["SerializedJsonEntity"])
            entity["d"][0]["f"] = json.dumps({"MaxY": high, "MinY": low}, separators=COMPACT)
            c["fields"]["SerializedJsonEntity"] = json.dumps(entity, separators=COMPACT)


def steady_camera(scene: b.Scene) -> None:
    """Holds the first camera section's height: with a band of (0, 0) the camera stays at the path's
    height however low the mech walks, so the searchlight's lowest targets stay above a player who
    walks on the ground."""
    first_band(scene, 0.0, 0.0)


ALLY_RUN = ("alien_soldier_run_lowerbody", "alien_soldier_run_upperbody")


def ally(scene: b.Scene, x: float) -> dict:
    """The alien soldier who fights the mech, at x between two pillars (its cover now and the one it
    runs on to, 4 units further): the rig of the alien's template placed as a plain object, its
    bones, sprites and clip animation (its run and the cover clips), without the player's behaviours
    and colliders. Returns its root."""
    for i, px in enumerate((x + 0.4, x + 4.4)):
        scene.add(f"Pillar{i + 1}", (px, 0.5, 0.0), [b.sprite("Pillar", 1)])
    kept = {"SpriteDraw", "ClipPlayer"}
    ids: dict[int, int] = {}
    made: dict[int, dict] = {}
    for o in alien.alien_rig()["objects"]:
        if o["name"] in ("BodyCollider", "ShieldCollider"):
            continue
        new = {"id": scene.id(), "name": o["name"]}
        ids[o["id"]] = new["id"]
        if "parent" in o:
            new["parent"] = ids[o["parent"]]
        new["transform"] = dict(o.get("transform", {"pos": [0, 0, 0]}))
        new["components"] = []
        for c in o["components"]:
            if c["type"] not in kept:
                continue
            c = json.loads(json.dumps(c))
            c["id"] = scene.id()
            if c["type"] == "ClipPlayer":
                # Only the clips it plays: the alien player's others call events on behaviours the
                # ally has not.
                c["fields"]["defaultClip"] = {"asset": "Anim/Bosses/pillar_cover"}
                c["fields"]["clips"] = [clip for clip in c["fields"]["clips"] if clip["asset"].endswith(ALLY_RUN)] + [
                    {"asset": "Anim/Bosses/pillar_cover"}, {"asset": "Anim/Bosses/pillar_cover_shot"}]
            new["components"].append(c)
        made[o["id"]] = new
        scene.objects.append(new)
    root = next(o for o in made.values() if "parent" not in o)
    root["name"] = "Ally"
    root["transform"]["pos"] = [x, 0.0, 0.0]
    spine = next(o for o in made.values() if o["name"] == "Spine")
    root["components"].append({"type": "AlienBossFightBehaviour", "fields": {"SpineNode": {"obj": spine["id"]}},
                               "id": scene.id()})
    return root


def quaternion_product(a: list[float], b: list[float]) -> list[float]:
    """The turn `b` then `a`, both as [x, y, z, w]."""
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return [aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz]


def turn(degrees: float, axis: tuple[float, float, float]) -> list[float]:
    """The turn of `degrees` about a unit axis, as [x, y, z, w]."""
    s = math.sin(math.radians(degrees) / 2)
    return [axis[0] * s, axis[1] * s, axis[2] * s, math.cos(math.radians(degrees) / 2)]


# The turn the mech's view gives its right shoulder while the light is above it: from looking along +z to
# looking up (a quarter turn back about x), then the fixed (0, -90, -45) of the view (y, then x, then z).
CANNON_AIM = [round(c, 7) for c in quaternion_product(
    turn(-90.0, (1.0, 0.0, 0.0)), quaternion_product(turn(-90.0, (0.0, 1.0, 0.0)), turn(-45.0, (0.0, 0.0, 1.0))))]


def mech(scene: b.Scene, x: float, graph: str) -> dict:
    """The mech at x: its view on the object, and below it the root that walks through the level with
    the animator of `graph` (the walk on its base layer, the actions on layer 1), the body, the head
    and the arms. Returns the walking root."""
    made = scene.add("MechBoss", (x, 0.0, 0.0), [], layer=10, baked=b.stored(b.position(x, 0.0)))
    root = enemies.child(scene, made, "MechRoot", (0.0, 0.0, 0.0), [
        b.component("StateAnimator", graph={"asset": graph}), b.component("AnimationEventForwarder")])
    enemies.child(scene, root, "Body", (0.0, 0.8, 0.0), [b.sprite("MechBody", 2)])
    head = enemies.child(scene, root, "Head", (0.0, 1.8, 0.0), [b.sprite("MechHead", 3)])
    # The arms turn about their shoulders: the gun arm aims at the ally, the cannon toward the light.
    arms = {"LeftArm": enemies.child(scene, root, "LeftArm", (-0.6, 1.3, 0.0), [b.sprite("MechArm", 3)]),
            "RightArm": enemies.child(scene, root, "RightArm", (0.6, 1.3, 0.0), [])}
    # The cannon's turn toward the light's height is about the horizontal axis, which leaves a flat
    # picture edge-on: the shoulder starts in that turn (the light above it) and the picture below it
    # holds the opposite one, so that it faces the camera whenever the light is above the shoulder
    # (and shows upside down, the cannon lowered, while it is below).
    arms["RightArm"]["transform"]["rot"] = CANNON_AIM
    cannon = enemies.child(scene, arms["RightArm"], "Cannon", (0.0, 0.0, 0.0), [b.sprite("MechCannon", 3)])
    cannon["transform"]["rot"] = [-CANNON_AIM[0], -CANNON_AIM[1], -CANNON_AIM[2], CANNON_AIM[3]]
    made["components"].insert(0, {"type": "FactoryBossViewBehaviour", "fields": {
        "MovingTransform": {"obj": root["id"]}, "DirectionNode": {"obj": head["id"]},
        "LeftArmNode": {"obj": arms["LeftArm"]["id"]}, "RightArmNode": {"obj": arms["RightArm"]["id"]}},
        "id": scene.id()})
    return root


def boss_trigger(scene: b.Scene, owner: dict, action: str, x: float) -> dict:
    """A trigger point at x that fires once when the mech reaches it: it names a child of `owner`
    (the mech's walking root or the ally) whose object name is the action to run."""
    named = enemies.child(scene, owner, action, (0.0, 0.0, 0.0), [b.component("TransformTrigger")])
    return scene.add(f"Trigger{action}", (x, 0.0, 0.0), [{"type": "BossTrigger", "fields": {
        "TriggerComponent": {"cmp": named["components"][0]["id"]}}}])


def searchlight(scene: b.Scene, x: float, y: float) -> dict:
    """The mech's searchlight at (x, y): a sight collider of radius 0.2 on the player-only layer (one
    the sight rule tests) that its entity moves, with the beam drawn larger."""
    light = scene.add("Searchlight", (x, y, 0.0), [
        b.body(1), b.component("CircleShape2D", radius=0.2, trigger=True),
        b.component("FinalBossVisionFieldViewBehaviour"), b.component("PositionEntityListenerBehaviour")],
        layer=enemies.PLAYER_ONLY_LAYER, baked=b.stored(b.position(x, y)))
    beam = enemies.child(scene, light, "Beam", (0.0, 0.0, 0.0), [b.sprite("Searchlight", 4)])
    beam["transform"]["scale"] = [2.0, 2.0, 1.0]
    return light


def ally_circle(scene: b.Scene, x: float) -> dict:
    """The mech's second vision circle, which floats above the ally."""
    circle = scene.add("AllyCircle", (x, 1.0, 0.0), [
        b.component("FinalBossAlienVisionFieldViewBehaviour"), b.component("PositionEntityListenerBehaviour")],
        baked=b.stored(b.position(x, 1.0)))
    ring = enemies.child(scene, circle, "Ring", (0.0, 0.0, 0.0), [b.sprite("TargetRing", 4)])
    ring["transform"]["scale"] = [1.5, 1.5, 1.0]
    return circle


def cover(scene: b.Scene, name: str, start: float, end: float, height: float = 0.8) -> dict:
    """Cover for the player from x `start` to `end`, `height` high on the ground: a trigger of the
    front ground (a layer the sight rule tests), so a player inside it is blocked from sight and the
    searchlight roams, and it walks through. The shelter's picture spans the box, its columns at the
    two ends and its shade between them, drawn over the player that hides in it."""
    made = scene.add(name, ((start + end) / 2, height / 2, 0.0), [
        b.body(2), b.component("BoxShape2D", size={"x": float(end - start), "y": height}, trigger=True)], layer=9)
    picture = enemies.child(scene, made, f"{name}Shelter", (0.0, 0.0, 0.0), [b.sprite("Shelter", b.PLAYER_ORDER + 1)])
    # The shelter's picture is 3.5 x 0.8 units.
    picture["transform"]["scale"] = [round((end - start) / 3.5, 4), round(height / 0.8, 4), 1.0]
    return made


def boss_fight(scene: b.Scene, mech_x: float, ally_x: float, graph: str,
               triggers: list[tuple[str, str, float]]) -> None:
    """The last level's fight: the ally at ally_x, the mech at mech_x walking by the animator of
    `graph`, the trigger points (action, "mech" or "ally", x), the searchlight above the mech and
    the circle above the ally."""
    owners = {"ally": ally(scene, ally_x), "mech": mech(scene, mech_x, graph)}
    for action, owner, x in triggers:
        boss_trigger(scene, owners[owner], action, x)
    searchlight(scene, mech_x, 2.0)
    ally_circle(scene, ally_x)
