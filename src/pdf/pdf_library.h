#pragma once

#include <QString>

#include <hpdf.h>

namespace pdf {

// The PDF library's functions that this program calls. Where the build names the library's
// file, it is loaded when a document is first made instead of at every start of the program.
struct PdfLibrary {
    decltype(&HPDF_New) New;
    decltype(&HPDF_Free) Free;
    decltype(&HPDF_SetCompressionMode) SetCompressionMode;
    decltype(&HPDF_GetFont) GetFont;
    decltype(&HPDF_AddPage) AddPage;
    decltype(&HPDF_Page_SetWidth) Page_SetWidth;
    decltype(&HPDF_Page_SetHeight) Page_SetHeight;
    decltype(&HPDF_Page_GetLocalFontName) Page_GetLocalFontName;
    decltype(&HPDF_Page_GetExtGStateName) Page_GetExtGStateName;
    decltype(&HPDF_CreateExtGState) CreateExtGState;
    decltype(&HPDF_ExtGState_SetAlphaFill) ExtGState_SetAlphaFill;
    decltype(&HPDF_ExtGState_SetAlphaStroke) ExtGState_SetAlphaStroke;
    decltype(&HPDF_Stream_Write) Stream_Write;
    decltype(&HPDF_SaveToStream) SaveToStream;
    decltype(&HPDF_GetStreamSize) GetStreamSize;
    decltype(&HPDF_ReadFromStream) ReadFromStream;
    decltype(&HPDF_Font_TextWidth) Font_TextWidth;
    decltype(&HPDF_Font_GetAscent) Font_GetAscent;
    decltype(&HPDF_Font_GetDescent) Font_GetDescent;
};

// The library, loaded at the first call on any thread. Throws AppException saying which file
// could not be loaded, or which function it lacks; a later call tries again.
const PdfLibrary& pdfLibrary();

// The library in the file `fileName`, loaded now: for the call above and for tests.
PdfLibrary loadPdfLibrary(const QString& fileName);

}  // namespace pdf
