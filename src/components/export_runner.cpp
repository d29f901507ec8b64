/*
 * Runs exports and document saves as coroutines, and counts the busy pointers held over a window.
 * runExport() builds the bytes first, ends the busy state, then opens the save dialog and reports
 * in an info bar; saveDocument() asks for the path first and throws its failures to the caller.
 * Both take their job by value, so it lives in the coroutine's frame across the waits, but the
 * dialogs and the launcher are references and have to outlive the run.
 */
#include "components/export_runner.h"

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/file_dialogs.h"
#include "platform/launcher.h"
#include "platform/print_share_service.h"

#include <QCoroFuture>
#include <QDebug>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <utility>

QString suggestedExportName(const QString& prefix, const QString& extension) {
    // The division drops what is below a millisecond: 1234567 microseconds with "students_" and
    // "csv" give students_1234.csv.
    const qint64 ms = Clock::now().toMicrosSinceEpoch() / 1000;
    return prefix + QString::number(ms) + u'.' + extension;
}

namespace {

// The number of holders over a window, kept on the window itself.
constexpr const char* kBusyHolders = "busyPointerHolders";

}  // namespace

BusyPointer::BusyPointer(QWidget* window) : m_window(window) {
    if (!window)
        return;
    // A window that does not have the property yet reads as 0 holders.
    const int holders = window->property(kBusyHolders).toInt();
    window->setProperty(kBusyHolders, holders + 1);
    if (holders == 0)
        window->setCursor(Qt::BusyCursor);
}

BusyPointer::BusyPointer(BusyPointer&& other) noexcept : m_window(std::move(other.m_window)) {
    // The source must end up empty, or its destructor would count the same holder down a second
    // time.
    other.m_window = nullptr;
}

BusyPointer& BusyPointer::operator=(BusyPointer&& other) noexcept {
    if (this != &other) {
        release();
        m_window = std::move(other.m_window);
        other.m_window = nullptr;
    }
    return *this;
}

void BusyPointer::release() {
    QWidget* window = m_window.data();
    // Cleared first, so that a second call, from the destructor say, counts nothing down. A window
    // destroyed meanwhile reads as null and needs no work.
    m_window = nullptr;
    if (!window)
        return;
    const int holders = window->property(kBusyHolders).toInt() - 1;
    window->setProperty(kBusyHolders, std::max(holders, 0));
    if (holders <= 0)
        window->unsetCursor();
}

QCoro::Task<> runExport(QPointer<QWidget> page, FileDialogs& dialogs, ExportJob job,
                        int barDurationMs) {
    const ExportTexts& t = job.texts;
    const QPointer<QWidget> window = job.window;
    // May be called twice: the second release does nothing, and the exchange empties buildEnded
    // before it is called. The catch block relies on this, as a failure can come before or after
    // the normal call.
    const auto endBuild = [&job] {
        job.busy.release();
        if (std::function<void()> ended = std::exchange(job.buildEnded, {}))
            ended();
    };
    // Failures show over the page while it is shown, else over its window.
    const auto failureAnchor = [&page, &window]() -> QWidget* {
        // Chosen when a failure shows rather than at the start, since the page may go away during
        // a wait.
        return page ? page.data() : window.data();
    };
    if (job.recordCount == 0) {
        endBuild();
        fluent::showInfoBar(failureAnchor(), t.emptyTitle, t.emptyText, t.emptySeverity,
                            barDurationMs);
        co_return;
    }
    try {
        QFuture<QByteArray> built = job.build();
        const QByteArray bytes = co_await built;
        const QString name = suggestedExportName(t.filePrefix, t.extension);
        endBuild();
        const std::optional<QString> path =
            co_await saveToPickedFile(dialogs, t.saveTitle, name, t.extension,
                                      [&bytes] { return QtFuture::makeReadyFuture(bytes); });
        if (!path)
            co_return;
        // The file is written by now; the run just ends without its success bar.
        if (!page)
            co_return;
        fluent::showInfoBar(page, t.successTitle, t.successText + *path,
                            fluent::InfoBarSeverity::Success, barDurationMs);
    } catch (...) {
        endBuild();
        showExportFailure(failureAnchor(), t, std::current_exception(), barDurationMs);
    }
}

void showExportFailure(QWidget* page, const ExportTexts& texts, std::exception_ptr failure,
                       int barDurationMs) {
    fluent::showInfoBar(page, texts.failureTitle, texts.failureText + errorMessage(failure),
                        fluent::InfoBarSeverity::Error, barDurationMs);
}

QCoro::Task<std::optional<QString>> saveDocument(FileDialogs& dialogs, Launcher& launcher,
                                                 DocumentSave job) {
    try {
        const std::optional<QString> path =
            co_await saveToPickedFile(dialogs, job.title, job.suggestedName, job.extension,
                                      [&job] { return runInBackground(job.build); });
        if (!path)
            co_return std::nullopt;
        // Thrown inside the try, so a viewer that does not open is logged below like a failed
        // build or write.
        if (job.open && !launcher.openLocalFile(*path))
            throw AppException(QStringLiteral("The system could not open ") + *path);
        co_return path;
    } catch (...) {
        // Every caller turns it into a bar; the log keeps the cause.
        qDebug().noquote() << "Error saving PDF:" << errorMessage(std::current_exception());
        throw;
    }
}
