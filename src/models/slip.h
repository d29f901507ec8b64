#pragma once

#include "models/school_model.h"

#include <QList>
#include <QString>
#include <QStringList>

// A printed slip (a fee challan, a salary slip) as plain values: every text
// already made and every conditional row already chosen, so the PDF drawer
// (documents/slip_pdf.h) and the on-screen view (components/slip_view.h) draw
// the same content and decide nothing themselves.
//
// Top to bottom, a slip reads: the copy label (when it has copies), the school
// block (name, then its lines), the band ("FEE CHALLAN"), two columns of
// label-value lines, the amounts heading, the amounts table (a header row
// "Description" / "Amount", the `amounts` rows, the bold `total` row), the
// "PAID" stamp when `paid`, and the note in small italics. The screen puts the
// first rule between the school block and the band, the PDF after the band.
//
// To describe one, fill a Slip:
//
//     Slip s;
//     s.school = slipSchool(schoolProvider.school().get());  // "School Name" when none
//     s.band = "SALARY SLIP";
//     s.left = {{"Teacher:", name}, ...};  s.right = {{"Pay Date:", date}, ...};
//     s.amountsHeading = "Salary Details";
//     s.amounts = {{"Basic Salary", number_format::twoDecimals(basic)}, ...};
//     s.total = {"Total Salary", number_format::twoDecimals(total)};
//     s.paid = status.toLower() == record_status::kPaid;
//     s.note = "This is a computer generated salary slip.";
//     s.sizes = {...};      // the slip's text sizes, label column and margins
//     s.copies = {};        // one copy, or {office, student} for two side by side
//
// then `slip_pdf::document(s)` for the one-page PDF and `SlipView` /
// `SlipPreviewDialog` for the screen.

// The school block: the name, and beneath it the lines drawn small.
struct SlipSchool {
    QString name;
    QStringList lines;
};
// The school block of every slip: "School Name" alone without a school record;
// with one, its name, its address and "Phone: " with its phone, as stored
// (an empty address is an empty line).
SlipSchool slipSchool(const SchoolModel* school);

struct SlipLine {
    QString label;  // "Student:"
    QString value;
};

struct SlipAmount {
    QString description;  // "Monthly Fee"
    QString amount;       // already formatted: "2500.00"
};

// The label above one copy; its colour says which copy it is.
struct SlipCopy {
    enum class Tone { Red, Blue };
    QString label;  // "OFFICE COPY"
    Tone tone = Tone::Red;
};

// Sizes in PDF points; the screen draws the same numbers as pixels, with the
// school name 2 smaller and no text below its readable minimum.
struct SlipSizes {
    double schoolName = 16;  // bold, the main heading
    double schoolLines = 9;  // address and phone
    double band = 9;         // the band's white text
    double lines = 8;        // label-value lines (labels bold in the PDF)
    double labelWidth = 50;  // the label column of a line
    double lineGap = 2;      // below each label-value line
    double heading = 12;     // the amounts heading, bold
    double table = 9;        // the amounts table
    double cellPadding = 4;  // inside each amounts cell
    double note = 8;         // the closing note, italics
    double innerMargin = 8;  // around one copy, inside the page or card
};

struct Slip {
    SlipSchool school;
    QString band;
    QList<SlipLine> left;
    QList<SlipLine> right;
    QString amountsHeading;
    QList<SlipAmount> amounts;  // between the header row and the total
    SlipAmount total;
    bool paid = false;
    QString note;
    SlipSizes sizes;
    // Empty: one copy without a label. Otherwise one copy per entry, side by
    // side, left to right, each under its label.
    QList<SlipCopy> copies;
};
