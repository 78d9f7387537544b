// The library header, its kind tag and the directory of named graphics.
#include <cstring>

#include "library/reader.h"
#include "render/wrapping.h"

namespace {

constexpr int32_t kHeaderBytes = 128;
constexpr int32_t kEntryBytes = 52;
constexpr int32_t kNameBytes = 32;
constexpr int32_t kNameAt = 16;
constexpr int32_t kEntryCountAt = 54;
constexpr int32_t kRecordSizeAt = 36;

struct KindTag {
    char tag[4];
    GraphicKind kind;
};
constexpr KindTag kKindTags[] = {{"KQA", KindSquare}, {"KQB", KindTall}, {"KQC", KindWide}};

int32_t LittleS32(const uint8_t *p)
{
    return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

}  // namespace

char *CopyName(char *dst, const void *src, int32_t n)
{
    std::memcpy(dst, src, static_cast<size_t>(n));
    dst[n] = '\0';
    return dst;
}

int32_t LibraryReader::ReadHeader()
{
    uint8_t header[kHeaderBytes];
    ReadBytes(header, kHeaderBytes);
    if (std::memcmp(header, "KQLIBRARY", 9) != 0)
        throw FilterError(NotMyFile);
    kind = KindNone;
    for (const KindTag &t : kKindTags)
        if (std::memcmp(header + 9, t.tag, 3) == 0) {
            kind = t.kind;
            break;
        }
    if (kind == KindNone)
        return 0;
    CopyName(libraryName, header + kNameAt, kNameBytes);
    return static_cast<int16_t>(header[kEntryCountAt] | (header[kEntryCountAt + 1] << 8));
}

void LibraryReader::FillGraphicList(HWND listBox)
{
    int32_t count = ReadHeader();
    if (kind == KindNone)
        throw FilterError(BadFileData);
    // The offsets are signed 32-bit sums that wrap; they are never compared with the file.
    int32_t offset = kHeaderBytes + kEntryBytes * count;
    for (int32_t i = 0; i < count; ++i) {
        uint8_t entry[kEntryBytes];
        ReadBytes(entry, kEntryBytes);
        char name[kNameBytes + 1];
        CopyName(name, entry, kNameBytes);
        LRESULT item = SendMessageA(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendMessageA(listBox, LB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(offset));
        offset = WrapAdd(offset, LittleS32(entry + kRecordSizeAt));
    }
}

void LibraryReader::ReadEntryName(int32_t index, char *dst)
{
    Seek(WrapAdd(kHeaderBytes, WrapMul(kEntryBytes, index)), FromStart);
    uint8_t entry[kEntryBytes];
    ReadBytes(entry, kEntryBytes);
    CopyName(dst, entry, kNameBytes);
}
