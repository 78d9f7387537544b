// Where the filter is linked in, a graphic of a listing is drawn from its record.
#include "picture.h"

ImportedPicture ImportListedPicture(PictureReader &from, const std::string &library, int32_t, int32_t recordOffset,
                                    int64_t recordEnd)
{
    return ImportPictureAt(from, library, recordOffset, recordEnd);
}
