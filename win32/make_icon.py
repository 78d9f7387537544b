#!/usr/bin/env python3
"""make_icon.py OUT.ico: the icon of kelvara.exe and of the library files associated with it.

A sheet of paper with its corner folded, holding a red disc and a blue triangle: clip art on a
page. Drawn here, supersampled, at the sizes Explorer asks for; 256 x 256 is stored as a PNG,
the others as 32-bit bitmaps with an alpha channel, as Windows' icon format allows.
"""
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 256)
SAMPLES = 4  # per pixel and axis


def colour_at(x, y):
    """The RGBA colour of the point (x, y) of the unit square, or None where it is transparent."""
    left, right, top, bottom, fold = 0.16, 0.84, 0.06, 0.94, 0.22
    if not (left <= x <= right and top <= y <= bottom):
        return None
    corner_x, corner_y = right - fold, top + fold
    if x > corner_x and y < corner_y:  # the folded corner
        if (x - corner_x) > (y - top):
            return None
        return (200, 200, 200, 255)
    edge = 0.025
    if x < left + edge or x > right - edge or y < top + edge or y > bottom - edge:
        return (90, 90, 90, 255)
    if (x - 0.40) ** 2 + (y - 0.42) ** 2 <= 0.13 ** 2:
        return (214, 48, 49, 255)
    # A triangle: apex (0.60, 0.50), base from (0.36, 0.84) to (0.78, 0.84).
    if 0.50 <= y <= 0.84:
        half = (y - 0.50) / 0.34 * 0.21
        if 0.57 - half <= x <= 0.57 + half:
            return (41, 98, 199, 255)
    return (255, 255, 255, 255)


def pixels(size):
    """Rows of RGBA tuples, top row first, each pixel the mean of its samples."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    if c:
                        for i in range(3):
                            acc[i] += c[i] * c[3]
                        acc[3] += c[3]
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if acc[3]:
                row.append(tuple(round(acc[i] / acc[3]) for i in range(3)) + (round(alpha),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def png(size):
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def bitmap(size):
    """A BITMAPINFOHEADER of twice the height (colour and mask), BGRA rows bottom up, then the mask."""
    rows = pixels(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_row)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + bytes(mask)


def main():
    images = [png(s) if s == 256 else bitmap(s) for s in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
