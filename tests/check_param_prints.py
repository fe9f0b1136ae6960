"""Fails when a test program prints a parameterised case's parameter as raw bytes.

GoogleTest prints a parameter it has no printer for as "N-byte object <..>", in the test list, in a
failing case's line and in the names ctest gives the cases; the case struct then needs a PrintTo
that says which case it is.

usage: check_param_prints.py <test program>
"""

from __future__ import annotations

import subprocess
import sys


def main(argv: list[str]) -> int:
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    program = argv[1]
    listing = subprocess.run([program, "--gtest_list_tests"], capture_output=True, text=True, timeout=60)
    if listing.returncode != 0:
        print(f"{program} --gtest_list_tests failed ({listing.returncode}): {listing.stderr.strip()}")
        return 1
    suite = ""
    raw = []
    for line in listing.stdout.splitlines():
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
        elif "-byte object <" in line:
            case, _, param = line.strip().partition("#")
            raw.append(f"{suite}{case.strip()} ({param.strip()[:48]}...)")
    for case in raw:
        print(f"{program}: {case} prints its parameter as bytes: give its case a PrintTo")
    return 1 if raw else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
