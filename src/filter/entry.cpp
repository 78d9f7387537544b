// GetFilterInfo hands the host a new preference block; ImportGR replays the chosen graphic
// into a new metafile.
#include "library/open_library.h"
#include "filter/records.h"
#include "ui/progress.h"

namespace {

constexpr char Signature[] = "KQ.LIBIMP";
constexpr uint16_t UnitsPerInch = 2160;

// The renderer draws whatever record an index leads to; the import draws only listed graphics.
// The header is read first so that a file that is no library still reports as the renderer
// would, and the reader goes back to where the renderer expects it: position 0, no limit.
void RefuseUnlistedIndex(LibraryReader &reader, int32_t index)
{
    const int32_t count = reader.ReadHeader();
    if (index < 0 || index >= count)
        throw FilterError{BadFileData};
    reader.Seek(0, FromStart);
}

}  // namespace

extern "C" int16_t KELVARA_ENTRY GetFilterInfo(uint32_t, uint32_t, HGLOBAL *handleOut, uint32_t)
{
    if (!handleOut)
        return 2;  // nowhere to hand a block over: none is made
    const HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PreferenceBlock));
    if (!handle)
        return 2;
    auto *block = static_cast<PreferenceBlock *>(GlobalLock(handle));
    if (!block) {
        GlobalFree(handle);
        return 2;
    }
    lstrcpynA(block->signature, Signature, sizeof block->signature);
    block->headerWord = 1;
    block->graphicIndex = 0;
    block->graphicCount = 1;
    block->shapeCode = 0;
    block->mode = ModeInteractive;
    block->pendingError = 0;
    block->instance = 0;
    GlobalUnlock(handle);
    *handleOut = handle;
    return 2;
}

extern "C" int16_t KELVARA_ENTRY ImportGR(uint32_t, uint32_t, PictureInfo *picture, HGLOBAL blockHandle)
{
    // A host that gives us no picture or no block we can reach gets a code and nothing else.
    if (!picture)
        return OutOfMemory;
    auto *block = static_cast<PreferenceBlock *>(GlobalLock(blockHandle));
    if (!block)
        return OutOfMemory;

    if (const FilterError pending = block->pendingError) {
        block->pendingError = 0;
        GlobalUnlock(blockHandle);
        return static_cast<int16_t>(pending);
    }

    const HDC surface = CreateMetaFileA(nullptr);
    if (!surface) {
        GlobalUnlock(blockHandle);
        return OutOfMemory;
    }
    PrepareSurface(surface);
    ForgetProgressDialog();

    const LibraryPath path = CopyLibraryPath(*block);
    const FilterError error = WithOpenLibrary(path.text, [&](LibraryReader &reader) {
        ProgressCallback progress = nullptr;
        if (block->mode == ModeInteractive)
            progress = OpenProgressDialog(HandleFromBits<HINSTANCE>(block->instance), block->graphicName);
        const int32_t index = block->graphicIndex;
        RefuseUnlistedIndex(reader, index);
        reader.DrawGraphic(surface, 0, index, progress);
        picture->bounds = {0, 0, reader.scaledWidth, reader.scaledHeight};
        picture->unitsPerInch = UnitsPerInch;
    });

    // The reader is closed by now; the dialog goes next, then the block, then the recording.
    CloseProgressDialog();
    GlobalUnlock(blockHandle);
    const HMETAFILE metafile = CloseMetaFile(surface);

    if (error) {
        if (metafile)
            DeleteMetaFile(metafile);
        return static_cast<int16_t>(error);
    }
    if (!metafile)
        return MetafileFailed;
    picture->metafile = HandleBits(metafile);
    return 0;
}
