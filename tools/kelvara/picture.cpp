#include "picture.h"

#include "library/reader.h"

// The same calls in the same order as the import entry, so that the bits are what a host gets.
ImportedPicture ImportPicture(const char *library, int32_t index, ProgressCallback progress)
{
    const HDC dc = CreateMetaFileA(nullptr);
    if (!dc)
        throw FilterError(OutOfMemory);
    PrepareSurface(dc);

    ImportedPicture picture;
    FilterError error = 0;
    LibraryReader reader;
    reader.Reset();
    try {
        reader.Open(library);
        try {
            reader.DrawGraphic(dc, 0, index, progress);
            picture.right = reader.scaledWidth;
            picture.bottom = reader.scaledHeight;
        } catch (FilterError e) {
            error = e;
        }
        reader.Close();
    } catch (FilterError e) {
        error = e;
    }

    const HMETAFILE metafile = CloseMetaFile(dc);
    if (error != 0) {
        if (metafile)
            DeleteMetaFile(metafile);
        throw error;
    }
    if (!metafile)
        throw FilterError(MetafileFailed);
    const UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
    picture.metafileBits.resize(size);
    const UINT copied = size ? GetMetaFileBitsEx(metafile, size, picture.metafileBits.data()) : 0;
    DeleteMetaFile(metafile);
    if (size == 0 || copied != size)
        throw FilterError(MetafileFailed);
    return picture;
}
