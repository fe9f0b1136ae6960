#!/usr/bin/env python3
"""Writes the alien soldier's content, the cover soldiers', their props' and a test level that holds
them all, the same bytes every run.

  Alien/Art/*.png, *.sprite.json          the sprites of the alien, the soldiers, the props and shots
  Alien/Anim/AlienSoldier/*.clip.json     the alien's twelve clips (legs and shield on the whole
                                          body, shot, flinch and run arms on the upper body)
  Alien/Anim/SoldierCover/*.clip.json     the cover soldier's seven clips and their events
  Alien/Anim/Factory/*.clip.json          the wall's fall and the entrance opening
  Alien/Prefabs/AlienSoldier.tpl.json     the alien's rig: bones, sprites, colliders on the bones
  Alien/Prefabs/SoldierCover.tpl.json     a soldier crouched behind a crate
  Alien/Prefabs/FactoryWall.tpl.json      a destructible wall with the factory entrance behind it
  Alien/Prefabs/<shot or effect>.tpl.json the objects the view pool shows for templates 495, 500,
                                          501, 503 and 504
  Generated/Database/<name>.json          the entity templates of the alien, the soldier, the wall,
                                          the shots, the grenade and the two effects
  Scenes/Test_Alien.scene.json            a level: the alien walks from the left past two cover
                                          soldiers to the wall and the entrance

Paths are relative to content/Resources. Standard library only:
    python3 tools/make_alien_level.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import argparse
import json
from pathlib import Path

from levels.builder import Scene, ident, png, position, stored
from make_sprites import FACTORY_SPRITES
from ui_templates import RESOURCES, Template, cmp, component, obj

PLAYER_LAYER = 8
FRONT_GROUND_LAYER = 9
ENEMY_LAYER = 10
# Template identifiers of the object table.
ALIEN_ID, SOLDIER_ID, WALL_ID = 379, 486, 489
ALIEN_BULLET_ID, SOLDIER_BULLET_ID, GRENADE_ID, COVER_HIT_ID, SHIELD_HIT_ID = 495, 500, 501, 503, 504
# The wall's entity stands this far left of its object (the view's offset).
WALL_OFFSET = 5.414832
TEST_MAP_INDEX = 2
# The wall's bricks are drawn before the ground (order 0), so that the ground in front hides what
# of the wall has sunk into it.
WALL_ORDER = -1

# --- art: the factory's kinds, drawn by the sprites script, and the two particles' dots ---

def disc(d: int, fill: tuple) -> bytes:
    r = d / 2

    def pixel(x: int, y: int) -> tuple:
        return fill if (x + 0.5 - r) ** 2 + (y + 0.5 - r) ** 2 <= r * r else (0, 0, 0, 0)
    return png(d, d, pixel)


# name -> (png bytes, pivot, pixels per unit)
def art() -> dict[str, tuple[bytes, tuple[float, float], float]]:
    drawn = {name: (draw().encode(), pivot, float(ppu)) for name, (draw, pivot, ppu) in FACTORY_SPRITES.items()}
    return {
        **drawn,
        # Drawn at their particles' sizes (0.02 to 0.04), four pixels keep the player's density.
        "Spark": (disc(4, (200, 240, 255, 255)), (0.5, 0.5), 40.0),
        "Dust": (disc(4, (160, 150, 130, 255)), (0.5, 0.5), 40.0),
    }


def sprite(name: str, order: int, tint: dict | None = None) -> dict:
    fields = {"sprite": {"asset": f"Alien/Art/{name}"}, "sortingOrder": order}
    if tint is not None:
        fields["color"] = tint
    return component("SpriteDraw", **fields)


# --- clips ---

def curve(path: str, prop: str, keys: list[list[float]]) -> dict:
    return {"path": path, "property": prop, "keys": keys}


def event(time: float, method: str) -> dict:
    return {"time": time, "method": method}


def clip(length: float, curves: list[dict], wrap: str = "once", events: list[dict] | None = None) -> dict:
    out = {"length": length, "wrap": wrap, "curves": curves}
    if events:
        out["events"] = events
    return out


SPINE = "Hips/Spine"
ARM = "Hips/Spine/Arm"
SHIELD = "Hips/Spine/ShieldBone"


def alien_clips() -> dict[str, dict]:
    def legs(back: bool) -> list[dict]:
        s = -1.0 if back else 1.0
        return [curve("Hips/LegFront", "rotation.z", [[0, 25 * s], [0.25, -25 * s], [0.5, 25 * s]]),
                curve("Hips/LegBack", "rotation.z", [[0, -25 * s], [0.25, 25 * s], [0.5, -25 * s]]),
                curve("Hips", "position.y", [[0, 0.25], [0.125, 0.27], [0.25, 0.25], [0.375, 0.27], [0.5, 0.25]])]

    def shield(keys: list[list[float]]) -> list[dict]:
        return [curve(SHIELD, "scale.x", keys), curve(SHIELD, "scale.y", keys)]

    still = [curve("Hips/LegFront", "rotation.z", [[0, 0]]), curve("Hips/LegBack", "rotation.z", [[0, 0]])]
    return {
        "alien_soldier_idle": clip(1.0, still + [curve("Hips", "position.y", [[0, 0.25], [0.5, 0.24], [1.0, 0.25]]),
                                                 curve(SPINE, "rotation.z", [[0, 0], [0.5, 2], [1.0, 0]])], "loop"),
        "alien_soldier_run_lowerbody": clip(0.5, legs(False), "loop"),
        "alien_soldier_run_back_lowerbody": clip(0.5, legs(True), "loop"),
        "alien_soldier_run_upperbody": clip(0.5, [curve(SPINE, "rotation.z", [[0, -6], [0.25, -4], [0.5, -6]])], "loop"),
        "alien_soldier_run_back_upperbody": clip(0.5, [curve(SPINE, "rotation.z", [[0, 6], [0.25, 4], [0.5, 6]])],
                                                 "loop"),
        "alien_soldier_damage_upperbody": clip(0.3, [curve(SPINE, "rotation.z", [[0, 0], [0.1, 15], [0.3, 0]])]),
        "alien_soldier_death": clip(0.8, [curve("Hips", "rotation.z", [[0, 0], [0.8, 90]]),
                                          curve("Hips", "position.y", [[0, 0.25], [0.8, 0.05]])]),
        "alien_soldier_shield_on": clip(0.2, shield([[0, 0.3], [0.2, 1.66]])),
        "alien_soldier_shield_idle": clip(1.0, shield([[0, 1.66], [0.5, 1.6], [1.0, 1.66]]), "loop"),
        "alien_soldier_shield_hit": clip(0.2, shield([[0, 1.66], [0.08, 1.45], [0.2, 1.66]])),
        "alien_soldier_shield_off": clip(0.2, shield([[0, 1.66], [0.2, 0.0]])),
        # The gun comes up, fires at its highest point and goes back down.
        "alien_soldier_shot_upperbody": clip(
            0.3, [curve(ARM, "rotation.z", [[0, 0], [0.1, 8], [0.3, 0]])],
            events=[event(0.1, "OnReadyToAttack"), event(0.29, "OnAttackAnimationFinished")]),
    }


def soldier_clips() -> dict[str, dict]:
    body = "Body"
    return {
        "soldier_cover_idle": clip(1.0, [curve(body, "position.y", [[0, 0.0], [0.5, -0.01], [1.0, 0.0]])], "loop"),
        "soldier_cover_shoot_start": clip(0.15, [curve(body, "position.y", [[0, 0.0], [0.15, 0.12]])]),
        "soldier_cover_shoot_loop": clip(0.2, [curve(body, "rotation.z", [[0, 0], [0.05, 4], [0.2, 0]]),
                                               curve(body, "position.y", [[0, 0.12]])], "loop",
                                         [event(0.05, "OnShootFired"), event(0.15, "OnShootFiredFinished")]),
        "soldier_cover_shoot_end": clip(0.15, [curve(body, "position.y", [[0, 0.12], [0.15, 0.0]])],
                                        events=[event(0.14, "OnShootFinished")]),
        "soldier_cover_throw": clip(0.5, [curve(body, "position.y", [[0, 0.0], [0.2, 0.15], [0.5, 0.0]]),
                                          curve(body, "rotation.z", [[0, 0], [0.25, 20], [0.5, 0]])],
                                    events=[event(0.25, "OnThrowGrenade"), event(0.49, "OnThrowGrenadeFinished")]),
        "soldier_cover_reload": clip(0.6, [curve(body, "rotation.z", [[0, 0], [0.3, -10], [0.6, 0]])],
                                     events=[event(0.59, "OnReloadFinished")]),
        "soldier_cover_death": clip(0.5, [curve(body, "rotation.z", [[0, 0], [0.5, -80]]),
                                          curve(body, "position.y", [[0, 0.0], [0.5, -0.1]])]),
    }


def factory_clips() -> dict[str, dict]:
    # The wall's collider goes at once, the wall sinks into the ground and then shows the entrance
    # behind it, whose opening ends the map.
    return {
        "factory_wall_fall": clip(0.6, [curve("Bricks", "position.y", [[0, 0.0], [0.5, -1.6]]),
                                        curve("Bricks/BricksCollider", "active", [[0, 0]]),
                                        curve("Entrance", "active", [[0, 0], [0.55, 1]])]),
        "factory_entrance_open": clip(0.5, [curve("", "scale.x", [[0, 0.2], [0.4, 1.0]])],
                                      events=[{"time": 0.45, "method": "OnAnimationEvent", "int": 0}]),
    }


def clip_refs(folder: str, names) -> list[dict]:
    return [{"asset": f"Alien/Anim/{folder}/{name}"} for name in names]


# --- object templates ---

def alien_rig() -> dict:
    t = Template()
    root = t.node("AlienSoldier", ui=False, layer=PLAYER_LAYER, components=[
        component("Body2D", type=1, fixedRotation=True)])
    rig = t.node("Rig", root, ui=False)
    hips = t.node("Hips", rig, ui=False)
    hips["transform"] = {"pos": [0, 0.25, 0]}
    for name, x in (("LegBack", -0.05), ("LegFront", 0.05)):
        leg = t.node(name, hips, ui=False, components=[sprite("AlienLeg", 3)])
        leg["transform"] = {"pos": [x, 0, 0]}
    spine = t.node("Spine", hips, ui=False)
    t.node("Torso", spine, ui=False, components=[sprite("AlienTorso", 4)])
    head = t.node("Head", spine, ui=False, components=[sprite("AlienHead", 5)])
    head["transform"] = {"pos": [0, 0.3, 0]}
    arm = t.node("Arm", spine, ui=False)
    arm["transform"] = {"pos": [0.05, 0.2, 0]}
    gun = t.node("Gun", arm, ui=False, components=[sprite("AlienGun", 6)])
    muzzle = t.node("Muzzle", gun, ui=False)
    muzzle["transform"] = {"pos": [0.22, 0, 0]}
    shield_bone = t.node("ShieldBone", spine, ui=False)
    shield_bone["transform"] = {"pos": [0.2, 0.15, 0], "scale": [0, 0, 1]}
    shield_sprite = t.node("ShieldSprite", shield_bone, ui=False, components=[sprite("AlienShield", 7)])
    center = t.node("CenterOfBody", spine, ui=False)
    center["transform"] = {"pos": [0, 0.15, 0]}
    t.add(rig, component("ClipPlayer", defaultClip={"asset": "Alien/Anim/AlienSoldier/alien_soldier_idle"},
                         clips=clip_refs("AlienSoldier", alien_clips())))
    t.add(rig, component("AlienAnimationForwarder"))
    # Colliders of the root body, held on the bones by the collider behaviour.
    body_collider = t.node("BodyCollider", root, ui=False, components=[
        component("BoxShape2D", size={"x": 0.22, "y": 0.4})])
    body_collider["transform"] = {"pos": [0, 0.4, 0]}
    # The outline is authored off the bone's pivot; the behaviour moves it onto the pivot when it wakes.
    outline = [{"x": x - 0.8165843, "y": y + 0.6179677} for x, y in
               ((-0.04, -0.2), (0.04, -0.2), (0.04, 0.2), (-0.04, 0.2))]
    shield_collider = t.node("ShieldCollider", root, ui=False, active=False, components=[
        component("PolygonShape2D", points=outline)])
    renderers = [cmp(node, "SpriteDraw") for node in t.objects if any(
        c["type"] == "SpriteDraw" for c in node["components"]) and node is not shield_sprite]
    for c in [
        component("AlienViewBehaviour", ShootTransform=obj(muzzle), HitPosition={"x": 0.0, "y": 0.4, "z": 0.0}),
        component("PhysicsEntityListenerBehaviour"),
        component("PositionEntityListenerBehaviour"),
        component("AlienGroundSnapBehaviour", SnapDistance=0.0),
        component("AlienEntityAnimationBehaviour", SpineNode=obj(spine)),
        component("AlienShieldHitEntityListenerBehaviour"),
        component("AlienSoldierColliderBehaviour", ShieldNode=obj(shield_bone), ShieldColliderNode=obj(shield_collider),
                  CenterOfBodyNode=obj(center), BodyColliderNode=obj(body_collider)),
        component("AlienTextureEntityListenerBehaviour", Renderers=renderers),
        component("AlienTextureGenerator", Collider=cmp(shield_collider, "PolygonShape2D")),
    ]:
        t.add(root, c)
    return t.document()


def soldier() -> dict:
    t = Template()
    root = t.node("SoldierCover", ui=False, layer=ENEMY_LAYER)
    rig = t.node("Rig", root, ui=False)
    body = t.node("Body", rig, ui=False, components=[sprite("SoldierBody", 3)])
    t.node("Crate", root, ui=False, components=[sprite("Crate", 4)])["transform"] = {"pos": [-0.12, 0, 0]}
    muzzle = t.node("Muzzle", body, ui=False)
    muzzle["transform"] = {"pos": [-0.25, 0.22, 0]}
    throw = t.node("ThrowPoint", body, ui=False)
    throw["transform"] = {"pos": [-0.05, 0.4, 0]}
    smoke = component("ParticleFx", duration=1.0, looping=True, startLifetime={"min": 0.5, "max": 0.9},
                      startSpeed={"min": 0.1, "max": 0.3}, startSize={"min": 0.02, "max": 0.04},
                      gravityModifier=-0.05, maxParticles=12, playOnEnable=True, seed=486, rateOverTime=6,
                      spreadAngle=30.0, radius=0.02, sortingOrder=2)
    t.node("Smoke", root, ui=False, components=[smoke])["transform"] = {"pos": [0.05, 0.35, 0]}
    t.add(rig, component("ClipPlayer", defaultClip={"asset": "Alien/Anim/SoldierCover/soldier_cover_idle"},
                         clips=clip_refs("SoldierCover", soldier_clips())))
    t.add(rig, component("SoldierCoverAnimationForwarder"))
    t.add(root, component("SoldierCoverViewBehaviour", ShootQuantity={"x": 2, "y": 4}, GrenadeQuantity={"x": 1, "y": 2},
                          TimeBetweenActions={"x": 0.5, "y": 1.0}, GrenadePercentage=0.0, ThrowTransform=obj(throw),
                          ShootTransform=obj(muzzle), HitPosition={"x": 0.0, "y": 0.0, "z": 0.0}))
    t.add(root, component("SoldierCoverAnimationBehaviour"))
    return t.document()


def wall() -> dict:
    t = Template()
    root = t.node("FactoryWall", ui=False)
    bricks = t.node("Bricks", root, ui=False, components=[sprite("Wall", WALL_ORDER)])
    bricks["transform"] = {"pos": [-WALL_OFFSET, 0, 0]}
    # A static body of the front ground: the alien's blockage cast stops it before the wall until the
    # wall's fall switches the collider off.
    t.node("BricksCollider", bricks, ui=False, layer=FRONT_GROUND_LAYER, components=[
        component("Body2D", type=2), component("BoxShape2D", size={"x": 0.4, "y": 1.6}, offset={"x": 0.0, "y": 0.8})])
    entrance = t.node("Entrance", root, ui=False, active=False, components=[
        sprite("Entrance", 2),
        component("ClipPlayer", defaultClip={"asset": "Alien/Anim/Factory/factory_entrance_open"},
                  clips=clip_refs("Factory", ["factory_entrance_open"])),
        component("FactoryEntranceAnimBehaviour")])
    entrance["transform"] = {"pos": [-WALL_OFFSET + 0.8, 0, 0]}
    t.add(root, component("ClipPlayer", defaultClip={"asset": "Alien/Anim/Factory/factory_wall_fall"},
                          clips=clip_refs("Factory", ["factory_wall_fall"]), playOnEnable=False))
    t.add(root, component("FactoryWallViewBehaviour"))
    return t.document()


def alien_bullet() -> dict:
    t = Template()
    t.node("AlienSoldierBullet", ui=False, components=[
        sprite("AlienBullet", 8), component("ViewBehaviour"), component("PositionEntityListenerBehaviour"),
        component("RotationEntityListenerBehaviour")])
    return t.document()


def soldier_bullet() -> dict:
    t = Template()
    t.node("SoldierCoverBullet", ui=False, layer=ENEMY_LAYER, components=[
        component("Body2D", type=0, gravityScale=0.0, fixedRotation=True, continuous=True),
        component("CircleShape2D", radius=0.04), sprite("SoldierBullet", 8), component("ViewBehaviour"),
        component("PositionEntityListenerBehaviour"), component("VelocityIntializerEntityListenerBehaviour"),
        component("PhysicsEntityListenerBehaviour")])
    return t.document()


def grenade() -> dict:
    t = Template()
    root = t.node("SoldierCoverGrenade", ui=False, layer=ENEMY_LAYER, components=[
        component("Body2D", type=0, continuous=True),
        component("CircleShape2D", radius=0.05, bounciness=0.4, friction=0.8)])
    t.node("Picture", root, ui=False, components=[sprite("Grenade", 8)])
    for c in [component("SoldierCoverGrenadeViewBehaviour", DefaultColor={"r": 0.3, "g": 0.4, "b": 0.25, "a": 1.0},
                        WarningColor={"r": 1.0, "g": 0.2, "b": 0.1, "a": 1.0}, WaitPattern=[0.3, 0.3, 0.2, 0.2]),
              component("PositionEntityListenerBehaviour"), component("PhysicsEntityListenerBehaviour")]:
        t.add(root, c)
    return t.document()


def burst(name: str, art_name: str, seed: int) -> dict:
    t = Template()
    root = t.node(name, ui=False, components=[component("PositionEntityListenerBehaviour"),
                                               component("ParticleSystemViewBehaviour")])
    fx = component("ParticleFx", duration=0.3, looping=False, startLifetime={"min": 0.15, "max": 0.3},
                   startSpeed={"min": 0.5, "max": 1.2}, startSize={"min": 0.02, "max": 0.04},
                   maxParticles=12, playOnEnable=True, seed=seed, bursts=[{"time": 0.0, "count": 10}],
                   spreadAngle=180.0, radius=0.02, sortingOrder=9)
    t.node("Burst", root, ui=False, components=[fx, sprite(art_name, 9)])
    return t.document()


# Pooled objects: identifier -> (template name, builder).
POOLED = {
    ALIEN_BULLET_ID: ("AlienSoldierBullet", alien_bullet),
    SOLDIER_BULLET_ID: ("SoldierCoverBullet", soldier_bullet),
    GRENADE_ID: ("SoldierCoverGrenade", grenade),
    COVER_HIT_ID: ("CoverHit", lambda: burst("CoverHit", "Dust", 503)),
    SHIELD_HIT_ID: ("AlienShieldHit", lambda: burst("AlienShieldHit", "Spark", 504)),
}


# --- entity templates (stored entities; component identifiers of the stored table) ---

def maximum(health: float) -> tuple[int, str]:
    return (26, json.dumps({"MaxHealth": health}))


def database() -> dict[str, str]:
    def flag(stored_id: int) -> tuple[int, str]:
        return (stored_id, "{}")
    entities = {
        "AlienSoldier": stored(ident(ALIEN_ID), maximum(200.0), (29, json.dumps({"Type": 1})), flag(30)),
        "SoldierCover": stored(ident(SOLDIER_ID), maximum(3.0)),
        "FactoryWall": stored(ident(WALL_ID), maximum(4.0)),
        "AlienSoldierBullet": stored(ident(ALIEN_BULLET_ID)),
        "SoldierCoverBullet": stored(flag(14), ident(SOLDIER_BULLET_ID)),
        "SoldierCoverGrenade": stored(ident(GRENADE_ID)),
        "CoverHit": stored(ident(COVER_HIT_ID)),
        "AlienShieldHit": stored(ident(SHIELD_HIT_ID)),
    }
    return {f"Generated/Database/{name}.json": text for name, text in entities.items()}


# --- the test level ---

def soldier_view_id() -> int:
    """The id of the soldier template's view component (overridden per placed soldier)."""
    for o in soldier()["objects"]:
        for c in o["components"]:
            if c["type"] == "SoldierCoverViewBehaviour":
                return c["id"]
    raise KeyError("SoldierCoverViewBehaviour")


# --- placed in a level ---

def instance(scene: Scene, path: str, name: str, pos: tuple, baked: str, fields: dict | None = None) -> dict:
    """A placed copy of a template with its baked entity added (and fields of its view set)."""
    o = {"id": scene.id(), "template": path, "name": name, "transform": {"pos": list(pos)}}
    entity = {"id": scene.id(), "type": "RuntimeEntityBehaviour", "fields": {"SerializedJsonEntity": baked}}
    o["add"] = [entity]
    if fields is not None:
        o["set"] = [{"cmp": f"{o['id']}:{cid}", "fields": f} for cid, f in fields.items()]
    scene.baked.append({"cmp": entity["id"]})
    scene.objects.append(o)
    return o


def alien_soldier(scene: Scene, x: float) -> dict:
    """The alien soldier on the ground at x: the player of its level."""
    return instance(scene, "Alien/Prefabs/AlienSoldier", "AlienSoldier", (x, 0, 0),
                    stored(ident(ALIEN_ID), position(x, 0)))


def cover_soldier(scene: Scene, x: float, name: str = "SoldierCover", **view) -> dict:
    """A soldier crouched behind its crate at x, shooting at the alien and, as its view's
    GrenadePercentage says, throwing grenades; `view` sets more of its view's fields."""
    fields = {"HitPosition": {"x": x, "y": 0.3, "z": 0.0}, **view}
    return instance(scene, "Alien/Prefabs/SoldierCover", name, (x, 0, 0),
                    stored(ident(SOLDIER_ID), position(x, 0)), {soldier_view_id(): fields})


def factory_wall(scene: Scene, x: float) -> dict:
    """The factory wall with its entity at x and the entrance behind it: shot down, the wall sinks
    and the entrance opens, which finishes the level."""
    return instance(scene, "Alien/Prefabs/FactoryWall", "FactoryWall", (x + WALL_OFFSET, 0, 0),
                    stored(ident(WALL_ID), position(x, 0)),
                    {wall_view_id(): {"HitPosition": {"x": x, "y": 0.6, "z": 0.0}}})


def level() -> dict:
    scene = Scene()
    map_object = scene.add("Map", (0, 0, 0), [])
    ground_right = 20.0
    width = ground_right + 1.0
    ground = scene.add("GroundLayer1", ((ground_right - 1.0) / 2, -0.5, 0), [
        component("Body2D", type=2), component("BoxShape2D", size={"x": width, "y": 1.0})], layer=FRONT_GROUND_LAYER)
    # The drawn floor: the 1 by 1 block stretched over the box on a child, so the box keeps its size.
    floor = scene.add("Floor", (0, 0, 0), [component("SpriteDraw", sprite={"asset": "Art/Block"}, sortingOrder=0,
                                                     color={"r": 0.35, "g": 0.33, "b": 0.3, "a": 1.0})])
    floor["parent"] = ground["id"]
    floor["transform"]["scale"] = [width, 1.0, 1.0]
    scene.add("MainCamera", (1, 0.8, -8.4), [
        component("Camera", isMain=True, verticalFov=20.0, background={"r": 0.62, "g": 0.66, "b": 0.7, "a": 1}),
        component("CameraViewBehaviour"), component("AudioListenerMover")], baked=stored(ident(68)))
    ends = [{"x": 0.0, "y": 0.8, "z": -8.4}, {"x": 10.0, "y": 0.8, "z": -8.4}]
    section = stored((4, json.dumps({"MaxY": 0.8, "MinY": 0.8}, separators=(",", ":"))), ident(67),
                     (32, json.dumps({"Points": [ends[0], ends[0], ends[1], ends[1]]}, separators=(",", ":"))))
    scene.add("CameraSection", (0, 0, 0), [
        component("CameraSectionBehaviour", Path=ends, StartCameraZ=-8.4, EndCameraZ=-8.4, MinY=0.8, MaxY=0.8)],
        baked=section)
    alien_soldier(scene, 1)
    cover_soldier(scene, 4.5)
    cover_soldier(scene, 7.5, "SoldierCoverGrenadier", GrenadePercentage=100.0,
                         TimeBetweenActions={"x": 0.8, "y": 1.2})
    factory_wall(scene, 10.5)
    map_object["components"] = [
        {"id": scene.id(), "type": "Map", "fields": {"MapIndex": TEST_MAP_INDEX}},
        {"id": scene.id(), "type": "RuntimeEntityInitializerBehaviour", "fields": {"Entities": scene.baked}}]
    return {"kind": "scene", "version": 1, "objects": scene.objects}


def wall_view_id() -> int:
    for o in wall()["objects"]:
        for c in o["components"]:
            if c["type"] == "FactoryWallViewBehaviour":
                return c["id"]
    raise KeyError("FactoryWallViewBehaviour")


def files() -> dict[str, bytes]:
    """Every file the script writes: path relative to the resources folder -> bytes."""
    def text(value) -> bytes:
        return (json.dumps(value, indent=1) + "\n").encode()
    out: dict[str, bytes] = {}
    for name, (data, pivot, ppu) in art().items():
        out[f"Alien/Art/{name}.png"] = data
        out[f"Alien/Art/{name}.sprite.json"] = (json.dumps(
            {"texture": {"asset": f"Alien/Art/{name}"}, "pivot": {"x": pivot[0], "y": pivot[1]},
             "pixelsPerUnit": ppu}) + "\n").encode()
    for folder, clips in (("AlienSoldier", alien_clips()), ("SoldierCover", soldier_clips()),
                          ("Factory", factory_clips())):
        for name, value in clips.items():
            out[f"Alien/Anim/{folder}/{name}.clip.json"] = text(value)
    out["Alien/Prefabs/AlienSoldier.tpl.json"] = text(alien_rig())
    out["Alien/Prefabs/SoldierCover.tpl.json"] = text(soldier())
    out["Alien/Prefabs/FactoryWall.tpl.json"] = text(wall())
    for name, build in POOLED.values():
        out[f"Alien/Prefabs/{name}.tpl.json"] = text(build())
    for path, value in database().items():
        out[path] = value.encode()
    out["Scenes/Test_Alien.scene.json"] = text(level())
    return out


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("out", type=Path, nargs="?", default=RESOURCES)
    args = parser.parse_args()
    for path, data in files().items():
        target = args.out / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)


if __name__ == "__main__":
    main()
