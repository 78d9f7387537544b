#include "library/reader.h"
#include "common/wrapping.h"

// A nibble of 0 to 14 stands for a delta of -7 to +7; 15 is an escape and never gets here.
int32_t NibbleDelta(uint32_t n)
{
    return static_cast<int32_t>(n & 15) - 7;
}

// Decodes one point into the current point (x, y); relative forms subtract their delta from it.
void LibraryReader::ReadPoint(int32_t &x, int32_t &y, uint8_t style)
{
    switch (style & StyleEncoding) {
    case 0x00:
        ReadBytePoint(x, y);
        break;
    case 0x04:
        ReadAbsolutePoint(x, y);
        break;
    case 0x08:
        ReadNibblePoint(x, y);
        break;
    default:
        throw FilterError(BadFileData);
    }
}

// Byte deltas; a first byte of 0x80 escapes to an absolute 16-bit pair.
void LibraryReader::ReadBytePoint(int32_t &x, int32_t &y)
{
    const int8_t dx = ReadS8();
    if (static_cast<uint8_t>(dx) == 0x80) {
        ReadAbsolutePoint(x, y);
        return;
    }
    x = WrapSub(x, dx);
    y = WrapSub(y, ReadS8());
}

void LibraryReader::ReadAbsolutePoint(int32_t &x, int32_t &y)
{
    x = ReadS16();
    y = ReadS16();
}

// One byte: high nibble for x, low nibble for y. 0xF0 escapes to an absolute pair, 0xFF to byte
// deltas, and any other byte with a nibble of 15 repeats the previous point.
void LibraryReader::ReadNibblePoint(int32_t &x, int32_t &y)
{
    const uint8_t b = ReadU8();
    if (b == 0xF0) {
        ReadAbsolutePoint(x, y);
        return;
    }
    if (b == 0xFF) {
        x = WrapSub(x, ReadS8());
        y = WrapSub(y, ReadS8());
        return;
    }
    if ((b >> 4) == 15 || (b & 15) == 15)
        return;
    x = WrapSub(x, NibbleDelta(b >> 4));
    y = WrapSub(y, NibbleDelta(b & 15));
}

void LibraryReader::AppendScaledPoint(int32_t x, int32_t y)
{
    AppendPoint(ScaledX(x), ScaledY(y));
}
