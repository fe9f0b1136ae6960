"""The command line of the case scripts: `--list` names the cases for ctest, `<bix> <case>` runs one."""

from __future__ import annotations

import os
import sys
from typing import Callable, Mapping


def main(doc: str | None, cases: Mapping[str, object], run: Callable[[str, str], int]) -> int:
    if sys.argv[1:] == ["--list"]:
        print(";".join(cases))
        return 0
    if len(sys.argv) != 3 or sys.argv[2] not in cases:
        print(doc)
        return 2
    return run(os.path.abspath(sys.argv[1]), sys.argv[2])
