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

Standard library only; it builds on the level builder of make_level_art.py. Run it from anywhere:
    python3 tools/make_enemy_scenes.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_level_art as art  # noqa: E402

RESOURCES = Path(__file__).resolve().parents[1] / "content" / "Resources"

PLAYER_MASK = 1 << 8
FRONT_GROUND_MASK = 1 << 9
PLAYER_ONLY_LAYER = 14
SHOT_SOUND = 5  # the registry's short zap
SIGHT = (37, "{}")


def curve(path: str, prop: str, keys: list[list[float]]) -> dict:
    return {"path": path, "property": prop, "keys": keys}


CLIPS = {
    # A recoil along x and back.
    "soldier_shoot": {"length": 0.3, "curves": [curve("", "position.x", [[0, 0.0], [0.05, -0.04], [0.3, 0.0]])]},
    "hunter_shoot": {"length": 0.4, "curves": [curve("", "position.x", [[0, 0.0], [0.05, -0.05], [0.4, 0.0]])]},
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
    f = 1.0 - y / (GRADIENT_HEIGHT - 1)
    return (255, int(200 - 70 * f), int(70 - 30 * f), 255)


def clip_player(scene: art.Scene, clip: str) -> dict:
    return {"type": "ClipPlayer", "fields": {"clips": [{"asset": f"Anim/Enemies/{clip}"}], "playOnEnable": False},
            "id": scene.id()}


def child(scene: art.Scene, parent: dict, name: str, pos: tuple[float, float, float], components: list[dict]) -> dict:
    made = scene.add(name, pos, components)
    made["parent"] = parent["id"]
    return made


def field_of_vision(scene: art.Scene, name: str, pos: tuple[float, float, float], size: tuple[float, float],
                    view: str) -> dict:
    """A Sight entity's trigger box on the player-only layer with its view."""
    return scene.add(name, pos, [
        art.body(2), art.component("BoxShape2D", size={"x": size[0], "y": size[1]}, trigger=True),
        art.component(view)], layer=PLAYER_ONLY_LAYER, baked=art.stored(SIGHT, art.position(*pos[:2])))


def sight_level() -> dict:
    scene, map_object = art.level_start(13.0, 12.0)
    # The player's outline is probed in its own rotation: its baked entity starts upright.
    player = next(o for o in scene.objects if o["name"] == "Player")
    baked = next(c for c in player["components"] if c["type"] == "RuntimeEntityBehaviour")
    entity = json.loads(baked["fields"]["SerializedJsonEntity"])
    entity["d"].append({"e": 35, "f": json.dumps({"Rotation": {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0}},
                                                 separators=(",", ":"))})
    baked["fields"]["SerializedJsonEntity"] = json.dumps(entity, separators=(",", ":"))

    # The soldier in a house looks up from (3, 1.2) through a circular vision field of radius 1,
    # shown while it is within 3 units of the visible span.
    house = scene.add("SoldierInHouse", (3.0, 1.2, 0.0), [art.sprite("Block", 1)],
                      baked=art.stored((45, json.dumps({"Left": -3.0, "Right": 3.0})), art.position(3.0, 1.2)))
    shoot = clip_player(scene, "soldier_shoot")
    house["components"][1:1] = [shoot, {"type": "SoldierInHouseViewBehaviour", "fields": {
        "AnimationComponent": {"cmp": shoot["id"]}}, "id": scene.id()}]
    child(scene, house, "VisionField", (0.0, 0.0, 0.0), [art.component(
        "CircleShapeGenerator", SegmentCount=24, Radius=1.0, Angle=60.0, CollisionLayer=FRONT_GROUND_MASK,
        EventLayer=PLAYER_MASK, MeshMaterial={"asset": "Materials/SightField"})])

    # A walker on a circular path above the ground.
    points = [{"x": 2.0, "y": 0.8, "z": 0.0}, {"x": 4.0, "y": 0.8, "z": 0.0}]
    walker = {"Points": points, "Index": 0, "Percentage": 0.0, "Speed": 0.5, "IsCircle": True, "IsForward": True,
              "IsEnabled": True}
    scene.add("Walker", (2.0, 0.8, 0.0), [
        art.sprite("Food", 1), art.component("ViewBehaviour"), art.component("PositionEntityListenerBehaviour")],
        baked=art.stored((43, json.dumps(walker, separators=(",", ":"))), art.position(2.0, 0.8)))

    # The soldier's field of vision comes first, so that its snap point has moved onto the player
    # when the soldier turns toward it.
    field = field_of_vision(scene, "SoldierFieldOfVision", (5.0, 0.3, 0.0), (0.6, 0.8),
                            "SoldierFieldOfVisionViewBehaviour")
    snap = child(scene, field, "Snap", (0.0, 0.0, 0.0), [])
    child(scene, field, "Sweep", (0.0, 0.0, 0.0), [
        art.component("StateAnimator", graph={"asset": "Anim/Enemies/Sweep"})])
    field["components"][2]["fields"] = {"SnapTransform": {"obj": snap["id"]}}
    soldier = scene.add("Soldier", (6.0, 0.15, 0.0), [art.sprite("Block", 1)], layer=10,
                        baked=art.stored(art.position(6.0, 0.15)))
    aim = child(scene, soldier, "Aim", (0.0, 0.1, 0.0), [])
    shoot = clip_player(scene, "soldier_shoot")
    soldier["components"][1:1] = [shoot, art.component("ShotSound", AudioID=SHOT_SOUND),
                                  {"type": "SoldierViewBehaviour", "fields": {
                                      "AnimationComponent": {"cmp": shoot["id"]},
                                      "FieldOfVisionTransform": {"obj": field["id"]},
                                      "ShotDirectionNode": {"obj": aim["id"]}}, "id": scene.id()}]
    for c in soldier["components"][1:3]:
        c.setdefault("id", scene.id())

    # The rabbit waits for the first sighting anywhere.
    rabbit = scene.add("Rabbit", (7.0, 0.05, 0.0), [art.component("RabbitViewBehaviour")],
                       baked=art.stored(art.position(7.0, 0.05)))
    child(scene, rabbit, "RabbitBody", (0.0, 0.0, 0.0), [art.sprite("Rat", 1), clip_player(scene, "rabbit_run")])

    # The hunter follows its sweeping field of vision.
    hunter_field = field_of_vision(scene, "HunterFieldOfVision", (9.0, 0.4, 0.0), (0.6, 0.8),
                                   "HunterFieldOfVisionViewBehaviour")
    hunter_field["components"].insert(2, art.component("StateAnimator", graph={"asset": "Anim/Enemies/Sweep"}))
    hunter_field["components"][2]["id"] = scene.id()
    hunter = scene.add("Hunter", (10.0, 0.15, 0.0), [art.sprite("Block", 1)], layer=10,
                       baked=art.stored(art.position(10.0, 0.15)))
    shoot = clip_player(scene, "hunter_shoot")
    hunter["components"][1:1] = [shoot, {"type": "ShotSound", "fields": {"AudioID": SHOT_SOUND}, "id": scene.id()},
                                 {"type": "HunterViewBehaviour", "fields": {
                                     "AnimationComponent": {"cmp": shoot["id"]},
                                     "HunterFieldOfVisionTransform": {"obj": hunter_field["id"]}}, "id": scene.id()}]
    return art.level_end(scene, map_object, 0)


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


if __name__ == "__main__":
    main()
