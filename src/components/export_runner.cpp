#include "components/export_runner.h"

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/file_dialogs.h"
#include "platform/launcher.h"
#include "platform/print_share_service.h"

#include <QCoroFuture>
#include <QPointer>
#include <QWidget>

QString suggestedExportName(const QString& prefix, const QString& extension) {
    const qint64 ms = Clock::now().toMicrosSinceEpoch() / 1000;
    return prefix + QString::number(ms) + u'.' + extension;
}

QFuture<void> writeFileInBackground(QString path, QByteArray bytes) {
    return runInBackground(&writeWholeFile, std::move(path), std::move(bytes));
}

QCoro::Task<> runExport(QWidget* page, FileDialogs& dialogs, ExportJob job, int barDurationMs) {
    QPointer<QWidget> self(page);
    const ExportTexts& t = job.texts;
    if (job.recordCount == 0) {
        fluent::showInfoBar(page, t.emptyTitle, t.emptyText, t.emptySeverity, barDurationMs);
        co_return;
    }
    try {
        QFuture<QByteArray> built = job.build();
        const QByteArray bytes = co_await built;
        // A page left while the file was built asks for no place to save it.
        if (!self)
            co_return;
        const QString name = suggestedExportName(t.filePrefix, t.extension);
        const std::optional<QString> path =
            co_await dialogs.saveFile(t.saveTitle, name, t.extension);
        if (!path)
            co_return;
        QFuture<void> written = writeFileInBackground(*path, bytes);
        co_await written;
        if (!self)
            co_return;
        fluent::showInfoBar(self, t.successTitle, t.successText + *path,
                            fluent::InfoBarSeverity::Success, barDurationMs);
    } catch (...) {
        if (self)
            showExportFailure(self, t, std::current_exception(), barDurationMs);
    }
}

void showExportFailure(QWidget* page, const ExportTexts& texts, std::exception_ptr failure,
                       int barDurationMs) {
    fluent::showInfoBar(page, texts.failureTitle, texts.failureText + errorMessage(failure),
                        fluent::InfoBarSeverity::Error, barDurationMs);
}

QCoro::Task<std::optional<QString>> saveDocument(FileDialogs& dialogs, Launcher& launcher,
                                                 DocumentSave job) {
    const std::optional<QString> path =
        co_await dialogs.saveFile(job.title, sanitizeFileName(job.suggestedName), job.extension);
    if (!path)
        co_return std::nullopt;
    QFuture<QByteArray> built = runInBackground(job.build);
    const QByteArray bytes = co_await built;
    QFuture<void> written = writeFileInBackground(*path, bytes);
    co_await written;
    if (job.open && !launcher.openLocalFile(*path))
        throw AppException(QStringLiteral("The system could not open ") + *path);
    co_return path;
}
