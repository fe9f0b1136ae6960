"""Checks of the typed-layer generator's table reader: every inconsistency must stop the build
with a message that names the table and the row."""

import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

from typedlayer.model import TableError, build_model  # noqa: E402

# A small context that obeys every rule: two data classes whose order depends on case-blind
# comparison, a listener derived from an event, and 33 flags so that one lands in slot 1.
GOOD = textwrap.dedent("""
    name = "Mini"
    expect_total = 37
    expect_flags = 33
    expect_listeners = 1
    event_order = ["AttackingRemoved"]
    listeners = [ { name = "AttackingRemovedListener", index = 0 } ]

    [[component]]
    name = "AttackProjectile"
    index = 1
    fields = [ { name = "AttackProjectileID", type = "int" } ]

    [[component]]
    name = "Ba"
    index = 2
    fields = [ { name = "Value", type = "vec3" } ]
    stored_id = 4

    [[component]]
    name = "bb"
    index = 3
    fields = [ { name = "Value", type = "float" } ]
""")


def _flags(count, first_index=4, events_on="Attacking"):
    rows = []
    for k in range(count):
        name = "Attacking" if k == 0 else f"F{k:02d}"
        rows.append(f'[[component]]\nname = "{name}"\nindex = {first_index + k}\nkind = "flag"\n'
                    f'slot = {k // 32}\nmask = {1 << (k % 32):#x}\n'
                    + ('events = [ { target = "self", type = "removed" } ]\n' if name == events_on else ""))
    return "\n".join(rows)


GOOD += "\n" + _flags(33)


def load(*texts, names=None):
    with tempfile.TemporaryDirectory() as d:
        paths = []
        for i, t in enumerate(texts):
            p = Path(d) / ((names[i] if names else f"t{i}") + ".toml")
            p.write_text(t)
            paths.append(p)
        return build_model(paths)


class GoodTables(unittest.TestCase):
    def test_fixture_layout(self):
        ctx = load(GOOD).context("Mini")
        self.assertEqual([m.n for m in ctx.members[:4]],
                         ["AttackingRemovedListener", "AttackProjectile", "Ba", "bb"])
        last = ctx.member("F32")
        self.assertEqual((last.index, ctx.slot_mask(last)), (36, (1, 1)))
        self.assertEqual(ctx.slot_mask(ctx.member("F31")), (0, -2147483648))

    def test_game_table_anchors(self):
        game = build_model([ROOT / "model" / "game" / "game.toml"]).context("Game")
        self.assertEqual((len(game.members), game.data_count), (161, 104))
        cases = [("Landed", 138, 1, 4), ("InRange", 135, 0, -2147483648),
                 ("InVisibilityRange", 136, 1, 1), ("WaypointEndReached", 160, 1, 16777216)]
        for name, index, slot, mask in cases:
            with self.subTest(name):
                m = game.member(name)
                self.assertEqual((m.index, *game.slot_mask(m)), (index, slot, mask))
        self.assertEqual(game.events_in_order()[0].callback, "OnDead")
        self.assertEqual(game.member("GamePositionListener").index, 47)


class BadTables(unittest.TestCase):
    """Each case mutates the good fixture; the error must name the row and say what is wrong."""

    CASES = [
        ("wrong index", ('name = "F32"\nindex = 36', 'name = "F32"\nindex = 37'),
         ["component row 36 'F32'", "index 37 in the table", "puts F32Component at 36"]),
        # What a case-sensitive sort would give: 'P' < 'i', so AttackProjectile first.
        ("case-sensitive order", [('{ name = "AttackingRemovedListener", index = 0 }',
                                   '{ name = "AttackingRemovedListener", index = 1 }'),
                                  ('name = "AttackProjectile"\nindex = 1', 'name = "AttackProjectile"\nindex = 0')],
         ["listener row 1 'AttackingRemovedListener'", "puts AttackingRemovedListenerComponent at 0"]),
        ("unsorted rows", ('name = "AttackProjectile"\nindex = 1', 'name = "AttackProjectile"\nindex = 5'),
         ["component row 2 'Ba'", "out of order", "index 2 follows 'AttackProjectile' with index 5"]),
        ("wrong mask", ('name = "F05"\nindex = 9\nkind = "flag"\nslot = 0\nmask = 0x20',
                        'name = "F05"\nindex = 9\nkind = "flag"\nslot = 0\nmask = 0x40'),
         ["'F05'", "mask 0x40 in the table", "has mask 0x20"]),
        ("wrong slot", ('name = "F32"\nindex = 36\nkind = "flag"\nslot = 1',
                        'name = "F32"\nindex = 36\nkind = "flag"\nslot = 0'),
         ["'F32'", "slot 0 in the table", "slot 1"]),
        ("unknown field type", ('type = "float"', 'type = "double"'),
         ["'bb'", "unknown type 'double'"]),
        ("flag with fields", ('name = "F01"\nindex = 5\nkind = "flag"',
                              'name = "F01"\nindex = 5\nkind = "flag"\nfields = [ { name = "X", type = "int" } ]'),
         ["'F01'", "a flag component has no fields"]),
        ("total", ("expect_total = 37", "expect_total = 38"), ["expect_total is 38", "gives 37"]),
        ("event order", ('event_order = ["AttackingRemoved"]', 'event_order = ["Attacking"]'),
         ["event_order", "missing ['AttackingRemoved']", "unknown ['Attacking']"]),
        ("listener row missing", ('listeners = [ { name = "AttackingRemovedListener", index = 0 } ]', ''),
         ["'AttackingRemovedListener' has no row"]),
        ("listener index", ('{ name = "AttackingRemovedListener", index = 0 }',
                            '{ name = "AttackingRemovedListener", index = 1 }'),
         ["listener row 1 'AttackingRemovedListener'", "index 1 in the table"]),
        ("bad toml", ("expect_flags = 33", "expect_flags = = 33"), ["not valid TOML"]),
        ("members header not a header", ('name = "Mini"', 'name = "Mini"\nmembers_header = ["X.h"]'),
         ["top level", "members_header names the header"]),
        ("old inline members", ('name = "Mini"', 'name = "Mini"\ncontext_members = ["int f();"]'),
         ["unknown key(s) context_members"]),
        ("stored id out of range", ("stored_id = 4", "stored_id = 61"),
         ["component row 2 'Ba'", "stored_id must be a whole number from 0 to 60, not 61"]),
        ("stored id not a number", ("stored_id = 4", 'stored_id = "4"'), ["'Ba'", "not '4'"]),
        ("stored id reserved", ("stored_id = 4", "stored_id = 59"), ["'Ba'", "stored_id 59 is reserved"]),
    ]

    def test_cases(self):
        for label, edits, needles in self.CASES:
            with self.subTest(label):
                text = GOOD
                for old, new in edits if isinstance(edits, list) else [edits]:
                    self.assertIn(old, text)
                    text = text.replace(old, new, 1)
                with self.assertRaises(TableError) as caught:
                    load(text, names=["mini"])
                for needle in needles:
                    self.assertIn(needle, str(caught.exception))
                self.assertTrue(str(caught.exception).startswith("mini.toml"))


class Sharing(unittest.TestCase):
    @staticmethod
    def home(also_in='["Other"]', event=True):
        head = 'name = "Home"\n'
        if event:
            head += 'event_order = ["HomePos"]\nlisteners = [ { name = "HomePosListener", index = 0 } ]\n'
        return (head + '[[component]]\nname = "Pos"\n' + f'index = {1 if event else 0}\n'
                + (f'also_in = {also_in}\n' if also_in else '')
                + 'fields = [ { name = "Value", type = "vec2" } ]\n'
                + ('events = [ { target = "self", type = "added" } ]\n' if event else ''))

    def test_shared_event_takes_the_context_prefix(self):
        other = ('name = "Other"\nevent_order = ["OtherPos"]\nlisteners = [ { name = "OtherPosListener", index = 0 } ]\n'
                 'use = [ { name = "Pos", index = 1 } ]\n')
        model = load(self.home(), other)
        event = model.context("Other").events[0]
        self.assertEqual((event.interface, event.callback), ("IOtherPosListener", "OnPos"))

    def test_use_must_be_declared_by_the_home_table(self):
        with self.assertRaises(TableError) as caught:
            load(self.home(also_in=None, event=False), 'name = "Other"\nuse = [ { name = "Pos", index = 0 } ]\n')
        self.assertIn("use row 1 'Pos'", str(caught.exception))
        self.assertIn("does not list Other", str(caught.exception))

    def test_also_in_must_be_used(self):
        with self.assertRaises(TableError) as caught:
            load(self.home(event=False), 'name = "Other"\n')
        self.assertIn("lists Other in also_in, but the Other table does not use it", str(caught.exception))


class CommandLine(unittest.TestCase):
    def test_bad_table_exits_with_the_message_and_no_traceback(self):
        with tempfile.TemporaryDirectory() as d:
            bad = Path(d) / "mini.toml"
            bad.write_text(GOOD.replace('name = "F32"\nindex = 36', 'name = "F32"\nindex = 40', 1))
            run = subprocess.run([sys.executable, str(ROOT / "tools" / "gen_typed_layer.py"),
                                  "--out", str(Path(d) / "out"), str(bad)],
                                 capture_output=True, text=True)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("mini.toml: component row 36 'F32': index 40 in the table", run.stderr)
        self.assertNotIn("Traceback", run.stderr)


if __name__ == "__main__":
    unittest.main()
