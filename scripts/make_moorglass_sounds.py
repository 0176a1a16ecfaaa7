#!/usr/bin/env python3
"""Writes Moorglass's music, ambience and sound effects as 16-bit mono WAV files at 8 kHz.

    python3 scripts/make_moorglass_sounds.py [game folder]   (default: games/moorglass)

  title.wav    4 s loop  the title's music: a slow rising arpeggio in A minor over a low drone
  moor.wav     4 s loop  the moor's music: the same drone, a falling figure in D minor
  wind.wav     2 s loop  the ambience: soft noise swelling and dying, like wind over heather
  pickup.wav   0.2 s     an item is taken: two quick bright notes
  ignite.wav   0.4 s     the lantern catches: a burst of noise that settles into a hum
  gate.wav     0.8 s     the glasshouse door swings open: a falling creak
Only the standard library is used (a fixed-seed generator for the noise); the output is the same
byte for byte on every run.
"""

import math
import os
import struct
import sys

RATE = 8000


def note(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12.0)


class Noise:
    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def arpeggio(seconds, steps, drone):
    n = int(seconds * RATE)
    step = n // len(steps)
    out = []
    for i in range(n):
        t = i / RATE
        k = min(i // step, len(steps) - 1)
        local = (i - k * step) / RATE
        env = math.exp(-3.0 * local)
        s = 0.35 * env * math.sin(2 * math.pi * note(steps[k]) * t)
        s += 0.12 * math.sin(2 * math.pi * note(drone) * t) + 0.06 * math.sin(2 * math.pi * note(drone + 7) * t)
        out.append(s)
    return out


def wind(seconds):
    noise = Noise(7)
    n = int(seconds * RATE)
    out, low = [], 0.0
    for i in range(n):
        low += 0.05 * (noise.next() - low)  # a one-pole low-pass: a breathy hiss
        swell = 0.5 - 0.5 * math.cos(2 * math.pi * i / n)
        out.append(1.6 * low * (0.3 + 0.7 * swell))
    return out


def pickup():
    n = int(0.2 * RATE)
    return [0.4 * math.exp(-8 * (i % (n // 2)) / RATE * 10) *
            math.sin(2 * math.pi * note(15 if i < n // 2 else 22) * i / RATE) for i in range(n)]


def ignite():
    noise = Noise(11)
    n = int(0.4 * RATE)
    return [0.5 * math.exp(-12 * i / RATE) * noise.next() +
            0.15 * (1 - math.exp(-10 * i / RATE)) * math.sin(2 * math.pi * 110 * i / RATE) for i in range(n)]


def creak():
    n = int(0.8 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        f = 260 - 160 * i / n
        phase += 2 * math.pi * f / RATE
        wobble = 1 + 0.3 * math.sin(2 * math.pi * 23 * i / RATE)
        out.append(0.3 * wobble * math.sin(phase) * math.sin(math.pi * i / n))
    return out


def wav(samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(12000 * 2 * s))))) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    return header + fmt + b"data" + struct.pack("<I", len(data)) + data


SOUNDS = {
    "title.wav": lambda: arpeggio(4.0, [0, 3, 7, 12, 7, 3, 0, -5], -24),
    "moor.wav": lambda: arpeggio(4.0, [5, 1, -2, -7, -4, -2, 1, -7], -19),
    "wind.wav": lambda: wind(2.0),
    "pickup.wav": pickup,
    "ignite.wav": ignite,
    "gate.wav": creak,
}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "games/moorglass"
    out = os.path.join(folder, "sounds")
    os.makedirs(out, exist_ok=True)
    for name, make in SOUNDS.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(wav(make()))


if __name__ == "__main__":
    main()
