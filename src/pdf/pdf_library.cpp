/*
 * Fills one table of libharu function pointers that the PDF code calls through. Depending on the
 * build, the table comes either from a library file opened at run time or from the functions
 * linked into the program. Either way it is built on the first call to pdfLibrary(), kept in a
 * static, and not changed afterwards. A function added to the struct needs an entry in both
 * places.
 */
#include "pdf/pdf_library.h"

#include "platform/errors.h"

#include <QLibrary>

namespace pdf {

namespace {
template <typename Function>
void bind(QLibrary& library, Function& slot, const char* name) {
    // The cast accepts whatever type the slot has, so only the name ties it to the right function.
    // A missing symbol throws here, so a table that loadPdfLibrary returns has no null entry.
    slot = reinterpret_cast<Function>(library.resolve(name));
    if (!slot) {
        throw AppException(QStringLiteral("The PDF library %1 has no %2")
                               .arg(library.fileName(), QLatin1String(name)));
    }
}
}  // namespace

PdfLibrary loadPdfLibrary(const QString& fileName) {
    QLibrary library(fileName);
    if (!library.load()) {
        throw AppException(QStringLiteral("The PDF library could not be loaded: ") +
                           library.errorString());
    }
    // Never unloaded: the functions are kept for the rest of the run.
    PdfLibrary f{};
    bind(library, f.New, "HPDF_New");
    bind(library, f.Free, "HPDF_Free");
    bind(library, f.SetCompressionMode, "HPDF_SetCompressionMode");
    bind(library, f.GetFont, "HPDF_GetFont");
    bind(library, f.AddPage, "HPDF_AddPage");
    bind(library, f.Page_SetWidth, "HPDF_Page_SetWidth");
    bind(library, f.Page_SetHeight, "HPDF_Page_SetHeight");
    bind(library, f.Page_GetLocalFontName, "HPDF_Page_GetLocalFontName");
    bind(library, f.Page_GetExtGStateName, "HPDF_Page_GetExtGStateName");
    bind(library, f.CreateExtGState, "HPDF_CreateExtGState");
    bind(library, f.ExtGState_SetAlphaFill, "HPDF_ExtGState_SetAlphaFill");
    bind(library, f.ExtGState_SetAlphaStroke, "HPDF_ExtGState_SetAlphaStroke");
    bind(library, f.Stream_Write, "HPDF_Stream_Write");
    bind(library, f.SaveToStream, "HPDF_SaveToStream");
    bind(library, f.GetStreamSize, "HPDF_GetStreamSize");
    bind(library, f.ReadFromStream, "HPDF_ReadFromStream");
    bind(library, f.Font_TextWidth, "HPDF_Font_TextWidth");
    bind(library, f.Font_GetAscent, "HPDF_Font_GetAscent");
    bind(library, f.Font_GetDescent, "HPDF_Font_GetDescent");
    return f;
}

const PdfLibrary& pdfLibrary() {
#if defined(HALCYN_PDF_LIBRARY_FILE)
    // A failed load throws out of the initialisation, which the next call runs again.
    static const PdfLibrary library = loadPdfLibrary(QStringLiteral(HALCYN_PDF_LIBRARY_FILE));
#else
    // Entries are matched to members by position, in the order the struct declares them.
    // Page_SetWidth and Page_SetHeight have the same type, so swapping those two would still
    // compile.
    static const PdfLibrary library{
        &HPDF_New,
        &HPDF_Free,
        &HPDF_SetCompressionMode,
        &HPDF_GetFont,
        &HPDF_AddPage,
        &HPDF_Page_SetWidth,
        &HPDF_Page_SetHeight,
        &HPDF_Page_GetLocalFontName,
        &HPDF_Page_GetExtGStateName,
        &HPDF_CreateExtGState,
        &HPDF_ExtGState_SetAlphaFill,
        &HPDF_ExtGState_SetAlphaStroke,
        &HPDF_Stream_Write,
        &HPDF_SaveToStream,
        &HPDF_GetStreamSize,
        &HPDF_ReadFromStream,
        &HPDF_Font_TextWidth,
        &HPDF_Font_GetAscent,
        &HPDF_Font_GetDescent,
    };
#endif
    return library;
}

}  // namespace pdf
