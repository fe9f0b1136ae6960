#!/usr/bin/env python3
"""Generates the typed entity layer from the component tables.

    gen_typed_layer.py --out DIR TABLE.toml...

Every table given is checked against the layout rules before anything is written; a table that
disagrees stops the build with a message naming the table and the row.
"""

import argparse
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from typedlayer.model import TableError, build_model  # noqa: E402
from typedlayer import emit  # noqa: E402


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, help="directory that receives the generated files")
    parser.add_argument("--list", action="store_true", help="print the files a run writes, one per line, and stop")
    parser.add_argument("tables", nargs="+", type=Path)
    args = parser.parse_args(argv)
    try:
        model = build_model(args.tables)
    except TableError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    if args.list:
        print("\n".join(emit.output_names(model)))
        return 0
    if args.out is None:
        parser.error("--out is required")
    emit.write_all(model, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
