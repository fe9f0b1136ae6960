"""Runs the built game as running processes are met: stopped from outside, and two copies on one
data folder.

Each case starts one or more `bix` processes on a scratch data folder, waits until each has read
its saves, and then sends signals in the case's order. A stopped process must exit 0 within
STOP_LIMIT seconds, having paused first (the pause saves the settings). Only the process that holds
the data folder's lock writes there; the other says so in one line and writes nothing. ctest runs
each case as a test of its own.

usage: running_cases.py --list
       running_cases.py <bix> <case>
"""

from __future__ import annotations

import json
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time
from dataclasses import dataclass, field
from pathlib import Path

sys.dont_write_bytecode = True  # nothing is written beside the scripts
import case_runner  # noqa: E402

READY = "entity templates from"  # logged in the first frame, as the saves are read
READY_LIMIT = 40.0  # seconds for a process to start
SETTLE = 0.5  # seconds of frames after it, so the settings are loaded and the loop is running
STOP_LIMIT = 5.0  # seconds from the signal to the exit
STOPPED = "the game pauses, so that it saves, and quits"
NOT_OURS = "is not this run's to write (another process holds "
SAVE = Path("Documents") / "PlayerPrefsLocalStorage"
FIRST_RUN_KEYS = ["sound", "music", "color", "map_0"]
HEADLESS = ["--headless"]
# A soak far longer than the case waits.
SOAK = HEADLESS + ["--level", "0", "--soak", "100000000"]
# A window run on SDL's invisible driver; sound goes nowhere.
WINDOW_ENV = {"SDL_VIDEODRIVER": "dummy"}


@dataclass
class Step:
    process: str  # the process's name in the case
    act: str  # "start", "stop" (SIGTERM), "interrupt" (SIGINT) or "kill" (SIGKILL)


@dataclass
class Case:
    args: list[str]
    steps: list[Step]
    env: dict[str, str] = field(default_factory=dict)
    readers: list[str] = field(default_factory=list)  # processes that must not hold the lock
    says: list[str] = field(default_factory=list)  # texts a stopped process's output holds, once each


def steps(*pairs: str) -> list[Step]:
    return [Step(*p.split(" ")) for p in pairs]


CASES: dict[str, Case] = {
    "sigterm_headless": Case(HEADLESS, steps("a start", "a stop")),
    "sigint_headless": Case(HEADLESS, steps("a start", "a interrupt")),
    "sigterm_headless_frames": Case(HEADLESS + ["--frames", "2000000000"], steps("a start", "a stop")),
    # A soak stopped from outside reports what it measured so far.
    "sigterm_soak": Case(SOAK, steps("a start", "a stop"), says=["soak: stopped by SIGTERM after "]),
    "sigint_soak": Case(SOAK, steps("a start", "a interrupt"), says=["soak: stopped by SIGINT after "]),
    "sigterm_window": Case([], steps("a start", "a stop"), env=WINDOW_ENV),
    "sigint_window": Case([], steps("a start", "a interrupt"), env=WINDOW_ENV),
    # The second process reads, the first one writes; the second's stop changes nothing there.
    "two_processes_one_folder": Case(HEADLESS, steps("a start", "b start", "b stop", "a stop"), readers=["b"]),
    "two_processes_first_stops_first": Case(HEADLESS, steps("a start", "b start", "a stop", "b stop"),
                                            readers=["b"]),
    # A holder that is killed leaves no lock behind: the next process writes.
    "killed_holder_leaves_no_lock": Case(HEADLESS, steps("a start", "a kill", "b start", "b stop")),
}


class Process:
    """One running game, its output collected as it comes."""

    def __init__(self, name: str, bix: str, args: list[str], env: dict[str, str], cwd: Path):
        self.name = name
        self.lines: list[str] = []
        self.proc = subprocess.Popen([bix, *args], env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self) -> None:
        assert self.proc.stdout is not None
        for raw in self.proc.stdout:
            self.lines.append(raw.decode(errors="replace").rstrip("\n"))

    def output(self) -> str:
        return "\n".join(self.lines)

    def wait_ready(self) -> bool:
        deadline = time.monotonic() + READY_LIMIT
        while time.monotonic() < deadline and self.proc.poll() is None:
            if READY in self.output():
                time.sleep(SETTLE)
                return True
            time.sleep(0.02)
        return False

    def signal(self, number: int) -> tuple[int | None, float]:
        """The exit code after the signal (None: still running at STOP_LIMIT) and how long it took."""
        sent = time.monotonic()
        self.proc.send_signal(number)
        try:
            code = self.proc.wait(timeout=STOP_LIMIT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            code = None
        self.reader.join(timeout=5)
        return code, time.monotonic() - sent


def listing(folder: Path) -> dict[str, tuple[int, int]]:
    """Every file below the folder by size and modification time."""
    return {str(p.relative_to(folder)): (p.stat().st_size, p.stat().st_mtime_ns)
            for p in sorted(folder.rglob("*")) if p.is_file()}


def saved_keys(data: Path) -> list[str] | str:
    """The keys of the save file's entries, or what is wrong with it."""
    try:
        record = json.loads((data / SAVE).read_text())
        return [entry["Key"] for entry in record["Entries"]]
    except (OSError, ValueError, KeyError, TypeError) as e:
        return f"no readable save file ({e})"


def run(bix: str, name: str) -> int:
    case = CASES[name]
    problems: list[str] = []
    processes: dict[str, Process] = {}
    with tempfile.TemporaryDirectory(prefix="bix-running-") as tmp:
        s = Path(tmp)
        data = s / "data"
        for sub in ("tmp", "home", "cwd"):
            (s / sub).mkdir()
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR", "XDG_DATA_HOME")}
        env.update(HOME=str(s / "home"), TMPDIR=str(s / "tmp"), SDL_AUDIODRIVER="dummy", **case.env)
        args = case.args + ["--data", str(data)]
        try:
            for step in case.steps:
                if step.act == "start":
                    p = processes[step.process] = Process(step.process, bix, args, env, s / "cwd")
                    if not p.wait_ready():
                        problems.append(f"{p.name} did not start within {READY_LIMIT} s")
                        break
                    continue
                p = processes[step.process]
                number = {"stop": signal.SIGTERM, "interrupt": signal.SIGINT, "kill": signal.SIGKILL}[step.act]
                before = listing(data)
                code, took = p.signal(number)
                print(f"{p.name}: {number.name} -> exit {code} after {took:.3f} s")
                if number == signal.SIGKILL:
                    continue
                if code != 0:
                    problems.append(f"{p.name}: exit {code} after {number.name}, expected 0 within {STOP_LIMIT} s")
                for text in [STOPPED, *case.says]:
                    said = p.output().count(text)
                    if said != 1:
                        problems.append(f"{p.name}: says {said} times, not once: {text}")
                if step.process in case.readers:
                    if listing(data) != before:
                        problems.append(f"{p.name} holds no lock, yet its stop changed the data folder")
                else:
                    keys = saved_keys(data)
                    if keys != FIRST_RUN_KEYS:
                        problems.append(f"{p.name}: the save holds {keys}, not the first run's {FIRST_RUN_KEYS}")
            for p in processes.values():
                notes = p.output().count(NOT_OURS)
                expected = 1 if p.name in case.readers else 0
                if notes != expected:
                    problems.append(f"{p.name}: says {notes} times, not {expected}: {NOT_OURS}")
            leftovers = [f for f in listing(data) if f.endswith(".tmp")] if data.is_dir() else []
            if leftovers:
                problems.append(f"temporary files left: {leftovers}")
        finally:
            for p in processes.values():
                if p.proc.poll() is None:
                    p.proc.kill()
                    p.proc.wait()
                print(f"--- {p.name} ---\n{p.output()}")
    for problem in problems:
        print(f"{name}: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(case_runner.main(__doc__, CASES, run))
