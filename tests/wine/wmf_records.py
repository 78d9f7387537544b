#!/usr/bin/env python3
"""wmf_records.py FILE [SKIP]: one line per metafile record (after SKIP header bytes, and the
18-byte metafile header): offset, size in words, function, parameter words in hex."""
import struct
import sys

data = open(sys.argv[1], 'rb').read()[int(sys.argv[2]) if len(sys.argv) > 2 else 0:]
if len(data) < 18:
    print(f'short file: {len(data)} bytes')
    sys.exit(0)
kind, header_words, version, size_words, objects, max_record, params = struct.unpack('<HHHIHIH', data[:18])
print(f'header type={kind} headerWords={header_words} version={version:#x} sizeWords={size_words} '
      f'objects={objects} maxRecord={max_record} params={params}')
pos = 18
while pos + 6 <= len(data):
    size, function = struct.unpack('<IH', data[pos:pos + 6])
    body = data[pos + 6:pos + size * 2]
    words = ' '.join(f'{w:04x}' for (w,) in struct.iter_unpack('<H', body[:len(body) // 2 * 2]))
    print(f'{pos:7d} size={size} fn={function:#06x} {words}')
    if size < 3:
        break
    pos += size * 2
if pos != len(data):
    print(f'{len(data) - pos} bytes after the last record')
