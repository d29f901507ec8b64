#pragma once

#include "fluent/info_bar.h"
#include "platform/background.h"
#include "platform/print_share_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QFuture>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

class FileDialogs;
class Launcher;
class QWidget;

// The texts of one export of one page in one format.
struct ExportTexts {
    QString saveTitle;   // "Save Students CSV"
    QString filePrefix;  // "students_": the name is prefix, milliseconds, ".", extension
    QString extension;   // "csv"
    QString emptyTitle;  // the bar when there is nothing to export
    QString emptyText;
    fluent::InfoBarSeverity emptySeverity = fluent::InfoBarSeverity::Error;
    QString successTitle = QStringLiteral("Export Successful");
    QString successText;  // followed by the path
    QString failureTitle = QStringLiteral("Export Failed");
    QString failureText;  // followed by the failure's message
};

// The suggested file name: prefix, the milliseconds since the epoch now, ".", extension.
QString suggestedExportName(const QString& prefix, const QString& extension);

// Shows the busy pointer over a window while a holder lives. Holders count:
// the pointer goes back when the last one over that window is released.
class BusyPointer {
public:
    BusyPointer() = default;
    explicit BusyPointer(QWidget* window);
    BusyPointer(BusyPointer&& other) noexcept;
    BusyPointer& operator=(BusyPointer&& other) noexcept;
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
    ~BusyPointer() { release(); }
    void release();

private:
    QPointer<QWidget> m_window;
};

// One export run. With no records, the empty bar and nothing else. Otherwise
// `build` makes the file's bytes (a failure there, a character the report
// cannot set, say, ends the run before the save dialog opens); then the save
// dialog, where a cancel ends the run silently; then the write and the result
// bar. The run does not need the page: a page left meanwhile still gets its
// save dialog and its file; only the success bar needs the page, while failures
// show over the window once the page is gone. The records are the caller's
// snapshot, taken when the export starts.
struct ExportJob {
    ExportTexts texts;
    qsizetype recordCount = 0;
    std::function<QFuture<QByteArray>()> build;
    QPointer<QWidget> window;  // the page's window, which outlives it
    BusyPointer busy;          // over the window until the save dialog opens
    // Called once when the build has ended (or the run ends without one), as the busy
    // pointer goes.
    std::function<void()> buildEnded;
};
QCoro::Task<> runExport(QPointer<QWidget> page, FileDialogs& dialogs, ExportJob job,
                        int barDurationMs);

// The failure bar of an export: its failure text and the failure's own message
// (without the "Exception: " prefix).
void showExportFailure(QWidget* page, const ExportTexts& texts, std::exception_ptr failure,
                       int barDurationMs);

// One document the user saves where they pick and, to print it, opens in the
// system's viewer. The save dialog comes first: a cancel returns none and builds
// nothing. Then `build` on the thread pool (give it copies), the write through
// QSaveFile, and with `open` the viewer. A failed build or write, or a viewer that
// does not open, is thrown as AppException naming the cause; a file already
// written stays.
struct DocumentSave {
    QString title;          // "Save Fee Challan PDF"
    QString suggestedName;  // made safe here through sanitizeFileName
    QString extension;      // "pdf"
    std::function<QByteArray()> build;
    bool open = false;
};
QCoro::Task<std::optional<QString>> saveDocument(FileDialogs& dialogs, Launcher& launcher,
                                                 DocumentSave job);
