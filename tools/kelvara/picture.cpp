#include "picture.h"

#include "filter_host.h"
#include "library/open_library.h"

// The same calls in the same order as the import entry, so that the bits are what a host gets.
ImportedPicture ImportPicture(const char *library, int32_t index, ProgressCallback progress)
{
    const HDC dc = CreateMetaFileA(nullptr);
    if (!dc)
        throw FilterError(OutOfMemory);
    PrepareSurface(dc);

    ImportedPicture picture;
    const FilterError error = WithOpenLibrary(library, [&](LibraryReader &reader) {
        reader.DrawGraphic(dc, 0, index, progress);
        picture.right = reader.scaledWidth;
        picture.bottom = reader.scaledHeight;
    });

    const HMETAFILE metafile = CloseMetaFile(dc);
    if (error != 0) {
        if (metafile)
            DeleteMetaFile(metafile);
        throw error;
    }
    if (!metafile)
        throw FilterError(MetafileFailed);
    picture.metafileBits = TakeMetafileBits(metafile);
    if (picture.metafileBits.empty())
        throw FilterError(MetafileFailed);
    return picture;
}
