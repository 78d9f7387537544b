#!/usr/bin/env python3
"""png_chunks.py PNG: every chunk of a PNG but its pixels' (IDAT), in file order, a line each as
TYPE HEX. Imported, chunks(path) gives them as (type, bytes) pairs."""
import struct
import sys


def chunks(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path}: not a PNG"
    at, found = 8, []
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind != b"IDAT":
            found.append((kind, data[at + 8:at + 8 + length]))
        at += 12 + length
    return found


if __name__ == "__main__":
    for kind, body in chunks(sys.argv[1]):
        print(kind.decode(), body.hex())
