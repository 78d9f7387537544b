/*
 * Draws one graphic from a library held in memory onto a fresh metafile surface and turns the
 * result into text lines that tests can compare. Render prepares the surface, lets the reader
 * draw, takes a snapshot while the metafile is open, then closes the reader and the metafile for
 * the full description. The order matters, because closing the reader adds records of its own.
 */
#include "render_fixture.h"

#include <gtest/gtest.h>

#include "platform/gdi/metafile_recorder.h"

namespace {

// The records a metafile surface holds so far, while it is still open.
std::vector<uint8_t> BitsSoFar(HDC dc)
{
    return WithRecorder(dc, std::vector<uint8_t>(), [](MetafileRecorder &recorder) { return RecorderBits(recorder); });
}

constexpr size_t PreparationRecords = 2;  // SETMAPMODE, SETPOLYFILLMODE
constexpr size_t WindowRecords = 2;       // SETWINDOWEXT, SETWINDOWORG

}  // namespace

Rendering Render(const kw::Bytes &library, int32_t index, ProgressCallback progress, int32_t recordOffset)
{
    Rendering out;
    kw::TempFile file(library);
    const HDC dc = CreateMetaFileA(nullptr);
    EXPECT_TRUE(dc);
    PrepareSurface(dc);

    LibraryReader reader;
    reader.Reset();
    reader.Open(file.Path());
    // A fault becomes out.error, and the scaled sizes then stay 0.
    try {
        reader.DrawGraphic(dc, recordOffset, index, progress);
        out.scaledWidth = reader.scaledWidth;
        out.scaledHeight = reader.scaledHeight;
    } catch (FilterError e) {
        out.error = e;
    }
    std::vector<std::string> soFar = DescribeMetafile(BitsSoFar(dc)).records;
    EXPECT_GE(soFar.size(), PreparationRecords);
    // EXPECT_GE does not stop the test, so min keeps the start of the range within a shorter list.
    out.drawn.assign(soFar.begin() + static_cast<std::ptrdiff_t>(std::min(PreparationRecords, soFar.size())), soFar.end());
    reader.Close();

    const HMETAFILE metafile = CloseMetaFile(dc);
    EXPECT_TRUE(metafile);
    out.metafile = DescribeMetafile(MetafileBits(metafile));
    DeleteMetaFile(metafile);
    return out;
}

kw::Bytes OneGraphic(const kw::Ops &ops, uint16_t width, uint16_t height, const char *kind)
{
    kw::Library lib(kind, "Test");
    kw::Bytes stream = ops.bytes;
    stream.resize(stream.size() + 8, 0);
    lib.Add("Graphic", kw::PlainRecord(stream, width, height));
    return lib.Build();
}

// A rendering that failed before its window was set has no operations to show.
std::vector<std::string> Operations(const Rendering &r)
{
    if (r.drawn.size() < WindowRecords)
        return {};
    return {r.drawn.begin() + WindowRecords, r.drawn.end()};
}
