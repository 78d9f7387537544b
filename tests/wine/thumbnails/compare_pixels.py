"""compare_pixels.py THUMBNAIL.bgra IMAGE.png TOLERANCE

How far the provider's thumbnail (premultiplied BGRA, rows top to bottom, a square) is from a
PNG of the same thumbnail: both laid on white, a pixel differs when any channel differs by more
than 8 of 255. Prints "PERCENT% of pixels differ, by at most MAX"; exit 1 past TOLERANCE
percent, or when the sizes differ."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "desktop"))
from image_pixels import read_rgba  # noqa: E402


def on_white_premultiplied(data):
    """Premultiplied BGRA on white, as RGB triples."""
    for i in range(0, len(data), 4):
        b, g, r, a = data[i:i + 4]
        yield (r + 255 - a, g + 255 - a, b + 255 - a)


def on_white_straight(data):
    """Straight RGBA on white, as RGB triples, rounded."""
    for i in range(0, len(data), 4):
        r, g, b, a = data[i:i + 4]
        yield tuple(round((c * a + 255 * (255 - a)) / 255) for c in (r, g, b))


def main():
    thumbnail, image, tolerance = sys.argv[1], sys.argv[2], float(sys.argv[3])
    raw = open(thumbnail, "rb").read()
    side = math.isqrt(len(raw) // 4)
    width, height, rgba = read_rgba(image)
    if (width, height) != (side, side) or side * side * 4 != len(raw):
        print(f"sizes differ: {side}x{side} and {width}x{height}")
        return 1
    differing = worst = 0
    for a, b in zip(on_white_premultiplied(raw), on_white_straight(rgba)):
        d = max(abs(x - y) for x, y in zip(a, b))
        worst = max(worst, d)
        differing += d > 8
    percent = 100.0 * differing / (side * side)
    print(f"{percent:.2f}% of pixels differ, by at most {worst}")
    return 0 if percent <= tolerance else 1


sys.exit(main())
