"""Fails when a file includes a project header from a folder above its own.

The table below is the layering of the source tree: each folder names the folders it may include
directly; what those may include is allowed too. A file belongs to the longest folder of the table
that contains it; a folder that is in no row fails, so a new folder must take its place here.
Tests and benchmarks mirror the source tree: tests/X and bench/X may include what X may include,
X itself, and the test supports.

usage: check_includes.py <source root> [<generated folder>]
"""

from __future__ import annotations

import re
import sys
from pathlib import Path

# folder -> folders it may include (besides itself), lowest layer first.
LAYERS: dict[str, list[str]] = {
    "engine/core": [],
    "engine/scene": ["engine/core"],
    "engine/input": ["engine/core"],
    "engine/physics2d": ["engine/scene"],
    "engine/render": ["engine/scene"],
    "engine/audio": ["engine/scene"],
    "engine/anim": ["engine/render"],
    "engine/particles": ["engine/render"],
    "engine/platform": ["engine/input", "engine/physics2d", "engine/render", "engine/anim", "engine/particles", "engine/audio"],
    "engine/ui": ["engine/platform"],
    "engine/headless": ["engine/platform"],
    "engine/sdl": ["engine/platform"],
    "engine/testing": ["engine/headless"],
    "ecs": [],
    "framework/pools": ["engine/core"],
    "framework/jobs": ["framework/pools"],
    "framework/core": ["framework/jobs", "ecs", "engine/ui"],
    "framework/extensions": ["framework/core"],
    # The typed layer: the neighbour types below it; the tables' hand-written sources (model/) and
    # what the build generates from them (generated/) include each other.
    "model/types": ["engine/core"],
    "model": ["generated", "model/types", "ecs", "framework/pools"],
    "generated": ["model", "model/types", "ecs", "framework/pools"],
    "loop": ["generated"],
    "data": ["loop", "framework/extensions"],
    "gameplay": ["data"],
    "presentation": ["gameplay"],
    # The UI behaviours, the screen framework over them, the debug screens over that; the start-up
    # creation of the screens and the type registrations on top.
    "ui/widgets": ["presentation"],
    "ui/screens": ["ui/widgets"],
    "ui/debug": ["ui/screens"],
    # The menus, and the loading screen with the start-up logo (whose colour choice is a menu widget).
    "ui/menus": ["ui/screens"],
    "ui/loading": ["ui/menus"],
    # The in-game bar and the message dialog; the on-screen controls.
    "ui/hud": ["ui/screens"],
    "ui/controls": ["ui/screens"],
    "ui": ["ui/debug", "ui/loading", "ui/hud", "ui/controls"],
    # The touch road and the player input systems: the input systems of the main tree.
    "ui/input": ["presentation"],
    "main": ["ui", "ui/input"],
    "app": ["main", "engine/sdl", "engine/headless"],
    # The C++ tools of the authoring side, on the file layer.
    "tools/codetools": ["data"],
    # The level assembler: the authoring components below it; its command line (and its tests) boot
    # the engine with every type of the game.
    "tools/assemble": ["main", "engine/headless"],
    # The allocation counter of tests and benchmarks stands on nothing.
    "tests/support": [],
}

# What every test and benchmark may include beside its mirrored folder.
TEST_SUPPORT = ["tests/support", "engine/testing"]
# Test folders that mirror no single source folder, and the folder whose rules they take.
# The fuzzers of the authoring tools stand on their tools.
TEST_ROOTS = {"tests/fuzz": "app", "tests/fuzz/tools/assemble": "tools/assemble",
              "tests/fuzz/tools/codetools": "tools/codetools", "tests/app": "app", "bench/engine": "engine/testing",
              "bench/engine/ui": "engine/ui"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".inc"}
SKIPPED = {".git", "build", "__pycache__"}


def closure(folder: str) -> set[str]:
    seen: set[str] = set()
    todo = [folder]
    while todo:
        f = todo.pop()
        if f in seen:
            continue
        seen.add(f)
        todo.extend(LAYERS[f])
    return seen


def owner(path: str, folders) -> str | None:
    """The longest folder of `folders` that contains `path`."""
    best = None
    for f in folders:
        if (path == f or path.startswith(f + "/")) and (best is None or len(f) > len(best)):
            best = f
    return best


def allowed_for(folder: str) -> tuple[set[str], str] | None:
    """The folders a file of `folder` may include, and the table row it follows."""
    row = owner(folder, LAYERS)
    if row is not None:
        return closure(row), row
    for prefix in ("tests", "bench"):
        if folder == prefix or folder.startswith(prefix + "/"):
            mirrored = owner(folder, TEST_ROOTS)
            row = TEST_ROOTS[mirrored] if mirrored else owner(folder[len(prefix) + 1:], LAYERS)
            if row is None:
                return None
            allowed = closure(row) | {folder, f"{prefix}/{row}"}
            for support in TEST_SUPPORT:
                allowed |= closure(support) if support in LAYERS else {support}
            return allowed, f"{prefix} of {row}"
    return None


def check(root: Path, generated: Path | None) -> list[str]:
    files = [(p, p.relative_to(root)) for p in sorted(root.rglob("*"))
             if p.suffix in SOURCE_SUFFIXES and not SKIPPED & set(p.relative_to(root).parts)]
    if generated is not None and generated.is_dir():
        files += [(p, Path("generated") / p.relative_to(generated)) for p in sorted(generated.rglob("*"))
                  if p.suffix in SOURCE_SUFFIXES]
    problems = []
    for path, rel in files:
        folder = rel.parent.as_posix()
        # The tools folder holds scripts too; its C++ tools have rows of their own.
        if rel.parts[0] == "tools" and owner(folder, LAYERS) is None:
            continue
        rule = allowed_for(folder)
        if rule is None:
            problems.append(f"{rel}: its folder '{folder}' has no row in the include table")
            continue
        allowed, row = rule
        text = path.read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            if "/" not in target:
                continue
            target_folder = target.rsplit("/", 1)[0]
            target_row = owner(target_folder, allowed | set(LAYERS) | set(TEST_SUPPORT))
            if target_row is None or target_row not in allowed:
                line = text.count("\n", 0, match.start()) + 1
                problems.append(f"{rel}:{line}: includes \"{target}\", but {row} may include only "
                                f"{', '.join(sorted(allowed))}")
    return problems


def main(argv: list[str]) -> int:
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    problems = check(Path(argv[1]).resolve(), Path(argv[2]).resolve() if len(argv) == 3 else None)
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
