"""Rules the shipped scenes and templates keep beyond being what their scripts write: no clip moves a
placed object, and no enemy, boss or ally draws over the player."""

import json
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
RESOURCES = ROOT / "content" / "Resources"


def load(path: str, suffix: str) -> dict:
    return json.loads((RESOURCES / f"{path}{suffix}").read_text())


def documents():
    """Every shipped scene and template: (name, objects)."""
    for pattern in ("**/*.scene.json", "**/*.tpl.json"):
        for path in sorted(RESOURCES.glob(pattern)):
            yield str(path.relative_to(RESOURCES)), json.loads(path.read_text()).get("objects", [])


def components(o: dict) -> list[dict]:
    return o.get("components", []) + o.get("add", [])


def clips_played(component: dict) -> list[str]:
    """The clip assets a clip player or a state animator plays."""
    fields = component.get("fields", {})
    if component["type"] == "ClipPlayer":
        refs = list(fields.get("clips", []))
        if "defaultClip" in fields:
            refs.append(fields["defaultClip"])
        return [r["asset"] for r in refs]
    if component["type"] == "StateAnimator" and "graph" in fields:
        graph = load(fields["graph"]["asset"], ".anim.json")
        return [s["clip"] for layer in graph["layers"] for s in layer["states"] if "clip" in s]
    return []


def descend(objects: list[dict], start: dict, path: str) -> dict | None:
    node = start
    for name in filter(None, path.split("/")):
        node = next((o for o in objects if o.get("parent") == node["id"] and o["name"] == name), None)
        if node is None:
            return None
    return node


class ClipsTest(unittest.TestCase):
    def test_no_clip_moves_the_position_of_a_placed_object(self):
        # A placed object (a scene's root, a template's root) stands where its level puts it; a clip
        # that set its position would move it to the clip's values (around 0), so clips move children.
        checked = 0
        for name, objects in documents():
            for o in objects:
                for c in components(o):
                    for clip_path in clips_played(c):
                        clip = load(clip_path, ".clip.json")
                        for curve in clip["curves"]:
                            if not curve["property"].startswith("position."):
                                continue
                            target = descend(objects, o, curve["path"])
                            self.assertIsNotNone(target, f"{name}: {clip_path} animates a missing {curve['path']}")
                            checked += 1
                            with self.subTest(document=name, clip=clip_path, path=curve["path"]):
                                self.assertTrue("parent" in target, f"{clip_path} moves the placed {target['name']}")
        self.assertGreater(checked, 10)


# The views and behaviours that make an object an enemy, a boss or an ally of the level.
FOES = {"SoldierViewBehaviour", "HunterViewBehaviour", "SoldierInHouseViewBehaviour", "RabbitViewBehaviour",
        "SoldierFieldOfVisionViewBehaviour", "HunterFieldOfVisionViewBehaviour", "BossCatViewBehaviour",
        "BossFoxViewBehaviour", "BossVodVozViewBehaviour", "FactoryBossViewBehaviour",
        "FinalBossVisionFieldViewBehaviour", "FinalBossAlienVisionFieldViewBehaviour", "RuntimeEntityEmitterBehaviour"}
FOE_TEMPLATES = {"Prefabs/Enemies/Drone", "Prefabs/Bosses/Vod_Boss_Projectile"}


def orders_below(objects: list[dict], top: dict) -> list[tuple[str, int]]:
    """The sorting orders of the sprites of an object and everything below it, templates included."""
    found = []
    stack = [top]
    while stack:
        o = stack.pop()
        for c in components(o):
            if c["type"] == "SpriteDraw":
                found.append((o["name"], c.get("fields", {}).get("sortingOrder", 0)))
        if "template" in o:
            inner = load(o["template"], ".tpl.json")["objects"]
            found += orders_below(inner, next(i for i in inner if "parent" not in i))
        stack += [child for child in objects if child.get("parent") == o["id"]]
    return found


class SortingTest(unittest.TestCase):
    def test_no_enemy_boss_or_ally_draws_at_or_over_the_player(self):
        levels = sorted(RESOURCES.glob("Scenes/BakedLevel*.scene.json"))
        self.assertEqual(len(levels), 16)
        for path in levels:
            objects = json.loads(path.read_text())["objects"]
            player = next((o for o in objects if o["name"] == "Player" and "parent" not in o), None)
            if player is None:
                continue  # the alien soldier is the player: its level has no creature to hide
            (_, order), = orders_below(objects, player)
            foes = [o for o in objects if "parent" not in o and (
                o.get("layer") == 10 or o.get("template") in FOE_TEMPLATES or
                any(c["type"] in FOES for c in components(o)) or o["name"] == "AlienSoldier")]
            self.assertTrue(foes or path.name in ("BakedLevel0.scene.json", "BakedLevel1.scene.json",
                                                  "BakedLevel5.scene.json"), path.name)
            for foe in foes:
                for name, drawn in orders_below(objects, foe):
                    with self.subTest(level=path.name, foe=foe["name"], sprite=name):
                        self.assertLess(drawn, order, "drawn at or over the player")

    def test_the_last_levels_cover_hides_the_player(self):
        objects = json.loads((RESOURCES / "Scenes/BakedLevel15.scene.json").read_text())["objects"]
        player = next(o for o in objects if o["name"] == "Player")
        (_, order), = orders_below(objects, player)
        cover = next(o for o in objects if o["name"] == "Cover")
        pillars = orders_below(objects, cover)
        self.assertTrue(pillars)
        for name, drawn in pillars:
            self.assertGreater(drawn, order, name)


if __name__ == "__main__":
    unittest.main()
