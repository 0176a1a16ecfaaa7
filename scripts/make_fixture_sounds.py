#!/usr/bin/env python3
"""Writes the audio fixture game's sounds: short tones as 16-bit mono WAV files.

    python3 scripts/make_fixture_sounds.py [sounds folder]   (default: tests/fixtures/audio/sounds)

  meadow.wav  2 s, 440 Hz   the first scene's music
  cellar.wav  2 s, 330 Hz   the second scene's music
  wind.wav    0.5 s, 220 Hz the ambience loop (shorter than a scene, so it must loop)
  door.wav    0.25 s, 660 Hz a sound effect
Only the standard library is used; the output is the same byte for byte on every run.
"""

import math
import os
import struct
import sys

RATE = 8000
SOUNDS = {
    "meadow.wav": (2.0, 440.0),
    "cellar.wav": (2.0, 330.0),
    "wind.wav": (0.5, 220.0),
    "door.wav": (0.25, 660.0),
}


def wav(seconds, frequency):
    frames = int(seconds * RATE)
    samples = b"".join(
        struct.pack("<h", int(round(12000 * math.sin(2 * math.pi * frequency * i / RATE)))) for i in range(frames)
    )
    header = b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVE"
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    return header + fmt + b"data" + struct.pack("<I", len(samples)) + samples


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "tests", "fixtures", "audio", "sounds")
    os.makedirs(folder, exist_ok=True)
    for name, (seconds, frequency) in SOUNDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(wav(seconds, frequency))


if __name__ == "__main__":
    main()
