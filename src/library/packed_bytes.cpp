// Packed records: the chunk table before the packed bytes, and the two byte rules every
// decoder goes by: a packed byte is counted against the packed size, a window byte against
// the window's size.
#include "library/reader.h"
#include "common/wrapping.h"

int32_t LibraryReader::SumChunkSizes(uint16_t tableBytes)
{
    if (tableBytes < 8 || tableBytes % 8 != 0)
        throw FilterError(BadFileData);
    int32_t total = 0;
    for (int i = 0; i < tableBytes / 8; ++i) {
        total = WrapAdd(total, ReadS32());
        ReadS32();  // the entry's second value means nothing to us
    }
    return total;
}

uint8_t LibraryReader::ReadPackedByte(int32_t &counter)
{
    if (counter <= 0)
        throw FilterError(BadFileData);
    --counter;
    return ReadU8();
}

void LibraryReader::PutWindowByte(uint8_t value)
{
    if (windowPos >= windowLength)
        throw FilterError(BadFileData);
    window[windowPos++] = value;
}
