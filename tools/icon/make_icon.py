#!/usr/bin/env python3
"""Draws Tinbrawl's program icon and writes it as a Windows .ico file.

    make_icon.py OUTPUT.ico

The picture is drawn here from shapes, the same bytes every time: a tin-grey computer case on a
deep blue ground, its screen glowing amber with a sound wave across it (the game is heard, not
seen). Sizes 16, 24, 32 and 48 are 32-bit bitmaps, 256 is a PNG, as Windows expects.
"""
import math
import struct
import sys
import zlib

BACKGROUND = (24, 44, 96)
CASE = (178, 184, 192)
CASE_EDGE = (96, 102, 112)
SCREEN = (40, 28, 8)
WAVE = (255, 184, 40)


def coverage(inside, x, y, samples=4):
    """How much of pixel (x, y) the shape covers, from samples x samples points in it."""
    hits = 0
    for i in range(samples):
        for j in range(samples):
            if inside(x + (i + 0.5) / samples, y + (j + 0.5) / samples):
                hits += 1
    return hits / (samples * samples)


def rounded_box(left, top, right, bottom, radius):
    def inside(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return False
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return inside


def wave(left, right, middle, height, thickness):
    def inside(x, y):
        if not left <= x <= right:
            return False
        phase = (x - left) / (right - left) * 2 * math.pi * 1.5
        # Louder in the middle of the screen, as a sound coming nearer.
        envelope = math.sin((x - left) / (right - left) * math.pi)
        return abs(y - (middle - height * envelope * math.sin(phase))) <= thickness / 2
    return inside


def draw(size):
    """RGBA rows, top first, of the picture at SIZE x SIZE pixels."""
    s = size / 16.0
    layers = [
        (rounded_box(0, 0, size, size, 3 * s), BACKGROUND),
        (rounded_box(2 * s, 2.5 * s, 14 * s, 13.5 * s, 1.5 * s), CASE_EDGE),
        (rounded_box(2.6 * s, 3.1 * s, 13.4 * s, 12.9 * s, 1.2 * s), CASE),
        (rounded_box(4 * s, 4.5 * s, 12 * s, 10.5 * s, 0.8 * s), SCREEN),
        (wave(4.6 * s, 11.4 * s, 7.5 * s, 2 * s, max(1.0, 0.9 * s)), WAVE),
        (rounded_box(9.5 * s, 11.3 * s, 12 * s, 12 * s, 0.3 * s), WAVE),
    ]
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            r = g = b = a = 0.0
            for inside, colour in layers:
                c = coverage(inside, x, y)
                if c == 0:
                    continue
                r, g, b = (r * (1 - c) + colour[0] * c, g * (1 - c) + colour[1] * c,
                           b * (1 - c) + colour[2] * c)
                a = a + (1 - a) * c
            if a > 0:
                # Colours were blended over black; undo that for straight alpha.
                scale = 1 / a if a < 1 else 1
                r, g, b = min(255.0, r * scale), min(255.0, g * scale), min(255.0, b * scale)
            row.append((round(r), round(g), round(b), round(a * 255)))
        rows.append(row)
    return rows


def bitmap(rows):
    """The icon directory's form of a bitmap: a header, BGRA rows bottom first, an AND mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_row)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def png(rows):
    size = len(rows)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    images = [(size, bitmap(draw(size))) for size in (16, 24, 32, 48)]
    images.append((256, png(draw(256))))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for size, data in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as out:
        out.write(directory + entries + b"".join(data for _, data in images))


main()
