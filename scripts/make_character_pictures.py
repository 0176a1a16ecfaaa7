#!/usr/bin/env python3
"""Writes the sprite sheet of the walking-character fixture game.

    python3 scripts/make_character_pictures.py [game folder]   (default: tests/fixtures/walking_game)

pictures/walker.png is a sheet of 8 x 4 frames of 8 x 8 pixels, read left to right, then top to
bottom. Each row is one animation (Idle, Walk, Run, Talk) and each column one facing direction, in
the order D, DL, L, UL, U, UR, R, DR. A frame is a figure whose colour tells the animation, with a
pale nose on the side it faces, so each frame can be told apart in a captured frame. Only the
standard library is used (zlib for the PNG data); the output is the same byte for byte on every run.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import png  # noqa: E402

FRAME = 8
DIRECTIONS = [(0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1), (1, 0), (1, 1)]  # image rows grow down
ANIMATIONS = [(60, 90, 160), (60, 150, 70), (190, 70, 50), (170, 120, 200)]  # Idle, Walk, Run, Talk
NOSE = (250, 240, 200, 255)
CLEAR = (0, 0, 0, 0)


def frame(body, direction):
    pixels = [[CLEAR] * FRAME for _ in range(FRAME)]
    for y in range(1, FRAME - 1):
        for x in range(2, FRAME - 2):
            pixels[y][x] = body + (255,)
    dx, dy = direction
    cx, cy = 3 + max(dx, 0), 3 + max(dy, 0)
    pixels[cy + dy][cx + dx] = NOSE
    return pixels


def sheet():
    cols, rows = len(DIRECTIONS), len(ANIMATIONS)
    pixels = [[CLEAR] * (cols * FRAME) for _ in range(rows * FRAME)]
    for row, body in enumerate(ANIMATIONS):
        for col, direction in enumerate(DIRECTIONS):
            cell = frame(body, direction)
            for y in range(FRAME):
                for x in range(FRAME):
                    pixels[row * FRAME + y][col * FRAME + x] = cell[y][x]
    return cols * FRAME, rows * FRAME, pixels


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "tests",
                                                              "fixtures", "walking_game")
    width, height, pixels = sheet()
    target = os.path.join(game, "pictures", "walker.png")
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with open(target, "wb") as f:
        f.write(png(width, height, pixels))
    print(f"{target}: {width} x {height}")


if __name__ == "__main__":
    main()
