#!/usr/bin/env python3
"""Draws the icon of quinzenas.exe, src/windows/quinzenas.ico: a slide (a white sheet with a dark
border and a blue title bar) holding a plan grid with a few quadrants painted in the colours of
the works in progress and done. Every size is drawn four times larger and averaged down, so that
the small ones stay sharp enough. Only Python's standard library: 16, 24, 32 and 48 pixels as
32-bit bitmaps, 256 as PNG, as Windows takes them.

    python3 scripts/windows/make_icon.py
"""
import os
import struct
import zlib

SIZES = [16, 24, 32, 48, 256]
SUPERSAMPLE = 4

BORDER = (40, 48, 64, 255)
SHEET = (255, 255, 255, 255)
TITLE = (38, 92, 160, 255)
GRID = (150, 160, 175, 255)
DONE = (46, 160, 67, 255)      # green: done
GOING = (245, 150, 30, 255)    # orange: in progress
CLEAR = (0, 0, 0, 0)


def draw(n):
    """The icon at n x n pixels, as rows of RGBA tuples (top row first)."""
    s = n * SUPERSAMPLE
    px = [[CLEAR] * s for _ in range(s)]

    def rect(x0, y0, x1, y1, colour):
        for y in range(max(0, int(y0 * s)), min(s, int(y1 * s))):
            row = px[y]
            for x in range(max(0, int(x0 * s)), min(s, int(x1 * s))):
                row[x] = colour

    # The slide: landscape, centred.
    left, top, right, bottom = 0.03, 0.16, 0.97, 0.84
    line = max(1.0 / n, 0.035)
    rect(left, top, right, bottom, BORDER)
    rect(left + line, top + line, right - line, bottom - line, SHEET)
    rect(left + line, top + line, right - line, top + 0.14, TITLE)
    # The grid: 6 columns, 3 rows below the title.
    gx0, gy0, gx1, gy1 = left + 0.08, top + 0.2, right - 0.08, bottom - 0.07
    cols, rows = 6, 3
    cw, ch = (gx1 - gx0) / cols, (gy1 - gy0) / rows
    painted = {(0, 0): DONE, (1, 0): DONE, (0, 1): DONE, (2, 0): GOING, (1, 1): GOING,
               (0, 2): GOING}
    for (c, r), colour in painted.items():
        rect(gx0 + c * cw, gy0 + r * ch, gx0 + (c + 1) * cw, gy0 + (r + 1) * ch, colour)
    grid_line = max(0.6 / n, 0.012)
    for c in range(cols + 1):
        x = gx0 + c * cw
        rect(x - grid_line / 2, gy0, x + grid_line / 2, gy1, GRID)
    for r in range(rows + 1):
        y = gy0 + r * ch
        rect(gx0, y - grid_line / 2, gx1, y + grid_line / 2, GRID)

    # Averaged down, with colours weighted by their opacity.
    out = []
    for y in range(n):
        row = []
        for x in range(n):
            r = g = b = a = 0
            for dy in range(SUPERSAMPLE):
                for dx in range(SUPERSAMPLE):
                    pr, pg, pb, pa = px[y * SUPERSAMPLE + dy][x * SUPERSAMPLE + dx]
                    r += pr * pa
                    g += pg * pa
                    b += pb * pa
                    a += pa
            count = SUPERSAMPLE * SUPERSAMPLE
            row.append((r // a, g // a, b // a, a // count) if a else CLEAR)
        out.append(row)
    return out


def bitmap(n, pixels):
    """A 32-bit bottom-up DIB with its (empty) AND mask, as an ICO entry holds it."""
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    body = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    mask_row = ((n + 31) // 32) * 4
    return header + body + bytes(mask_row * n)


def png(n, pixels):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    images = [(n, png(n, draw(n)) if n >= 256 else bitmap(n, draw(n))) for n in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for n, data in images:
        side = 0 if n >= 256 else n
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    path = os.path.join(root, "src", "windows", "quinzenas.ico")
    with open(path, "wb") as f:
        f.write(directory + entries + b"".join(data for _, data in images))
    print("Gerado:", os.path.normpath(path))


if __name__ == "__main__":
    main()
