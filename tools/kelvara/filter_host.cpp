#include "filter_host.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <unistd.h>

#include "shown_text.h"

#ifndef _WIN32
#include "platform/gdi/closed_metafiles.h"
#include "platform/hooks/dialog_hooks.h"
#include "progress_dialog_line.h"
#endif

namespace {

constexpr uint16_t ModeWithoutDialogs = 0;

// The block's index is 16 bits wide; an index it cannot hold names no listed graphic either,
// and one that stays past the count gets the filter's own refusal.
int16_t BlockIndex(int32_t index)
{
    if (index > INT16_MAX)
        return INT16_MAX;
    if (index < INT16_MIN)
        return -1;
    return static_cast<int16_t>(index);
}

// False when the block cannot be locked.
template <class F>
bool EditBlock(HGLOBAL handle, F change)
{
    auto *block = static_cast<PreferenceBlock *>(GlobalLock(handle));
    if (!block)
        return false;
    change(*block);
    GlobalUnlock(handle);
    return true;
}

// The filter reports a file it cannot open as OutOfMemory, like other failures; the host
// tells them apart by trying the file itself, the way the filter opens it.
bool CanOpen(const char *library)
{
    const HANDLE file = CreateFileA(library, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// The bits copied out of the metafile, which stays; empty when they cannot be had in full.
std::vector<uint8_t> CopyMetafileBits(HMETAFILE metafile)
{
    std::vector<uint8_t> bits(GetMetaFileBitsEx(metafile, 0, nullptr));
    const UINT copied = bits.empty() ? 0 : GetMetaFileBitsEx(metafile, static_cast<UINT>(bits.size()), bits.data());
    if (copied != bits.size())
        bits.clear();
    return bits;
}

// What a query pass told of the graphic: false when it could not read the library (the filter
// then reports nothing, not even why) or left an error pending.
bool NameFromQuery(HGLOBAL block, std::string &name)
{
    bool named = false;
    EditBlock(block, [&](PreferenceBlock &b) {
        named = b.shapeCode != 0 && b.pendingError == 0;
        name.assign(b.graphicName, strnlen(b.graphicName, sizeof b.graphicName));
    });
    return named;
}

FilterError Import(const FilterExports &filter, HGLOBAL block, HostedImport &out, KeptMetafile *kept)
{
    PictureInfo picture{};
    const FilterError result = filter.importGR(0, 0, &picture, block);
    if (result != 0)
        return result;
    const HMETAFILE metafile = HandleFromBits<HMETAFILE>(picture.metafile);
    if (kept ? !KeepMetafile(metafile, *kept) : (out.metafileBits = TakeMetafileBits(metafile)).empty())
        return MetafileFailed;
    out.right = picture.bounds.right;
    out.bottom = picture.bounds.bottom;
    return 0;
}

}  // namespace

bool KeepMetafile(HMETAFILE metafile, KeptMetafile &kept)
{
#ifdef _WIN32
    kept.copy = TakeMetafileBits(metafile);
    kept.bits = kept.copy;
#else
    kept.handle = metafile;
    kept.bits = ClosedMetafileBits(metafile);
#endif
    return !kept.bits.empty();
}

#ifndef _WIN32
KeptMetafile::~KeptMetafile()
{
    if (handle)
        DeleteMetaFile(handle);
}
#endif

HostedImport ImportThroughFilter(const FilterExports &filter, const char *library, int32_t index,
                                 ImportDialogs dialogs, KeptMetafile *kept)
{
    HostedImport out;
    // The block is freed on every way out, as a host that runs out of memory must free it too.
    struct Block {
        HGLOBAL handle = nullptr;
        ~Block() { GlobalFree(handle); }
    } owned;
    HGLOBAL &block = owned.handle;
    filter.getFilterInfo(0, 0, &block, 0);
    if (!block) {
        out.result = OutOfMemory;
        out.opened = CanOpen(library);
        return out;
    }
    bool pathFits = true;
    EditBlock(block, [&](PreferenceBlock &b) {
        pathFits = std::strlen(library) < sizeof b.libraryPath;
        lstrcpynA(b.libraryPath, library, sizeof b.libraryPath);
        b.graphicIndex = BlockIndex(index);
        b.mode = ModeQuery;
    });
    if (!pathFits) {
        out.result = OutOfMemory;  // the filter could never open it
        return out;
    }

    filter.getFilterPreferences(filter.module, nullptr, block, 0);
    bool named = NameFromQuery(block, out.name);
    EditBlock(block, [&](PreferenceBlock &b) { b.mode = dialogs.progress ? uint16_t{ModeInteractive} : ModeWithoutDialogs; });
    {
#ifndef _WIN32
        // Ctrl-C and the progress line are the import's only, however it ends.
        const struct Dialog {
            bool interrupts, showProgress;
            Dialog(bool interrupts, bool showProgress, const std::string &name, int codePage)
                : interrupts(interrupts), showProgress(showProgress)
            {
                if (interrupts)
                    PlatformCatchInterrupts(true);
                if (showProgress)
                    BeginProgressDialogLine(name, ShownName(name, codePage));
            }
            ~Dialog()
            {
                if (showProgress)
                    EndProgressDialogLine();
                if (interrupts)
                    PlatformCatchInterrupts(false);
            }
        } dialog(dialogs.interrupts, dialogs.line, out.name, dialogs.codePage);
#endif
        out.result = Import(filter, block, out, kept);
    }
    // The name titles the picture's files: when the first pass could not tell it (the library
    // could not be read then), a second one after the import must, or the import is not whole.
    if (out.result == 0 && !named) {
        EditBlock(block, [&](PreferenceBlock &b) {
            b.mode = ModeQuery;
            b.pendingError = 0;
        });
        filter.getFilterPreferences(filter.module, nullptr, block, 0);
        named = NameFromQuery(block, out.name);
        if (!named) {
            out.result = OutOfMemory;
            out.metafileBits.clear();
        }
    }
    out.opened = out.result == 0 || CanOpen(library);
    return out;
}

std::vector<uint8_t> TakeMetafileBits(HMETAFILE metafile)
{
    // Deleted however the copy ends, one that finds no memory for the bits included.
    const struct Owned {
        HMETAFILE handle;
        ~Owned() { DeleteMetaFile(handle); }
    } owned{metafile};
    return CopyMetafileBits(metafile);
}

NamedGraphic FindGraphicNamed(const FilterExports &filter, const char *library, const char *name, int codePage)
{
    NamedGraphic found;
    HGLOBAL block = nullptr;
    filter.getFilterInfo(0, 0, &block, 0);
    if (!block || std::strlen(library) >= sizeof PreferenceBlock::libraryPath) {
        GlobalFree(block);
        return found;
    }
    int32_t count = 1;
    found.listed = true;
    for (int32_t i = 0; i < count && found.listed && found.result == 0 && found.index < 0; ++i) {
        EditBlock(block, [&](PreferenceBlock &b) {
            lstrcpynA(b.libraryPath, library, sizeof b.libraryPath);
            b.graphicIndex = static_cast<int16_t>(i);
            b.mode = ModeQuery;
            b.pendingError = 0;
        });
        filter.getFilterPreferences(filter.module, nullptr, block, 0);
        EditBlock(block, [&](PreferenceBlock &b) {
            found.result = b.pendingError;
            found.listed = b.shapeCode != 0;
            count = b.graphicCount;
            const std::string_view bytes(b.graphicName, strnlen(b.graphicName, sizeof b.graphicName));
            if (found.listed && found.result == 0 && (bytes == name || DecodeName(bytes, codePage) == name))
                found.index = i;
        });
    }
    GlobalFree(block);
    return found;
}

bool StderrIsTerminal() { return isatty(fileno(stderr)) != 0; }
