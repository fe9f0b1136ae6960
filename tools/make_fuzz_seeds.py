"""Writes the seeds of a fuzzer that are binary, large or copies of the shipped content, so that the
repository keeps only the small text seeds under tests/fuzz/corpus/. Each large seed sits just
inside a bound of its reader (members of a JSON array or keys of an object, objects of a scene
load or a spawn, a template's fan-out, an image's pixel count): a few mutations take it past.

usage: make_fuzz_seeds.py <fuzzer name without fuzz_> <corpus folder> <source root>
A fuzzer without generated seeds writes nothing.
"""

from __future__ import annotations

import json
import struct
import sys
import zlib
from pathlib import Path

# The bounds the seeds sit at: the data layer's JSON limits and the lowered object limits of the
# engine fuzzers (see tests/fuzz/*.cpp).
JSON_MAX_ITEMS = 65536
JSON_MAX_KEYS = 128
SPAWN_OBJECTS = 2000
SCENE_OBJECTS = 5000
# The bounds of what levels read from their enemies' templates and their bosses' clips.
CLIP_EVENTS = 1024
OUTLINE_POINTS = 256
FIELD_RAYS = 512
FIELD_ANGLE = 360.0
# A level's ground: the most points a chunk of it holds (its tile count times its split) and the
# most points it holds.
GROUND_CHUNK_POINTS = 64
GROUND_POINTS = 4096
# The authoring tools' bounds: the placements of a stored map (a spawn's limit in the game's
# world) and the entries of a keep-file context.
MAP_PLACEMENTS = 100000
KEEP_CODES = 1000000


def png(width: int, height: int, colour_type: int, depth: int, rows: bytes) -> bytes:
    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


def bmp(width: int, height: int) -> bytes:
    """A 24-bit bitmap, rows bottom up, each padded to four bytes."""
    row = bytes((x * 40) % 256 for x in range(width * 3))
    row += bytes((-len(row)) % 4)
    pixels = row * height
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return head + info + pixels


def image_seeds() -> dict[str, bytes]:
    rgba_rows = b"".join(b"\x00" + bytes(range(y * 12, y * 12 + 12)) for y in range(2))
    # A picture of 4096 x 4096 grey pixels compresses to a few kilobytes; its header's size is the
    # part to mutate.
    side = 4096
    grey_rows = (b"\x00" + bytes(side)) * side
    return {
        "rgba-3x2.png": png(3, 2, 6, 8, rgba_rows),
        "grey-1bit-8x1.png": png(8, 1, 0, 1, b"\x00\xa5"),
        "rgb-3x3.bmp": bmp(3, 3),
        f"grey-{side}x{side}.png": png(side, side, 0, 8, grey_rows),
    }


def compact(value: object) -> bytes:
    return json.dumps(value, separators=(",", ":")).encode()


def at_the_item_bound(key: str) -> bytes:
    # Numbers where records belong: the text is within its bounds and is refused at its first item,
    # so that the seed is quick to read however long it is.
    return compact({key: [0] * JSON_MAX_ITEMS})


def table_seeds() -> dict[str, bytes]:
    keys = {f"m_KEY{i}": i for i in range(JSON_MAX_KEYS - 1)}
    keys["m_DELAY_BEFORE_SCENE_CHANGE"] = 0.1
    return {
        "entries-at-the-item-bound.json": at_the_item_bound("Entries"),
        "constants-at-the-key-bound.json": compact(keys),
    }


def save_seeds() -> dict[str, bytes]:
    return {"entries-at-the-item-bound.json": at_the_item_bound("Entries")}


def stored_entity(components: dict[int, dict]) -> dict:
    return {"d": [{"e": e, "f": json.dumps(f, separators=(",", ":"))} for e, f in components.items()]}


def stored_entity_seeds() -> dict[str, bytes]:
    wide = {f"K{i}": i for i in range(JSON_MAX_KEYS - 1)}
    wide["ID"] = 69
    return {
        "component-at-the-key-bound.json": compact(stored_entity({21: wide})),
        "components-at-the-item-bound.json": at_the_item_bound("d"),
    }


def scene_seeds() -> dict[str, bytes]:
    objects = [{"id": i + 1} for i in range(SCENE_OBJECTS)]
    return {"objects-at-the-load-bound.json": compact({"kind": "scene", "objects": objects})}


def template_seeds() -> dict[str, bytes]:
    # One root and its children.
    objects = [{"id": i + 1, "parent": 1} if i else {"id": 1} for i in range(SPAWN_OBJECTS)]
    return {"objects-at-the-spawn-bound.json": compact({"kind": "template", "objects": objects})}


def bundle_seeds() -> dict[str, bytes]:
    # Three levels of twelve instances each: 1885 objects, just inside a spawn's bound (thirteen
    # make 2380).
    fan = 12

    def spawned(fan: int, levels: int = 3) -> int:
        return 1 if levels == 0 else 1 + fan * spawned(fan, levels - 1)

    files = {"Scenes/build.txt": '["Scenes/A"]', "Scenes/A.scene.json": compact(
        {"kind": "scene", "objects": [{"id": 1, "template": "Templates/F0"}]}).decode()}
    for level in range(3):
        files[f"Templates/F{level}.tpl.json"] = compact({"kind": "template", "objects": [{"id": 1}] + [
            {"id": i + 2, "parent": 1, "template": f"Templates/F{level + 1}"} for i in range(fan)]}).decode()
    files["Templates/F3.tpl.json"] = compact({"kind": "template", "objects": [{"id": 1}]}).decode()
    text = "".join(f"== {path}\n{content}\n" for path, content in files.items())
    assert spawned(fan) <= SPAWN_OBJECTS < spawned(fan + 1)
    return {"fan-out-at-the-spawn-bound.txt": text.encode()}


def map_seeds() -> dict[str, bytes]:
    # Empty placements, each an object of its own; the map has no level marker and is refused
    # once all are placed.
    return {"placements-at-the-map-bound.json": compact({"Prefabs": [{}] * MAP_PLACEMENTS})}


def keep_context_seeds() -> dict[str, bytes]:
    return {"codes-at-the-context-bound.json": compact(
        {"TypeName": "Keep", "AbsolutePath": "Keep.h", "Codes": [{}] * KEEP_CODES})}


def indent_seeds() -> dict[str, bytes]:
    # Each line one space deeper than the one before: a chain a thousand nodes deep.
    return {"chain-1000-deep.txt": "".join(" " * i + "n\n" for i in range(1000)).encode()}


def string_reader_seeds() -> dict[str, bytes]:
    # The reader's run: a count of operations, the operations (see the fuzzer), then the text.
    key, text, truth, integer, decimal, array, has_next, read, find_next = 7, 8, 9, 10, 11, 5, 6, 0, 3
    ops = bytes([key, text, truth, truth, integer, decimal, array, has_next, read, find_next])
    record = b'{"name":"Bix","alive":true,"dead":false,"hp":-12,"speed":3.25,"list":[ 1 ]}'
    return {"record.bin": bytes([len(ops)]) + ops + record}


def level0_seeds(root: Path) -> dict[str, bytes]:
    # The shipped entity templates, each a start for the player's.
    database = root / "content" / "Resources" / "Generated" / "Database"
    return {f"shipped-{path.name}": path.read_bytes() for path in sorted(database.glob("*.json"))}


def level_content_seeds(root: Path) -> dict[str, bytes]:
    # A first byte chooses the file (0: the drone's template, 1: Zer Ozu's idle clip, 2: the fields
    # of level 0's ground, 3: the bushes' wind material); the shipped files, and copies with one
    # number at and just past its bound.
    resources = root / "content" / "Resources"
    drone_text = (resources / "Prefabs" / "Enemies" / "Drone.tpl.json").read_text()
    clip_text = (resources / "Anim" / "Bosses" / "vod_voz_idle.clip.json").read_text()
    level = json.loads((resources / "Scenes" / "BakedLevel0.scene.json").read_text())
    wind_text = (resources / "Materials" / "Decor" / "WindBush.mat.json").read_text()
    seeds = {"shipped-drone.json": b"\0" + drone_text.encode(), "shipped-idle-clip.json": b"\1" + clip_text.encode()}
    ground = next(c["fields"] for o in level["objects"] for c in o.get("components", []) if c["type"] == "BixGround2D")
    seeds["shipped-ground.json"] = b"\2" + compact(ground)
    seeds["shipped-wind.json"] = b"\3" + wind_text.encode()

    def damaged_ground(name: str, **fields) -> None:
        seeds[name] = b"\2" + compact({**ground, **fields})

    def points(count: int) -> list[dict]:
        return [{"x": 0.25 * i, "y": 0.1 * (i % 3), "z": 0} for i in range(count)]

    # A chunk at and past its most points, tile counts whose product with the split overflows an
    # int, a ground at and past its most points.
    damaged_ground("ground-chunk-64.json", TileRepeatingCount=8, SplitThreshold=8)
    damaged_ground("ground-chunk-65.json", TileRepeatingCount=5, SplitThreshold=13)
    damaged_ground("ground-tiles-65.json", TileRepeatingCount=GROUND_CHUNK_POINTS + 1, SplitThreshold=1)
    damaged_ground("ground-chunk-overflow.json", TileRepeatingCount=46341, SplitThreshold=46341)
    for count in (GROUND_POINTS, GROUND_POINTS + 1):
        damaged_ground(f"ground-points-{count}.json", Size=count - 1, Points=points(count))

    def damaged_wind(name: str, **fields) -> None:
        seeds[name] = b"\3" + compact({**json.loads(wind_text), **fields})

    for strength in (1e30, -1e30, 3e38):
        damaged_wind(f"wind-strength-{strength:g}.json", windStrength=strength)
    for speed in (1e30, -3e38):
        damaged_wind(f"wind-speed-{speed:g}.json", windSpeed=speed)
    damaged_wind("wind-kind-99.json", kind=99)

    def drone(name: str, change) -> None:
        template = json.loads(drone_text)
        change(template)
        seeds[name] = b"\0" + compact(template)

    def field(key: str, value: object):
        def change(template: dict) -> None:
            for o in template["objects"]:
                for c in o.get("components", []):
                    if c["type"] == "CircleShapeGenerator":
                        c["fields"][key] = value
        return change

    def outline(points: int):
        def change(template: dict) -> None:
            ring = [{"x": 0.3 * (i % 2 + 1) * (1 if i % 4 < 2 else -1), "y": 0.001 * i} for i in range(points)]
            template["objects"][0]["components"].append({"type": "PolygonShape2D", "fields": {"points": ring}})
        return change

    for rays in (FIELD_RAYS, FIELD_RAYS + 1):
        drone(f"drone-rays-{rays}.json", field("SegmentCount", rays))
    for angle in (FIELD_ANGLE, FIELD_ANGLE + 0.001, 1e8):
        drone(f"drone-angle-{angle:g}.json", field("Angle", angle))
    for points in (OUTLINE_POINTS, OUTLINE_POINTS + 1):
        drone(f"drone-outline-{points}.json", outline(points))
    for events in (CLIP_EVENTS, CLIP_EVENTS + 1):
        clip = json.loads(clip_text)
        clip["events"] = [clip["events"][0]] * (events - 1) + clip["events"][-1:]
        seeds[f"idle-clip-{events}-events.json"] = b"\1" + compact(clip)
    return seeds


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    name, folder, root = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])
    makers = {
        "image": image_seeds,
        "table": table_seeds,
        "save": save_seeds,
        "stored_entity": stored_entity_seeds,
        "scene": scene_seeds,
        "template": template_seeds,
        "bundle": bundle_seeds,
        "level0": lambda: level0_seeds(root),
        "level_content": lambda: level_content_seeds(root),
        "map": map_seeds,
        "keep_context": keep_context_seeds,
        "indent": indent_seeds,
        "string_reader": string_reader_seeds,
    }
    maker = makers.get(name)
    if maker is None:
        return 0
    folder.mkdir(parents=True, exist_ok=True)
    for file, content in maker().items():
        (folder / file).write_bytes(content)
    return 0


if __name__ == "__main__":
    sys.exit(main())
