"""Checks of the object identifier generator: the shipped list passes, and every broken list stops
the build with a message that names the problem."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "tools" / "gen_object_ids.py"
LIST = ROOT / "data" / "tables" / "object_ids.toml"


def run(text: str) -> tuple[int, str, str]:
    with tempfile.TemporaryDirectory() as folder:
        source = Path(folder) / "ids.toml"
        target = Path(folder) / "out" / "ObjectDatabaseConstants.h"
        source.write_text(text, encoding="utf-8")
        done = subprocess.run([sys.executable, str(SCRIPT), str(source), str(target)], capture_output=True, text=True)
        header = target.read_text(encoding="utf-8") if target.exists() else ""
        return done.returncode, done.stderr, header


class ObjectIdsTest(unittest.TestCase):
    def test_the_shipped_list_gives_505_constants(self):
        code, err, header = run(LIST.read_text(encoding="utf-8"))
        self.assertEqual(code, 0, err)
        self.assertIn("static constexpr std::int32_t Player = 69;", header)
        self.assertIn("static constexpr std::int32_t Alien_Shield_Hit = 504;", header)
        self.assertEqual(header.count("static constexpr std::int32_t"), 506)

    def test_broken_lists_are_refused(self):
        cases = {
            "the list holds 2 names, expect_count says 3": 'expect_count = 3\nnames = ["A", "B"]\n',
            "'B' is expected at 0 but stands at 1": 'expect_count = 2\nexpect = { B = 0 }\nnames = ["A", "B"]\n',
            "name 1 'A' repeats name 0": 'expect_count = 2\nnames = ["A", "A"]\n',
            "name 0 'Two Words' is no usable identifier": 'expect_count = 1\nnames = ["Two Words"]\n',
            "name 0 'int' is no usable identifier": 'expect_count = 1\nnames = ["int"]\n',
            "'names' must be a list of texts": 'expect_count = 1\nnames = "A"\n',
        }
        for message, text in cases.items():
            with self.subTest(message):
                code, err, header = run(text)
                self.assertEqual(code, 1)
                self.assertIn(message, err)
                self.assertEqual(header, "")


if __name__ == "__main__":
    unittest.main()
