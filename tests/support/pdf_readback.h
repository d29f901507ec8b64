#pragma once

#include "pdf/document.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>
#include <vector>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Reads written PDF bytes back with poppler's command-line tools.
namespace pdf_readback {

// The text of every page (`pdftotext -layout`), one entry per page.
QStringList pageTexts(const QByteArray& pdf);
// The size of every page in points (`pdfinfo`).
std::vector<QSizeF> pageSizes(const QByteArray& pdf);

// The text steps of a laid-out page, in drawing order.
std::vector<pdf::DrawOp> textOps(const pdf::LaidOutPage& page);
// The first text step whose text is `text`, on any page; none when there is none.
std::optional<pdf::DrawOp> findText(const pdf::LaidOutDocument& doc, const QString& text,
                                    int* pageIndex = nullptr);

// The layout of a WinAnsi document holding `block` on pages of `format`.
pdf::LaidOutDocument layoutOnPages(const pdf::PageFormat& format, pdf::Block block);

// An uncompressed PDF of the document, for reading back.
QByteArray render(const pdf::Document& doc);
// With HALCYN_SCREENSHOT_DIR set: the PDF there as <name>.pdf and a picture of
// each page (`pdftoppm -png -r 60`) as <name>-<page>.png, to be looked at.
void savePictures(const QByteArray& pdf, const QString& name);

}  // namespace pdf_readback
