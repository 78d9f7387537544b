// The reader's lifecycle, its reads and seeks under the record's byte budget, and the window
// that a packed record is unpacked into.
#include <cstdlib>
#include <cstring>

#include "library/file_reads.h"
#include "library/reader.h"
#include "common/wrapping.h"

void LibraryReader::Reset()
{
    file = INVALID_HANDLE_VALUE;
    points = nullptr;
    pointRoom = 0;
    pathCommands = nullptr;
    pathCommandRoom = 0;
    budget = -1;
    window = nullptr;
    windowLength = 0;
    windowPos = 0;
    readingWindow = 0;
    dc = nullptr;
    pen = nullptr;
    brush = nullptr;
    readAhead = nullptr;
    readAheadLength = 0;
    readAheadPos = 0;
    readAheadEnd = -1;
}

void LibraryReader::Open(const char *path)
{
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    FreeReadAhead(*this);  // buffered bytes belong to the file just closed
    file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw FilterError(OutOfMemory);
}

void LibraryReader::Close()
{
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
    EndGraphic();
    FreeReadAhead(*this);
}

void LibraryReader::EndGraphic()
{
    EndDrawing();
    FreeWindow();
    FreePathCommands();
    FreePoints();
    dc = nullptr;
    budget = -1;
    readingWindow = 0;
}

void LibraryReader::ReadBytes(void *dst, int32_t n)
{
    if (n < 0)
        throw FilterError(BadFileData);
    if (!readingWindow) {
        if (budget >= 0) {
            if (n > budget)
                throw FilterError(BadFileData);
            budget -= n;
        }
        if (readAhead && n <= readAheadLength - readAheadPos) {  // the common case, served here without a call
            if (n > 0)  // an empty path's command buffer is null: memcpy must not see it
                std::memcpy(dst, readAhead + readAheadPos, static_cast<size_t>(n));
            readAheadPos += n;
            return;
        }
        ReadFromFile(*this, dst, n);
        return;
    }
    // A window read never runs on into the file, even when the file holds the bytes.
    if (n > windowLength - windowPos)
        throw FilterError(BadFileData);
    if (n > 0)  // a read of nothing may come with no buffer at all (an empty path's commands)
        std::memcpy(dst, window + windowPos, static_cast<size_t>(n));
    budget = WrapSub(budget, n);
    windowPos += n;
    if (windowPos >= windowLength)
        FreeWindow();  // used up: reads continue in the file after the packed data
}

const uint8_t *LibraryReader::BytesInPlace(int32_t &count) const
{
    if (readingWindow) {
        count = windowLength - windowPos - 1;  // the last byte's read frees the window
        return window + windowPos;
    }
    count = readAheadLength - readAheadPos;
    if (budget >= 0 && budget < count)
        count = budget;
    return readAhead ? readAhead + readAheadPos : nullptr;
}

void LibraryReader::TakeInPlace(int32_t n)
{
    if (readingWindow) {
        windowPos += n;
        budget = WrapSub(budget, n);
        return;
    }
    readAheadPos += n;
    if (budget >= 0)
        budget -= n;
}

namespace {

// A read of a few bytes that the window or the read-ahead buffer serves outright, with the
// budget charged as ReadBytes would; false, with nothing changed, where ReadBytes must decide
// (a test that may fail, the window's last bytes, a buffer running out).
template <int32_t N>
bool ReadInPlace(LibraryReader &r, uint8_t *dst)
{
    int32_t count = 0;
    const uint8_t *at = r.BytesInPlace(count);
    if (count < N)
        return false;
    std::memcpy(dst, at, N);
    r.TakeInPlace(N);
    return true;
}

}  // namespace

uint8_t LibraryReader::ReadU8()
{
    uint8_t b;
    if (!ReadInPlace<1>(*this, &b))
        ReadBytes(&b, 1);
    return b;
}

int8_t LibraryReader::ReadS8() { return static_cast<int8_t>(ReadU8()); }

uint16_t LibraryReader::ReadU16()
{
    uint8_t b[2];
    if (!ReadInPlace<2>(*this, b))
        ReadBytes(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

int16_t LibraryReader::ReadS16() { return static_cast<int16_t>(ReadU16()); }

int32_t LibraryReader::ReadS32()
{
    uint8_t b[4];
    if (!ReadInPlace<4>(*this, b))
        ReadBytes(b, 4);
    return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

void LibraryReader::Seek(int32_t distance, SeekOrigin origin)
{
    if (!readingWindow) {
        if (origin == FromCurrent) {
            if (budget >= 0) {
                if (distance > budget)
                    throw FilterError(BadFileData);
                budget = WrapSub(budget, distance);  // a backward skip raises it, and may wrap
            }
        } else {
            budget = -1;  // a seek from the start always leaves the current record
        }
        MoveFilePosition(*this, distance, origin);
        return;
    }
    if (origin != FromCurrent)
        throw FilterError(BadFileData);
    if (budget >= 0) {
        if (distance > budget)
            throw FilterError(BadFileData);
        budget = WrapSub(budget, distance);  // the only charge of the whole skip, also when it runs on into the file
    }
    int64_t pos = static_cast<int64_t>(windowPos) + distance;
    if (pos < 0)
        throw FilterError(BadFileData);
    if (pos < windowLength) {
        windowPos = static_cast<int32_t>(pos);
        return;
    }
    int64_t remainder = pos - windowLength;
    FreeWindow();
    if (remainder > 0)
        MoveFilePosition(*this, static_cast<int32_t>(remainder), FromCurrent);
}

void LibraryReader::AllocateWindow(int32_t size)
{
    FreeWindow();
    if (size == 0)
        return;
    window = size > 0 ? static_cast<uint8_t *>(std::malloc(static_cast<size_t>(size))) : nullptr;
    if (!window)
        throw FilterError(OutOfMemory);
    windowLength = size;
    windowPos = 0;
    readingWindow = 0;
}

void LibraryReader::FreeWindow()
{
    if (!window)
        return;
    std::free(window);
    window = nullptr;
    windowLength = 0;
    windowPos = 0;
    readingWindow = 0;
}

void LibraryReader::BeginWindowReads()
{
    if (!window)
        throw FilterError(BadFileData);
    windowPos = 0;
    readingWindow = 1;
    budget = WrapAdd(budget, windowLength);
}
