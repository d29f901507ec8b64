#include "platform/print_share_service.h"

#include "platform/background.h"
#include "platform/errors.h"
#include "platform/file_dialogs.h"

#include <QCoroFuture>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtConcurrent>

namespace {

bool isRefused(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"/\\:*?\"<>|").contains(c);
}

}  // namespace

QCoro::Task<bool> SavingPrintShareService::share(QByteArray pdf, QString suggestedName) {
    const std::optional<QString> path = co_await m_dialogs.saveFile(
        QStringLiteral("Save PDF"), sanitizeFileName(suggestedName), QStringLiteral("pdf"));
    if (!path)
        co_return false;
    QFuture<QString> written = QtConcurrent::run(backgroundPool(), [target = *path, pdf] {
        try {
            writeWholeFile(target, pdf);
            return QString();
        } catch (const AppException& e) {
            return e.message();
        }
    });
    const QString error = co_await written;
    if (!error.isEmpty())
        throw AppException(QStringLiteral("Could not save ") + *path + QStringLiteral(": ") +
                           error);
    co_return true;
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw AppException(file.errorString());
    if (file.write(bytes) != bytes.size()) {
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
        const QString ext = dot > 0 && out.size() - dot <= 10 ? out.mid(dot) : QString();
        out = out.left(kMaxLength - ext.size()) + ext;
    }
    static const QRegularExpression device(
        QStringLiteral(R"(^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\..*)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    if (device.match(out).hasMatch())
        out.prepend(u'_');
    return out.isEmpty() ? QStringLiteral("document.pdf") : out;
}
