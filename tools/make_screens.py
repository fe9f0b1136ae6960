#!/usr/bin/env python3
"""Writes the screens' template files of the game's content, the same bytes every run.

Each module in tools/screens/ has templates() -> {path: Template}, the path relative to
content/Resources without ".tpl.json" (e.g. "Canvases/MainMenuGUI"). Standard library only:
    python3 tools/make_screens.py [DIR]   (DIR stands in for content/Resources)
"""

from __future__ import annotations

import argparse
import importlib
import sys
from pathlib import Path

TOOLS = Path(__file__).resolve().parent
sys.path.insert(0, str(TOOLS))

import ui_templates  # noqa: E402


def main() -> None:
    parser = argparse.ArgumentParser()
    parser.add_argument("out", type=Path, nargs="?", default=ui_templates.RESOURCES)
    args = parser.parse_args()
    written: dict[str, str] = {}
    for module_file in sorted(p for p in (TOOLS / "screens").glob("*.py") if p.stem != "__init__"):
        module = importlib.import_module(f"screens.{module_file.stem}")
        for path, template in module.templates().items():
            if path in written:
                raise SystemExit(f"{path} is made by both {written[path]} and {module_file.stem}")
            written[path] = module_file.stem
            target = args.out / f"{path}.tpl.json"
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text(ui_templates.encode(template.document()))


if __name__ == "__main__":
    main()
