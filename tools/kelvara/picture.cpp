#include "picture.h"

#include <new>

#include "filter_host.h"
#include "library/directory.h"
#include "library/layout.h"
#include "library/open_library.h"

namespace {

// A new memory metafile, draw(dc) onto it and its bits: the same calls in the same order as the
// import entry, so that the bits are what a host gets. `draw` returns the filter's code and
// has let go of the surface when it returns. With `kept`, the metafile is kept there and the
// picture's bits stay empty.
template <class Draw>
ImportedPicture RecordPicture(Draw draw, KeptMetafile *kept = nullptr)
{
    const HDC dc = CreateMetaFileA(nullptr);
    if (!dc)
        throw FilterError(OutOfMemory);
    PrepareSurface(dc);

    ImportedPicture picture;
    const FilterError error = draw(dc, picture);

    const HMETAFILE metafile = CloseMetaFile(dc);
    if (error != 0) {
        if (metafile)
            DeleteMetaFile(metafile);
        throw error;
    }
    if (!metafile)
        throw FilterError(MetafileFailed);
    if (kept ? !KeepMetafile(metafile, *kept) : (picture.metafileBits = TakeMetafileBits(metafile)).empty())
        throw FilterError(MetafileFailed);
    return picture;
}

}  // namespace

ImportedPicture ImportPicture(const char *library, int32_t index, ProgressCallback progress)
{
    return RecordPicture([&](HDC dc, ImportedPicture &picture) {
        return WithOpenLibrary(library, [&](LibraryReader &reader) {
            reader.DrawGraphic(dc, 0, index, progress);
            picture.right = reader.scaledWidth;
            picture.bottom = reader.scaledHeight;
        });
    });
}

PictureReader::PictureReader() { reader.Reset(); }

PictureReader::~PictureReader() { reader.Close(); }

void PictureReader::OpenLibrary(const std::string &library)
{
    if (open && path == library)
        return;
    reader.Close();
    reader.Reset();
    open = false;
    path = library;
    reader.Open(library.c_str());
    reader.readAheadEnd = LibraryHeaderBytes;  // the records come later, each read on its own
    ReadListableHeader(reader);
    reader.readAheadEnd = -1;
    open = true;
}

std::vector<int64_t> RecordEnds(const std::vector<int32_t> &offsets, int64_t fileSize)
{
    const size_t n = offsets.size();
    std::vector<int64_t> ends(n, -1);
    for (size_t i = 0; i < n; ++i) {
        const int64_t end = i + 1 < n ? offsets[i + 1] : fileSize;
        if (end > offsets[i])
            ends[i] = end;
    }
    return ends;
}

ImportedPicture ImportPictureAt(PictureReader &from, const std::string &library, int32_t recordOffset,
                                int64_t recordEnd, ProgressCallback progress, KeptMetafile *kept)
{
    return RecordPicture([&](HDC dc, ImportedPicture &picture) -> FilterError {
        LibraryReader &reader = from.reader;
        // Whatever ends the drawing, the reader stays open, ready for the next record.
        struct Ender {
            LibraryReader &reader;
            ~Ender()
            {
                reader.EndGraphic();
                reader.readAheadEnd = -1;
            }
        } ender{reader};
        try {
            from.OpenLibrary(library);
            reader.readAheadEnd = recordEnd;
            reader.DrawRecord(dc, recordOffset, GraphicWindow::Picture, progress);
            picture.right = reader.scaledWidth;
            picture.bottom = reader.scaledHeight;
        } catch (FilterError code) {
            return code;
        } catch (const std::bad_alloc &) {
            return OutOfMemory;
        }
        return 0;
    }, kept);
}
