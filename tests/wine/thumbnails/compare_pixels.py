"""compare_pixels.py THUMBNAIL.bgra IMAGE.png TOLERANCE|exact

How far the provider's thumbnail (premultiplied BGRA, rows top to bottom, a square) is from a
PNG of the same thumbnail: both laid on white, a pixel differs when any channel differs by more
than 8 of 255, and differs far by more than a quarter (64). Prints "PERCENT% of pixels differ,
FAR% far, by at most MAX; MEAN% apart on the mean"; exit 1 past TOLERANCE percent, with 1% or
more far, or when the sizes differ. `exact`: the PNG's pixels, premultiplied again, must be the
thumbnail's own, every channel of every pixel (a PNG made from the same premultiplied pixels
gives them back so)."""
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


def premultiplied(rgba):
    """Straight RGBA as premultiplied BGRA, rounded."""
    out = bytearray(len(rgba))
    for i in range(0, len(rgba), 4):
        r, g, b, a = rgba[i:i + 4]
        out[i:i + 4] = bytes((round(b * a / 255), round(g * a / 255), round(r * a / 255), a))
    return bytes(out)


def main():
    thumbnail, image, tolerance = sys.argv[1], sys.argv[2], sys.argv[3]
    raw = open(thumbnail, "rb").read()
    side = math.isqrt(len(raw) // 4)
    width, height, rgba = read_rgba(image)
    if (width, height) != (side, side) or side * side * 4 != len(raw):
        print(f"sizes differ: {side}x{side} and {width}x{height}")
        return 1
    if tolerance == "exact":
        again = premultiplied(rgba)
        differing = sum(1 for i in range(0, len(raw), 4) if raw[i:i + 4] != again[i:i + 4])
        worst = max(abs(x - y) for x, y in zip(raw, again))
        print(f"{differing} pixels differ, by at most {worst}")
        return 0 if differing == 0 else 1
    differing = far = worst = total = 0
    for a, b in zip(on_white_premultiplied(raw), on_white_straight(rgba)):
        d = [abs(x - y) for x, y in zip(a, b)]
        worst = max(worst, *d)
        total += sum(d)
        differing += max(d) > 8
        far += max(d) > 64
    pixels = side * side
    percent, far_percent = 100.0 * differing / pixels, 100.0 * far / pixels
    print(f"{percent:.2f}% of pixels differ, {far_percent:.2f}% far, by at most {worst}; "
          f"{100.0 * total / 255 / (3 * pixels):.2f}% apart on the mean")
    return 0 if percent <= float(tolerance) and far_percent < 1 else 1


sys.exit(main())
