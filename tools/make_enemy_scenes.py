#!/usr/bin/env python3
"""Writes the enemies' content and a scene that shows every one of them, the same bytes every run.

  content/Resources/Anim/Enemies/*.clip.json     the clips "soldier_shoot", "hunter_shoot", "rabbit_run"
                                                 and the sweep of the fields of vision
  content/Resources/Anim/Enemies/Sweep.anim.json the sweep's animator: one looping state
  content/Resources/Art/Enemies/SightGradient.png, .texture.json
                                                 the colour of a vision field by relative ray length
                                                 (read at u 1, v from the pivot to the ray's end)
  content/Resources/Materials/SightField.mat.json the vision fields' material
  content/Resources/Scenes/Test_Sight.scene.json a level scene built like BakedLevel0 (ground,
        camera, section, player) with a soldier in a house and its vision field, a soldier and its
        field of vision, a rabbit, a hunter and its field of vision, and a walker on a circular path
  content/Resources/Anim/Enemies/drone_*.clip.json, Drone.anim.json
                                                 the drone's clips and its animator, whose five
                                                 parameters carry the keys the drone's code sets; the
                                                 death clip ends with the event OnDeathAnimEnd
  content/Resources/Prefabs/Enemies/Drone.tpl.json, Drone_Dinamic.tpl.json
                                                 the drone (its view, follow, rotator and animation
                                                 behaviours, a circular vision field facing -x, a
                                                 death particle) and the debris it leaves (ID 477)
  content/Resources/Generated/Database/Drone_Dinamic.json
                                                 the debris's entity template
  content/Resources/Scenes/Test_Drones.scene.json a level with a wall, two patrol drones and a
        sleeping one
When DIR holds the prefab table, the object table and the asset resolver, the entries of the debris
and of Zer Ozu's bullet are
added to them (once; the rest of each file is kept as it is).
  content/Resources/Anim/Bosses/*.clip.json      the clips of the cat, the fox and Zer Ozu, with the
                                                 events that start the cat's leap and Zer Ozu's shots
  content/Resources/Generated/Database/Vod_Boss_Projectile.json
  content/Resources/Prefabs/Bosses/Vod_Boss_Projectile.tpl.json
                                                 Zer Ozu's bullet: its entity template and its look
  content/Resources/Scenes/Test_Bosses.scene.json a level scene like the one above with the cat, the
        fox and Zer Ozu along the road, each with a vision field looking left toward the player, and
        the crate that Zer Ozu's idle shots knock down
  content/Resources/Anim/Bosses/mech_boss_*.clip.json, MechBoss.anim.json, pillar_cover*.clip.json
                                                 the mech's walk (its circles shown at 0.5 s, hidden at
                                                 19.5 s) and its four actions on a second layer, and
                                                 the alien's cover clips
  content/Resources/Anim/Bosses/mech_boss_chase.clip.json, MechBossChase.anim.json
                                                 the last level's slower walk (4.8 units in 16 s, its
                                                 circles shown at 0.5 s, the mech's death at 15.5 s)
                                                 with the same actions
  content/Resources/Scenes/Test_FinalBoss.scene.json the last level (index 15): the mech walking right,
        three trigger points (its shot, the alien's run, its hit), its searchlight, the alien's rig as
        its opponent between two pillars and the circle above it

Standard library only; it builds on the level builder of tools/levels/builder.py, the enemy builders of
tools/levels/enemy_builders.py and, for the last level, the placements of tools/levels/placements.py. Run it
from anywhere:
    python3 tools/make_enemy_scenes.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import hashlib
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from levels import builder as art  # noqa: E402
from levels.enemy_builders import (  # noqa: E402
    FRONT_GROUND_MASK, PATROL, PLAYER_MASK, SLEEPING, child, drone, leaping_boss, perched_crate, zer_ozu)
from levels import placements  # noqa: E402
from make_sprites import sight_colour  # noqa: E402
from ui_templates import Template, component as tpl_component, obj as tpl_obj  # noqa: E402

RESOURCES = Path(__file__).resolve().parents[1] / "content" / "Resources"



def curve(path: str, prop: str, keys: list[list[float]]) -> dict:
    return {"path": path, "property": prop, "keys": keys}


CLIPS = {
    # A recoil of the shooter's body along x and back; the placed object stays where it stands.
    "soldier_shoot": {"length": 0.3,
                      "curves": [curve("Body", "position.x", [[0, 0.0], [0.05, -0.04], [0.3, 0.0]])]},
    "hunter_shoot": {"length": 0.4,
                     "curves": [curve("Body", "position.x", [[0, 0.0], [0.05, -0.05], [0.4, 0.0]])]},
    # Hops while it runs.
    "rabbit_run": {"length": 0.3, "wrap": "loop",
                   "curves": [curve("", "position.y", [[0, 0.0], [0.15, 0.06], [0.3, 0.0]])]},
    # The sweep turns the object it animates to and fro.
    "sweep": {"length": 2.0, "wrap": "loop",
              "curves": [curve("", "rotation.z", [[0, -10.0], [1.0, 10.0], [2.0, -10.0]])]},
}

SWEEP_GRAPH = {"parameters": [], "layers": [
    {"name": "Base", "default": "Sweep", "states": [{"name": "Sweep", "clip": "Anim/Enemies/sweep"}]}]}

GRADIENT_HEIGHT = 16


def gradient(x: int, y: int) -> tuple[int, int, int, int]:
    """Bright amber at the pivot (bottom row, v 0) to deep orange at the rays' ends (top row)."""
    return sight_colour(1.0 - y / (GRADIENT_HEIGHT - 1))


def sight_level() -> dict:
    """The soldier in a house looks up from (3, 1.2) through a circular vision field of radius 1,
    shown while it is within 3 units of the visible span; a walker goes round a path above the
    ground; the soldier at 6 sweeps its field on the ground at 5 (its field comes first, so that its
    snap point has moved onto the player when the soldier turns toward it); the rabbit at 7 waits
    for the first sighting anywhere; the hunter at 10 follows its sweeping field at 9."""
    scene, map_object = art.level_start(13.0, 12.0)
    art.upright_player(scene)
    placements.house_soldier(scene, 3.0, 1.2)
    placements.walker(scene, "Walker", [(2.0, 0.8), (4.0, 0.8)], 0.5)
    placements.soldier(scene, 6.0)
    placements.rabbit(scene, 7.0)
    placements.hunter(scene, 10.0)
    return art.level_end(scene, map_object, 0)


# --- drones ---

DRONE_LAYER = 10
DEBRIS_ID = 477
DEBRIS_PATH = "Prefabs/Enemies/Drone_Dinamic"
# The drone's animator parameters: name -> key, as the drone's code sets them.
DRONE_KEYS = {"IsPursuing": 1756009280, "IsPatroling": -299959322, "PatrolAnimRandomSeed": -1289398033,
              "IsDead": 1270110494, "IsAttacking": -1130678506}
DRONE_STATES = {"Patrol": ("drone_patrol", "IsPatroling"), "Pursue": ("drone_pursue", "IsPursuing"),
                "Attack": ("drone_attack", "IsAttacking"), "Dead": ("drone_death", "IsDead")}

DRONE_CLIPS = {
    # A slow bob while it patrols, a quicker one in the chase, a shake while the player dies.
    "drone_patrol": {"length": 1.2, "wrap": "loop",
                     "curves": [curve("", "position.y", [[0, 0.0], [0.6, 0.03], [1.2, 0.0]])]},
    "drone_pursue": {"length": 0.4, "wrap": "loop",
                     "curves": [curve("", "position.y", [[0, 0.0], [0.2, 0.02], [0.4, 0.0]])]},
    "drone_attack": {"length": 0.2, "wrap": "loop",
                     "curves": [curve("", "position.x", [[0, 0.0], [0.1, 0.02], [0.2, 0.0]])]},
    # It drops and shrinks; at the end the debris takes its place.
    "drone_death": {"length": 0.5, "curves": [
        curve("", "position.y", [[0, 0.0], [0.5, -0.15]]),
        curve("", "scale.x", [[0, 0.3], [0.5, 0.05]]), curve("", "scale.y", [[0, 0.15], [0.5, 0.03]])],
        "events": [{"time": 0.5, "method": "OnDeathAnimEnd"}]},
}


def drone_graph() -> dict:
    when = [{"from": "*", "to": state, "fade": 0.1, "when": [{"parameter": flag, "is": "true"}]}
            for state, (_, flag) in DRONE_STATES.items()]
    return {"parameters": [{"name": name, "type": "float" if name == "PatrolAnimRandomSeed" else "bool", "key": key}
                           for name, key in DRONE_KEYS.items()],
            "layers": [{"name": "Base", "default": "Patrol",
                        "states": [{"name": state, "clip": f"Anim/Enemies/{clip}"}
                                   for state, (clip, _) in DRONE_STATES.items()],
                        "transitions": when}]}


def drone_template() -> dict:
    t = Template()
    root = t.node("Drone", ui=False, layer=DRONE_LAYER)
    # The field faces -x, where a drone looking forward looks.
    eye = t.node("VisionField", root, ui=False, components=[tpl_component(
        "CircleShapeGenerator", SegmentCount=24, Radius=2.0, Angle=60.0, CollisionLayer=FRONT_GROUND_MASK,
        EventLayer=PLAYER_MASK, MeshMaterial={"asset": "Materials/SightField"})])
    eye["transform"] = {"pos": [0, 0, 0], "rot": [0, 0, 0.70710678, 0.70710678]}
    body = t.node("Body", root, ui=False, components=[
        tpl_component("SpriteDraw", sprite={"asset": "Art/Drone"}, sortingOrder=3),
        tpl_component("StateAnimator", graph={"asset": "Anim/Enemies/Drone"}),
        tpl_component("DroneAnimatorEntityListenerBehaviour"), tpl_component("DroneAnimEventListenerBehaviour")])
    body["transform"] = {"pos": [0, 0, 0], "scale": [0.3, 0.15, 1]}
    burst = tpl_component("ParticleFx", duration=0.6, looping=False, startLifetime={"min": 0.3, "max": 0.6},
                          startSpeed={"min": 0.5, "max": 1.2}, startSize={"min": 0.02, "max": 0.05},
                          gravityModifier=0.2, maxParticles=30, playOnEnable=True, seed=DEBRIS_ID,
                          bursts=[{"time": 0.0, "count": 20}], spreadAngle=180.0, radius=0.05, sortingOrder=4)
    particle = t.node("DeathParticle", root, ui=False, active=False, components=[burst])
    for c in [tpl_component("DroneViewBehaviour", DeathParticle=tpl_obj(particle)),
              tpl_component("DroneFollowBehaviour", UpSensor={"x": 0.0, "y": 0.1, "z": 0.0},
                            BottomSensor={"x": 0.0, "y": -0.1, "z": 0.0}),
              tpl_component("DroneRotatorBehaviour"), tpl_component("CircleShape2D", radius=0.12, trigger=True),
              tpl_component("PositionEntityListenerBehaviour")]:
        t.add(root, c)
    return t.document()


def debris_template() -> dict:
    t = Template()
    root = t.node("Drone_Dinamic", ui=False)
    pieces = t.node("Pieces", root, ui=False)
    for name, x, y in (("PieceLeft", -0.08, 0.0), ("PieceRight", 0.08, 0.0), ("PieceTop", 0.0, 0.06)):
        piece = t.node(name, pieces, ui=False, layer=DRONE_LAYER, components=[
            tpl_component("Body2D", type=0), tpl_component("CircleShape2D", radius=0.5),  # 0.04 at the scale
            tpl_component("SpriteDraw", sprite={"asset": "Art/DroneDebris"}, sortingOrder=3)])
        piece["transform"] = {"pos": [x, y, 0], "scale": [0.08, 0.08, 1]}
    t.add(root, tpl_component("DroneDynamicViewBehaviour", RigidbodyRoot=tpl_obj(pieces), ExplosionForce=20.0,
                              ExplosionCenter={"x": 0.0, "y": -0.1, "z": 0.0}, ExplosionRadius=1.0), at=0)
    return t.document()


def drone_level() -> dict:
    scene, map_object = art.level_start(13.0, 12.0)
    # The wall the player hides behind: rays stop at it.
    wall = scene.add("Wall", (2.2, 0.8, 0.0), [
        art.body(2), art.component("BoxShape2D", size={"x": 0.3, "y": 1.6})], layer=9)
    picture = child(scene, wall, "WallSprite", (0.0, 0.0, 0.0), [art.sprite("Wall", 1)])
    picture["transform"]["scale"] = [0.3, 1.6, 1.0]
    # Low enough to see the player on the ground ahead of it ...
    drone(scene, "Drone", (6.0, 0.6, 0.0), PATROL, [(6.0, 0.6), (4.6, 0.6)])
    # ... and too high: the player below is outside its fan, the player farther away out of reach.
    drone(scene, "Drone (2)", (11.8, 1.3, 0.0), PATROL, [(11.8, 1.3), (10.6, 1.3)])
    drone(scene, "SleepingDrone", (8.0, 1.3, 0.0), SLEEPING, None)
    return art.level_end(scene, map_object, 0)


def guid(path: str) -> str:
    return hashlib.md5(path.encode()).hexdigest()


def add_line(path: Path, key: str, object_id: int, line: str) -> None:
    """Adds an entry line to a table file of one entry a line ("[{"Entries":[", the entries, "]}"),
    in the order of the identifiers (the number after `key`), unless that identifier is there."""
    if not path.is_file():
        return
    lines = path.read_text().split("\n")
    entries = [i for i, old in enumerate(lines) if old.startswith("{" + key)]

    def identifier(i: int) -> int:
        return int(lines[i][len(key) + 1:].split(",", 1)[0])
    if any(identifier(i) == object_id for i in entries):
        return
    after = [i for i in entries if identifier(i) > object_id]
    if after:
        lines.insert(after[0], line + ",")
    else:
        lines[entries[-1]] += ","
        lines.insert(entries[-1] + 1, line)
    path.write_text("\n".join(lines))


def add_pooled_entries(out: Path, object_id: int, name: str, path: str, key: str) -> None:
    """The entries of a pooled object: its prefab and object table lines and the resolver's line
    from its GUID to its template."""
    reference = {"Name": name, "Path": path, "GUID": key, "LocalIdentifier": 0}
    add_line(out / "Generated" / "PrefabDatabase_bs.json", '"ObjectID":', object_id,
             json.dumps({"ObjectID": object_id, "Reference": reference}, separators=(",", ":")))
    add_line(out / "Generated" / "ObjectDatabase_bs.json", '"ID":', object_id,
             json.dumps({"ID": object_id, "TempName": name}, separators=(",", ":")))
    resolver = out / "AssetResolver.rec.json"
    if resolver.is_file() and key not in resolver.read_text():
        text = resolver.read_text()
        entry = f'    {{"GUID": "{key}", "Object": {{"asset": "{path}"}}}}'
        head, tail = text.split("],\n  \"FrontGroundMaterials\"", 1)
        resolver.write_text(head + ",\n" + entry + "],\n  \"FrontGroundMaterials\"" + tail)


def add_debris_entries(out: Path) -> None:
    add_pooled_entries(out, DEBRIS_ID, "Drone_Dinamic", DEBRIS_PATH, guid(DEBRIS_PATH))


# --- the bosses ---

VOD_BOSS_PROJECTILE = 492
VOD_BOSS_PROJECTILE_PATH = "Prefabs/Bosses/Vod_Boss_Projectile"
VOD_BOSS_PROJECTILE_GUID = "4f1c2b7e9a0d43c8b6e51d2a7c9f0e38"


def pose_clip(length: float, prop: str, keys: list[list[float]], wrap: str | None = None,
              events: list[dict] | None = None, path: str = "") -> dict:
    clip = {"length": length}
    if wrap is not None:
        clip["wrap"] = wrap
    clip["curves"] = [curve(path, prop, keys)]
    if events:
        clip["events"] = events
    return clip


def event(time: float, method: str, arg: int | None = None) -> dict:
    e = {"time": time, "method": method}
    if arg is not None:
        e["int"] = arg
    return e


def boss_clips() -> dict:
    """The bosses' clips: a crouch, a stretch and a squash of their bodies; Zer Ozu's idle cycle shoots
    at its middle (event 1) and ends (event 0); its shooting loop shoots once a cycle."""
    squash = lambda length, low: pose_clip(length, "scale.y", [[0, 1.0], [length / 2, low], [length, 1.0]])  # noqa: E731
    clips = {}
    for suffix in ("", "_mirrored"):
        # The cat's leap starts from its jump clip, as it pushes off.
        clips[f"cat_jump{suffix}"] = pose_clip(0.4, "scale.y", [[0, 1.0], [0.3, 0.7], [0.4, 1.1]],
                                               events=[event(0.3, "OnJumpStarted")])
        clips[f"cat_fly{suffix}"] = pose_clip(0.4, "scale.y", [[0, 1.1], [0.2, 1.2], [0.4, 1.1]], wrap="loop")
        clips[f"cat_land{suffix}"] = squash(0.3, 0.8)
    clips["attack_start"] = squash(0.2, 0.8)
    clips["attack_loop"] = pose_clip(0.3, "scale.y", [[0, 1.1], [0.15, 1.2], [0.3, 1.1]], wrap="loop")
    clips["attack_end"] = squash(0.3, 0.8)
    # The fox's hop moves its body, not the placed fox.
    clips["fox_boss_jump_vision"] = pose_clip(0.5, "position.y", [[0, 0.0], [0.25, 0.3], [0.5, 0.0]], path="Body")
    clips["fox_idle_vision"] = pose_clip(1.0, "scale.y", [[0, 1.0], [0.5, 1.05], [1.0, 1.0]], wrap="loop")
    clips["vod_voz_idle"] = pose_clip(1.2, "scale.y", [[0, 1.0], [0.6, 0.9], [1.2, 1.0]],
                                      events=[event(0.6, "OnAnimationEvent", 1), event(1.2, "OnAnimationEvent", 0)])
    clips["vod_voz_shoot_vision"] = pose_clip(0.8, "scale.x", [[0, 1.0], [0.4, 1.15], [0.8, 1.0]], wrap="loop",
                                              events=[event(0.4, "OnAnimationEvent", 1)])
    return clips


def boss_level() -> dict:
    scene, map_object = art.level_start(22.0, 18.0)
    suffix = ""
    leaping_boss(scene, "BossCat", 6.0, "BossCatViewBehaviour",
                 [f"cat_jump{suffix}", f"cat_fly{suffix}", f"cat_land{suffix}"], "Cat")
    leaping_boss(scene, "BossFox", 11.0, "BossFoxViewBehaviour",
                 ["attack_start", "attack_loop", "attack_end", "fox_boss_jump_vision", "fox_idle_vision"], "Fox")

    crate = perched_crate(scene, (13.6, 1.9))
    zer_ozu(scene, "ZerOzu", 17.0, crate["components"][3]["id"], 4.5)
    return art.level_end(scene, map_object, 0)


def boss_projectile() -> tuple[str, dict]:
    """The entity template of the bullet (its ID alone: Zer Ozu gives it the rest) and its look, a
    yellow bolt that follows the entity's Position."""
    template = art.stored(art.ident(VOD_BOSS_PROJECTILE))
    look = {"kind": "template", "version": 1, "objects": [{"id": 1, "name": "Vod_Boss_Projectile", "components": [
        {"id": 2, "type": "SpriteDraw", "fields": {"sprite": {"asset": "Art/ZerOzuBullet"}, "sortingOrder": 3}},
        {"id": 3, "type": "ViewBehaviour"},
        {"id": 4, "type": "PositionEntityListenerBehaviour"}], "transform": {"scale": [0.15, 0.15, 1.0]}}]}
    return template, look


def write_bosses(out: Path) -> None:
    for name, clip in boss_clips().items():
        write(out / "Anim" / "Bosses" / f"{name}.clip.json", json.dumps(clip, indent=1) + "\n")
    template, look = boss_projectile()
    write(out / "Generated" / "Database" / "Vod_Boss_Projectile.json", template)
    write(out / f"{VOD_BOSS_PROJECTILE_PATH}.tpl.json", json.dumps(look, indent=1) + "\n")
    add_pooled_entries(out, VOD_BOSS_PROJECTILE, "Vod_Boss_Projectile", VOD_BOSS_PROJECTILE_PATH,
                       VOD_BOSS_PROJECTILE_GUID)
    write(out / "Scenes" / "Test_Bosses.scene.json", json.dumps(boss_level(), indent=1) + "\n")


# --- the last level's boss fight ---

FINAL_LEVEL = 15
MECH_X = 3.0
MECH_WALK = 24.0      # world units to the right ...
MECH_WALK_TIME = 20.0  # ... in this many seconds
CHASE_WALK = 4.8  # the last level's walk: world units ...
CHASE_TIME = 16.0  # ... in this many seconds
MECH_FALLEN = 85.0  # degrees about z: the dead mech lies on its back
ALLY_X = 9.0
# Trigger points: name of the object they fire, whose action it is, and x.
FINAL_TRIGGERS = [("Shoot", "mech", 6.0), ("RunToNextCover", "ally", 10.0), ("Hit", "mech", 14.0)]
MECH_ACTIONS = {"mech_boss_final_shot": ("Body", "scale.x", [[0, 1.0], [0.15, 0.9], [0.4, 1.0]]),
                "mech_boss_final_shot_cannon": ("Body", "scale.x", [[0, 1.0], [0.2, 0.8], [0.6, 1.0]]),
                "mech_boss_final_sword": ("Body", "rotation.z", [[0, 0.0], [0.2, 15.0], [0.5, 0.0]]),
                "mech_boss_final_hit": ("Body", "rotation.z", [[0, 0.0], [0.1, -8.0], [0.4, 0.0]])}


def final_clips() -> dict:
    """The mech's walk (its moving root to the right, its circles shown at 0.5 s and hidden near the
    end), its four actions, and the alien's two cover clips (on its rig, as its own clips are)."""
    import make_alien_level as alien
    clips = {"mech_boss_walk": {"length": MECH_WALK_TIME, "wrap": "clampForever", "curves": [
        curve("", "position.x", [[0, 0.0], [MECH_WALK_TIME, MECH_WALK]])],
        "events": [event(0.5, "OnAnimationEvent", 0), event(MECH_WALK_TIME - 0.5, "OnAnimationEvent", 1)]},
        # The last level's chase: slower than the player walks, its circles shown at 0.5 s; half a
        # second before its end the mech dies, which hides them for good, and falls back about its
        # feet to lie on the ground.
        "mech_boss_chase": {"length": CHASE_TIME, "wrap": "clampForever", "curves": [
            curve("", "position.x", [[0, 0.0], [CHASE_TIME, CHASE_WALK]]),
            curve("", "rotation.z", [[0, 0.0], [CHASE_TIME - 0.5, 0.0], [CHASE_TIME, MECH_FALLEN]])],
            "events": [event(0.5, "OnAnimationEvent", 0), event(CHASE_TIME - 0.5, "OnAnimationEvent", 10)]}}
    for name, (path, prop, keys) in MECH_ACTIONS.items():
        clips[name] = {"length": keys[-1][0], "curves": [curve(path, prop, keys)]}
    still = [curve("Hips/LegFront", "rotation.z", [[0, 0]]), curve("Hips/LegBack", "rotation.z", [[0, 0]])]
    clips["pillar_cover"] = alien.clip(2.0, still + [curve("Hips", "position.y", [[0, 0.17], [1.0, 0.16], [2.0, 0.17]])],
                                       "loop")
    clips["pillar_cover_shot"] = alien.clip(0.5, still + [
        curve("Hips", "position.y", [[0, 0.17], [0.15, 0.25], [0.5, 0.17]]),
        curve(alien.ARM, "rotation.z", [[0, 0], [0.15, 10], [0.5, 0]])])
    return clips


def mech_graph(walk: str = "mech_boss_walk") -> dict:
    """The walk on the base layer; the actions on layer 1, each back to an empty pose at its end."""
    actions = [{"name": name, "clip": f"Anim/Bosses/{name}"} for name in MECH_ACTIONS]
    back = [{"from": name, "to": "Idle", "exitTime": 1} for name in MECH_ACTIONS]
    return {"parameters": [], "layers": [
        {"name": "Base", "default": "Walk", "states": [{"name": "Walk", "clip": f"Anim/Bosses/{walk}"}]},
        {"name": "Actions", "default": "Idle", "states": [{"name": "Idle"}] + actions, "transitions": back}]}


def final_level() -> dict:
    scene, map_object = art.level_start(40.0, 38.0)
    art.upright_player(scene)
    placements.steady_camera(scene)
    placements.boss_fight(scene, MECH_X, ALLY_X, "Anim/Bosses/MechBoss", FINAL_TRIGGERS)
    return art.level_end(scene, map_object, FINAL_LEVEL)


def write_final_boss(out: Path) -> None:
    for name, clip in final_clips().items():
        write(out / "Anim" / "Bosses" / f"{name}.clip.json", json.dumps(clip, indent=1) + "\n")
    write(out / "Anim" / "Bosses" / "MechBoss.anim.json", json.dumps(mech_graph(), indent=1) + "\n")
    write(out / "Anim" / "Bosses" / "MechBossChase.anim.json",
          json.dumps(mech_graph("mech_boss_chase"), indent=1) + "\n")
    write(out / "Scenes" / "Test_FinalBoss.scene.json", json.dumps(final_level(), indent=1) + "\n")


def write(path: Path, text: str) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)


def main() -> None:
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else RESOURCES
    for name, clip in CLIPS.items():
        write(out / "Anim" / "Enemies" / f"{name}.clip.json", json.dumps(clip, indent=1) + "\n")
    write(out / "Anim" / "Enemies" / "Sweep.anim.json", json.dumps(SWEEP_GRAPH, indent=1) + "\n")
    (out / "Art" / "Enemies").mkdir(parents=True, exist_ok=True)
    (out / "Art" / "Enemies" / "SightGradient.png").write_bytes(art.png(2, GRADIENT_HEIGHT, gradient))
    write(out / "Art" / "Enemies" / "SightGradient.texture.json", json.dumps({"filter": 1, "wrap": 0}) + "\n")
    write(out / "Materials" / "SightField.mat.json",
          json.dumps({"kind": 2, "mainTexture": {"asset": "Art/Enemies/SightGradient"}}) + "\n")
    write(out / "Scenes" / "Test_Sight.scene.json", json.dumps(sight_level(), indent=1) + "\n")
    for name, clip in DRONE_CLIPS.items():
        write(out / "Anim" / "Enemies" / f"{name}.clip.json", json.dumps(clip, indent=1) + "\n")
    write(out / "Anim" / "Enemies" / "Drone.anim.json", json.dumps(drone_graph(), indent=1) + "\n")
    write(out / "Prefabs" / "Enemies" / "Drone.tpl.json", json.dumps(drone_template(), indent=1) + "\n")
    write(out / f"{DEBRIS_PATH}.tpl.json", json.dumps(debris_template(), indent=1) + "\n")
    write(out / "Generated" / "Database" / "Drone_Dinamic.json",
          art.stored((21, json.dumps({"ID": DEBRIS_ID}, separators=(",", ":")))))
    write(out / "Scenes" / "Test_Drones.scene.json", json.dumps(drone_level(), indent=1) + "\n")
    add_debris_entries(out)
    write_bosses(out)
    write_final_boss(out)


if __name__ == "__main__":
    main()
