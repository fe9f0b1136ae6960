"""The level -> kinds table of tools/levels/kinds.py holds: each kind listed for a level is in that
level's scene, and every kind of the game is in some level or pending."""

import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
RESOURCES = ROOT / "content" / "Resources"
sys.path.insert(0, str(ROOT / "tools" / "levels"))
import build_list  # noqa: E402
import kinds  # noqa: E402


class LevelKindsTest(unittest.TestCase):
    def test_each_listed_kind_is_in_its_levels_scene(self):
        self.assertEqual(sorted(kinds.LEVELS), list(range(len(build_list.LEVELS))), "a row for each level")
        for level, listed in kinds.LEVELS.items():
            scene = kinds.scene_of(RESOURCES, level)
            for kind in listed:
                with self.subTest(level=level, kind=kind):
                    self.assertIn(kind, kinds.FOUND, "a kind the table knows")
                    self.assertTrue(kinds.FOUND[kind](scene))

    def test_every_kind_is_in_some_level_or_pending(self):
        placed = {kind for listed in kinds.LEVELS.values() for kind in listed}
        self.assertEqual(placed, set(kinds.FOUND), "every kind the table can find is placed")
        self.assertFalse(placed & set(kinds.PENDING), "a placed kind is not pending")
        self.assertEqual(len(set(kinds.PENDING)), len(kinds.PENDING))

    def test_a_level_with_sight_fields_has_an_upright_player(self):
        # The sight rule probes the player's outline in its rotation: without one no field sees it.
        for level in kinds.LEVELS:
            scene = kinds.scene_of(RESOURCES, level)
            entities = kinds.baked(scene)
            if not any(37 in e for e in entities):
                continue
            with self.subTest(level=level):
                player = [e for e in entities if 21 in e and e[21]["ID"] == 69]
                self.assertEqual(len(player), 1)
                self.assertEqual(player[0].get(35), {"Rotation": {"x": 0.0, "y": 0.0, "z": 0.0, "w": 1.0}})

    def test_a_kind_missing_from_a_scene_is_not_found(self):
        # The test scenes hold enemies without the main road's pieces, and the other way round.
        bosses = kinds.json.loads((RESOURCES / "Scenes" / "Test_Bosses.scene.json").read_text())
        level1 = kinds.scene_of(RESOURCES, 1)
        for kind in ("cat", "fox"):
            self.assertTrue(kinds.FOUND[kind](bosses), kind)
            self.assertFalse(kinds.FOUND[kind](level1), kind)
        for kind in ("mirrored cat", "fox trigger", "soldier", "drop zone", "camera sections", "holographic projection"):
            self.assertFalse(kinds.FOUND[kind](bosses), kind)

    def test_the_alien_and_zer_ozu_kinds_are_found_only_where_they_are(self):
        bosses = kinds.json.loads((RESOURCES / "Scenes" / "Test_Bosses.scene.json").read_text())
        alien = kinds.json.loads((RESOURCES / "Scenes" / "Test_Alien.scene.json").read_text())
        level1 = kinds.scene_of(RESOURCES, 1)
        alien_kinds = ("alien player", "cover soldier", "grenade", "factory wall", "factory entrance")
        for kind in alien_kinds:
            self.assertTrue(kinds.FOUND[kind](alien), kind)
            self.assertFalse(kinds.FOUND[kind](bosses), kind)
            self.assertFalse(kinds.FOUND[kind](level1), kind)
        for kind in ("zer ozu", "zer ozu idle trigger"):
            self.assertTrue(kinds.FOUND[kind](bosses), kind)
            self.assertFalse(kinds.FOUND[kind](alien), kind)
        # The factory entrance is the alien level's one end.
        self.assertTrue(kinds.FOUND["map end"](alien))
        # Zer Ozu whose Triggerable names no receiver has no idle trigger; soldiers that never
        # throw have no grenades.
        for o in bosses["objects"]:
            for c in o.get("components", []):
                if c["type"] == "Triggerable":
                    c["fields"]["TriggerComponent"] = {"cmp": 0}
        self.assertFalse(kinds.FOUND["zer ozu idle trigger"](bosses))
        for o in kinds.placed(alien, "Alien/Prefabs/SoldierCover"):
            for change in o["set"]:
                change["fields"].pop("GrenadePercentage", None)
        self.assertFalse(kinds.FOUND["grenade"](alien))


if __name__ == "__main__":
    unittest.main()
