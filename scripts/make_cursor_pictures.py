#!/usr/bin/env python3
"""Writes Moorglass's cursor pictures from the pixel art below.

    python3 scripts/make_cursor_pictures.py [game folder]   (default: games/moorglass)

Each picture is a sprite sheet of 16 x 16 frames, read left to right, then top to bottom, as the
cursor manager's icons play them:
  pictures/cursor_pointer.png  2 x 2 frames: the pointer, a glint of lantern light running down it
  pictures/cursor_wait.png     4 x 1 frames: an hourglass whose sand runs through
  pictures/cursor_walk.png     1 frame: footprints, shown over ground the player can walk to
Only the standard library is used (zlib for the PNG data). Run it again after changing the art; the
output is the same byte for byte for the same art.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import png  # noqa: E402

FRAME = 16

PALETTE = {
    ".": (0, 0, 0, 0),
    "k": (26, 20, 16, 255),  # outline
    "w": (244, 236, 208, 255),  # pale body
    "s": (196, 184, 150, 255),  # body shade
    "g": (255, 210, 74, 255),  # lantern glint
    "c": (170, 200, 210, 150),  # glass
    "y": (222, 172, 84, 255),  # sand
    "b": (92, 70, 48, 255),  # boot print
}

POINTER = """
k...............
kk..............
kwk.............
kwwk............
kwwwk...........
kwwwwk..........
kwwwwwk.........
kwwwwwwk........
kwwwwwwwk.......
kwwwwwwwwk......
kwwwwwkkkkk.....
kwwkswk.........
kwk.kswk........
kk..kswk........
k....kswk.......
.....kkk........
"""

# Where the glint sits in each pointer frame: a short diagonal run of pixels.
POINTER_GLINTS = [
    [(1, 2), (1, 3), (2, 3)],
    [(2, 5), (2, 6), (3, 6)],
    [(3, 8), (3, 9), (4, 9)],
    [(5, 11), (5, 12), (6, 12)],
]

HOURGLASS = """
..kkkkkkkkkkkk..
..kcccccccccck..
..kcccccccccck..
...kcccccccck...
....kcccccck....
.....kcccck.....
......kcck......
......kcck......
......kcck......
.....kcccck.....
....kcccccck....
...kcccccccck...
..kcccccccccck..
..kcccccccccck..
..kcccccccccck..
..kkkkkkkkkkkk..
"""

# Rows of the upper and lower bulb filled with sand in each wait frame (bulbs: rows 1-6 and 9-14).
SAND = [
    (range(1, 7), range(14, 15)),
    (range(3, 7), range(12, 15)),
    (range(5, 7), range(10, 15)),
    (range(0, 0), range(9, 15)),
]

FOOTPRINTS = """
................
..........bb....
.........bbbb...
.........bbbb...
.........bbbb...
..........bb....
..bb.......bb...
.bbbb...........
.bbbb...........
.bbbb...........
..bb............
...bb...........
................
................
................
................
"""


def grid(art):
    rows = [list(line) for line in art.strip("\n").split("\n")]
    assert len(rows) == FRAME and all(len(r) == FRAME for r in rows), "frames are 16 x 16"
    return rows


def pointer_frames():
    frames = []
    for glint in POINTER_GLINTS:
        rows = grid(POINTER)
        for x, y in glint:
            assert rows[y][x] in "ws", (x, y)
            rows[y][x] = "g"
        frames.append(rows)
    return frames


def wait_frames():
    frames = []
    for upper, lower in SAND:
        rows = grid(HOURGLASS)
        for y in list(upper) + list(lower):
            rows[y] = ["y" if ch == "c" else ch for ch in rows[y]]
        # The stream through the neck while there is sand above.
        if len(upper):
            for y in range(7, 9):
                rows[y] = ["y" if ch == "c" else ch for ch in rows[y]]
        frames.append(rows)
    return frames


def sheet(frames, cols, rows):
    width, height = cols * FRAME, rows * FRAME
    pixels = [[PALETTE["."]] * width for _ in range(height)]
    for index, frame in enumerate(frames):
        ox, oy = (index % cols) * FRAME, (index // cols) * FRAME
        for y, line in enumerate(frame):
            for x, ch in enumerate(line):
                pixels[oy + y][ox + x] = PALETTE[ch]
    return width, height, pixels


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "games",
                                                              "moorglass")
    outputs = {
        "pictures/cursor_pointer.png": sheet(pointer_frames(), 2, 2),
        "pictures/cursor_wait.png": sheet(wait_frames(), 4, 1),
        "pictures/cursor_walk.png": sheet([grid(FOOTPRINTS)], 1, 1),
    }
    for path, (width, height, pixels) in outputs.items():
        target = os.path.join(game, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(png(width, height, pixels))
        print(f"{target}: {width} x {height}")


if __name__ == "__main__":
    main()
