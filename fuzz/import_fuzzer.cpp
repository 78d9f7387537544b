// The whole import of one graphic from a library given as the input, as a host runs it: a query
// pass and the import of each of the first few graphics through the exports, into the metafile
// recorder. Then the preview's way in: the record at an offset taken from the input's last four
// bytes, drawn with progress reports.
#include <cstdlib>

#include "library/open_library.h"
#include "filter/records.h"
#include "memory_file.h"

namespace {

constexpr int16_t Graphics = 4;

void IgnoreProgress(int32_t) {}

int16_t Import(HGLOBAL block, int16_t index)
{
    static_cast<PreferenceBlock *>(GlobalLock(block))->graphicIndex = index;
    GlobalUnlock(block);
    PictureInfo picture{};
    const int16_t result = ImportGR(0, 0, &picture, block);
    ExpectFilterCode(result);
    if (result == 0 && !DeleteMetaFile(HandleFromBits<HMETAFILE>(picture.metafile)))
        std::abort();  // a success hands over a metafile
    return result;
}

void ImportThroughTheExports(const char *path)
{
    HGLOBAL block = nullptr;
    GetFilterInfo(0, 0, &block, 0);
    if (!block)
        std::abort();
    auto *b = static_cast<PreferenceBlock *>(GlobalLock(block));
    lstrcpynA(b->libraryPath, path, sizeof b->libraryPath);
    b->mode = ModeQuery;
    GlobalUnlock(block);
    GetFilterPreferences(nullptr, nullptr, block, 0);
    // The query's error, if it left one, is the first import's result; the next one draws.
    if (static_cast<PreferenceBlock *>(GlobalLock(block))->pendingError != 0)
        Import(block, 0);
    GlobalUnlock(block);
    for (int16_t index = 0; index < Graphics; ++index)
        Import(block, index);
    GlobalFree(block);
}

void PreviewAt(const char *path, int32_t recordOffset)
{
    const HDC dc = CreateMetaFileA(nullptr);
    if (!dc)
        std::abort();
    PrepareSurface(dc);
    ExpectFilterCode(WithOpenLibrary(
        path, [&](LibraryReader &reader) { reader.DrawGraphic(dc, recordOffset, -1, IgnoreProgress); }));
    DeleteMetaFile(CloseMetaFile(dc));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    MemoryFile &file = InputFile();
    file.Hold(data, size);
    ImportThroughTheExports(file.Path());
    if (size >= 4)
        PreviewAt(file.Path(), LittleS32(data + size - 4));
    return 0;
}
