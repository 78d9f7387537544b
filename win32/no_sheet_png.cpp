// Until kelvara.exe draws PNG, sheet refuses it before any library is read (PictureFormatWritten),
// and a PNG sheet is never asked for.
#include <cerrno>
#include <cstring>

#include "sheet_pages.h"

bool SheetPng(const std::string &, const std::vector<SheetEntry> &, const SheetLayout &, int32_t,
              std::vector<uint8_t> &, std::string &why)
{
    why = std::strerror(ENOSYS);
    return false;
}
