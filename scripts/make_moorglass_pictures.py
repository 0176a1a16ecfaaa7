#!/usr/bin/env python3
"""Writes Moorglass's scenery, the moss-keeper, the item icons, the menu slots and the title and end
cards.

    python3 scripts/make_moorglass_pictures.py [game folder]   (default: games/moorglass)

  keeper.png       4 frames of 22 x 30: two idle (the shawl stirs), two talking (the mouth opens)
  cairn.png        a heap of moor stones, 40 x 30
  gate.png         the glasshouse door shut, 40 x 64; gate_open.png the same door lit and open
  lantern_glow.png the lantern's light once it burns, 32 x 32
  mist.png         a band of ground mist drawn in front of the far hills, 720 x 48 (wider than the
                   screen, so that drifting with the wanderer never uncovers its ends)
  oil_flask.png, wick.png, oiled_wick.png   the item icons, 32 x 32
  slot.png, slot_highlight.png              the inventory bar's slots, 8 x 8 (stretched)
  title_text.png   the game's name in block letters; end_card.png the closing card, 640 x 360
The wanderer and the moor itself are made by make_wanderer_pictures.py. Only the standard library
is used; the output is the same byte for byte on every run.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_writer import png  # noqa: E402

CLEAR = (0, 0, 0, 0)
OUTLINE = (24, 20, 32, 255)


def canvas(w, h, fill=CLEAR):
    return [[fill] * w for _ in range(h)]


def rect(p, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(len(p), y1)):
        for x in range(max(0, x0), min(len(p[0]), x1)):
            p[y][x] = colour


def ellipse(p, cx, cy, rx, ry, colour):
    for y in range(len(p)):
        for x in range(len(p[0])):
            if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1:
                p[y][x] = colour


def outline(p):
    """Draws a dark edge round every opaque shape, so figures read against the night."""
    h, w = len(p), len(p[0])
    edge = []
    for y in range(h):
        for x in range(w):
            if p[y][x][3] != 0:
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < w and 0 <= ny < h and p[ny][nx][3] == 255 and p[ny][nx] != OUTLINE:
                    edge.append((x, y))
                    break
    for x, y in edge:
        p[y][x] = OUTLINE


def sheet(frames):
    h = len(frames[0])
    return [sum((f[y] for f in frames), []) for y in range(h)]


# ---- The moss-keeper: a stooped old woman in a green shawl, leaning on a staff ----

SHAWL = (74, 98, 70, 255)
SHAWL_LIGHT = (98, 126, 90, 255)
SKIRT = (92, 72, 58, 255)
HAIR = (214, 214, 206, 255)
SKIN = (222, 186, 150, 255)
STAFF = (120, 90, 56, 255)
MOUTH = (110, 40, 40, 255)


def keeper(stir, talking):
    p = canvas(22, 30)
    rect(p, 17, 4, 19, 29, STAFF)  # the staff, held to her left
    rect(p, 6, 17, 16, 29, SKIRT)
    rect(p, 5, 10, 17, 20 + stir, SHAWL)
    rect(p, 6, 11, 9, 19 + stir, SHAWL_LIGHT)
    rect(p, 15, 13, 18, 16, SKIN)  # the hand on the staff
    ellipse(p, 11, 7, 5, 5, HAIR)
    rect(p, 8, 6, 14, 11, SKIN)
    p[7][9] = OUTLINE
    p[7][12] = OUTLINE
    if talking:
        rect(p, 10, 9, 12, 10 + stir, MOUTH)
    else:
        rect(p, 10, 9, 12, 10, (170, 120, 100, 255))
    outline(p)
    return p


# ---- Scenery ----

STONE = (112, 112, 120, 255)
STONE_LIGHT = (150, 150, 158, 255)
STONE_DARK = (78, 78, 88, 255)


def cairn():
    p = canvas(40, 30)
    ellipse(p, 20, 25, 18, 5, STONE_DARK)
    ellipse(p, 12, 22, 8, 5, STONE)
    ellipse(p, 27, 22, 9, 5, STONE)
    ellipse(p, 19, 15, 8, 5, STONE_LIGHT)
    ellipse(p, 20, 8, 5, 4, STONE)
    ellipse(p, 30, 26, 3, 2, (150, 110, 60, 255))  # the flask's cork, peeping from the stones
    outline(p)
    return p


def gate(open_):
    p = canvas(40, 64)
    rect(p, 2, 2, 38, 64, STONE_DARK)  # the stone frame
    rect(p, 6, 6, 34, 64, STONE)
    pane = (255, 226, 140, 255) if open_ else (40, 56, 70, 255)
    glint = (255, 246, 210, 255) if open_ else (90, 120, 140, 255)
    lead = (30, 30, 36, 255)
    if open_:
        rect(p, 9, 9, 31, 64, pane)  # light pours out of the open doorway
        rect(p, 9, 9, 13, 64, (60, 50, 40, 255))  # the door swung inward, seen edge on
    else:
        rect(p, 9, 9, 31, 64, pane)
        for x in (16, 23):
            rect(p, x, 9, x + 1, 64, lead)
        for y in (22, 36, 50):
            rect(p, 9, y, 31, y + 1, lead)
        rect(p, 11, 11, 13, 16, glint)
        rect(p, 25, 38, 27, 42, glint)
        rect(p, 27, 40, 30, 43, (200, 180, 90, 255))  # the brass handle
    ellipse(p, 20, 4, 16, 5, STONE_DARK)  # the arch
    outline(p)
    return p


def glow():
    p = canvas(32, 32)
    for y in range(32):
        for x in range(32):
            d = math.hypot(x + 0.5 - 16, y + 0.5 - 16) / 16
            if d < 1:
                a = int(200 * (1 - d) ** 1.5)
                p[y][x] = (255, 214, 110, a) if d > 0.18 else (255, 250, 220, 255)
    return p


def mist():
    w, h = 720, 48
    p = canvas(w, h)
    for y in range(h):
        for x in range(w):
            wave = 0.5 + 0.5 * math.sin(x / 37.0) * math.sin(x / 91.0 + 1.3)
            fall = 1 - abs(y - h / 2) / (h / 2)
            a = int(90 * fall * (0.4 + 0.6 * wave))
            p[y][x] = (190, 200, 214, a)
    return p


# ---- Items ----

GLASS = (120, 170, 150, 255)
OIL = (196, 150, 40, 255)
CORK = (150, 110, 60, 255)
CORD = (234, 224, 196, 255)


def oil_flask():
    p = canvas(32, 32)
    ellipse(p, 16, 20, 10, 10, GLASS)
    ellipse(p, 16, 23, 8, 6, OIL)
    rect(p, 13, 4, 19, 12, GLASS)
    rect(p, 13, 2, 19, 6, CORK)
    rect(p, 10, 15, 12, 19, (200, 230, 220, 255))
    outline(p)
    return p


def wick(oiled):
    p = canvas(32, 32)
    colour = OIL if oiled else CORD
    for i in range(24):
        x = 4 + i
        y = int(16 + 7 * math.sin(i / 3.5))
        rect(p, x, y, x + 2, y + 3, colour)
    if oiled:
        for x, y in ((8, 24), (17, 26), (24, 8)):
            rect(p, x, y, x + 2, y + 2, (236, 196, 80, 255))
    outline(p)
    return p


def slot(colour, border):
    p = canvas(8, 8, colour)
    for i in range(8):
        p[0][i] = p[7][i] = p[i][0] = p[i][7] = border
    return p


# ---- Block letters for the title and end cards ----

GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    " ": ["00000"] * 7,
}


def letters(p, text, top, scale, colour, shadow):
    width = len(text) * 6 * scale - scale
    left = (len(p[0]) - width) // 2
    for i, ch in enumerate(text):
        for gy, row in enumerate(GLYPHS[ch]):
            for gx, bit in enumerate(row):
                if bit == "1":
                    x = left + (i * 6 + gx) * scale
                    y = top + gy * scale
                    rect(p, x + scale // 3, y + scale // 3, x + scale + scale // 3, y + scale + scale // 3, shadow)
                    rect(p, x, y, x + scale, y + scale, colour)


def title_text():
    p = canvas(400, 60)
    letters(p, "MOORGLASS", 4, 7, (236, 226, 190, 255), (30, 26, 50, 200))
    return p


def end_card():
    w, h = 640, 360
    p = canvas(w, h)
    for y in range(h):
        t = y / h
        p[y] = [(int(10 + 18 * t), int(12 + 14 * t), int(30 + 20 * t), 255)] * w
    ellipse(p, 320, 250, 60, 60, (255, 226, 140, 255))  # the lit glasshouse, far off
    rect(p, 260, 250, 380, 360, (20, 22, 30, 255))
    letters(p, "THE END", 110, 8, (236, 226, 190, 255), (0, 0, 0, 160))
    return p


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "games/moorglass"
    out = os.path.join(folder, "pictures")
    os.makedirs(out, exist_ok=True)
    pictures = {
        "keeper.png": sheet([keeper(0, False), keeper(1, False), keeper(0, True), keeper(1, True)]),
        "cairn.png": cairn(),
        "gate.png": gate(False),
        "gate_open.png": gate(True),
        "lantern_glow.png": glow(),
        "mist.png": mist(),
        "oil_flask.png": oil_flask(),
        "wick.png": wick(False),
        "oiled_wick.png": wick(True),
        "slot.png": slot((28, 26, 44, 220), (90, 84, 120, 255)),
        "slot_highlight.png": slot((60, 52, 30, 230), (255, 214, 110, 255)),
        "title_text.png": title_text(),
        "end_card.png": end_card(),
    }
    for name, pixels in pictures.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(len(pixels[0]), len(pixels), pixels))


if __name__ == "__main__":
    main()
