#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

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

// `name` made into one file name: path separators, "..", control characters
// and the characters Windows refuses become "_", trailing dots and blanks go,
// a Windows device name ("CON", "lpt1.pdf") gets a leading "_", and an empty
// result becomes "document.pdf".
QString sanitizeFileName(const QString& name);
