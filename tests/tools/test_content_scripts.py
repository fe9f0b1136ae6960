"""The shipped sounds, sprites, screen templates and level scenes are what their scripts write, byte
for byte, and are well formed."""

import ast
import json
import re
import subprocess
import sys
import tempfile
import unittest
import wave
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
RESOURCES = ROOT / "content" / "Resources"
LEVELS_DIR = ROOT / "tools" / "levels"
sys.path.insert(0, str(LEVELS_DIR))
import build_list  # noqa: E402

# script, shipped folder, the files of that folder the script owns
SCRIPTS = [
    ("make_sounds.py", RESOURCES / "Sounds", ["*.wav"]),
    ("make_sprites.py", RESOURCES / "Art", None),  # None: every file the script writes
    ("make_screens.py", RESOURCES, ["Canvases/**/*.tpl.json", "EventSystems/*.tpl.json"]),
    ("make_level_art.py", RESOURCES, ["Art/Ground.png", "Art/Bush.png", "Art/Decor/*", "Materials/Decor/*",
                                      "Art/Level[0-9]*.png", "Art/Level[0-9]*.sprite.json"]),
    ("levels/build_list.py", RESOURCES, ["Scenes/build.txt"]),
    ("make_view_templates.py", RESOURCES, ["Prefabs/*.tpl.json", "Marker.tpl.json", "Anim/Player.anim.json",
                                           "Anim/Player/*.json", "Anim/Levels/*.json",
                                           "Generated/Database/Stone_Drop_01.json"]),
    ("make_alien_level.py", RESOURCES, ["Alien/**/*.*", "Scenes/Test_Alien.scene.json",
                                        "Generated/Database/AlienSoldier*.json", "Generated/Database/SoldierCover*.json",
                                        "Generated/Database/FactoryWall.json", "Generated/Database/CoverHit.json",
                                        "Generated/Database/AlienShieldHit.json"]),
    ("make_menu_scenes.py", RESOURCES, ["Scenes/StartUp.scene.json", "Scenes/Loading.scene.json",
                                        "Scenes/Main_Menu.scene.json", "Anim/Screens/*.json"]),
    ("make_enemy_scenes.py", RESOURCES, ["Anim/Enemies/*.json", "Art/Enemies/*", "Materials/SightField.mat.json",
                                         "Scenes/Test_Sight.scene.json", "Prefabs/Enemies/*.tpl.json",
                                         "Generated/Database/Drone_Dinamic.json", "Scenes/Test_Drones.scene.json", "Anim/Bosses/*.json",
                                         "Generated/Database/Vod_Boss_Projectile.json", "Prefabs/Bosses/*.tpl.json",
                                         "Scenes/Test_Bosses.scene.json", "Scenes/Test_FinalBoss.scene.json"]),
]
# One script per level, each owning its scene.
SCRIPTS += [(f"levels/{script}.py", RESOURCES, [f"Scenes/BakedLevel{index}.scene.json"])
            for index, script in enumerate(build_list.LEVELS)]


def run(script: str, folder: str) -> subprocess.CompletedProcess:
    return subprocess.run([sys.executable, str(ROOT / "tools" / script), folder], capture_output=True, text=True)


# Which kinds wear each sprite of the shipped scenes and templates: a kind is named by its root
# object (its number or "(n)" left off) or, inside a template, by the template's root. The plain
# block is no look of its own: only backdrops and floors are drawn with it. A sprite no row names,
# or a kind wearing another kind's sprite (danger dressed as food, a rabbit as the rat, a sign as
# the map end), fails.
WEARERS = {
    "Art/Block": {"Backdrop", "GroundLayer"},
    "Art/SightZone": {"SoldierFieldOfVision", "HunterFieldOfVision"},
    # The decor behind the play plane, each piece its own look.
    **{f"Art/Decor/{piece}": {f"Decor{piece}"} for piece in ("Bush", "Tuft", "Tree", "Rock", "Fence", "Crates")},
    "Art/Food": {"BixFood", "BixFoodAbove"},
    "Art/Rat": {"Rat"},
    "Art/LevelEnd": {"Level_End"},
    "Art/Marker": {"Marker"},
    "Art/Checkpoint": {"Checkpoint"},
    "Art/Player": {"Player"},
    "Art/Shot": {"PlayerProjectile"},
    "Art/Splatter": {"BixSplatter"},
    "Art/Logo": {"Logo"},
    "Art/Soldier": {"Soldier"},
    "Art/HouseSoldier": {"SoldierInHouse"},
    "Art/House": {"SoldierInHouseHouse"},
    "Art/Stilts": {"SoldierInHouseHouse"},
    "Art/Hunter": {"Hunter"},
    "Art/Rabbit": {"Rabbit"},
    "Art/Bird": {"Bird", "Walker"},
    "Art/Cat": {"BossCat", "BossCatMirrored"},
    "Art/Fox": {"BossFox"},
    "Art/ZerOzu": {"ZerOzu"},
    "Art/ZerOzuGun": {"ZerOzu"},
    "Art/ZerOzuBullet": {"Vod_Boss_Projectile"},
    "Art/Drone": {"Drone"},
    "Art/DroneDebris": {"Drone_Dinamic"},
    "Art/Crack": {"StoneDropEmitter"},
    "Art/Stone": {"Stone_Drop_"},
    "Art/FoodCrate": {"FoodCrate"},
    "Art/Crate": {"Crate"},
    "Art/Wall": {"Wall"},
    "Art/Searchlight": {"Searchlight"},
    "Art/TargetRing": {"AllyCircle"},
    "Art/IntroSign": {"IntroCinematic"},
    "Art/Hologram": {"HoloProjection"},
    "Art/MechBody": {"MechBoss"},
    "Art/MechHead": {"MechBoss"},
    "Art/MechArm": {"MechBoss"},
    "Art/MechCannon": {"MechBoss"},
    "Art/Pillar": {"Pillar"},
    "Art/Shelter": {"Cover"},
    "Alien/Art/AlienTorso": {"AlienSoldier", "Ally"},
    "Alien/Art/AlienHead": {"AlienSoldier", "Ally"},
    "Alien/Art/AlienLeg": {"AlienSoldier", "Ally"},
    "Alien/Art/AlienGun": {"AlienSoldier", "Ally"},
    "Alien/Art/AlienShield": {"AlienSoldier", "Ally"},
    "Alien/Art/AlienBullet": {"AlienSoldierBullet"},
    "Alien/Art/SoldierBody": {"SoldierCover"},
    "Alien/Art/Crate": {"SoldierCover"},
    "Alien/Art/SoldierBullet": {"SoldierCoverBullet"},
    "Alien/Art/Grenade": {"SoldierCoverGrenade"},
    "Alien/Art/Dust": {"CoverHit"},
    "Alien/Art/Spark": {"AlienShieldHit"},
    "Alien/Art/Wall": {"FactoryWall"},
    "Alien/Art/Entrance": {"FactoryWall"},
}


def kind_of(name: str) -> str:
    """A root object's kind: its name without a trailing number or "(n)" (before "FieldOfVision" for
    an enemy's field: "Soldier2FieldOfVision" is a soldier's field)."""
    return re.sub(r"\s*\(\d+\)$|\d+(?=FieldOfVision$)|\d+$", "", name)


def sprites_worn(document: dict) -> list[tuple[str, str]]:
    """(kind, sprite) of every drawn sprite of a scene or template."""
    objects = {o["id"]: o for o in document.get("objects", [])}
    worn = []
    for o in objects.values():
        root = o
        while root.get("parent") in objects:
            root = objects[root["parent"]]
        for c in o.get("components", []) + o.get("add", []):
            if c.get("type") == "SpriteDraw":
                worn.append((kind_of(root.get("name", "")), c["fields"].get("sprite", {}).get("asset", "")))
    return worn


# The pixel density the sprites keep: the player's pixels per world unit, within a factor of 2
# either way, so that none shows blurred or crushed beside the others; a texture filtered to the
# nearest pixel stays crisp at any density, and the plain block is one flat colour.
PLAYER_SPRITE = "Art/Player"
FLAT = {"Art/Block"}
# Objects whose view or clips scale them as they play, by the world scale they show at: the
# checkpoint's flag (25 times its trigger's 0.5 x 1 box), the food's picture (the view's scale by
# the heal undone by the picture's own), the player's shot (grown to 0.02) and the alien's shield
# (raised to 1.66). A particle system's sprite shows at its particles' sizes.
SHOWN_SCALE = {"CheckpointSprite": (12.5, 25.0), "FoodSprite": (1.0, 1.0), "PlayerProjectile": (0.02, 0.02),
               "ShieldBone": (1.66, 1.66)}


def sharp(density: float, player: float, nearest: bool) -> bool:
    """Whether a sprite of `density` pixels per world unit shows as crisp as the player's."""
    return nearest or player / 2 <= density <= player * 2


def sprite_densities(document: dict) -> list[tuple[str, str, float, float]]:
    """(object, sprite, pixels per world unit across, up) of every drawn sprite of a scene or
    template, at the scale its object shows at."""
    objects = {o["id"]: o for o in document.get("objects", [])}
    found = []
    for o in objects.values():
        for c in o.get("components", []) + o.get("add", []):
            asset = c.get("fields", {}).get("sprite", {}).get("asset", "") if c.get("type") == "SpriteDraw" else ""
            if not asset:
                continue
            sx = sy = 1.0
            node = o
            while node is not None:
                if node.get("name") in SHOWN_SCALE:
                    shown = SHOWN_SCALE[node["name"]]
                    sx, sy = sx * shown[0], sy * shown[1]
                    break
                scale = node.get("transform", {}).get("scale", [1.0, 1.0, 1.0])
                sx, sy = sx * abs(scale[0]), sy * abs(scale[1])
                node = objects.get(node.get("parent"))
            sprite = json.loads((RESOURCES / f"{asset}.sprite.json").read_text(encoding="utf-8"))
            fx = next((f["fields"] for f in o.get("components", []) if f.get("type") == "ParticleFx"), None)
            if fx is None:
                found.append((o.get("name", ""), asset, sprite["pixelsPerUnit"] / sx, sprite["pixelsPerUnit"] / sy))
                continue
            # A particle system draws its sprite at each particle's size, from the smallest to the largest.
            header = (RESOURCES / f"{sprite['texture']['asset']}.png").read_bytes()[16:24]
            width, height = int.from_bytes(header[:4], "big"), int.from_bytes(header[4:], "big")
            for size in (fx["startSize"]["min"], fx["startSize"]["max"]):
                found.append((o.get("name", ""), asset, width / size, height / size))
    return found


def nearest_filtered(asset: str) -> bool:
    texture = json.loads((RESOURCES / f"{asset}.sprite.json").read_text(encoding="utf-8"))["texture"]["asset"]
    settings = RESOURCES / f"{texture}.texture.json"
    return settings.is_file() and json.loads(settings.read_text(encoding="utf-8")).get("filter") == 0


class ContentScriptsTest(unittest.TestCase):
    def test_the_shipped_files_are_reproduced_byte_for_byte(self):
        for script, shipped, owned in SCRIPTS:
            with self.subTest(script=script), tempfile.TemporaryDirectory() as folder:
                done = run(script, folder)
                self.assertEqual(done.returncode, 0, done.stderr)
                made = sorted(str(p.relative_to(folder)) for p in Path(folder).rglob("*") if p.is_file())
                self.assertTrue(made)
                if owned is not None:
                    # Every shipped file of the owned kinds is one the script writes.
                    self.assertEqual(made, sorted(str(p.relative_to(shipped)) for pattern in owned
                                                  for p in shipped.glob(pattern)))
                for name in made:
                    self.assertEqual((Path(folder) / name).read_bytes(), (shipped / name).read_bytes(), name)

    def test_the_level_scenes_are_the_build_lists_each_with_its_map_index_and_route(self):
        listed = json.loads((RESOURCES / "Scenes" / "build.txt").read_text())
        self.assertEqual(listed[:3], ["Scenes/StartUp", "Scenes/Loading", "Scenes/Main_Menu"])
        levels = [f"Scenes/BakedLevel{i}" for i in range(len(build_list.LEVELS))]
        self.assertEqual(listed[3:], levels)
        shipped = sorted(p.name for p in (RESOURCES / "Scenes").glob("BakedLevel*.scene.json"))
        self.assertEqual(shipped, sorted(f"{Path(name).name}.scene.json" for name in levels), "no level outside the list")
        for index, script in enumerate(build_list.LEVELS):
            with self.subTest(level=index):
                scene = json.loads((RESOURCES / f"Scenes/BakedLevel{index}.scene.json").read_text())
                roots = [o for o in scene["objects"] if "parent" not in o]
                maps = [c for o in roots for c in o.get("components", []) if c["type"] == "Map"]
                self.assertEqual(len(maps), 1, "one root Map")
                self.assertEqual(maps[0]["fields"]["MapIndex"], index)
                # The docstring tells what the level holds and the x positions of its route.
                doc = ast.get_docstring(ast.parse((LEVELS_DIR / f"{script}.py").read_text()))
                self.assertIsNotNone(doc)
                self.assertTrue(doc.startswith(f"BakedLevel{index}"), doc)
                route = re.search(r"^Route \(x\): (.+?)\n\n", doc, re.S | re.M)
                self.assertIsNotNone(route, "a route line")
                self.assertTrue(re.search(r"\d", route.group(1)))

    def test_every_prefab_entry_resolves_to_its_template(self):
        # The view pool finds an object's template through its GUID: an entry the resolver lacks
        # shows nothing and logs an error when the object first appears.
        prefabs = json.loads((RESOURCES / "Generated" / "PrefabDatabase_bs.json").read_text())["Entries"]
        resolver = json.loads((RESOURCES / "AssetResolver.rec.json").read_text())["fields"]["AssetMap"]
        resolved = {entry["GUID"]: entry["Object"]["asset"] for entry in resolver}
        objects = [entry["ID"] for entry in
                   json.loads((RESOURCES / "Generated" / "ObjectDatabase_bs.json").read_text())["Entries"]]
        self.assertEqual(objects, sorted(set(objects)), "the object table, sorted by identifier")
        self.assertEqual([e["ObjectID"] for e in prefabs], sorted({e["ObjectID"] for e in prefabs}))
        for entry in prefabs:
            reference = entry["Reference"]
            with self.subTest(object=entry["ObjectID"], name=reference["Name"]):
                self.assertEqual(resolved.get(reference["GUID"]), reference["Path"])
                self.assertIn(entry["ObjectID"], objects)
                self.assertTrue((RESOURCES / f"{reference['Path']}.tpl.json").is_file())

    def test_the_content_scripts_import_one_another_without_a_circle(self):
        # A circle works only while every module of it is taken in late, inside a function; one
        # import moved to the top then breaks a script that another one reaches first.
        tools = ROOT / "tools"
        files = {p: p for p in tools.rglob("*.py")}

        def resolve(name: str, where: Path) -> Path | None:
            parts = name.split(".")
            for base in (tools, tools / "levels", where.parent):
                candidate = base.joinpath(*parts)
                for path in (candidate.with_suffix(".py"), candidate / "__init__.py"):
                    if path in files:
                        return path
            return None

        imports: dict[Path, set[Path]] = {}
        for path in files:
            found = set()
            for node in ast.walk(ast.parse(path.read_text(encoding="utf-8"))):
                names = []
                if isinstance(node, ast.Import):
                    names = [a.name for a in node.names]
                elif isinstance(node, ast.ImportFrom) and node.module and node.level == 0:
                    names = [f"{node.module}.{a.name}" for a in node.names] + [node.module]
                for name in names:
                    target = resolve(name, path)
                    if target is not None and target != path and target.name != "__init__.py":
                        found.add(target)
            imports[path] = found

        def circle_from(start: Path) -> list[str] | None:
            trail: list[Path] = []

            def walk(path: Path) -> list[str] | None:
                if path in trail:
                    return [str(p.relative_to(tools)) for p in trail[trail.index(path):] + [path]]
                trail.append(path)
                for target in sorted(imports[path]):
                    found = walk(target)
                    if found:
                        return found
                trail.pop()
                return None
            return walk(start)

        circles = {frozenset(found): found for found in map(circle_from, sorted(files)) if found}
        self.assertEqual(list(circles.values()), [])

    def test_every_kind_wears_a_sprite_of_its_own(self):
        documents = sorted(RESOURCES.glob("Scenes/*.scene.json")) + sorted(RESOURCES.rglob("*.tpl.json"))
        self.assertGreater(len(documents), 20)
        worn = 0
        for path in documents:
            for kind, sprite in sprites_worn(json.loads(path.read_text(encoding="utf-8"))):
                worn += 1
                with self.subTest(document=str(path.relative_to(RESOURCES)), kind=kind):
                    self.assertIn(sprite, WEARERS, "a sprite no row of the table names")
                    self.assertIn(kind, WEARERS[sprite], f"{kind} wears {sprite}, another kind's look")
        self.assertGreater(worn, 100)

    def test_the_wearers_table_tells_a_borrowed_or_placeholder_sprite(self):
        # The rule on small documents: a rabbit in the rat's sprite, the searchlight in the food's, a
        # soldier as the plain block and a sign as the map end are refused; a numbered copy of a kind
        # and a template's parts are the kind itself.
        def scene(*objects):
            return {"objects": [{"id": i + 1, "name": name, **({"parent": parent} if parent else {}),
                                 "components": [{"type": "SpriteDraw", "fields": {"sprite": {"asset": sprite}}}]}
                                for i, (name, parent, sprite) in enumerate(objects)]}
        cases = [
            ("the rabbit's own", scene(("Rabbit2", None, "Art/Rabbit")), True),
            ("a rabbit as the rat", scene(("Rabbit", None, "Art/Rat")), False),
            ("a searchlight's beam as food", scene(("Searchlight", None, ""), ("Beam", 1, "Art/Food")), False),
            ("the food's sprite on a child of food", scene(("BixFood", None, ""), ("FoodSprite", 1, "Art/Food")), True),
            ("a soldier as the block", scene(("Soldier", None, "Art/Block")), False),
            ("a backdrop as the block", scene(("Backdrop", None, "Art/Block")), True),
            ("a sign as the map end", scene(("IntroCinematic", None, "Art/LevelEnd")), False),
            ("a numbered drone copy", scene(("Drone (2)", None, "Art/Drone")), True),
            ("a sprite no row names", scene(("Soldier", None, "Art/Unknown")), False),
        ]
        for what, document, allowed in cases:
            with self.subTest(what):
                ok = all(sprite in WEARERS and kind in WEARERS[sprite] for kind, sprite in sprites_worn(document)
                         if sprite)
                self.assertEqual(ok, allowed)

    def test_every_sprite_a_player_meets_shows_at_the_players_pixel_density(self):
        # The shipped levels and the templates they place; the test scenes are for tests alone.
        player = json.loads((RESOURCES / f"{PLAYER_SPRITE}.sprite.json").read_text(encoding="utf-8"))["pixelsPerUnit"]
        documents = sorted(RESOURCES.glob("Scenes/BakedLevel*.scene.json")) + sorted(RESOURCES.rglob("*.tpl.json"))
        checked = 0
        for path in documents:
            for name, asset, across, up in sprite_densities(json.loads(path.read_text(encoding="utf-8"))):
                if asset in FLAT:
                    continue
                checked += 1
                with self.subTest(document=str(path.relative_to(RESOURCES)), object=name, sprite=asset):
                    nearest = nearest_filtered(asset)
                    self.assertTrue(sharp(across, player, nearest) and sharp(up, player, nearest),
                                    f"{across:.1f} x {up:.1f} pixels per unit beside the player's {player}")
        self.assertGreater(checked, 100)

    def test_the_density_rule_holds_at_its_bounds(self):
        # Half and twice the player's density are still crisp; a hair beyond either is not, unless the
        # texture is filtered to the nearest pixel. The shown scale of a resized object counts.
        cases = [("half the player's", 80.0, False, True), ("just under half", 79.9, False, False),
                 ("twice the player's", 320.0, False, True), ("just over twice", 320.1, False, False),
                 ("far under, nearest-pixel", 20.0, True, True)]
        for what, density, nearest, crisp in cases:
            with self.subTest(what):
                self.assertEqual(sharp(density, 160.0, nearest), crisp)
        flag = {"objects": [
            {"id": 1, "name": "Checkpoint", "transform": {"scale": [2.0, 2.0, 1.0]}, "components": []},
            {"id": 2, "name": "CheckpointSprite", "parent": 1, "transform": {"scale": [1.0, 1.0, 1.0]},
             "components": [{"type": "SpriteDraw", "fields": {"sprite": {"asset": "Art/Checkpoint"}}}]}]}
        ppu = json.loads((RESOURCES / "Art/Checkpoint.sprite.json").read_text(encoding="utf-8"))["pixelsPerUnit"]
        self.assertEqual(sprite_densities(flag), [("CheckpointSprite", "Art/Checkpoint", ppu / 12.5, ppu / 25.0)])

    def test_every_sound_is_short_mono_pcm(self):
        for path in sorted((RESOURCES / "Sounds").glob("*.wav")):
            with self.subTest(name=path.name), wave.open(str(path), "rb") as clip:
                self.assertEqual(clip.getnchannels(), 1)
                self.assertIn(clip.getsampwidth(), (1, 2))
                seconds = clip.getnframes() / clip.getframerate()
                self.assertGreater(seconds, 0.01)
                self.assertLessEqual(seconds, 8.0)
                self.assertLess(path.stat().st_size, 100_000)

    def test_every_sprite_names_its_own_texture(self):
        for path in sorted((RESOURCES / "Art").glob("*.sprite.json")):
            with self.subTest(name=path.name):
                sprite = json.loads(path.read_text(encoding="utf-8"))
                texture = sprite["texture"]["asset"]
                self.assertTrue((RESOURCES / f"{texture}.png").is_file(), texture)
                self.assertGreater(sprite["pixelsPerUnit"], 0)
                self.assertTrue(0 <= sprite["pivot"]["x"] <= 1 and 0 <= sprite["pivot"]["y"] <= 1)


if __name__ == "__main__":
    unittest.main()
