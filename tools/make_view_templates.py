#!/usr/bin/env python3
"""Writes the object templates the view pool shows run-time entities with, the "Marker" sign, and
the player's animator graph with its clips, the same bytes every run.

  Prefabs/PlayerProjectile.tpl.json     the player's shot: a growing player-coloured drop on a
                                        dynamic body of the shot layer, reporting its contacts
  Prefabs/PlayerDeathParticle.tpl.json  the burst of player-coloured particles where the player died
  Prefabs/BixSplatter.tpl.json          the stain a shot leaves where it lands, falling to what
                                        holds it up
  Marker.tpl.json                       the player-coloured sign drop zones show
  Prefabs/BixFood.tpl.json              food that a drop zone drops: scaled by its heal, a
                                        kinematic trigger the player eats once it has landed
  Prefabs/Stone_Drop_01.tpl.json        a falling stone that hurts what it hits and breaks
  Generated/Database/Stone_Drop_01.json its entity template (template 233)
  Anim/Levels/*.clip.json               the levels' cinematic clips; each ends its cinematic with
                                        its last event
  Anim/Player.anim.json                 the player's state animator: idle, walk, fly (each also
                                        facing back) and pushing against a wall
  Anim/Player/*.clip.json               its clips: scale, rotation and position curves of the body

Paths are relative to content/Resources. Standard library only:
    python3 tools/make_view_templates.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import argparse
import json
from pathlib import Path

from ui_templates import RESOURCES, Template, cmp, component, obj

# The layer of the player's shots; the physics settings keep it off the player's layer and off itself.
SHOT_LAYER = 15


def sprite(name: str, order: int) -> dict:
    return component("SpriteDraw", sprite={"asset": f"Art/{name}"}, sortingOrder=order)


def shot() -> dict:
    # The view grows the object from scale 0 to 0.02 and tints the sprite on the object itself, so
    # collider and picture are drawn for that scale: the "Shot" sprite is 0.1 units at full size.
    # The physics takes no circle below 0.005 units; a radius of 8 is that from the first frame's
    # growth (0.02 * 0.016 / 0.5) on, and 0.16 units at full size. The position mirror places a new object on its entity at link,
    # before its body takes part in a step.
    t = Template()
    t.node("PlayerProjectile", ui=False, layer=SHOT_LAYER, components=[
        component("Body2D", type=0, fixedRotation=True, continuous=True),
        component("CircleShape2D", radius=8.0),
        sprite("Shot", 3),
        component("PlayerProjectileViewBehaviour"),
        component("PositionEntityListenerBehaviour"),
        component("PhysicsEntityListenerBehaviour")])
    return t.document()


def death_particle() -> dict:
    t = Template()
    root = t.node("PlayerDeathParticle", ui=False, components=[component("PositionEntityListenerBehaviour")])
    burst = component("ParticleFx", duration=0.8, looping=False, startLifetime={"min": 0.35, "max": 0.7},
                      startSpeed={"min": 0.6, "max": 1.6}, startSize={"min": 0.03, "max": 0.06},
                      gravityModifier=0.15, maxParticles=40, playOnEnable=True, seed=174,
                      bursts=[{"time": 0.0, "count": 30}], spreadAngle=180.0, radius=0.05, sortingOrder=4)
    node = t.node("ParticleNode", root, ui=False, active=False,
                  components=[burst, component("PlayerColorParticleReceiver")])
    t.add(root, component("PlayerDeathParticleViewBehaviour", ParticleNode=obj(node)), at=0)
    return t.document()


# The splatter's own small body: it lets the stain fall where nothing holds it up (the top of a
# crate the shot broke), and its grip keeps it where it lands on a slope.
SPLATTER_RADIUS = 0.02
SPLATTER_GRIP = 1.0


def splatter() -> dict:
    # On the shot layer, a dynamic body that no contact reports from: the stain is a picture, and the
    # physics settings keep it off the player and off the shots. It sleeps once it has come to rest,
    # so that the stains a level gathers cost its step nothing until what holds one up goes.
    t = Template()
    root = t.node("BixSplatter", ui=False, layer=SHOT_LAYER, components=[
        component("Body2D", type=0, fixedRotation=True, sleeps=True),
        component("CircleShape2D", radius=SPLATTER_RADIUS, friction=SPLATTER_GRIP)])
    image = t.node("SplatterImage", root, ui=False, components=[sprite("Splatter", 1)])
    t.add(root, component("BixSplatterViewBehaviour", SplatterImage=obj(image)))
    return t.document()


def marker() -> dict:
    t = Template()
    root = t.node("Marker", ui=False)
    sign = t.node("Sign", root, ui=False, components=[sprite("Marker", 5)])
    t.add(root, component("Marker", ColorRenderer=cmp(sign, "SpriteDraw")))
    return t.document()


def pooled_food() -> dict:
    # The view scales the object by the heal (0.002 a point): the trigger is written for that scale
    # (0.1 at heal 5) and the sprite sits on a child that undoes it at heal 5.
    t = Template()
    root = t.node("BixFood", ui=False, components=[
        component("Body2D", type=1), component("CircleShape2D", radius=10.0, trigger=True)])
    picture = t.node("FoodSprite", root, ui=False, components=[sprite("Food", 1)])
    picture["transform"] = {"pos": [0, 0, 0], "scale": [100.0, 100.0, 1.0]}
    for c in [component("BixFoodViewBehaviour", ColorRenderer=cmp(picture, "SpriteDraw")),
              component("PositionEntityListenerBehaviour")]:
        t.add(root, c)
    return t.document()


STONE_DROP_ID = 233


def stone_drop() -> dict:
    # The view switches the collider on 0.3 s after it appears, below the crack it fell from.
    t = Template()
    root = t.node("Stone_Drop_01", ui=False, layer=10, components=[
        component("Body2D", type=0, fixedRotation=True), component("CircleShape2D", radius=0.5),
        component("SpriteDraw", sprite={"asset": "Art/Stone"}, sortingOrder=2),
        component("StoneDropViewBehaviour"), component("PositionEntityListenerBehaviour"),
        component("PhysicsEntityListenerBehaviour")])
    root["transform"] = {"pos": [0, 0, 0], "scale": [0.12, 0.12, 1.0]}  # 0.12 units across
    return t.document()


def stone_drop_entity() -> str:
    # Damage 10 to what it hits, and gone on its first contact.
    parts = [{"e": 11, "f": json.dumps({"Damage": 10.0})}, {"e": 14, "f": "{}"},
             {"e": 21, "f": json.dumps({"ID": STONE_DROP_ID})}]
    return json.dumps({"d": parts}, separators=(",", ":"))


def cinematic_clips() -> dict[str, dict]:
    """The sign of a level's intro grows in and out; a holographic projection flickers in its
    place. The last event of each ends its cinematic."""
    intro = {"length": 2.0, "curves": [curve("scale.x", [[0, 0.2], [0.5, 1.0], [1.5, 1.0], [2.0, 0.2]]),
                                       curve("scale.y", [[0, 0.2], [0.5, 1.0], [1.5, 1.0], [2.0, 0.2]])]}
    holo = {"length": 1.5, "curves": [curve("scale.y", [[0, 0.0], [0.3, 1.2], [0.45, 0.9], [0.6, 1.1],
                                                        [1.2, 1.0], [1.5, 0.0]])]}
    for done, length in ((intro, 2.0), (holo, 1.5)):
        done["events"] = [{"time": length - 0.05, "method": "OnCinematicEnded"}]
    return {"intro": intro, "holo_projection": holo}


# --- the player's animator ---

def curve(prop: str, keys: list[list[float]], path: str = "") -> dict:
    return {"path": path, "property": prop, "keys": keys}


def clip(length: float, curves: list[dict]) -> dict:
    return {"length": length, "wrap": "loop", "curves": curves}


def facing(keys: list[list[float]], back: bool) -> list[list[float]]:
    """Scale x keys turned round when the body faces back."""
    return [[t, -v] for t, v in keys] if back else keys


# The picture's height on the player: the feet circle reaches this far below the body circle, and the
# picture stands on the feet.
PLAYER_PICTURE_Y = -0.01


def lifted(keys: list[list[float]]) -> list[list[float]]:
    """The keys of a curve of the picture's height, moved down onto the feet."""
    return [[t, round(PLAYER_PICTURE_Y + v, 6)] for t, v in keys]


def player_clips() -> dict[str, dict]:
    idle = clip(1.2, [curve("scale.x", [[0, 1.0], [0.6, 1.04], [1.2, 1.0]]),
                      curve("scale.y", [[0, 1.0], [0.6, 0.94], [1.2, 1.0]]),
                      curve("rotation.z", [[0, 0.0]]), curve("position.y", lifted([[0, 0.0]]))])
    clips = {"Idle": idle}
    for back in (False, True):
        suffix = "Back" if back else ""
        # Walking hops: up and down twice a cycle, rocking from side to side.
        clips["Walk" + suffix] = clip(0.5, [
            curve("scale.x", facing([[0, 1.0], [0.25, 0.95], [0.5, 1.0]], back)),
            curve("scale.y", [[0, 1.0], [0.125, 1.06], [0.25, 1.0], [0.375, 1.06], [0.5, 1.0]]),
            curve("rotation.z", [[0, -6.0], [0.25, 6.0], [0.5, -6.0]]),
            curve("position.y", lifted([[0, 0.0], [0.125, 0.012], [0.25, 0.0], [0.375, 0.012], [0.5, 0.0]]))])
        # Flying flaps: a quick squash and stretch, leaning into the flight.
        clips["Fly" + suffix] = clip(0.3, [
            curve("scale.x", facing([[0, 1.0], [0.15, 1.12], [0.3, 1.0]], back)),
            curve("scale.y", [[0, 1.0], [0.15, 0.84], [0.3, 1.0]]),
            curve("rotation.z", [[0, 8.0 if back else -8.0]]),
            curve("position.y", lifted([[0, 0.0], [0.15, 0.01], [0.3, 0.0]]))])
    # Pushing against a wall: leaning forward, pressed flat.
    clips["Push"] = clip(0.8, [curve("scale.x", [[0, 0.9], [0.4, 0.86], [0.8, 0.9]]),
                               curve("scale.y", [[0, 1.05], [0.4, 1.08], [0.8, 1.05]]),
                               curve("rotation.z", [[0, -14.0], [0.4, -10.0], [0.8, -14.0]]),
                               curve("position.y", lifted([[0, 0.0]]))])
    return clips


# The parameters the player's animator listener sets, with the keys it addresses them by.
PARAMETERS = [
    {"name": "IsLanded", "type": "bool", "key": -1798667876},
    {"name": "IsMoving", "type": "bool", "key": 120489994},
    {"name": "IsMovingForward", "type": "bool", "key": -1650887107, "default": True},
    {"name": "WalkAnimSpeedMultiplier", "type": "float", "key": 1690188395, "default": 1},
    {"name": "FlyAnimSpeedMultiplier", "type": "float", "key": 192469303, "default": 1},
    {"name": "OnWall", "type": "bool", "key": -78819358},
]


def when(**tests: bool) -> list[dict]:
    return [{"parameter": name, "is": "true" if value else "false"} for name, value in tests.items()]


def player_graph() -> dict:
    states = [{"name": "Idle", "clip": "Anim/Player/Idle"}]
    for suffix in ("", "Back"):
        states.append({"name": "Walk" + suffix, "clip": f"Anim/Player/Walk{suffix}",
                       "speedParameter": "WalkAnimSpeedMultiplier"})
    for suffix in ("", "Back"):
        states.append({"name": "Fly" + suffix, "clip": f"Anim/Player/Fly{suffix}",
                       "speedParameter": "FlyAnimSpeedMultiplier"})
    states.append({"name": "Push", "clip": "Anim/Player/Push"})
    # From any state; the first that holds is taken. Each state's conditions exclude the others'.
    transitions = [
        {"from": "*", "to": "Fly", "fade": 0.1, "when": when(IsLanded=False, IsMovingForward=True)},
        {"from": "*", "to": "FlyBack", "fade": 0.1, "when": when(IsLanded=False, IsMovingForward=False)},
        {"from": "*", "to": "Idle", "fade": 0.15, "when": when(IsLanded=True, IsMoving=False)},
        {"from": "*", "to": "Push", "fade": 0.1, "when": when(IsLanded=True, IsMoving=True, IsMovingForward=True,
                                                               OnWall=True)},
        {"from": "*", "to": "Walk", "fade": 0.1, "when": when(IsLanded=True, IsMoving=True, IsMovingForward=True,
                                                               OnWall=False)},
        {"from": "*", "to": "WalkBack", "fade": 0.1, "when": when(IsLanded=True, IsMoving=True,
                                                                   IsMovingForward=False)},
    ]
    return {"parameters": PARAMETERS,
            "layers": [{"name": "Base", "default": "Idle", "states": states, "transitions": transitions}]}


def files() -> dict[str, str]:
    """Every file the script writes: path relative to the resources folder -> text."""
    out = {
        "Prefabs/PlayerProjectile.tpl.json": shot(),
        "Prefabs/PlayerDeathParticle.tpl.json": death_particle(),
        "Prefabs/BixSplatter.tpl.json": splatter(),
        "Marker.tpl.json": marker(),
        "Prefabs/BixFood.tpl.json": pooled_food(),
        "Prefabs/Stone_Drop_01.tpl.json": stone_drop(),
        "Anim/Player.anim.json": player_graph(),
    }
    for name, value in player_clips().items():
        out[f"Anim/Player/{name}.clip.json"] = value
    for name, value in cinematic_clips().items():
        out[f"Anim/Levels/{name}.clip.json"] = value
    texts = {path: json.dumps(value, indent=1) + "\n" for path, value in out.items()}
    texts["Generated/Database/Stone_Drop_01.json"] = stone_drop_entity()
    return texts


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("out", type=Path, nargs="?", default=RESOURCES)
    args = parser.parse_args()
    for path, text in files().items():
        target = args.out / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text)


if __name__ == "__main__":
    main()
