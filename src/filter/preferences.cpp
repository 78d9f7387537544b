// GetFilterPreferences: reads the library's kind into the block, then either lets the user
// pick a graphic or reports the count and the chosen graphic's name. It never fails: an error
// or a Cancel waits in the block for the next import.
#include "library/open_library.h"
#include "filter/records.h"
#include "res/resource.h"
#include "ui/picker.h"

namespace {

// A host that offers the desktop as owner gets the picker over its active window instead.
HWND PickerOwner(HWND ownerWindow)
{
    if (ownerWindow == GetDesktopWindow())
        if (const HWND active = GetActiveWindow())
            return active;
    return ownerWindow;
}

// Pressing OK before any selection change keeps the index the block had before the picker.
void RunPicker(PreferenceBlock &block, HINSTANCE instance, HWND ownerWindow)
{
    activeBlock = &block;
    const int16_t keptIndex = block.graphicIndex;
    block.graphicIndex = -1;
    const INT_PTR result =
        DialogBoxParamA(instance, MAKEINTRESOURCEA(PickerDialog), PickerOwner(ownerWindow), PickerProc, 0);
    if (result != IDOK || block.graphicIndex < 0)
        block.graphicIndex = keptIndex;
    if (result == IDCANCEL)
        block.pendingError = Cancelled;
}

}  // namespace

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
