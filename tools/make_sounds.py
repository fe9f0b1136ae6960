#!/usr/bin/env python3
"""Synthesises the game's sounds, the same bytes every run.

  content/Resources/Sounds/gameplay_music.wav   a 4-bar loop in A minor (8-bit, 11 kHz: small)
  content/Resources/Sounds/bix_food_emit.wav    a bubbly pop where food drops
  content/Resources/Sounds/bix_eat.wav          a two-bite chomp when food is eaten
  content/Resources/Sounds/bix_death.wav        a falling wail when the player dies
  content/Resources/Sounds/bix_shot.wav         a short zap when the player shoots
  content/Resources/Sounds/ui_click.wav         the click of a button

Everything is mono PCM WAV; the game's decoder converts it to the mixer's format. Noise comes from
a fixed linear congruential generator, so no run differs from another. Standard library only:
    python3 tools/make_sounds.py [FOLDER]    (FOLDER: where to write instead of the content folder)
"""

from __future__ import annotations

import math
import struct
import sys
from pathlib import Path

SOUNDS = Path(__file__).resolve().parents[1] / "content" / "Resources" / "Sounds"


class Noise:
    """Deterministic white noise in [-1, 1)."""

    def __init__(self, seed: int) -> None:
        self.state = seed & 0xFFFFFFFF

    def __call__(self) -> float:
        self.state = (1664525 * self.state + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def wav(samples: list[float], rate: int, bits: int) -> bytes:
    """A mono PCM WAV file of samples in [-1, 1], clipped; 8-bit data is unsigned, 16-bit signed."""
    clipped = [max(-1.0, min(1.0, s)) for s in samples]
    if bits == 8:
        data = bytes(int(round(s * 127)) + 128 for s in clipped)
    else:
        data = b"".join(struct.pack("<h", int(round(s * 32767))) for s in clipped)
    block = bits // 8
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    if len(data) % 2:
        body += b"\0"  # chunks are padded to an even length
    return b"RIFF" + struct.pack("<I", len(body)) + body


def envelope(t: float, length: float, attack: float = 0.005, release: float = 0.05) -> float:
    """Linear attack and release, so no sound starts or ends with a click."""
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def square(phase: float, duty: float = 0.5) -> float:
    return 1.0 if phase % 1.0 < duty else -1.0


def triangle(phase: float) -> float:
    p = phase % 1.0
    return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p


def sweep(rate: int, length: float, start_hz: float, end_hz: float, voice, volume: float) -> list[float]:
    """A tone gliding exponentially from start_hz to end_hz."""
    out, phase = [], 0.0
    count = int(rate * length)
    for i in range(count):
        t = i / rate
        hz = start_hz * (end_hz / start_hz) ** (t / length)
        phase += hz / rate
        out.append(volume * envelope(t, length) * voice(phase))
    return out


def food_emit(rate: int) -> list[float]:
    # Three quick rising blips.
    out: list[float] = []
    for k in range(3):
        out += sweep(rate, 0.05, 400.0 * (1.3**k), 900.0 * (1.3**k), lambda p: math.sin(2 * math.pi * p), 0.6)
        out += [0.0] * int(rate * 0.015)
    return out


def eat(rate: int) -> list[float]:
    # Two bites: filtered noise bursts over a low thump.
    noise, out = Noise(7), []
    for bite in range(2):
        length, low = 0.08, 0.0
        for i in range(int(rate * length)):
            t = i / rate
            low += 0.25 * (noise() - low)  # one-pole low-pass softens the noise
            thump = math.sin(2 * math.pi * 110.0 * t) * math.exp(-t * 40.0)
            out.append(0.7 * envelope(t, length, 0.002, 0.03) * (0.6 * low + 0.5 * thump))
        out += [0.0] * int(rate * (0.04 if bite == 0 else 0.0))
    return out


def death(rate: int) -> list[float]:
    # A wobbling square falling over an octave and a half.
    out, phase, length = [], 0.0, 0.7
    for i in range(int(rate * length)):
        t = i / rate
        hz = 660.0 * (0.35 ** (t / length)) * (1.0 + 0.03 * math.sin(2 * math.pi * 9.0 * t))
        phase += hz / rate
        out.append(0.35 * envelope(t, length, 0.005, 0.2) * square(phase, 0.3))
    return out


def shot(rate: int) -> list[float]:
    noise = Noise(11)
    tone = sweep(rate, 0.12, 1800.0, 300.0, lambda p: square(p, 0.25), 0.3)
    return [s + 0.12 * noise() * math.exp(-i / rate * 30.0) for i, s in enumerate(tone)]


def click(rate: int) -> list[float]:
    length = 0.03
    return [
        0.5 * math.sin(2 * math.pi * 1500.0 * i / rate) * math.exp(-i / rate * 150.0) * envelope(i / rate, length, 0.001, 0.01)
        for i in range(int(rate * length))
    ]


def music(rate: int) -> list[float]:
    # 4 bars at 120 beats a minute: a triangle bass on the chord roots and a square melody of
    # eighth notes. The loop ends where it starts, on silence, so it wraps without a click.
    bpm, beats = 120.0, 16
    beat = 60.0 / bpm
    roots = [45, 41, 48, 44]  # A F C G#: one per bar (MIDI numbers)
    melody = [
        69, 72, 76, 72, 69, 72, 76, 79,
        65, 69, 72, 69, 65, 69, 72, 74,
        67, 72, 76, 72, 67, 72, 76, 79,
        67, 71, 74, 71, 68, 71, 76, 71,
    ]
    hz = lambda note: 440.0 * 2.0 ** ((note - 69) / 12.0)
    count = int(rate * beat * beats)
    out, bass_phase, lead_phase = [], 0.0, 0.0
    for i in range(count):
        t = i / rate
        bar = int(t / (4 * beat))
        eighth = int(t / (beat / 2))
        in_note = t - eighth * (beat / 2)
        bass_phase += hz(roots[bar % 4]) / rate
        lead_phase += hz(melody[eighth % 32]) / rate
        bass = 0.35 * triangle(bass_phase)
        lead = 0.15 * square(lead_phase, 0.25) * envelope(in_note, beat / 2, 0.004, 0.08)
        out.append((bass + lead) * envelope(t, count / rate, 0.01, 0.01))
    return out


SOUND_FILES = {
    "gameplay_music": (music, 11025, 8),
    "bix_food_emit": (food_emit, 22050, 16),
    "bix_eat": (eat, 22050, 16),
    "bix_death": (death, 22050, 16),
    "bix_shot": (shot, 22050, 16),
    "ui_click": (click, 22050, 16),
}


def main() -> None:
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else SOUNDS
    folder.mkdir(parents=True, exist_ok=True)
    for name, (make, rate, bits) in SOUND_FILES.items():
        (folder / f"{name}.wav").write_bytes(wav(make(rate), rate, bits))


if __name__ == "__main__":
    main()
