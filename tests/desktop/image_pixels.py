"""Pixels of an image file, read through ImageMagick: width, height and RGBA bytes."""
import subprocess


def read_rgba(path):
    size = subprocess.run(["identify", "-format", "%w %h", path + "[0]"], check=True, capture_output=True, text=True)
    width, height = map(int, size.stdout.split())
    data = subprocess.run(["convert", path + "[0]", "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    assert len(data) == width * height * 4, (path, width, height, len(data))
    return width, height, data


def colour_counts(data, colours, tolerance=8):
    """How many opaque pixels lie within `tolerance` of each (r, g, b) colour."""
    counts = {c: 0 for c in colours}
    for i in range(0, len(data), 4):
        r, g, b, a = data[i], data[i + 1], data[i + 2], data[i + 3]
        if a < 250:
            continue
        for c in colours:
            if abs(r - c[0]) <= tolerance and abs(g - c[1]) <= tolerance and abs(b - c[2]) <= tolerance:
                counts[c] += 1
    return counts


def graphic_colour(seed):
    """The square's colour of kelvara-testlib's small graphic number `seed`."""
    return (40 + seed * 67 % 200, 40 + seed * 29 % 200, 160)


if __name__ == "__main__":
    # image_pixels.py PNG N: each of kelvara-testlib's first N graphics is drawn in the picture.
    import sys
    path, graphics = sys.argv[1], int(sys.argv[2])
    width, height, data = read_rgba(path)
    counts = colour_counts(data, [graphic_colour(s) for s in range(graphics)])
    assert all(n > 100 for n in counts.values()), ("graphics missing", path, counts)
    print("%s %dx%d, pixels of each graphic's colour: %s" % (path, width, height, sorted(counts.values())))
