#!/usr/bin/env python3
"""Writes the game's build list, content/Resources/Scenes/build.txt: the scenes around the levels
(the start-up scene, the loading scene at build position 1, the menu), then the level scenes in
play order, one script of this folder each.

    python3 tools/levels/build_list.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import importlib
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from builder import RESOURCES  # noqa: E402

FRAME = ["Scenes/StartUp", "Scenes/Loading", "Scenes/Main_Menu"]
# The level scripts in play order; a level's INDEX is its place here.
LEVELS = ["level0", "level1", "level2", "level3", "level4", "level5", "level6", "level7", "level8", "level9",
          "level10", "level11", "level12", "level13", "level14"]


def scenes() -> list[str]:
    names = []
    for place, script in enumerate(LEVELS):
        index = importlib.import_module(script).INDEX
        if index != place:
            raise SystemExit(f"{script}.py builds level {index} but stands at place {place} of the build list")
        names.append(f"Scenes/BakedLevel{index}")
    return FRAME + names


def main() -> None:
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else RESOURCES
    (out / "Scenes").mkdir(parents=True, exist_ok=True)
    (out / "Scenes" / "build.txt").write_text(json.dumps(scenes()) + "\n")


if __name__ == "__main__":
    main()
