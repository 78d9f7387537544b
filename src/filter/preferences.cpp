// GetFilterPreferences: reads the library's kind into the block, then either lets the user
// pick a graphic or reports the count and the chosen graphic's name. It never fails: an error
// or a Cancel waits in the block for the next import.
#include "library/open_library.h"
#include "filter/records.h"
#include "ui/picker.h"

extern "C" int16_t KELVARA_ENTRY GetFilterPreferences(HINSTANCE instance, HWND ownerWindow, HGLOBAL blockHandle,
                                                      uint32_t)
{
    auto *block = static_cast<PreferenceBlock *>(GlobalLock(blockHandle));
    if (!block)
        return 0;
    block->instance = HandleBits(instance);

    int32_t count = 0;
    const LibraryPath path = CopyLibraryPath(*block);
    const FilterError error = WithOpenLibrary(path.text, [&](LibraryReader &reader) {
        count = reader.ReadHeader();
        block->shapeCode = static_cast<uint16_t>(shapeCodeOfKind[reader.kind]);
        if (block->shapeCode != 0 && block->mode == ModeQuery && block->graphicIndex >= 0 &&
            block->graphicIndex < count)
            reader.ReadEntryName(block->graphicIndex, block->graphicName);
    });

    // A library never read successfully (shapeCode still 0) has nothing to report, not even
    // the error.
    if (block->shapeCode != 0) {
        if (error)
            block->pendingError = error;
        else if (block->mode == ModeQuery)
            block->graphicCount = static_cast<int16_t>(count);
        else if (block->mode == ModeInteractive)
            RunPicker(*block, instance, ownerWindow);
    }
    GlobalUnlock(blockHandle);
    return 0;
}
