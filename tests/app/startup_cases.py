"""Runs the built game once in a hostile start-up environment and checks how it ends.

Each case sets up a scratch folder (the temporary folder, home, runtime folder, content), runs
`bix` with the environment pointed into it, and checks the exit code, the words the game says, and
that nothing was written anywhere in the scratch folder but where the case allows. ctest runs each
case as a test of its own, with a time limit.

usage: startup_cases.py --list
       startup_cases.py <bix> <case>
"""

from __future__ import annotations

import json
import os
import shutil
import stat
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable

sys.dont_write_bytecode = True  # nothing is written beside the scripts
import case_runner  # noqa: E402

CONTENT = Path(__file__).resolve().parents[2] / "content"
UID = os.geteuid()
HEADLESS = ["--headless", "--frames", "5"]
RUN_LIMIT = 50  # seconds; ctest's own limit for the case is a little longer


@dataclass
class Case:
    args: list[str]
    code: int
    says: list[str]  # each must appear in the output, {s} standing for the scratch folder
    writes: list[str] = field(default_factory=list)  # folders under the scratch one that may change
    env: dict[str, str | None] = field(default_factory=dict)
    setup: Callable[[Path], None] = lambda s: None
    silent: list[str] = field(default_factory=list)  # words that must not appear
    once: list[str] = field(default_factory=list)  # words that must appear exactly once
    noise: list[str] = field(default_factory=list)  # lines holding these are left out of the silent test
    check: Callable[[Path], list[str]] = lambda s: []  # problems with what the run left behind


def folder(path: Path, mode: int = 0o700) -> Path:
    path.mkdir(parents=True, exist_ok=True)
    path.chmod(mode)
    return path


def content(build_list: str | None = None, files: dict[str, str] | None = None,
            make: Callable[[Path], None] | None = None) -> Callable[[Path], None]:
    """The game's content copied to <scratch>/content, its build list replaced when given."""
    def setup(s: Path) -> None:
        root = s / "content"
        shutil.copytree(CONTENT, root)
        scenes = root / "Resources" / "Scenes"
        if build_list is not None:
            (scenes / "build.txt").write_text(build_list)
        for name, text in (files or {}).items():
            (root / "Resources" / name).parent.mkdir(parents=True, exist_ok=True)
            (root / "Resources" / name).write_text(text)
        if make:
            (scenes / "build.txt").unlink()
            make(scenes / "build.txt")
    return setup


def template_of_itself(children: int) -> str:
    objects = [{"id": 0, "name": "Fan"}] + [
        {"id": i, "parent": 0, "template": "Templates/Fan"} for i in range(1, children + 1)]
    return json.dumps({"kind": "template", "objects": objects})


def bitmap_of_screen(name: str, pixels: dict[tuple[int, int], tuple[int, int, int]] | None = None
                     ) -> Callable[[Path], list[str]]:
    """The file is a 24-bit bitmap of the default 1366x768 screen (rows of 4100 bytes, the bottom one
    first), with the given colours at the given pixels (x, y from the lower left)."""
    def check(s: Path) -> list[str]:
        data = (s / name).read_bytes() if (s / name).is_file() else b""
        expected = 54 + 768 * 4100
        if data[:2] != b"BM" or len(data) != expected or int.from_bytes(data[2:6], "little") != expected:
            return [f"{name} is not the bitmap of a 1366x768 screen ({len(data)} bytes)"]
        problems = []
        for (x, y), rgb in (pixels or {}).items():
            at = 54 + y * 4100 + 3 * x
            seen = (data[at + 2], data[at + 1], data[at])
            if max(abs(a - b) for a, b in zip(seen, rgb)) > 2:
                problems.append(f"{name}: pixel ({x}, {y}) is {seen}, not {rgb}")
        return problems
    return check


def entry(key: str, *components: tuple[int, str]) -> dict:
    """A save file entry: the stored entity of the key, its components by identifier and text."""
    return {"Key": key, "Value": {"d": [{"e": 9, "f": json.dumps({"CloudKey": key}, separators=(",", ":"))}] +
                                  [{"e": e, "f": f} for e, f in components]}}


# A later run's settings and progress: level 0 reached, so the game goes straight into it.
SOUND = entry("sound", (38, '{"SoundVolume":1.0}'))
MUSIC = entry("music", (28, '{"MusicVolume":1.0}'))
COLOR = entry("color", (10, '{"ColorIndex":0}'))
LEVEL_0 = entry("map_0", (21, '{"ID":0}'), (60, "{}"))


def save(name: str, *entries: dict) -> Callable[[Path], None]:
    """Writes a save record to <scratch>/data/Documents/<name>."""
    def setup(s: Path) -> None:
        folder(s / "data" / "Documents", 0o755)
        (s / "data" / "Documents" / name).write_text(json.dumps({"Entries": list(entries)}, separators=(",", ":")))
    return setup


def file_is(name: str, expected: Callable[[Path], str]) -> Callable[[Path], list[str]]:
    def check(s: Path) -> list[str]:
        path = s / "data" / "Documents" / name
        text = path.read_text() if path.is_file() else None
        return [] if text == expected(s) else [f"{name} holds {text!r}, not {expected(s)!r}"]
    return check


def damaged_lock(make: Callable[[Path], None]) -> Callable[[Path], None]:
    """Leaves something that is no regular file under the data folder's lock name."""
    def setup(s: Path) -> None:
        folder(s / "data")
        make(s / "data" / "bix.lock")
    return setup


def lock_made_again(kind: Callable[[os.stat_result], bool]) -> Callable[[Path], list[str]]:
    """The damaged lock is kept aside, a lock file is there again, and the run wrote its files."""
    def check(s: Path) -> list[str]:
        data = s / "data"
        problems = []
        if not stat.S_ISREG((data / "bix.lock").lstat().st_mode):
            problems.append("bix.lock is not a regular file")
        aside = data / "bix.lock.corrupt"
        if not (os.path.lexists(aside) and kind(aside.lstat())):
            problems.append("the damaged lock is not kept as bix.lock.corrupt")
        # Only a run that writes into the folder keeps analytics there.
        if not (data / "analytics.jsonl").is_file():
            problems.append("the run wrote nothing into the data folder")
        return problems
    return check


def lock_case(kind: str, make: Callable[[Path], None], is_kind: Callable[[os.stat_result], bool]) -> Case:
    repaired = f"is {kind}, held by no process; it is kept as "
    return Case(HEADLESS + ["--data", "{s}/data"], 0,
                ["[error] The lock file {s}/data/bix.lock " + repaired + "{s}/data/bix.lock.corrupt and made again",
                 "Stopped after 5 frames"], writes=["data"],
                setup=damaged_lock(make), once=[repaired], silent=[NOT_OURS, CANNOT_SAVE],
                check=lock_made_again(lambda st: is_kind(st.st_mode)))


# A data folder (relative to the run's folder, so of a fixed length) that a path may name, but
# whose lock's name is longer than a path may be: the run plays, and says what it will not save.
LONG_DATA = "../" + "/".join(["d" * 200] * 20) + "/" + "d" * 70
assert len(LONG_DATA) < 4096 <= len(LONG_DATA + "/bix.lock")


NO_FOLDER = "No data folder: "
NOT_OURS = "is not this run's to write"
CANNOT_SAVE = "This run cannot save"
IN_LEVEL = "Stopped after 600 frames; modes: InRealTimeMode InGameSceneMode InPlayingMode"
PLAYS_NOWHERE = "audio driver, which plays nowhere; the game runs silently"
SOAK = "bix: --soak plays a level of a --headless run (--level N) for its own count of frames"
FRAMES = "bix: --frames needs a whole number of frames from 0 to 2147483647"

CASES: dict[str, Case] = {
    # Where headless runs keep their files.
    "tmpdir_missing": Case(HEADLESS, 0, [NO_FOLDER + "there is no temporary folder (TMPDIR is '{s}/nope'",
                                         "Stopped after 5 frames"], env={"TMPDIR": "{s}/nope"}),
    "tmpdir_empty": Case(HEADLESS, 0, [NO_FOLDER + "there is no temporary folder (TMPDIR is empty",
                                       "Stopped after 5 frames"], env={"TMPDIR": ""}),
    "tmpdir_a_file": Case(HEADLESS, 0, [NO_FOLDER + "there is no temporary folder (TMPDIR is '{s}/file'",
                                        "Stopped after 5 frames"],
                          env={"TMPDIR": "{s}/file"}, setup=lambda s: (s / "file").write_text("x")),
    "tmpdir_used": Case(HEADLESS, 0, ["Stopped after 5 frames"], writes=[f"tmp/bix-{UID}"], silent=[NO_FOLDER]),
    "runtime_folder_used": Case(HEADLESS, 0, ["Stopped after 5 frames"], writes=["run/bix"], silent=[NO_FOLDER],
                                env={"XDG_RUNTIME_DIR": "{s}/run"}, setup=lambda s: folder(s / "run")),
    "planted_link_refused": Case(
        HEADLESS, 0, [NO_FOLDER + f"{{s}}/tmp/bix-{UID} is a link", "Stopped after 5 frames"],
        setup=lambda s: (folder(s / "elsewhere"), (s / "tmp" / f"bix-{UID}").symlink_to(s / "elsewhere"))),
    "open_folder_refused": Case(
        HEADLESS, 0, [NO_FOLDER + f"{{s}}/tmp/bix-{UID} is open to other users (mode 0777)"],
        setup=lambda s: folder(s / "tmp" / f"bix-{UID}", 0o777)),
    "data_option_overrides": Case(HEADLESS + ["--data", "{s}/data"], 0, ["Stopped after 5 frames"],
                                  writes=["data"], silent=[NO_FOLDER], env={"TMPDIR": "{s}/nope"}),
    # A lock name that a restore or a damaged disk left as no regular file is held by nobody.
    "lock_a_folder": lock_case("a folder", lambda p: folder(p / "inside"), stat.S_ISDIR),
    "lock_a_pipe": lock_case("a named pipe", os.mkfifo, stat.S_ISFIFO),
    "lock_a_link": lock_case("a link", lambda p: p.symlink_to(p.parent / "elsewhere"), stat.S_ISLNK),
    "lock_cannot_be_made": Case(
        HEADLESS + ["--data", LONG_DATA], 0,
        [f"[error] {CANNOT_SAVE}: {LONG_DATA}/bix.lock cannot be opened (File name too long); its progress, its "
         f"settings and its analytics are not written to {LONG_DATA}, whose saves it only reads",
         "Stopped after 5 frames"], writes=["d" * 200], silent=[NOT_OURS]),
    # Saves that a start must get through: a later run goes straight into level 0.
    "save_with_a_repeated_colour": Case(
        ["--headless", "--frames", "600", "--data", "{s}/data"], 0, [IN_LEVEL], writes=["data"],
        setup=save("PlayerPrefsLocalStorage", SOUND, MUSIC, COLOR, entry("color", (10, '{"ColorIndex":2}')), LEVEL_0),
        once=["The save repeats a key or a setting in 1 entry (color); the first of each is kept"],
        silent=["Cannot get the single entity", "[exception]"]),
    "save_missing_and_a_good_backup": Case(
        ["--headless", "--frames", "600", "--data", "{s}/data"], 0,
        [IN_LEVEL, "PlayerPrefsLocalStorage is missing; the backup {s}/data/Documents/PlayerPrefsLocalStorage.bak "
                   "is loaded instead"], writes=["data"],
        setup=save("PlayerPrefsLocalStorage.bak", SOUND, MUSIC, COLOR, LEVEL_0),
        check=file_is("PlayerPrefsLocalStorage", lambda s: (s / "data/Documents/PlayerPrefsLocalStorage.bak").read_text())),
    # The command line.
    "frames_4294967295": Case(["--headless", "--frames", "4294967295"], 2, [FRAMES + ", not '4294967295'"]),
    "frames_4294967296": Case(["--headless", "--frames", "4294967296"], 2, [FRAMES + ", not '4294967296'"]),
    "frames_2147483648": Case(["--headless", "--frames", "2147483648"], 2, [FRAMES]),
    "frames_negative": Case(["--headless", "--frames", "-1"], 2, [FRAMES]),
    "frames_not_a_number": Case(["--headless", "--frames", "5x"], 2, [FRAMES]),
    # Screenshots of headless runs.
    "screenshot_written": Case(HEADLESS + ["--screenshot", "{s}/shot.bmp", "--data", "{s}/data"], 0,
                               ["Screenshot written: {s}/shot.bmp (1366x768)"], writes=["shot.bmp", "data"],
                               check=bitmap_of_screen("shot.bmp")),
    # The demonstration level: sky at the top, the ground's body at the bottom.
    "level_screenshot": Case(HEADLESS + ["--level", "0", "--screenshot", "{s}/level.bmp", "--data", "{s}/data"], 0,
                             ["BakedLevel0", "Screenshot written: {s}/level.bmp (1366x768)"],
                             writes=["level.bmp", "data"], silent=["[error]", "[warning]"],
                             # The level start's save request is itself a prefs entity without a key.
                             noise=["[error] Missing cloud key for entity: Entity_5(SavePlayerPrefsComponent)",
                                    # The colour listener of the level's views, kept out of the file the same way.
                                    "[error] Missing cloud key for entity: Entity_6(AnyColorIndexListenerComponent)"],
                             # Sky and the ground's grass, inside the clear middle of the level's dark frame.
                             check=bitmap_of_screen("level.bmp", {(100, 700): (140, 199, 242),
                                                                  (683, 100): (150, 215, 90)})),
    "level_not_in_build_list": Case(HEADLESS + ["--level", "16"], 1,
                                    ["bix: the build list has no level scene BakedLevel16"]),
    "level_not_a_number": Case(HEADLESS + ["--level", "x"], 2, ["bix: --level needs a level number, not 'x'"]),
    "screenshot_needs_headless": Case(["--frames", "5", "--screenshot", "{s}/shot.bmp"], 2,
                                      ["bix: --screenshot draws the frames of a --headless run"]),
    "screenshot_not_bmp": Case(HEADLESS + ["--screenshot", "{s}/shot.png"], 2,
                               ["bix: --screenshot needs a file name ending in .bmp, not '{s}/shot.png'"]),
    "screenshot_unwritable": Case(HEADLESS + ["--screenshot", "{s}/nowhere/shot.bmp", "--data", "{s}/data"], 1,
                                  ["bix: the screenshot could not be written to {s}/nowhere/shot.bmp"],
                                  writes=["data"]),
    # The start-up time of a headless run of level 0, which draws its first frame for it.
    "time_start_reported": Case(HEADLESS + ["--level", "0", "--time-start", "--data", "{s}/data"], 0,
                                ["First frame drawn ", " s after the process started; monotonic clock ",
                                 "Stopped after 5 frames"], writes=["data"], once=["First frame drawn "]),
    "time_start_no_frames": Case(["--headless", "--frames", "0", "--time-start"], 0, ["Stopped after 0 frames"],
                                 silent=["First frame drawn"], writes=[f"tmp/bix-{UID}"]),
    # The soak plays a level headless for its own count of frames.
    "soak_needs_a_level": Case(["--headless", "--soak", "500"], 2, [SOAK]),
    "soak_needs_headless": Case(["--level", "0", "--soak", "500"], 2, [SOAK]),
    "soak_refuses_frames": Case(["--headless", "--level", "0", "--soak", "500", "--frames", "9"], 2, [SOAK]),
    "soak_too_short": Case(["--headless", "--level", "0", "--soak", "99"], 2,
                           ["bix: --soak needs a whole number of frames from 100, not '99'"]),
    # The build list and what it names.
    "build_list_a_pipe": Case(HEADLESS + ["--content", "{s}/content"], 1,
                              ["Scenes/build.txt is not a regular file", "bix: no usable build list"],
                              setup=content(make=lambda p: os.mkfifo(p))),
    "build_list_a_directory": Case(HEADLESS + ["--content", "{s}/content"], 1,
                                   ["Scenes/build.txt is a directory", "bix: no usable build list"],
                                   setup=content(make=lambda p: p.mkdir())),
    "build_list_empty": Case(HEADLESS + ["--content", "{s}/content"], 1,
                             ["the build list names no scene", "bix: no usable build list"],
                             setup=content(build_list="[]")),
    "build_list_missing": Case(HEADLESS + ["--content", "{s}/content"], 1,
                               ["Scenes/build is missing (no .txt, .json or .bytes file)"],
                               setup=content(make=lambda p: None)),
    "scene_path_with_a_nul": Case(HEADLESS + ["--content", "{s}/content"], 0,
                                  ["could not be loaded: Asset path 'Scenes/Main\\x00Menu' is not allowed",
                                   "Stopped after 5 frames"],
                                  setup=content(build_list='["Scenes/Main\\u0000Menu"]'), writes=[f"tmp/bix-{UID}"]),
    "template_of_itself_refused": Case(
        HEADLESS + ["--content", "{s}/content"], 0,
        ["Scenes/Bomb.scene.json: the scene cannot be made: object 1 of Templates/Fan.tpl.json names template "
         "'Templates/Fan', nested deeper than 8 levels; nothing was made", "Stopped after 5 frames"],
        setup=content(build_list='["Scenes/Bomb"]', files={
            "Templates/Fan.tpl.json": template_of_itself(8),
            "Scenes/Bomb.scene.json": json.dumps({"kind": "scene", "objects": [
                {"id": 1, "template": "Templates/Fan"}]})}),
        writes=[f"tmp/bix-{UID}"]),
    # Runs with a window.
    "no_display": Case(["--frames", "5"], 1, ["no display was found", "use --headless to run without a display"]),
    # Window runs use SDL's silent audio driver: a sound server's client library keeps files of
    # its own in the home folder.
    "asked_for_driver": Case(["--frames", "5"], 0, ["Stopped after 5 frames"], writes=["share"],
                             silent=[NO_FOLDER], once=[PLAYS_NOWHERE],
                             env={"SDL_VIDEODRIVER": "dummy", "XDG_DATA_HOME": "{s}/share"}),
    "window_data_folder_unusable": Case(
        ["--frames", "5"], 0, [NO_FOLDER + "the user's application folder cannot be made", "Stopped after 5 frames"],
        env={"SDL_VIDEODRIVER": "dummy", "XDG_DATA_HOME": "{s}/file"}, setup=lambda s: (s / "file").write_text("x")),
    "no_sound_device": Case(["--frames", "5"], 0, ["Stopped after 5 frames"], writes=["share"],
                            once=["No sound device (", "the game runs silently"], silent=[PLAYS_NOWHERE],
                            env={"SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "no-such-driver",
                                 "XDG_DATA_HOME": "{s}/share"}),
}


def snapshot(root: Path) -> dict[str, tuple]:
    """Every entry below root: files by size and time, links by target, folders by presence.
    Each entry is looked at from its folder, so that a path longer than the system takes is seen too."""
    seen: dict[str, tuple] = {}
    for dirpath, dirnames, filenames, folder_fd in os.fwalk(root):
        for name in dirnames + filenames:
            st = os.lstat(name, dir_fd=folder_fd)
            rel = str((Path(dirpath) / name).relative_to(root))
            if stat.S_ISLNK(st.st_mode):
                seen[rel] = ("link", os.readlink(name, dir_fd=folder_fd))
            elif stat.S_ISDIR(st.st_mode):
                seen[rel] = ("dir", stat.S_IMODE(st.st_mode))
            else:
                seen[rel] = ("file", st.st_size, st.st_mtime_ns)
    return seen


def run(bix: str, name: str) -> int:
    case = CASES[name]
    with tempfile.TemporaryDirectory(prefix="bix-startup-") as tmp:
        s = Path(tmp)
        for sub in ("tmp", "home", "cwd"):
            folder(s / sub)
        case.setup(s)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR", "XDG_DATA_HOME",
                            "SDL_AUDIODRIVER")}
        env.update(HOME=str(s / "home"), TMPDIR=str(s / "tmp"), SDL_AUDIODRIVER="dummy")
        for key, value in case.env.items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value.format(s=s)
        args = [a.format(s=s) for a in case.args]
        before = snapshot(s)
        try:
            done = subprocess.run([bix, *args], env=env, cwd=s / "cwd", capture_output=True, timeout=RUN_LIMIT,
                                  stdin=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            print(f"{name}: still running after {RUN_LIMIT} s")
            return 1
        after = snapshot(s)
        out = (done.stdout + done.stderr).decode(errors="replace")
        print(out)
        problems = []
        if done.returncode != case.code:
            problems.append(f"exit code {done.returncode}, expected {case.code}")
        problems += [f"does not say: {w.format(s=s)}" for w in case.says if w.format(s=s) not in out]
        heard = "\n".join(line for line in out.splitlines() if not any(n in line for n in case.noise))
        problems += [f"says: {w}" for w in case.silent if w in heard]
        problems += [f"says {out.count(w)} times, not once: {w}" for w in case.once if out.count(w) != 1]
        allowed = [w + os.sep for w in case.writes] + case.writes
        for rel in sorted(set(before) | set(after)):
            if before.get(rel) != after.get(rel) and not any(rel == a or rel.startswith(a) for a in allowed):
                problems.append(f"changed outside the intended folder: {rel} ({before.get(rel)} -> {after.get(rel)})")
        for w in case.writes:
            if w not in after:
                problems.append(f"the intended folder {w} was not made")
            elif after[w][0] == "dir" and w.startswith(("tmp/", "run/")) and after[w][1] != 0o700:
                problems.append(f"{w} has mode {after[w][1]:o}, not 700")
        if done.returncode == case.code:
            problems += case.check(s)
        for p in problems:
            print(f"{name}: {p}")
        return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(case_runner.main(__doc__, CASES, run))
