// libkelvara's calls with every failure point failed in turn: each heap allocation of our code
// and of the C++ library made for it, and each call of the stand-in that can fail (files, global
// memory, metafiles, pens, brushes, records). Whatever fails, the call gives
// the code that says why or its whole result, byte for byte, and leaves nothing behind: nothing
// in the stand-in's tables, no file under the name asked for or beside it (and, in the asan
// build, no leak).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "kelvara.h"
#include "platform/hooks/failure_injection.h"
#include "platform/hooks/failure_points.h"
#include "platform/hooks/live_objects.h"
#include "writer.h"

// The C++ library's allocations for us go through malloc, which the link wraps (heap_failures.cpp).
void *operator new(size_t size)
{
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void *operator new[](size_t size) { return operator new(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
void operator delete[](void *p, size_t) noexcept { std::free(p); }

namespace {

constexpr uint32_t EveryCall = (1u << CallCount) - 1;
// A short read is a point of its own sweep in the filter's tests; here a read fails outright.
constexpr uint32_t FailingCalls = EveryCall & ~PlatformCallBit(CallReadFileShort);

// The codes a failure may give: the want of memory (or of a file, a pen, a record), and the
// metafile that could not be closed or played.
bool Expected(int code) { return code == KELVARA_OUT_OF_MEMORY || code == KELVARA_METAFILE_FAILED; }

// A rendering's bytes, gathered without allocating: the sink's own calls are no failure points.
struct Gathered {
    std::vector<char> bytes = std::vector<char>(size_t(4) << 20);
    size_t used = 0;
};

int Gather(void *user, const void *bytes, size_t length)
{
    auto *g = static_cast<Gathered *>(user);
    if (length > g->bytes.size() - g->used)
        return 1;
    std::copy_n(static_cast<const char *>(bytes), length, g->bytes.data() + g->used);
    g->used += length;
    return 0;
}

int Watch(void *, int) { return 0; }

// Runs `operation` on the library at `path` opened afresh, with no point failing, then with each
// point in turn, and judges each run by its code and by what is left once the library is closed
// (the readers it keeps open between graphics go with it): nothing more than before the run, when
// only the fixture's own library is open. Returns the number of points.
int Sweep(const char *path, const std::function<int(kelvara_library *)> &operation,
          const std::function<void(int code)> &check)
{
    auto run = [&](uint64_t point) {
        const std::string before = PlatformDescribeLiveObjects(PlatformCountLiveObjects());
        kelvara_library *library = nullptr;
        EXPECT_EQ(kelvara_open_file(path, nullptr, &library), 0);
        PlatformSweepCalls(FailingCalls);
        PlatformFailPoint(point);
        const int code = operation(library);
        const uint64_t met = PlatformFailurePointsMet();
        PlatformClearFailures();
        PlatformFailPoint(0);
        kelvara_close(library);
        EXPECT_EQ(PlatformDescribeLiveObjects(PlatformCountLiveObjects()), before) << "point " << point;
        check(code);
        return met;
    };
    const uint64_t points = run(0);
    for (uint64_t n = 1; n <= points; ++n) {
        SCOPED_TRACE("point " + std::to_string(n) + " of " + std::to_string(points));
        run(n);
    }
    return static_cast<int>(points);
}

kw::Library Sample()
{
    kw::Library lib("KQA", "Sweep");
    kw::Ops ops;
    ops.PenColor(10, 20, 30).BrushColor(200, 100, 0).PenWidth(3).Rectangle(0x03, 4, 4, 60, 60);
    ops.Polygon(0x01, {{10, 10}, {50, 12}, {30, 50}, {10, 10}}).End();
    lib.Add("plain", kw::PlainRecord(ops.bytes));
    kw::Record packed;
    packed.ops = ops.bytes;
    packed.packed = true;
    packed.chunks = 2;
    lib.Add("packed", packed.Build());
    return lib;
}

class Sweeps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(kelvara_open_file(file.Path(), nullptr, &library), 0);
        ASSERT_EQ(kelvara_graphic_count(library), 2);
    }
    void TearDown() override
    {
        kelvara_close(library);
        EXPECT_EQ(PlatformDescribeLiveObjects(PlatformCountLiveObjects()), "");
    }

    kw::TempFile file{Sample().Build()};
    kelvara_library *library = nullptr;
};

TEST_F(Sweeps, OpenGivesTheCodeOrTheLibrary)
{
    kelvara_library *opened = nullptr;
    const std::vector<uint8_t> bytes = Sample().Build();
    for (bool fromMemory : {false, true}) {
        const int points = Sweep(
            file.Path(),
            [&](kelvara_library *) {
                return fromMemory ? kelvara_open_memory(bytes.data(), bytes.size(), nullptr, &opened)
                                  : kelvara_open_file(file.Path(), nullptr, &opened);
            },
            [&](int code) {
                if (code == 0) {
                    EXPECT_STREQ(kelvara_library_name(opened), "Sweep");
                    EXPECT_STREQ(kelvara_graphic_name(opened, 1), "packed");
                    kelvara_close(opened);
                } else {
                    EXPECT_TRUE(Expected(code)) << code;
                    EXPECT_EQ(opened, nullptr);
                }
                opened = nullptr;
            });
        EXPECT_GT(points, 0);
    }
}

TEST_F(Sweeps, RenderGivesTheCodeOrTheWholeFile)
{
    for (int format : {KELVARA_FORMAT_WMF, KELVARA_FORMAT_SVG, KELVARA_FORMAT_PNG, KELVARA_FORMAT_PDF}) {
        for (int index : {0, 1}) {
            SCOPED_TRACE("format " + std::to_string(format) + ", graphic " + std::to_string(index));
            kelvara_render_options options{};
            options.size = sizeof options;
            options.format = format;
            options.progress = Watch;  // so that the progress reports are drawn through too
            Gathered whole;
            ASSERT_EQ(kelvara_render(library, index, &options, Gather, &whole), 0);
            Gathered run;
            Sweep(
                file.Path(),
                [&](kelvara_library *fresh) {
                    run.used = 0;
                    return kelvara_render(fresh, index, &options, Gather, &run);
                },
                [&](int code) {
                    if (code == 0)
                        EXPECT_TRUE(std::equal(run.bytes.begin(), run.bytes.begin() + run.used, whole.bytes.begin(),
                                               whole.bytes.begin() + whole.used));
                    else
                        EXPECT_TRUE(Expected(code) && run.used == 0) << code << ", " << run.used << " bytes";
                });
        }
    }
}

TEST_F(Sweeps, RenderFileLeavesTheFileWholeOrNothing)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kelvara-lib-sweep";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "picture.svg").string();
    std::string whole;
    ASSERT_EQ(kelvara_render_file(library, 1, nullptr, path.c_str()), 0);
    {
        std::FILE *f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        for (int c; (c = std::fgetc(f)) != EOF;)
            whole += static_cast<char>(c);
        std::fclose(f);
    }
    std::filesystem::remove(path);
    Sweep(
        file.Path(), [&](kelvara_library *fresh) { return kelvara_render_file(fresh, 1, nullptr, path.c_str()); },
        [&](int code) {
            std::vector<std::string> names;
            for (const auto &entry : std::filesystem::directory_iterator(dir))
                names.push_back(entry.path().filename().string());
            if (code == 0) {
                EXPECT_EQ(names, std::vector<std::string>{"picture.svg"});
            } else {
                EXPECT_TRUE(Expected(code)) << code;
                EXPECT_TRUE(names.empty()) << names.size() << " files, the first " << names[0];
            }
            std::filesystem::remove(path);
        });
    std::filesystem::remove_all(dir);
}

TEST_F(Sweeps, SizeGivesTheCodeOrTheSize)
{
    kelvara_size whole{};
    ASSERT_EQ(kelvara_graphic_size(library, 1, &whole), 0);
    kelvara_size size{};
    Sweep(
        file.Path(),
        [&](kelvara_library *fresh) {
            size = kelvara_size{};
            return kelvara_graphic_size(fresh, 1, &size);
        },
          [&](int code) {
              if (code == 0)
                  EXPECT_TRUE(size.width == whole.width && size.height == whole.height);
              else
                  EXPECT_TRUE(Expected(code) && size.width == 0) << code;
          });
}

}  // namespace
