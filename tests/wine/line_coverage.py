#!/usr/bin/env python3
"""line_coverage.py PNG: how many pixels wide the black line across the picture is drawn.

The picture is laid on white (a transparent PNG shows on white, as GDI's reference is drawn),
and the darkness of each pixel of the middle column, 0 for white and 1 for black, is summed: an
antialiased line and an aliased one of the same width give the same sum."""
import subprocess
import sys

path = sys.argv[1]
size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True)
width, height = map(int, size.stdout.split())
gray = subprocess.run(["convert", path, "-background", "white", "-flatten", "-colorspace", "gray", "-depth", "8",
                       "gray:-"], check=True, capture_output=True).stdout
assert len(gray) == width * height, (path, width, height, len(gray))
column = width // 2
print(f"{sum(255 - gray[y * width + column] for y in range(height)) / 255:.2f}")
