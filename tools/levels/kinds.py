"""Which kinds of the game each level holds: the table the levels are held to, and the test that
each kind is found in its level's scene. A kind is found by what its objects carry in the scene
file; kinds of the levels still to come are listed as pending.

    python3 tools/levels/kinds.py   prints the table
"""

from __future__ import annotations

import json
from pathlib import Path
from typing import Callable

# Stored component identifiers the tests look for in the baked entities.
DROPPABLE, DRONE_TYPE, WAYPOINT, XRANGE = 16, 15, 43, 44
# Object identifiers of the alien's levels: the alien, the cover soldier and the factory wall.
ALIEN, COVER_SOLDIER, FACTORY_WALL = 379, 486, 489
SLEEPING, PATROL = 1, 2
INTRO, HOLOGRAPHIC_PROJECTION = 2, 4

# level -> its kinds
LEVELS: dict[int, list[str]] = {
    0: ["checkpoint", "food", "rat", "map end"],
    1: ["map end"],
    2: ["soldier", "rabbit", "waypoint path", "viewport zone", "camera sections", "checkpoint", "food",
        "map end"],
    3: ["hunter", "house soldier", "drop zone", "emitter", "checkpoint", "food", "map end"],
    4: ["patrolling drone", "patrol speed", "sleeping drone", "wall", "checkpoint", "food", "map end"],
    5: ["intro cinematic", "holographic projection", "camera sections", "viewport zone", "rat", "checkpoint",
        "food", "map end"],
    6: ["cat", "mirrored cat", "camera sections", "checkpoint", "food", "map end"],
    7: ["fox", "fox trigger", "camera sections", "checkpoint", "food", "map end"],
    8: ["hunter", "soldier", "patrolling drone", "patrol speed", "emitter", "camera sections", "checkpoint",
        "food", "map end"],
    9: ["soldier", "hunter", "rabbit", "patrolling drone", "patrol speed", "camera sections", "checkpoint", "food",
        "map end"],
    10: ["zer ozu", "zer ozu idle trigger", "camera sections", "checkpoint", "food", "map end"],
    11: ["alien player", "cover soldier", "grenade", "factory wall", "factory entrance", "camera sections",
         "checkpoint", "food", "map end"],
    12: ["alien player", "cover soldier", "grenade", "factory wall", "factory entrance", "camera sections",
         "checkpoint", "food", "map end"],
    13: ["soldier", "hunter", "rabbit", "patrolling drone", "patrol speed", "emitter", "camera sections",
          "checkpoint", "food", "map end"],
    14: ["soldier", "hunter", "rabbit", "patrolling drone", "patrol speed", "sleeping drone", "wall", "emitter",
         "camera sections", "checkpoint", "food", "map end"],
}

# Kinds of the game that no level holds yet: they come with the final level.
PENDING = ["mech boss", "boss triggers", "searchlight", "ally circle", "alien ally", "player cover"]


def components(scene: dict) -> list[dict]:
    return [c for o in scene["objects"] for c in o.get("components", []) + o.get("add", [])]


def of_type(scene: dict, kind: str) -> list[dict]:
    return [c for c in components(scene) if c["type"] == kind]


def baked(scene: dict) -> list[dict]:
    """The stored entities of the scene's objects, as {component identifier: fields}."""
    out = []
    for c in of_type(scene, "RuntimeEntityBehaviour"):
        entity = json.loads(c["fields"]["SerializedJsonEntity"])
        out.append({part["e"]: json.loads(part["f"]) for part in entity["d"]})
    return out


def ids(scene: dict) -> list[int]:
    return [e[21]["ID"] for e in baked(scene) if 21 in e]


def drones(scene: dict, kind: int) -> list[dict]:
    return [e for e in baked(scene) if DRONE_TYPE in e and e[DRONE_TYPE]["Type"] == kind]


def cinematics(scene: dict, kind: int) -> list[dict]:
    return [c for c in of_type(scene, "CinematicViewBehaviour") if c["fields"].get("CinematicType") == kind]


def fox_trigger(scene: dict) -> bool:
    foxes = {c["id"] for c in of_type(scene, "BossFoxViewBehaviour")}
    return any(c["fields"].get("TriggerComponent", {}).get("cmp") in foxes for c in of_type(scene, "TriggerOnContact"))


def placed(scene: dict, template: str) -> list[dict]:
    """The placed copies of a template."""
    return [o for o in scene["objects"] if o.get("template") == template]


def set_fields(o: dict) -> dict:
    """The fields a placed copy sets on its template's components, merged."""
    out: dict = {}
    for change in o.get("set", []):
        out.update(change["fields"])
    return out


def zer_ozu_trigger(scene: dict) -> bool:
    # Zer Ozu's idle shots fire its Triggerable, which names a trigger receiver of the scene.
    receivers = {c["id"] for c in components(scene) if c["type"].startswith("TriggerReceiver")}
    return any(c["fields"].get("TriggerComponent", {}).get("cmp") in receivers
               for o in scene["objects"] if any(k["type"] == "BossVodVozViewBehaviour" for k in o.get("components", []))
               for c in o["components"] if c["type"] == "Triggerable")


# kind -> whether the scene holds it
FOUND: dict[str, Callable[[dict], bool]] = {
    "checkpoint": lambda s: 227 in ids(s),
    "food": lambda s: 71 in ids(s),
    "rat": lambda s: 4 in ids(s),
    # The alien's levels end at the factory entrance behind the wall.
    "map end": lambda s: ids(s).count(50) + ids(s).count(FACTORY_WALL) == 1,
    "soldier": lambda s: bool(of_type(s, "SoldierViewBehaviour")),
    "hunter": lambda s: bool(of_type(s, "HunterViewBehaviour")),
    "rabbit": lambda s: bool(of_type(s, "RabbitViewBehaviour")),
    "house soldier": lambda s: bool(of_type(s, "SoldierInHouseViewBehaviour")),
    "waypoint path": lambda s: any(WAYPOINT in e and DRONE_TYPE not in e for e in baked(s)),
    "patrolling drone": lambda s: bool(drones(s, PATROL)),
    # A patrol slows near both ends only on a path of three points or more.
    "patrol speed": lambda s: any(WAYPOINT in e and len(e[WAYPOINT]["Points"]) >= 3 for e in drones(s, PATROL)),
    "sleeping drone": lambda s: bool(drones(s, SLEEPING)),
    "wall": lambda s: any(o.get("layer") == 9 and o["name"].startswith("Wall") for o in s["objects"]),
    "cat": lambda s: any(not c["fields"].get("IsMirrored", False) for c in of_type(s, "BossCatViewBehaviour")),
    "mirrored cat": lambda s: any(c["fields"].get("IsMirrored", False) for c in of_type(s, "BossCatViewBehaviour")),
    "fox": lambda s: bool(of_type(s, "BossFoxViewBehaviour")),
    "fox trigger": fox_trigger,
    "intro cinematic": lambda s: bool(cinematics(s, INTRO)) and bool(of_type(s, "AutoStartCinematicEntityListenerBehaviour")),
    "holographic projection": lambda s: any(c["fields"].get("MoveToNextMapWhenFinished") is True
                                            for c in cinematics(s, HOLOGRAPHIC_PROJECTION)),
    "viewport zone": lambda s: any(XRANGE in e and 42 in e for e in baked(s)) and bool(
        of_type(s, "CustomPlayerViewportBehaviour")),
    "camera sections": lambda s: len(of_type(s, "CameraSectionBehaviour")) >= 2,
    "drop zone": lambda s: any(DROPPABLE in e for e in baked(s)),
    "emitter": lambda s: bool(of_type(s, "EmitterEmitAfterDelay")),
    "zer ozu": lambda s: bool(of_type(s, "BossVodVozViewBehaviour")),
    "zer ozu idle trigger": zer_ozu_trigger,
    "alien player": lambda s: ALIEN in ids(s) and 69 not in ids(s),
    "cover soldier": lambda s: COVER_SOLDIER in ids(s),
    "grenade": lambda s: any(set_fields(o).get("GrenadePercentage", 0.0) > 0.0
                             for o in placed(s, "Alien/Prefabs/SoldierCover")),
    "factory wall": lambda s: FACTORY_WALL in ids(s),
    # The entrance is the wall template's child; its opening finishes the level.
    "factory entrance": lambda s: bool(placed(s, "Alien/Prefabs/FactoryWall")) and 50 not in ids(s),
}


def scene_of(resources: Path, level: int) -> dict:
    return json.loads((resources / "Scenes" / f"BakedLevel{level}.scene.json").read_text())


def main() -> None:
    for level, kinds in LEVELS.items():
        print(f"BakedLevel{level}: {', '.join(kinds)}")
    print(f"pending: {', '.join(PENDING)}")


if __name__ == "__main__":
    main()
