/*
 * Saves generated bytes to a file the user picks, with sharing a PDF built on top of that. The
 * suggested name is cleaned, the dialog is awaited, the bytes are produced and a background thread
 * writes them. Cancelling comes back as an empty path or false, while failures are thrown.
 */
#include "platform/print_share_service.h"

#include "platform/background.h"
#include "platform/errors.h"
#include "platform/file_dialogs.h"

#include <QCoroFuture>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

bool isRefused(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"/\\:*?\"<>|").contains(c);
}

}  // namespace

QCoro::Task<bool> SavingPrintShareService::share(QByteArray pdf, QString suggestedName) {
    try {
        const std::optional<QString> path = co_await saveToPickedFile(
            m_dialogs, QStringLiteral("Save PDF"), suggestedName, QStringLiteral("pdf"),
            [pdf] { return QtFuture::makeReadyFuture(pdf); });
        co_return path.has_value();
    } catch (const FileWriteFailure& e) {
        throw AppException(QStringLiteral("Could not save ") + e.path() + QStringLiteral(": ") +
                           e.message());
    }
}

QCoro::Task<std::optional<QString>> saveToPickedFile(FileDialogs& dialogs, QString title,
                                                     QString suggestedName, QString extension,
                                                     std::function<QFuture<QByteArray>()> bytes) {
    const std::optional<QString> path =
        co_await dialogs.saveFile(title, sanitizeFileName(suggestedName), extension);
    if (!path)
        co_return std::nullopt;
    // Called only once a path is picked, so cancelling costs no work. It stays outside the try
    // block, so a failure to produce the bytes is not reported as a failed write.
    QFuture<QByteArray> made = bytes();
    const QByteArray content = co_await made;
    try {
        QFuture<void> written = writeFileInBackground(*path, content);
        co_await written;
    } catch (const AppException& e) {
        throw FileWriteFailure(*path, e.message());
    }
    co_return path;
}

QFuture<void> writeFileInBackground(QString path, QByteArray bytes) {
    return runInBackground(&writeWholeFile, std::move(path), std::move(bytes));
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppException(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        // Read first, because cancelWriting replaces the error text.
        const QString error = file.errorString();
        file.cancelWriting();
        throw AppException(error);
    }
    if (!file.commit())
        throw AppException(file.errorString());
}

QString sanitizeFileName(const QString& name) {
    constexpr qsizetype kMaxLength = 200;
    QString out;
    out.reserve(name.size());
    for (QChar c : name) out.append(isRefused(c) ? QChar(u'_') : c);
    while (out.contains(QStringLiteral("..")))
        out.replace(QStringLiteral(".."), QStringLiteral("_"));
    // Windows drops trailing dots and blanks; leading blanks only confuse.
    while (!out.isEmpty() && (out.endsWith(u'.') || out.endsWith(u' '))) out.chop(1);
    while (out.startsWith(u' ')) out.remove(0, 1);
    if (out.size() > kMaxLength) {
        const qsizetype dot = out.lastIndexOf(u'.');
        // Only a short ending, at most 10 characters with its dot, survives the cut: a
        // 250-character name ending in ".pdf" keeps its first 196 characters plus those 4.
        const QString ext = dot > 0 && out.size() - dot <= 10 ? out.mid(dot) : QString();
        out = out.left(kMaxLength - ext.size()) + ext;
    }
    static const QRegularExpression device(
        QStringLiteral(R"(^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\..*)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    // Tested last, since trimming can expose a device name: "CON " becomes "CON", then "_CON".
    // "con.pdf" matches too, "console.pdf" does not.
    if (device.match(out).hasMatch())
        out.prepend(u'_');
    return out.isEmpty() ? QStringLiteral("document.pdf") : out;
}
