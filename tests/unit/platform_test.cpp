// Our Linux stand-in for the kernel and list-box calls the filter makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/file_stats.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/memory_file.h"
#include "platform/kernel/thread_state.h"
#include "platform/user/listbox.h"
#include "platform/win32.h"
#include "picture.h"
#include "writer.h"

namespace {

// A file on disk and the same bytes in memory read alike.
void OpenReadSeekClose(const char *path)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(h);

    uint8_t buf[8] = {};
    DWORD got = 99;
    uint64_t before = PlatformReadCalls();
    EXPECT_TRUE(ReadFile(h, buf, 2, &got, nullptr));
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(buf[1], 11);
    EXPECT_EQ(PlatformReadCalls() - before, 1u);
    EXPECT_TRUE(ReadFile(h, buf, 8, &got, nullptr));  // the end of the file: success, short count
    EXPECT_EQ(got, 3u);

    EXPECT_EQ(SetFilePointer(h, 1, nullptr, FILE_BEGIN), 1u);
    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_CURRENT), 3u);
    EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 3u) << "a failed seek does not move";
    EXPECT_EQ(SetFilePointer(h, 100, nullptr, FILE_BEGIN), 100u);
    EXPECT_TRUE(ReadFile(h, buf, 1, &got, nullptr));
    EXPECT_EQ(got, 0u);

    EXPECT_EQ(GetFileType(h), FILE_TYPE_DISK);
    DWORD high = 99;
    EXPECT_EQ(GetFileSize(h, &high), 5u);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_END), 3u);

    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_FALSE(ReadFile(h, buf, 1, &got, nullptr)) << "a closed handle is never reused";
}

TEST(PlatformFile, OpenReadSeekClose)
{
    const kw::Bytes bytes{10, 11, 12, 13, 14};
    EXPECT_EQ(CreateFileA("/nonexistent/x", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    kw::TempFile f(bytes);
    OpenReadSeekClose(f.Path());
    const PlatformMemoryFile memory(bytes);
    OpenReadSeekClose(memory.Name());
}

// A memory file opens by its name only while it lives; a handle open on it reads on, and the
// filter reads a library from it as from the file.
TEST(PlatformFile, MemoryFileLivesByItsName)
{
    kw::Ops ops;
    ops.PenColor(200, 0, 0).Polygon(0x03, {{0, 0}, {60, 0}, {30, 50}, {0, 0}}).End();
    const kw::Bytes library = kw::Library("KQA", "Memory").Add("g", kw::PlainRecord(ops.bytes)).Build();
    kw::TempFile file(library);
    std::string name;
    HANDLE h;
    {
        const PlatformMemoryFile memory(library);
        const PlatformMemoryFile other(kw::Bytes{1});
        name = memory.Name();
        EXPECT_NE(name, other.Name());
        EXPECT_EQ(ImportPicture(memory.Name(), 0, nullptr).metafileBits, ImportPicture(file.Path(), 0, nullptr).metafileBits);
        h = CreateFileA(memory.Name(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
    }
    EXPECT_EQ(CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    uint8_t head[4] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(h, head, 4, &got, nullptr));
    EXPECT_EQ(kw::Bytes(head, head + got), kw::Bytes(library.begin(), library.begin() + 4));
    EXPECT_TRUE(CloseHandle(h));
}

TEST(PlatformGlobalMemory, MovableZeroedAndCounted)
{
    HGLOBAL g = GlobalAlloc(GHND, 100);
    ASSERT_TRUE(g);
    EXPECT_EQ(GlobalSize(g), 100u);
    auto *p = static_cast<uint8_t *>(GlobalLock(g));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::count(p, p + 100, 0), 100);
    EXPECT_EQ(GlobalLock(g), p);
    EXPECT_TRUE(GlobalUnlock(g)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(g));
    EXPECT_FALSE(GlobalUnlock(g)) << "not locked";
    EXPECT_EQ(HandleFromBits<HGLOBAL>(HandleBits(g)), g);
    EXPECT_EQ(GlobalFree(g), nullptr);
    EXPECT_EQ(GlobalFree(g), g);
    EXPECT_EQ(GlobalLock(g), nullptr);
    EXPECT_EQ(GlobalSize(g), 0u);
}

TEST(PlatformStrings, LstrcpynCutsAndTerminates)
{
    struct Case {
        const char *src;
        int max;
        const char *want;
    } cases[] = {{"abcdef", 4, "abc"}, {"ab", 10, "ab"}, {"abc", 1, ""}, {"", 5, ""}};
    for (const Case &c : cases) {
        char dst[16];
        std::memset(dst, 'x', sizeof dst);
        EXPECT_EQ(lstrcpynA(dst, c.src, c.max), dst);
        EXPECT_STREQ(dst, c.want) << c.src << " " << c.max;
    }
    char untouched[2] = {'x', 'y'};
    lstrcpynA(untouched, "abc", 0);
    EXPECT_EQ(untouched[0], 'x');
}

TEST(PlatformListBox, Messages)
{
    HWND box = PlatformCreateListBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("zeta")), 0);
    EXPECT_EQ(SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("alpha")), 1) << "no sorting";
    EXPECT_EQ(SendMessageA(box, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(box, LB_GETITEMDATA, 1, 0), 0);
    EXPECT_EQ(SendMessageA(box, LB_SETITEMDATA, 1, -284), TRUE);
    EXPECT_EQ(SendMessageA(box, LB_GETITEMDATA, 1, 0), -284);
    char text[16];
    EXPECT_EQ(SendMessageA(box, LB_GETTEXTLEN, 1, 0), 5);
    EXPECT_EQ(SendMessageA(box, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_STREQ(text, "alpha");
    EXPECT_EQ(SendMessageA(box, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(box, LB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessageA(box, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageA(box, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessageA(box, LB_GETCURSEL, 0, 0), LB_ERR);
    for (UINT missing : {LB_SETITEMDATA, LB_GETITEMDATA, LB_GETTEXT, LB_GETTEXTLEN, LB_SETCURSEL})
        EXPECT_EQ(SendMessageA(box, missing, 2, reinterpret_cast<LPARAM>(text)), LB_ERR) << missing;
    SendMessageA(box, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(box, LB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(DestroyWindow(box));
    EXPECT_EQ(SendMessageA(box, LB_GETCOUNT, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(box));
}

// The tables are shared by readers running on several threads.
// Per-thread state: each thread its own, made on first use, kept across calls, and cleaned up
// when its thread ends, though no thread_local destructor is registered for it.
struct Counted {
    static inline std::atomic<int> made{0}, ended{0};
    int uses = 0;
    Counted() { ++made; }
    ~Counted() { ++ended; }
};

TEST(PlatformThreadState, OwnToEachThreadAndEndedWithIt)
{
    const int madeBefore = Counted::made, endedBefore = Counted::ended;
    std::vector<Counted *> seen(4);
    std::latch allSeen(4);  // no thread ends, and hands its storage on, before all have looked
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            for (int call = 0; call < 3; ++call)
                ++ThreadState<Counted>::Get().uses;
            seen[i] = ThreadState<Counted>::Find();
            EXPECT_EQ(seen[i]->uses, 3);
            allSeen.arrive_and_wait();
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(Counted::made - madeBefore, 4);
    EXPECT_EQ(Counted::ended - endedBefore, 4);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "two threads shared one state";
}

TEST(PlatformTables, ThreadSafe)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i) {
                HWND box = PlatformCreateListBox();
                SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
                ASSERT_EQ(SendMessageA(box, LB_GETCOUNT, 0, 0), 1);
                DestroyWindow(box);
                HGLOBAL g = GlobalAlloc(GHND, 8);
                ASSERT_NE(GlobalLock(g), nullptr);
                GlobalUnlock(g);
                GlobalFree(g);
            }
        });
    for (std::thread &t : threads)
        t.join();
}

// A table that makes and ends objects all day stays the size it needs at once, and an ended
// object's handle finds nothing, also once its slot holds another object.
TEST(PlatformTables, SlotsAreReusedAndStaleHandlesFindNothing)
{
    HandleTable<int> table;
    const uint32_t first = table.Add(std::make_unique<int>(1));
    ASSERT_NE(first, 0u);
    ASSERT_EQ(*table.Remove(first), 1);
    EXPECT_EQ(table.Remove(first), nullptr);
    uint32_t largestIndex = 0;
    for (int i = 0; i < 100000; ++i) {
        const uint32_t h = table.Add(std::make_unique<int>(i));
        ASSERT_NE(h, first);
        largestIndex = std::max(largestIndex, h & 0xFFFFFu);
        ASSERT_EQ(table.With(first, [](int *p) { return p; }), nullptr);
        ASSERT_EQ(*table.Remove(h), i);
    }
    EXPECT_LE(largestIndex, 66u) << "slots reused once 64 are free";
}

// Threads making, finding and ending their own objects, with one object every thread finds and
// changes under its slot's lock, and handles ended on other threads that must find nothing while
// their slots are reused.
TEST(PlatformTables, SlotsSharedByThreads)
{
    HandleTable<int> table;
    const uint32_t shared = table.Add(std::make_unique<int>(0));
    constexpr int Threads = 8, Rounds = 2000;
    std::vector<uint32_t> ended(Threads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < Rounds; ++i) {
                const uint32_t own = table.Add(std::make_unique<int>(t * Rounds + i));
                ASSERT_NE(own, 0u);
                ASSERT_EQ(table.With(own, [](int *p) { return p ? *p : -1; }), t * Rounds + i);
                table.With(shared, [](int *p) { ++*p; });
                const uint32_t other = std::atomic_ref<uint32_t>(ended[(t + 1) % Threads]).load();
                if (other != 0) {
                    ASSERT_EQ(table.With(other, [](int *p) { return p; }), nullptr);
                }
                ASSERT_EQ(*table.Remove(own), t * Rounds + i);
                std::atomic_ref<uint32_t>(ended[t]).store(own);
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(table.With(shared, [](int *p) { return *p; }), Threads * Rounds);
    EXPECT_EQ(table.Live(), 1u);
    const uint32_t next = table.Add(std::make_unique<int>(0));
    // Each thread reuses its slots once 64 wait in its queue (a few more where it found a queue
    // busy); 16,000 slots would be one an object.
    EXPECT_LE(next & 0xFFFFFu, Threads * 100u) << "slots reused";
}

}  // namespace
