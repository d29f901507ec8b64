#pragma once

#include "components/export_runner.h"
#include "fluent/content_dialog.h"
#include "models/slip.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>

class FileDialogs;
class Launcher;
class Provider;
class QHBoxLayout;
class QScrollArea;

// The on-screen slip: the copies of a Slip (models/slip.h says how one is
// described) side by side, 16 apart, the first rule between the school block
// and the band. Copy labels red 0xFFE81123 or blue 0xFF0078D4 on their 10 %
// tint, the band on the window accent, the school lines, line labels and note
// grey, the stamp green 0xFF107C10 on its 10 % tint; the amounts a bordered box
// of rows, description 2 parts and amount 1, a thin rule above every row after
// the first. Redrawn when the theme or the accent changes.
class SlipView : public QWidget {
    Q_OBJECT
public:
    // Where the card, the amounts' header row, the total row and the rules (with
    // the amounts' border) take their colours: the fixed paper colours (white card
    // with a 0xFFC8C6C4 border and dark text, header 0xFFF3F2F1, total the accent
    // at 10 %, rules 0xFFC8C6C4) or the theme's (card and border, secondary card,
    // header colour, the card's border).
    struct Look {
        bool themedCard = true;
        bool themedHeaderRow = true;
        bool themedTotalRow = true;
        bool themedRules = true;
        static Look paper() { return {false, false, false, false}; }
        static Look themed() { return {}; }
    };

    explicit SlipView(Slip slip, Look look = Look::themed(), QWidget* parent = nullptr);
    void setSlip(Slip slip);
    const Slip& slip() const { return m_slip; }

private:
    void rebuild();
    QWidget* buildCopy(const SlipCopy* copy);

    Slip m_slip;
    Look m_look;
    QHBoxLayout* m_row;
};

// The area a dialog shows its slip in: no frame, the dialog's own background,
// scrolling within what the smallest window leaves a dialog (at most 400 high).
QScrollArea* slipScrollArea(SlipView* view, QWidget* parent);

// A slip's document: its PDF built off the GUI thread, saved where the user
// picks through saveDocument() (the suggested name made safe there).
DocumentSave slipDocumentSave(const Slip& slip, const QString& saveTitle,
                              const QString& suggestedName, bool open);

// "Print & Save" of a slip: the save dialog, the PDF, the file and the viewer.
// True once the file is open: the caller closes its dialog, then calls
// showSlipOpened(). False when the user cancelled (nothing shown) or on a
// failure, which shows "Error" with "Failed to save or open PDF: " and the
// cause over the topmost window of `anchor` (a cancel of the save dialog is no
// failure). Every text of the slip outside WinAnsi is such a cause.
QCoro::Task<bool> saveAndOpenSlip(FileDialogs& dialogs, Launcher& launcher, QWidget* anchor,
                                  DocumentSave save, int barDurationMs);
// The success bar "PDF Saved & Opened".
void showSlipOpened(QWidget* anchor, int barDurationMs);

// The print preview of a page's slip: "Print Preview" with a close button at
// its right, the slip's copies in a scrolling area (made again by `make` when
// one of its stores notifies), "Close" and the filled "Print & Save", which runs
// saveAndOpenSlip; once the file is open, the preview closes itself and the
// success bar shows over `page`. Modal; deletes itself when closed.
class SlipPreviewDialog : public fluent::ContentDialog {
    Q_OBJECT
public:
    struct Setup {
        FileDialogs* dialogs = nullptr;
        Launcher* launcher = nullptr;
        // The stores whose notifications redraw the slip: the school, and the store of the
        // slip's person, which may still be loading when the preview opens.
        QList<Provider*> stores;
        int barDurationMs = -1;
        std::function<Slip()> make;  // from the stores as they are now
        SlipView::Look look = SlipView::Look::themed();
        QString saveTitle;  // "Save Fee Challan PDF"
        // "Fee_Challan_Ali_March_2025.pdf", from the stores as they are at the save.
        std::function<QString()> suggestedName;
    };
    SlipPreviewDialog(Setup setup, QWidget* page);

    SlipView* view() const { return m_view; }
    // "Print & Save".
    QCoro::Task<> printAndSave();

private:
    Setup m_setup;
    QPointer<QWidget> m_page;
    SlipView* m_view;
};
