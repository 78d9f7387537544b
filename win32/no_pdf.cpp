// kelvara.exe writes no PDF: convert refuses --format pdf before any library is read, so the
// library's PDF is never asked for.
#include <cerrno>
#include <cstring>

#include "library_pdf.h"

bool WriteLibraryPdf(const OutputFolder &, const std::string &, const Conversion &, const std::vector<ImportedPicture> &,
                     std::string &why)
{
    why = std::strerror(ENOSYS);
    return false;
}
