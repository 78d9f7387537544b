#pragma once
// What every Wine test of the filter shares: the dialogs' captions, a fixture that insists on
// a loadable filter, and the host's usual moves on a preference block.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "filter_host.h"

namespace wt {

constexpr const char *PickerCaption = "Insert New Graphic";
constexpr const char *ProgressCaption = "Importing Graphic";
constexpr const char *AboutCaption = "About Kelvara Graphic Import Filter";

constexpr int ListControl = 1001, LibraryNameControl = 1004, PreviewControl = 1005;  // picker controls
constexpr int BarControl = 1001, NameControl = 1005;  // progress dialog controls

class FilterTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(host::LoadFilter().module, nullptr) << "kelvara.dll, or one of its three exports, is missing";
    }
};

inline bool SameBytes(const host::Block &a, const host::Block &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline uint32_t ModuleBits() { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(host::LoadFilter().module)); }

// Every entry point unlocks the block before it returns.
inline unsigned LockCount(const host::BlockHandle &block) { return GlobalFlags(block.Handle()) & GMEM_LOCKCOUNT; }

inline void Prepare(host::BlockHandle &block, const std::string &path, uint16_t mode, int16_t index)
{
    block.SetPath(path);
    block.Edit([&](host::Block &b) {
        b.mode = mode;
        b.graphicIndex = index;
    });
}

// A query pass as the host runs it before an import: it records the library's kind, the
// graphic's name and the filter's module handle, and shows nothing.
inline uint16_t QueryPass(host::BlockHandle &block)
{
    const uint16_t mode = block.Read().mode;
    block.Edit([](host::Block &b) { b.mode = host::ModeQuery; });
    const uint16_t result = host::Preferences(block);
    block.Edit([&](host::Block &b) { b.mode = mode; });
    return result;
}

inline bool CentredOnScreen(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    const LONG dx = (r.left + r.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2;
    const LONG dy = (r.top + r.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2;
    return dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2;
}

// A picture record with guard bytes after it, to show what the filter wrote.
struct GuardedPicture {
    host::Picture picture;
    unsigned char guard[10];
    GuardedPicture() { std::memset(this, 0xA5, sizeof *this); }
    bool Untouched() const
    {
        const auto *bytes = reinterpret_cast<const unsigned char *>(this);
        for (size_t i = 0; i < sizeof *this; ++i)
            if (bytes[i] != 0xA5)
                return false;
        return true;
    }
    bool GuardIntact() const
    {
        for (unsigned char g : guard)
            if (g != 0xA5)
                return false;
        return true;
    }
};

}  // namespace wt
