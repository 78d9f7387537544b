// A document program that keeps the filter loaded all day: thousands of imports, the progress
// dialog and the picker again and again, then the filter unloaded and loaded a thousand times.
// What the process holds must stay flat once warmed up. This suite loads kelvara.dll itself and
// runs in a process of its own (its CTest entry): the tests' shared LoadFilter keeps the DLL
// loaded for good, and FreeLibrary would then unload nothing.
//
// How it is measured, since Wine reports neither a handle count nor a GDI object count:
// private bytes are the committed private pages VirtualQuery finds; heap in use is what
// HeapWalk finds busy in every heap of the process; kernel handles are the handle values
// GetHandleInformation accepts; GDI objects are the table indices GetObjectType accepts (Wine
// looks an object up by its index alone when the handle's upper half is 0).
#include <cstdio>
#include <string>

#include "hooks.h"
#include "libraries.h"
#include "window_wait.h"
#include "wine_test.h"

namespace {

constexpr uint64_t MiB = 1 << 20;

struct Usage {
    uint64_t privateBytes = 0;
    uint64_t heapBytes = 0;
    unsigned handles = 0;
    unsigned gdiObjects = 0;
};

uint64_t PrivateBytes()
{
    uint64_t total = 0;
    MEMORY_BASIC_INFORMATION region;
    for (const char *at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            total += region.RegionSize;
        const char *next = static_cast<const char *>(region.BaseAddress) + region.RegionSize;
        if (next <= at)
            break;
        at = next;
    }
    return total;
}

uint64_t HeapBytes()
{
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    uint64_t total = 0;
    for (DWORD i = 0; i < count && i < 256; ++i) {
        if (!HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                total += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return total;
}

unsigned KernelHandles()
{
    unsigned count = 0;
    for (uintptr_t value = 4; value < 0x20000; value += 4) {
        DWORD flags = 0;
        count += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) != FALSE;
    }
    return count;
}

unsigned GdiObjects()
{
    unsigned count = 0;
    for (uintptr_t index = 0x20; index < 0x20 + 0x4000; ++index)
        count += GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0;
    return count;
}

Usage Measure() { return {PrivateBytes(), HeapBytes(), KernelHandles(), GdiObjects()}; }

void Report(const char *phase, const Usage &from, const Usage &to)
{
    std::printf("[ soak ] %s: private %+lld bytes (%llu), heap %+lld bytes (%llu), kernel handles %+d (%u), "
                "GDI objects %+d (%u)\n",
                phase, static_cast<long long>(to.privateBytes - from.privateBytes),
                static_cast<unsigned long long>(to.privateBytes), static_cast<long long>(to.heapBytes - from.heapBytes),
                static_cast<unsigned long long>(to.heapBytes), static_cast<int>(to.handles - from.handles), to.handles,
                static_cast<int>(to.gdiObjects - from.gdiObjects), to.gdiObjects);
}

// Flat: memory within 1 MiB, no kernel handle more, and no GDI objects but the few that Wine's
// dialogs make once and keep (a handful over 200 pickers, not one a session).
void ExpectFlat(const Usage &from, const Usage &to)
{
    EXPECT_LE(static_cast<int64_t>(to.privateBytes - from.privateBytes), static_cast<int64_t>(MiB));
    EXPECT_LE(static_cast<int64_t>(to.heapBytes - from.heapBytes), static_cast<int64_t>(MiB));
    EXPECT_LE(to.handles, from.handles);
    EXPECT_LE(to.gdiObjects, from.gdiObjects + 8);
}

// kelvara.dll loaded by this object and unloaded when it goes.
struct Loaded {
    HMODULE module = LoadLibraryA("kelvara.dll");
    host::Export getFilterInfo = Find("GetFilterInfo");
    host::Export importGR = Find("ImportGR");
    host::Export getFilterPreferences = Find("GetFilterPreferences");
    ~Loaded()
    {
        if (module)
            FreeLibrary(module);
    }
    Loaded() = default;
    Loaded(const Loaded &) = delete;
    Loaded &operator=(const Loaded &) = delete;

    host::Export Find(const char *name) const
    {
        return module ? reinterpret_cast<host::Export>(reinterpret_cast<void *>(GetProcAddress(module, name)))
                      : nullptr;
    }
    bool Ready() const { return module && getFilterInfo && importGR && getFilterPreferences; }
};

uint32_t Bits(const void *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// A preference block of the loaded filter's, for one library and graphic.
class Session {
public:
    Session(const Loaded &filter, const std::string &path, int16_t index) : filter_(filter)
    {
        uint32_t out = 0;
        filter_.getFilterInfo(0, 0, Bits(&out), 0);
        handle_ = reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(out));
        Edit([&](host::Block &b) {
            lstrcpynA(b.libraryPath, path.c_str(), sizeof b.libraryPath);
            b.graphicIndex = index;
        });
    }
    ~Session() { GlobalFree(handle_); }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    template <class F>
    void Edit(F change)
    {
        change(*static_cast<host::Block *>(GlobalLock(handle_)));
        GlobalUnlock(handle_);
    }
    host::Block Read()
    {
        host::Block b;
        Edit([&](host::Block &in) { b = in; });
        return b;
    }
    uint16_t Preferences(uint16_t mode)
    {
        Edit([&](host::Block &b) { b.mode = mode; });
        return filter_.getFilterPreferences(Bits(filter_.module), 0, Bits(handle_), 0);
    }
    // Imports in `mode`; the metafile's bits, or the code as text when the import failed.
    std::string Import(uint16_t mode)
    {
        Edit([&](host::Block &b) { b.mode = mode; });
        host::Picture picture{};
        const uint16_t result = filter_.importGR(0, 0, Bits(&picture), Bits(handle_));
        if (result != 0)
            return "error " + std::to_string(result);
        host::Metafile metafile(picture.metafile);
        return metafile.Bits();
    }
    unsigned LockCount() const { return GlobalFlags(handle_) & GMEM_LOCKCOUNT; }

private:
    const Loaded &filter_;
    HGLOBAL handle_ = nullptr;
};

// The largest window the format allows from a small file: a legal packed record of 2^31 - 1
// bytes, one literal and then 32767 matches of the longest run there is with lengthBits 16.
kw::Library LargestWindow()
{
    kw::Record r;
    r.packed = true;
    r.header.lengthBits = 16;
    r.header.unpackedSize = INT32_MAX;
    std::vector<kw::Token> tokens{kw::Literal(0)};
    tokens.insert(tokens.end(), 32767, kw::Match(16, (1 << 16) + 2, 0));
    r.packedStream = kw::EncodeTokens(tokens);
    kw::Library lib("KQA", "Largest");
    lib.Add("huge", r.Build());
    return lib;
}

TEST(Soak, AllDayHostStaysFlatAndEveryLoadStartsFresh)
{
    const fixtures::LibraryFile shelf(fixtures::Shelf());
    const std::string path = host::WindowsPath(shelf.Path());

    // The probes see what they count.
    const Usage probe = Measure();
    const HPEN pen = CreatePen(PS_SOLID, 1, 0);
    const HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(GdiObjects(), probe.gdiObjects + 1);
    EXPECT_EQ(KernelHandles(), probe.handles + 1);
    DeleteObject(pen);
    CloseHandle(event);

    std::string reference;
    {
        Loaded filter;
        ASSERT_TRUE(filter.Ready());
        Session session(filter, path, 2);
        ASSERT_EQ(session.Preferences(host::ModeQuery), 0);  // the host learns the name, the filter its module
        reference = session.Import(host::ModeQuery);
        ASSERT_EQ(reference.rfind("error", 0), std::string::npos) << reference;

        // 1. Imports in query mode.
        for (int i = 0; i < 100; ++i)
            session.Import(host::ModeQuery);
        Usage from = Measure();
        int wrong = 0;
        for (int i = 0; i < 10000; ++i)
            wrong += session.Import(host::ModeQuery) != reference;
        EXPECT_EQ(wrong, 0);
        Usage to = Measure();
        Report("10000 imports in query mode", from, to);
        ExpectFlat(from, to);

        // 2. Interactive imports, each with its progress dialog. The first dialogs of a process
        // bring in the system's classes, fonts and theme: they are the warm-up.
        {
            host::CreatedWindows created;
            EXPECT_EQ(session.Import(host::ModeInteractive), reference);
            EXPECT_TRUE(created.Saw(wt::ProgressCaption)) << "an interactive import shows its progress";
        }
        for (int i = 0; i < 20; ++i)
            session.Import(host::ModeInteractive);
        from = Measure();
        wrong = 0;
        for (int i = 0; i < 200; ++i)
            wrong += session.Import(host::ModeInteractive) != reference;
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(host::OwnWindows(wt::ProgressCaption).empty());
        to = Measure();
        Report("200 interactive imports", from, to);
        ExpectFlat(from, to);

        // 3. Picker sessions, opened and cancelled by the test; Cancel waits in the block. The
        // first 20 are the warm-up.
        int cancelled = 0;
        for (int i = 0; i < 220; ++i) {
            if (i == 20)
                from = Measure();
            bool seen = false;
            host::Driver driver([&] {
                seen = host::WaitForWindow(wt::PickerCaption) != nullptr;
                host::CancelAll(wt::PickerCaption);
            });
            EXPECT_EQ(session.Preferences(host::ModeInteractive), 0);
            EXPECT_TRUE(driver.Join());
            cancelled += seen && session.Read().pendingError == 5355;
            session.Edit([](host::Block &b) { b.pendingError = 0; });
        }
        EXPECT_EQ(cancelled, 220);
        EXPECT_TRUE(host::OwnWindows(wt::PickerCaption).empty());
        EXPECT_EQ(session.LockCount(), 0u);
        to = Measure();
        Report("200 picker sessions", from, to);
        ExpectFlat(from, to);

        // The largest window: refused quickly, and the host goes on.
        const fixtures::LibraryFile largest(LargestWindow());
        Session huge(filter, host::WindowsPath(largest.Path()), 0);
        const DWORD start = GetTickCount();
        EXPECT_EQ(huge.Import(host::ModeQuery), "error 5311");
        std::printf("[ soak ] a window of 2^31 - 1 bytes from a %zu-byte file: 5311 after %lu ms\n",
                    LargestWindow().Build().size(), static_cast<unsigned long>(GetTickCount() - start));
        EXPECT_EQ(session.Import(host::ModeQuery), reference);
    }

    // 4. The filter unloaded and loaded again, an import after each load: every load starts
    // from the DLL's own data, so each import is the first of its module and the same.
    // An import that fails after it, so that each load also throws and catches.
    const fixtures::LibraryFile foreign(kw::Bytes(200, 'x'));
    const std::string foreignPath = host::WindowsPath(foreign.Path());
    int refused = 0;
    auto cycle = [&] {
        Loaded filter;
        if (!filter.Ready())
            return std::string("not loaded");
        Session session(filter, path, 2);
        session.Preferences(host::ModeQuery);
        std::string bits = session.Import(host::ModeQuery);
        Session other(filter, foreignPath, 0);
        refused += other.Import(host::ModeQuery) == "error 5301";
        return bits;
    };
    for (int i = 0; i < 10; ++i)
        cycle();
    const Usage from = Measure();
    int wrong = 0;
    for (int i = 0; i < 1000; ++i)
        wrong += cycle() != reference;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(refused, 1010);
    const Usage to = Measure();
    Report("1000 loads and unloads, an import after each", from, to);
    EXPECT_EQ(GetModuleHandleA("kelvara.dll"), nullptr) << "the filter is unloaded";
    ExpectFlat(from, to);

    for (const char *caption : {wt::PickerCaption, wt::ProgressCaption, wt::AboutCaption})
        EXPECT_TRUE(host::OwnWindows(caption).empty()) << caption;
}

}  // namespace

namespace {

// A host that gives every import a thread of its own: more threads than the filter keeps
// exception state for, one after another, each import failing (so throwing inside the filter).
// Every one gets its code, and the threads that ended leave nothing behind.
TEST(Soak, ThreadAfterThreadEachWithAFailingImport)
{
    const fixtures::LibraryFile foreign(kw::Bytes(200, 'x'));
    const std::string path = host::WindowsPath(foreign.Path());
    Loaded filter;
    ASSERT_TRUE(filter.Ready());
    auto importOnItsOwnThread = [&] {
        std::string result;
        host::Driver thread([&] {
            Session session(filter, path, 0);
            result = session.Import(host::ModeQuery);
        });
        return thread.Join() ? result : "still running";
    };
    for (int i = 0; i < 10; ++i)
        importOnItsOwnThread();
    const Usage from = Measure();
    int refused = 0;
    for (int i = 0; i < 600; ++i)
        refused += importOnItsOwnThread() == "error 5301";
    EXPECT_EQ(refused, 600);
    const Usage to = Measure();
    Report("600 threads, a failing import on each", from, to);
    ExpectFlat(from, to);
}

}  // namespace
