/*
 * Gathers a page for each converted graphic, then makes the whole PDF in memory before writing it
 * to the folder.
 */
#include "library_pdf.h"

#include "shown_text.h"
#include "pdf_file.h"

bool WriteLibraryPdf(const OutputFolder &folder, const std::string &name, const Conversion &conversion,
                     const std::vector<ImportedPicture> &pictures, std::string &why)
{
    std::vector<PdfPage> pages;
    for (const GraphicResult &g : conversion.graphics)
        if (g.converted) {
            // Found by the graphic's own index, as skipped graphics leave gaps. The page points at
            // these bytes, so `pictures` must outlive `pages`.
            const ImportedPicture &picture = pictures[static_cast<size_t>(g.index)];
            pages.push_back(PdfPage{&picture.metafileBits, picture.right, picture.bottom, ShownText(g.name)});
        }
    if (pages.empty())
        return true;
    std::vector<uint8_t> bytes;
    return PdfBytes(ShownText(conversion.libraryName), pages, true, bytes, why) &&
           WriteFolderFile(folder, name, bytes, why);
}
