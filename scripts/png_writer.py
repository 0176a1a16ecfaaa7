"""Writes 8-bit RGBA PNG files with the standard library only, so that the pictures the game and
its fixtures use can be made again from their committed sources on any machine."""

import struct
import zlib


def png(width, height, pixels):
    """The bytes of a PNG of `pixels`, rows of (r, g, b, a) tuples, top row first."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))
