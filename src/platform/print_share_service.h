#pragma once

#include "platform/errors.h"

#include <QByteArray>
#include <QCoroTask>
#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

class FileDialogs;

// Hands a finished PDF to the user to print, save or share.
class PrintShareService {
public:
    virtual ~PrintShareService() = default;
    // True once the document was handed over, false when the user cancelled.
    // A failure (the file could not be written) is thrown as AppException.
    virtual QCoro::Task<bool> share(QByteArray pdf, QString suggestedName) = 0;
};

// The portable service: the user picks a path in the save dialog and the
// bytes are written there, off the UI thread, through QSaveFile, so a failed
// write leaves no partial file. The dialogs must outlive the service.
class SavingPrintShareService : public PrintShareService {
public:
    explicit SavingPrintShareService(FileDialogs& dialogs) : m_dialogs(dialogs) {}
    QCoro::Task<bool> share(QByteArray pdf, QString suggestedName) override;

private:
    FileDialogs& m_dialogs;
};

// Writes `bytes` whole to `path` through QSaveFile, replacing any file there. A
// failure leaves no partial file and is thrown as AppException with its cause.
void writeWholeFile(const QString& path, const QByteArray& bytes);

// writeWholeFile() on the thread pool; a failure is rethrown where the future is awaited.
QFuture<void> writeFileInBackground(QString path, QByteArray bytes);

// A write to the picked file that failed: the message is the cause, the path where.
class FileWriteFailure : public AppException {
public:
    FileWriteFailure(QString path, QString cause)
        : AppException(std::move(cause)), m_path(std::move(path)) {}
    const QString& path() const noexcept { return m_path; }

private:
    QString m_path;
};

// The one way a document reaches a file. The save dialog comes first, with the
// suggested name made safe (sanitizeFileName); a cancel gives none and awaits nothing.
// Then `bytes()`, asked for only once a place is picked (a build may start there, or
// hand over bytes made before), and its result written whole to the picked path off
// the UI thread, so a failed write leaves no partial file. A failure of the bytes is
// rethrown as it came; a failed write as FileWriteFailure. Gives the path written.
QCoro::Task<std::optional<QString>> saveToPickedFile(FileDialogs& dialogs, QString title,
                                                     QString suggestedName, QString extension,
                                                     std::function<QFuture<QByteArray>()> bytes);

// `name` made into one file name: path separators, "..", control characters
// and the characters Windows refuses become "_", trailing dots and blanks go,
// a Windows device name ("CON", "lpt1.pdf") gets a leading "_", and an empty
// result becomes "document.pdf".
QString sanitizeFileName(const QString& name);
