// The filter's system reads under Windows: kelvara.dll's import of ReadFile is pointed at a
// counter for the length of an import, and an import costs a few reads for every 64 KiB it
// reads, never one per byte.
#include <atomic>

#include "libraries.h"
#include "read_count_library.h"
#include "wine_test.h"

namespace {

using ReadFileCall = BOOL(WINAPI *)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);

std::atomic<long> readCalls{0};
std::atomic<long long> bytesAsked{0};
ReadFileCall systemReadFile = nullptr;

BOOL WINAPI CountedReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped)
{
    ++readCalls;
    bytesAsked += toRead;
    return systemReadFile(file, buffer, toRead, read, overlapped);
}

// The module's import-table slot that holds `target`, or null.
void **ImportSlotHolding(HMODULE module, void *target)
{
    auto *base = reinterpret_cast<BYTE *>(module);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return nullptr;
    for (auto *d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress); d->Name != 0; ++d)
        for (auto *slot = reinterpret_cast<IMAGE_THUNK_DATA *>(base + d->FirstThunk); slot->u1.Function != 0; ++slot)
            if (reinterpret_cast<void *>(slot->u1.Function) == target)
                return reinterpret_cast<void **>(&slot->u1.Function);
    return nullptr;
}

// Points the filter's ReadFile at the counter while the object lives.
class ReadCounter {
public:
    ReadCounter()
    {
        systemReadFile = reinterpret_cast<ReadFileCall>(
            reinterpret_cast<void *>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "ReadFile")));
        slot_ = ImportSlotHolding(host::LoadFilter().module, reinterpret_cast<void *>(systemReadFile));
        if (slot_)
            Write(reinterpret_cast<void *>(&CountedReadFile));
    }
    ~ReadCounter()
    {
        if (slot_)
            Write(reinterpret_cast<void *>(systemReadFile));
    }
    ReadCounter(const ReadCounter &) = delete;
    ReadCounter &operator=(const ReadCounter &) = delete;
    bool Hooked() const { return slot_ != nullptr; }

private:
    void Write(void *function)
    {
        DWORD kept = 0;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &kept);
        *slot_ = function;
        VirtualProtect(slot_, sizeof *slot_, kept, &kept);
    }
    void **slot_ = nullptr;
};

class ImportReadCount : public wt::FilterTest {};

TEST_F(ImportReadCount, AFewReadsPer64KiBOfTheDirectoryAndTheRecord)
{
    for (bool packed : {false, true}) {
        const kw::Library lib = kw::ManySmallThenOneLarge(packed);
        const fixtures::LibraryFile file(lib);
        host::BlockHandle block;
        wt::Prepare(block, file.Path(), host::ModeQuery, kw::SmallGraphics);
        // What the import has to read: the header, the directory up to the entry, the record.
        const long long needed = static_cast<long long>(lib.Build().size());

        ReadCounter counter;
        ASSERT_TRUE(counter.Hooked()) << "kelvara.dll imports no ReadFile";
        readCalls = 0;
        bytesAsked = 0;
        host::Picture picture{};
        ASSERT_EQ(host::Import(block, picture), 0);
        host::Metafile metafile(picture.metafile);

        const long calls = readCalls;
        std::printf("%s: %ld ReadFile calls for %lld bytes of library (%lld bytes asked)\n",
                    packed ? "packed" : "plain", calls, needed, static_cast<long long>(bytesAsked));
        EXPECT_GE(calls, 1);
        EXPECT_LE(calls, 2 + needed / 65536) << (packed ? "packed" : "plain");
    }
}

}  // namespace
