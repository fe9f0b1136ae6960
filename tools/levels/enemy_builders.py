"""The builders that the enemy scenes' test levels (tools/make_enemy_scenes.py) and the levels'
placements (placements.py) both build with: the enemies' children, clip players and fields of
vision, the drones, the leaping bosses, Zer Ozu and the crate it knocks down. Built on the builder
of this folder alone, so that both scripts take it in without taking in each other.
"""

from __future__ import annotations

import json
import math

from levels import builder as art

PLAYER_MASK = 1 << 8
FRONT_GROUND_MASK = 1 << 9
PLAYER_ONLY_LAYER = 14
SHOT_SOUND = 5  # the registry's short zap
SIGHT = (37, "{}")

DRONE_TYPE = 15  # stored component ids
WAYPOINT = 43
SLEEPING, PATROL = 1, 2


def clip_player(scene: art.Scene, clip: str) -> dict:
    return {"type": "ClipPlayer", "fields": {"clips": [{"asset": f"Anim/Enemies/{clip}"}], "playOnEnable": False},
            "id": scene.id()}


def child(scene: art.Scene, parent: dict, name: str, pos: tuple[float, float, float], components: list[dict]) -> dict:
    made = scene.add(name, pos, components)
    made["parent"] = parent["id"]
    return made


def field_of_vision(scene: art.Scene, name: str, pos: tuple[float, float, float], size: tuple[float, float],
                    view: str) -> dict:
    """A Sight entity's trigger box on the player-only layer with its view, the area it tests drawn
    over it."""
    made = scene.add(name, pos, [
        art.body(2), art.component("BoxShape2D", size={"x": size[0], "y": size[1]}, trigger=True),
        art.component(view)], layer=PLAYER_ONLY_LAYER, baked=art.stored(SIGHT, art.position(*pos[:2])))
    field_area(scene, made, size)
    return made


# A field of vision's area: filled solid in the vision fans' own colours (the sprite's, untinted)
# and, as the fans are, drawn under every kind (their orders are 1 and up), so that it hides no
# food, rabbit or enemy that stands in it.
FIELD_ORDER = 0


def field_area(scene: art.Scene, parent: dict, size: tuple[float, float]) -> dict:
    """The drawn area of a field's box: the unit square of the watched zone scaled to the box, on the
    box's node."""
    area = child(scene, parent, "FieldArea", (0.0, 0.0, 0.0), [art.sprite("SightZone", FIELD_ORDER)])
    area["transform"]["scale"] = [size[0], size[1], 1.0]
    return area


def swept_field_of_vision(scene: art.Scene, name: str, pos: tuple[float, float, float],
                          size: tuple[float, float]) -> dict:
    """A soldier's field of vision: the Sight entity's body and view on the object, its snap point as
    the first child, and the trigger box with its drawn area on the "Sweep" child, which the sweep
    turns to and fro, so that what the field tests and shows moves with the sweep."""
    made = scene.add(name, pos, [art.body(2), art.component("SoldierFieldOfVisionViewBehaviour")],
                     layer=PLAYER_ONLY_LAYER, baked=art.stored(SIGHT, art.position(*pos[:2])))
    snap = child(scene, made, "Snap", (0.0, 0.0, 0.0), [])
    sweep = child(scene, made, "Sweep", (0.0, 0.0, 0.0), [
        art.component("StateAnimator", graph={"asset": "Anim/Enemies/Sweep"}),
        art.component("BoxShape2D", size={"x": size[0], "y": size[1]}, trigger=True)])
    sweep["layer"] = PLAYER_ONLY_LAYER
    field_area(scene, sweep, size)
    made["components"][1]["fields"] = {"SnapTransform": {"obj": snap["id"]}}
    return made


def shooter(scene: art.Scene, name: str, pos: tuple[float, float, float], look: dict, clip: str,
            layer: int | None = None, baked: str | None = None,
            turn: list[float] | None = None) -> tuple[dict, dict]:
    """An enemy whose shooting clip recoils its "Body" child (which wears its look, turned by `turn`),
    never the placed object itself: the object and its clip player, and the clip player."""
    made = scene.add(name, pos, [], layer=layer, baked=baked)
    body = child(scene, made, "Body", (0.0, 0.0, 0.0), [look])
    if turn is not None:
        body["transform"]["rot"] = list(turn)
    shoot = clip_player(scene, clip)
    made["components"].insert(0, shoot)
    return made, shoot


# The drone template's vision field component (on its "VisionField" child).
DRONE_FIELD = 3
DRONE_FIELD_ANGLE = 60.0


def drone(scene: art.Scene, name: str, pos: tuple[float, float, float], kind: int,
          path: list[tuple[float, float]] | None, reach: float | None = None) -> dict:
    """A drone from its template with its baked entity; a path walked forwards goes toward -x.
    With `reach`, its fan's rays end `reach` below it (the lowest ray, 30 degrees down, is twice
    as long), so that a drone low enough to show below the health bar still misses a walker."""
    parts = [(DRONE_TYPE, json.dumps({"Type": kind})), art.position(pos[0], pos[1])]
    if path is not None:
        points = [{"x": x, "y": y, "z": 0.0} for x, y in path]
        parts.append((WAYPOINT, json.dumps({"Points": points, "Index": 0, "Percentage": 0.0, "Speed": 1.0,
                                            "IsCircle": True, "IsForward": True, "IsEnabled": True},
                                           separators=(",", ":"))))
    made = {"id": scene.id(), "template": "Prefabs/Enemies/Drone", "name": name, "transform": {"pos": list(pos)}}
    entity = {"id": scene.id(), "type": "RuntimeEntityBehaviour", "fields": {"SerializedJsonEntity": art.stored(*parts)}}
    made["add"] = [entity]
    if reach is not None:
        radius = reach / math.sin(math.radians(DRONE_FIELD_ANGLE / 2))
        made["set"] = [{"cmp": f"{made['id']}:{DRONE_FIELD}", "fields": {"Radius": round(radius, 4)}}]
    scene.baked.append({"cmp": entity["id"]})
    scene.objects.append(made)
    return made


# How low the levels' drones fly: what they draw stays below the health bar and the pause button,
# whose lower edges stand about 1.06 above the ground with the camera at the bottom of its band. A
# fan spreads 30 degrees above and below level, so one whose rays end `reach` below its drone rises
# as far above it: a fan spans height +- reach. A patrol's fan ends 0.3 above the ground, where a
# walker passes under a moving drone unseen and a flyer is seen; a sleeper's ends 0.55 above it,
# clear of a walker who stops under it.
PATROL_FLIGHT, PATROL_REACH = 0.65, 0.35
SLEEPER_FLIGHT, SLEEPER_REACH = 0.79, 0.24


def low_drone(scene: art.Scene, name: str, x: float, kind: int,
              path: list[tuple[float, float]] | None = None) -> dict:
    """A patrolling drone (its path's points are (x, rise above its flight)) or a sleeping one
    (no path) at x, flying as low as its kind does."""
    height, reach = (SLEEPER_FLIGHT, SLEEPER_REACH) if kind == SLEEPING else (PATROL_FLIGHT, PATROL_REACH)
    points = None if path is None else [(px, round(height + rise, 6)) for px, rise in path]
    return drone(scene, name, (x, height, 0.0), kind, points, reach=reach)


LOOK_LEFT = [0.0, 0.0, 0.7071068, 0.7071068]  # a quarter turn about z: a vision field's rays face left



def clips_of(scene: art.Scene, names: list[str]) -> dict:
    return {"type": "ClipPlayer", "fields": {"clips": [{"asset": f"Anim/Bosses/{n}"} for n in names],
                                             "playOnEnable": False}, "id": scene.id()}


# A boss's field opens this wide about its facing.
BOSS_FIELD_ANGLE = 50.0


def vision_field(scene: art.Scene, owner: dict, pos: tuple[float, float, float], radius: float) -> dict:
    eye = child(scene, owner, "VisionField", pos, [art.component(
        "CircleShapeGenerator", SegmentCount=30, Radius=radius, Angle=BOSS_FIELD_ANGLE, CollisionLayer=FRONT_GROUND_MASK,
        EventLayer=PLAYER_MASK, MeshMaterial={"asset": "Materials/SightField"})])
    eye["transform"]["rot"] = LOOK_LEFT
    return eye


def visibility(x: float, y: float) -> str:
    return art.stored((45, json.dumps({"Left": -3.0, "Right": 3.0})), art.position(x, y))


# A leaping boss's box: 0.5 across at the boss's scale of 0.5, its middle this high on the ground.
BOSS_STAND = 0.125


def leaping_boss(scene: art.Scene, name: str, x: float, view: str, clips: list[str], look: str,
                 flipped: bool = False) -> dict:
    """A boss standing on the ground with its body, its clips, its mouth on its left and its field.
    The body is kinematic, so that the walking player cannot push the boss, and stands on the
    ground as placed; the bite makes it dynamic. Its look is the "Body" child, which its clips may
    move; it wears the sprite `look`, flipped left to right for a mirrored kind."""
    boss = scene.add(name, (x, BOSS_STAND, 0.0), [
        art.body(1), art.component("BoxShape2D", size={"x": 0.5, "y": 0.5})],
        layer=10, baked=visibility(x, BOSS_STAND))
    boss["transform"]["scale"] = [0.5, 0.5, 1.0]
    drawing = art.sprite(look, 1)
    if flipped:
        drawing["fields"]["flipX"] = True
    child(scene, boss, "Body", (0.0, 0.0, 0.0), [drawing])
    mouth = child(scene, boss, "Mouth", (-0.6, 0.2, 0.0), [])
    player = clips_of(scene, clips)
    boss["components"][2:2] = [player, {"type": view, "fields": {
        "TargetDistanceYModifier": 0.3, "BiteTransform": {"obj": mouth["id"]}}, "id": scene.id()}]
    vision_field(scene, boss, (0.0, 0.3, 0.0), 3.0)
    return boss


def perched_crate(scene: art.Scene, pos: tuple[float, float]) -> dict:
    """A crate that Zer Ozu's idle shots knock off its perch: static until its trigger (its fourth
    component) fires, and on a layer that the vision fields' rays pass."""
    crate = scene.add("Crate", (pos[0], pos[1], 0.0), [
        art.body(2), art.component("BoxShape2D", size={"x": 0.3, "y": 0.3}), art.sprite("Crate", 1),
        art.component("TriggerReceiverSetBodyType", BodyType=0)], layer=11)
    crate["transform"]["scale"] = [0.3, 0.3, 1.0]
    return crate


# Zer Ozu is drawn at this scale, standing on the ground, so that its top (1.0 up) stays below the
# health bar and the pause button; its field keeps its eye at ZER_OZU_EYE whatever the scale.
ZER_OZU_SCALE = 0.68
ZER_OZU_EYE = 0.5
# Its body's picture reaches this far below its pivot at full scale; its feet stay where the
# full-size picture's were, on the ground, with the pivot at 0.5.
ZER_OZU_FOOT = 0.4944
ZER_OZU_STAND = round(0.5 - ZER_OZU_FOOT * (1.0 - ZER_OZU_SCALE), 4)


def zer_ozu(scene: art.Scene, name: str, x: float, trigger_target: int, radius: float) -> dict:
    """Zer Ozu standing on the ground at x with its field of `radius` looking left from ZER_OZU_EYE;
    the shots of its idle cycle fire the scene component trigger_target when they arrive."""
    boss = scene.add(name, (x, ZER_OZU_STAND, 0.0), [], layer=10, baked=visibility(x, ZER_OZU_STAND))
    boss["transform"]["scale"] = [ZER_OZU_SCALE, ZER_OZU_SCALE, 1.0]
    # The gun arm turns with the aim; the body breathes and stretches with the clips.
    rotation = child(scene, boss, "Aim", (0.0, 0.5, 0.0), [art.sprite("ZerOzuGun", 2)])
    rotation["transform"]["rot"] = [0.0, 0.0, -0.104528464, 0.9945219]  # at rest: -12 degrees
    head = child(scene, rotation, "Head", (0.0, 0.2, 0.0), [])
    muzzle = child(scene, rotation, "Muzzle", (-0.5, 0.0, 0.0), [])
    child(scene, boss, "Body", (0.0, 0.0, 0.0), [
        clips_of(scene, ["vod_voz_idle", "vod_voz_shoot_vision"]), art.component("AnimationEventForwarder"),
        art.sprite("ZerOzu", 1)])
    boss["components"][1:1] = [
        {"type": "AnimationOrderOverrider", "fields": {"Animations": ["vod_voz_idle"]}, "id": scene.id()},
        {"type": "Triggerable", "fields": {"TriggerComponent": {"cmp": trigger_target}}, "id": scene.id()},
        {"type": "BossVodVozViewBehaviour", "fields": {
            "RotationNode": {"obj": rotation["id"]}, "HeadNode": {"obj": head["id"]},
            "ShootNode": {"obj": muzzle["id"]}}, "id": scene.id()}]
    vision_field(scene, boss, (0.0, round((ZER_OZU_EYE - ZER_OZU_STAND) / ZER_OZU_SCALE, 4), 0.0), radius)
    return boss


# The hunter's view turns its object a quarter turn about the vertical toward its field, which
# leaves a picture on the object edge-on; the picture sits on a child turned back by as much, so
# that it faces the camera (tilted by the view's aim).
FACE_THE_CAMERA = [0.0, -0.7071068, 0.0, 0.7071068]


def lookout(scene: art.Scene, name: str, x: float, y: float) -> dict:
    """The hut a soldier keeps watch from at (x, y), the soldier standing in its window, on stilts
    down to the ground."""
    hut = scene.add(f"{name}House", (x, y, 0.0), [art.sprite("House", 0)])
    legs = child(scene, hut, "Stilts", (0.0, -0.37, 0.0), [art.sprite("Stilts", 0)])
    legs["transform"]["scale"] = [1.0, round(y - 0.37, 6), 1.0]
    return hut
