#!/usr/bin/env python3
"""Writes the sprite sheet of Moorglass's player, a cloaked wanderer carrying a lantern.

    python3 scripts/make_wanderer_pictures.py [game folder]   (default: games/moorglass)

pictures/wanderer.png is a sheet of 8 x 6 frames of 22 x 30 pixels (a figure of 20 x 28 with a
clear border), read left to right, then top to bottom. Each column is one facing direction, in the order D, DL, L, UL, U, UR, R, DR; the rows
are the two idle frames (the lantern's flame flickers) and the four walking frames (the boots
step, the body bobs and the lantern swings). The figure's feet are at the bottom centre of a frame,
which is where the scene places the sprite's pivot. Directions facing left are the right-facing
ones mirrored. Only the standard library is used (zlib for the PNG data); the output is the same
byte for byte for the same drawing.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import png  # noqa: E402

W, H = 20, 28
DIRECTIONS = ["D", "DL", "L", "UL", "U", "UR", "R", "DR"]
# The views drawn; the others are their mirror images.
MIRRORED = {"DL": "DR", "L": "R", "UL": "UR"}

CLEAR = (0, 0, 0, 0)
OUTLINE = (24, 20, 32, 255)
CLOAK = (78, 70, 104, 255)
CLOAK_SHADE = (56, 50, 78, 255)
CLOAK_LIGHT = (104, 94, 128, 255)
HOOD_INSIDE = (34, 28, 40, 255)
SKIN = (226, 190, 150, 255)
EYE = (30, 22, 26, 255)
BOOT = (70, 48, 34, 255)
FRAME = (40, 34, 30, 255)
FLAME = (255, 222, 110, 255)
FLAME_HOT = (255, 248, 210, 255)
GLOW = (255, 204, 96, 70)


class Canvas:
    def __init__(self):
        self.px = [[CLEAR] * W for _ in range(H)]

    def put(self, x, y, colour):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def outline(self, colour=OUTLINE):
        """Draws a one-pixel outline round everything opaque drawn so far."""
        solid = [[self.px[y][x][3] == 255 for x in range(W)] for y in range(H)]
        for y in range(H):
            for x in range(W):
                if solid[y][x]:
                    continue
                near = any(0 <= x + dx < W and 0 <= y + dy < H and solid[y + dy][x + dx]
                           for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                if near:
                    self.px[y][x] = colour


def cloak(c, bob, facing):
    """The cloak from the shoulders down: a bell that widens to the hem, lit from the lantern side."""
    top, hem = 11 + bob, 24
    for y in range(top, hem + 1):
        half = 3 + (y - top) * 4 // (hem - top)
        for x in range(10 - half, 10 + half):
            shade = CLOAK
            if x < 10 - half + 2:
                shade = CLOAK_SHADE
            elif facing in ("D", "DR", "R") and x >= 10 + half - 2:
                shade = CLOAK_LIGHT
            c.put(x, y, shade)
    # A fold down the middle (front and back) or along the side (profile).
    fold = 10 if facing in ("D", "U") else (12 if facing in ("DR", "R") else 8)
    for y in range(top + 4, hem):
        c.put(fold, y, CLOAK_SHADE)


def hood(c, bob, facing):
    """The hood round the head; its opening shows the face on the views that look towards us."""
    cx = {"D": 10, "DR": 11, "R": 11, "UR": 10, "U": 10}[facing]
    top = 3 + bob
    for y in range(top, top + 9):
        half = 3 if y in (top, top + 8) else 4
        for x in range(cx - half, cx + half):
            c.put(x, y, CLOAK)
    for y in range(top + 1, top + 8):
        c.put(cx - 4, y, CLOAK_SHADE)
    c.put(cx, top - 1, CLOAK)  # the hood's point
    if facing == "D":
        c.rect(cx - 2, top + 3, cx + 1, top + 7, HOOD_INSIDE)
        c.rect(cx - 2, top + 4, cx + 1, top + 7, SKIN)
        c.put(cx - 2, top + 5, EYE)
        c.put(cx + 1, top + 5, EYE)
    elif facing == "DR":
        c.rect(cx - 1, top + 3, cx + 3, top + 7, HOOD_INSIDE)
        c.rect(cx, top + 4, cx + 3, top + 7, SKIN)
        c.put(cx + 1, top + 5, EYE)
        c.put(cx + 3, top + 5, EYE)
    elif facing == "R":
        c.rect(cx + 1, top + 3, cx + 3, top + 7, HOOD_INSIDE)
        c.rect(cx + 2, top + 4, cx + 3, top + 7, SKIN)
        c.put(cx + 3, top + 5, EYE)
    elif facing == "UR":
        c.rect(cx + 3, top + 4, cx + 3, top + 6, SKIN)  # a glimpse of cheek
    # U: the back of the hood only.


def boots(c, step, facing):
    """Two boots under the hem; while walking they take turns to stride."""
    if facing in ("R", "DR", "UR"):
        spread = (0, 2, 0, -2)[step] if step is not None else 0
        c.rect(8 - spread, 25, 9 - spread, 26, BOOT)
        c.rect(11 + spread, 25, 12 + spread, 26, BOOT)
    else:
        lift = (0, 1, 0, -1)[step] if step is not None else 0
        c.rect(7, 25 - max(lift, 0), 8, 26 - max(lift, 0), BOOT)
        c.rect(11, 25 - max(-lift, 0), 12, 26 - max(-lift, 0), BOOT)


def lantern(c, bob, facing, swing, flicker):
    """The lantern in the wanderer's hand, with a halo of warm light round it."""
    x, y = {"D": (15, 16), "DR": (15, 15), "R": (16, 16), "UR": (15, 16), "U": (3, 16)}[facing]
    x += swing
    y += bob
    behind = facing == "U"
    for gy in range(y - 3, y + 7):
        for gx in range(x - 3, x + 6):
            if c.px[gy][gx][3] == 0 if 0 <= gy < H and 0 <= gx < W else False:
                if (gx - x - 1) ** 2 + (gy - y - 2) ** 2 <= 13:
                    c.put(gx, gy, GLOW)
    c.put(x + 1, y - 1, FRAME)  # handle
    if not behind:
        c.put(x + 1, y - 2, SKIN)  # the hand that holds it
    c.rect(x, y, x + 2, y + 4, FRAME)
    flame = FLAME_HOT if flicker else FLAME
    c.rect(x + 1, y + 1, x + 1, y + 3, FLAME)
    c.put(x + 1, y + 2 - (0 if flicker else -1), flame)
    if behind:
        # Seen from behind, the lantern is held out at the side, its light round the figure's edge.
        c.put(x + 3, y + 2, GLOW)


def draw(facing, walk_step=None, flicker=False):
    c = Canvas()
    bob = 1 if walk_step in (1, 3) else 0
    swing = {None: 0, 0: 0, 1: 1, 2: 0, 3: -1}[walk_step]
    boots(c, walk_step, facing)
    cloak(c, bob, facing)
    hood(c, bob, facing)
    c.outline()
    lantern(c, bob, facing, swing, flicker)
    return c.px


def view(direction, **kw):
    if direction in MIRRORED:
        return [list(reversed(row)) for row in draw(MIRRORED[direction], **kw)]
    return draw(direction, **kw)


def sheet():
    # Each frame sits in a cell one clear pixel larger on every side, so that drawing a frame never
    # picks up the edge of its neighbour.
    cw, ch = W + 2, H + 2
    rows = [dict(flicker=False), dict(flicker=True)] + [dict(walk_step=s) for s in range(4)]
    pixels = [[CLEAR] * (len(DIRECTIONS) * cw) for _ in range(len(rows) * ch)]
    for r, kw in enumerate(rows):
        for col, direction in enumerate(DIRECTIONS):
            frame = view(direction, **kw)
            for y in range(H):
                for x in range(W):
                    pixels[r * ch + 1 + y][col * cw + 1 + x] = frame[y][x]
    return len(DIRECTIONS) * cw, len(rows) * ch, pixels


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "games",
                                                              "moorglass")
    width, height, pixels = sheet()
    path = os.path.join(game, "pictures", "wanderer.png")
    with open(path, "wb") as f:
        f.write(png(width, height, pixels))
    print(path)


if __name__ == "__main__":
    main()
