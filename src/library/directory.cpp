// The library header, its kind tag and the directory of named graphics.
#include <cstring>

#include "library/directory.h"

namespace {

struct KindTag {
    char tag[4];
    GraphicKind kind;
};
constexpr KindTag KindTags[] = {{"KQA", KindSquare}, {"KQB", KindTall}, {"KQC", KindWide}};

}  // namespace

// dst needs room for n + 1 bytes; src need not end in a NUL.
char *CopyName(char *dst, const void *src, int32_t n)
{
    std::memcpy(dst, src, static_cast<size_t>(n));
    dst[n] = '\0';
    return dst;
}

int32_t LibraryReader::ReadHeader()
{
    uint8_t header[LibraryHeaderBytes];
    ReadBytes(header, LibraryHeaderBytes);
    if (std::memcmp(header, LibraryMagic, LibraryMagicBytes) != 0)
        throw FilterError(NotMyFile);
    // Cleared first, so that an unknown tag cannot keep an earlier header's kind.
    kind = KindNone;
    for (const KindTag &t : KindTags)
        if (std::memcmp(header + 9, t.tag, 3) == 0) {
            kind = t.kind;
            break;
        }
    // An unknown kind is no error here; libraryName keeps its old contents.
    if (kind == KindNone)
        return 0;
    CopyName(libraryName, header + LibraryNameAt, NameBytes);
    // Low byte first, then taken as signed: bytes FF FF give -1, which WalkEntries treats as no
    // entries.
    return static_cast<int16_t>(header[EntryCountAt] | (header[EntryCountAt + 1] << 8));
}

int32_t ReadListableHeader(LibraryReader &reader)
{
    const int32_t count = reader.ReadHeader();
    if (reader.kind == KindNone)
        throw FilterError(BadFileData);
    return count;
}

void LibraryReader::FillGraphicList(HWND listBox)
{
    WalkDirectory(*this, [&](const char *name, int32_t offset) {
        const LRESULT item = SendMessageA(listBox, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        // A sorted list box need not append, so the index comes from the reply.
        SendMessageA(listBox, LB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(offset));
    });
}

void LibraryReader::ReadEntryName(int32_t index, char *dst)
{
    // Entry 2 starts at LibraryHeaderBytes + 2 * DirectoryEntryBytes. The index is not checked
    // against the count here; that is left to the caller.
    Seek(WrapAdd(LibraryHeaderBytes, WrapMul(DirectoryEntryBytes, index)), FromStart);
    uint8_t entry[DirectoryEntryBytes];
    ReadBytes(entry, DirectoryEntryBytes);
    CopyName(dst, entry, NameBytes);
}
