// kelvara.exe writes no PDF: convert and sheet refuse it before any library is read, so neither
// the library's PDF nor a PDF sheet is ever asked for.
#include <cerrno>
#include <cstring>

#include "library_pdf.h"
#include "sheet_pages.h"

bool WriteLibraryPdf(const OutputFolder &, const std::string &, const Conversion &, const std::vector<ImportedPicture> &,
                     std::string &why)
{
    why = std::strerror(ENOSYS);
    return false;
}

bool SheetPdf(const std::string &, const std::vector<SheetEntry> &, const SheetLayout &, std::vector<uint8_t> &,
              std::string &why)
{
    why = std::strerror(ENOSYS);
    return false;
}
