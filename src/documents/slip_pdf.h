#pragma once

#include "models/slip.h"
#include "pdf/document.h"

#include <QByteArray>

// The PDF of a slip (models/slip.h says how one is described): one A4
// portrait page, margins 40, Helvetica in WinAnsi. A slip without copies is
// drawn once inside its inner margin; with copies, they stand side by side,
// each half of the width left after a gap of 20 between them, and differ only
// in their label. Fixed colours: labels red #F44336 on #FFEBEE or blue
// #2196F3 on #E3F2FD, the band #2196F3 with white text, rules #BDBDBD, the
// amounts grid black with its header on #EEEEEE and its total on #E3F2FD, the
// stamp #4CAF50 on #E8F5E9.
namespace slip_pdf {

inline constexpr double kPageMargin = 40;
inline constexpr double kCopyGap = 20;

// One copy of the slip, under `copy`'s label when given.
pdf::Block copyBlock(const Slip& slip, const SlipCopy* copy);
pdf::Document document(const Slip& slip);
// document(slip).toPdf(): throws pdf::InvalidCharactersError for a text
// outside WinAnsi, before any byte is made.
QByteArray bytes(const Slip& slip);

}  // namespace slip_pdf
