/*
 * Finds out whether a newer release exists and leads the user from the notice to a running
 * installer. The automatic check and the button both fetch one document from the store, compare
 * its version with the running one and meet in showUpdate. From there control passes to the
 * browser link or to the download, then to the install question and the signature check before the
 * file is opened. Failures travel as exceptions up to the step that logs or shows them. The
 * checker must outlive its dialogs and running tasks.
 */
#include "services/update_checker.h"

#include "platform/async.h"
#include "platform/code_signature.h"
#include "platform/errors.h"
#include "platform/known_folders.h"
#include "platform/launcher.h"
#include "platform/web_links.h"
#include "services/firebase_rest_service.h"
#include "services/installer_download.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

// The publisher is the signer name that openInstaller demands of every installer before opening
// it.
UpdateChecker::UpdateChecker(Services services, Timings timings, QString installerPublisher)
    : m_services(services), m_timings(timings), m_publisher(std::move(installerPublisher)) {}

namespace {
// The update document takes text, flags and whole numbers only; any other kind
// is left out, so a "version" stored as doubleValue reads as absent.
DocumentMap updateFieldsToMap(const QJsonObject& fields) {
    DocumentMap map;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // A field whose value is not a typed object is dropped, so it reads as absent.
        if (!it.value().isObject())
            continue;
        const QJsonObject typed = it.value().toObject();
        if (typed.contains(QLatin1String("stringValue"))) {
            const QJsonValue v = typed.value(QLatin1String("stringValue"));
            // A known type holding the wrong JSON kind is kept as unreadable instead of dropped,
            // so the key stays in the map and differs from an absent field.
            map.insert(it.key(), v.isString() ? DocumentValue(v.toString()) : UnreadableValue{});
        } else if (typed.contains(QLatin1String("booleanValue"))) {
            const QJsonValue v = typed.value(QLatin1String("booleanValue"));
            // An explicit null in a flag becomes an empty value, a third case beside a real flag
            // and an unreadable one.
            map.insert(it.key(), v.isBool()   ? DocumentValue(v.toBool())
                                 : v.isNull() ? DocumentValue(std::monostate{})
                                              : DocumentValue(UnreadableValue{}));
        } else if (typed.contains(QLatin1String("integerValue"))) {
            map.insert(it.key(), wholeNumberFromJson(typed.value(QLatin1String("integerValue"))));
        }
    }
    return map;
}
}  // namespace

UpdateInfo UpdateChecker::parseUpdateResponse(const HttpResponse& response) {
    // The store client returns any status without throwing, so a 404 with a well-formed JSON error
    // body has to be stopped here.
    if (response.status != 200) {
        throw AppException(QStringLiteral("HTTP ") + QString::number(response.status));
    }
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(response.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !json.isObject()) {
        throw AppException(QStringLiteral("The response is not a JSON object"));
    }
    const QJsonValue fields = json.object().value(QLatin1String("fields"));
    if (!fields.isObject())
        throw AppException(QStringLiteral("The document has no fields"));
    return UpdateInfo::fromFirestore(updateFieldsToMap(fields.toObject()));
}

// Turns every failure, from the network to the parsing, into one fixed message for the user; the
// actual cause goes only to the debug log.
QCoro::Task<UpdateInfo> UpdateChecker::fetchUpdateInfo() {
    try {
        const QString document = QStringLiteral("appUpdates/halcyn");
        const HttpReadLimits limits{.deadline = m_timings.updateFetchDeadline,
                                    .maxBodyBytes = m_timings.updateDocumentMaxBytes};
        const HttpResponse response = co_await m_services.store.get(document, limits);
        co_return parseUpdateResponse(response);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Firebase API failed: ") +
                                  errorText(std::current_exception());
    }
    throw AppException(QStringLiteral("Unable to fetch update information from Firebase"));
}

bool UpdateChecker::isVersionNewer(const QString& version) {
    return isVersionNewer(version, currentVersion);
}

// Compares dot-separated parts as numbers from left to right, and the first difference decides:
// "1.10.0" is newer than "1.9.3" because 10 > 9, though as text it would sort lower. If either
// text has a part that is not a whole number, such as "1.2-beta" or an empty text, the answer is
// false and no update is offered.
bool UpdateChecker::isVersionNewer(const QString& version, const QString& current) {
    const auto parse = [](const QString& text, QList<qint64>* parts) {
        for (const QString& part : text.split(u'.')) {
            bool ok = false;
            parts->append(part.toLongLong(&ok, 10));
            if (!ok)
                return false;
        }
        return true;
    };
    QList<qint64> mine, theirs;
    if (!parse(version, &theirs) || !parse(current, &mine))
        return false;
    const qsizetype n = std::max(mine.size(), theirs.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Missing parts count as 0, so "2.0" equals "2.0.0" while "2.0.1" is newer than "2.0".
        const qint64 a = theirs.value(i, 0);
        const qint64 b = mine.value(i, 0);
        if (a != b)
            return a > b;
    }
    return false;
}

// The version comes from the remote document and becomes part of a path. Slashes, backslashes,
// colons and ".." are therefore refused, which keeps the file inside the chosen folder; an empty
// version fails too. "1.4.0" gives "Halcyn_v1.4.0_Setup.exe".
QString UpdateChecker::installerFileName(const QString& version) {
    // Anchored on the whole text: "$" alone also matches before a final line feed.
    static const QRegularExpression allowed(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Za-z._+-]+")));
    if (version.size() > kMaxVersionLength || !allowed.match(version).hasMatch() ||
        version.contains(QLatin1String(".."))) {
        // The quoted version is cut to the length limit so that an overlong one cannot flood the
        // message.
        throw AppException(QStringLiteral("The version \"") + version.left(kMaxVersionLength) +
                           QStringLiteral("\" cannot name an installer file"));
    }
    return QStringLiteral("Halcyn_v") + version + QStringLiteral("_Setup.exe");
}

// Runs at most once per checker and stays silent on failure, leaving only a log line.
QCoro::Task<> UpdateChecker::checkForUpdate(std::shared_ptr<UpdateUi> ui) {
    if (m_autoCheckDone)
        co_return;
    // Set before the first await, so a second call arriving during the fetch returns at once. A
    // failed check does not clear it; the button remains the way to try again.
    m_autoCheckDone = true;
    std::optional<UpdateInfo> info;
    try {
        info = co_await fetchUpdateInfo();
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Auto update check failed: ") +
                                  errorText(std::current_exception());
        co_return;
    }
    if (isVersionNewer(info->version))
        co_await showUpdate(ui, *info);
}

// Unlike the automatic check, this can be repeated and reports each outcome: an error, an update
// or being up to date.
QCoro::Task<> UpdateChecker::checkForUpdateFromButton(std::shared_ptr<UpdateUi> ui) {
    std::unique_ptr<UpdateUi::ClosableView> checking = ui->showChecking();
    std::optional<UpdateInfo> info;
    // C++ forbids co_await inside a catch handler, so the text is kept here and shown after the
    // block.
    QString failure;
    try {
        info = co_await fetchUpdateInfo();
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    // Closed on success and failure alike, before the next dialog is awaited.
    checking->close();
    if (!info) {
        const QString message = QStringLiteral("Failed to check for updates: ") + failure;
        co_await ui->showError(message);
    } else if (isVersionNewer(info->version)) {
        co_await showUpdate(ui, *info);
    } else {
        co_await ui->showUpToDate();
    }
}

QCoro::Task<> UpdateChecker::showUpdate(std::shared_ptr<UpdateUi> ui, UpdateInfo info) {
    // The dialog calls back while it stays open; the checker outlives it.
    const std::weak_ptr<UpdateUi> weak = ui;
    // The weak pointer keeps the callback from prolonging the UI's life; once the UI is gone, a
    // visit does nothing. The link is copied into the callback.
    std::function<void()> onVisit = [this, weak, link = info.link] {
        if (auto shown = weak.lock())
            visit(shown, link);
    };
    const auto answer = co_await ui->showUpdateAvailable(info, std::move(onVisit));
    if (answer == UpdateUi::UpdateAnswer::Download)
        co_await downloadAndInstall(ui, info);
}

// An ordinary function, called from a dialog callback, so it cannot await its error dialogs and
// hands them to detach.
void UpdateChecker::visit(std::shared_ptr<UpdateUi> ui, QString link) {
    const std::optional<QUrl> url = parseWebLink(link);
    if (!url || !m_services.launcher.canOpenUrl(*url)) {
        detach(ui->showError(QStringLiteral("Unable to open the download link")));
    } else if (!m_services.launcher.openUrl(*url)) {
        detach(ui->showError(QStringLiteral("Failed to open link: the system could not open ") +
                             url->toDisplayString()));
    }
}

// Prepares the target first, then downloads, then offers the install. A file already present under
// this version's name skips both the link check and the download, because downloadToFile puts a
// file at that path only once it is complete.
QCoro::Task<> UpdateChecker::downloadAndInstall(std::shared_ptr<UpdateUi> ui, UpdateInfo info) {
    QString path;
    QUrl url;
    bool exists = false;
    QString failure;
    try {
        std::optional<QString> folder = m_services.folders.downloads();
        if (!folder)
            folder = m_services.folders.documents();
        if (!folder)
            throw AppException(QStringLiteral("No Downloads or Documents folder"));
        path = QDir(*folder).filePath(installerFileName(info.version));
        exists = QFileInfo::exists(path);
        if (!exists) {
            // The last resort, Documents, may not have been made yet on a fresh account.
            if (!QDir().mkpath(*folder))
                throw AppException(QStringLiteral("Cannot create the folder ") + *folder);
            const auto link = parseWebLink(info.link);
            if (!link) {
                throw AppException(
                    QStringLiteral("The download link is not a secure web address: ") + info.link);
            }
            url = *link;
        }
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    // Preparation failed before any download view existed, so the error gets its own dialog.
    if (!failure.isEmpty()) {
        const QString message = QStringLiteral("Download failed: ") + failure;
        co_await ui->showError(message);
        co_return;
    }
    if (exists) {
        co_await offerInstall(ui, path);
        co_return;
    }

    qDebug().noquote() << QStringLiteral("Starting download");
    qDebug().noquote() << QStringLiteral("Download URL: ") + info.link;
    qDebug().noquote() << QStringLiteral("Download path: ") + path;
    std::unique_ptr<UpdateUi::DownloadView> view = ui->showDownload();
    // The progress callback holds this plain pointer. It stays valid because the view lives in
    // this coroutine, which awaits the download to its end.
    UpdateUi::DownloadView* shown = view.get();
    try {
        std::function<void(DownloadProgress)> report = [shown](DownloadProgress p) {
            // Reports without a size leave the dialog as it is.
            if (p.total > 0)
                shown->setProgress(p);
        };
        co_await downloadToFile(m_services.network, url, path, std::move(report),
                                m_timings.installerMaxBytes);
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!failure.isEmpty()) {
        qDebug().noquote() << QStringLiteral("Download failed: ") + failure;
        // C++ exceptions carry no trace; the line keeps the log's shape.
        qDebug().noquote() << QStringLiteral("Stack trace: unavailable");
        // The download view itself receives the failure, so no separate error dialog follows.
        view->setFailed(failure);
        co_return;
    }
    qDebug().noquote() << QStringLiteral("Download completed successfully");
    view->close();
    co_await offerInstall(ui, path);
}

// Any answer other than opening leaves the file in place, and the next attempt at the same version
// finds it and comes straight back here.
QCoro::Task<> UpdateChecker::offerInstall(std::shared_ptr<UpdateUi> ui, QString path) {
    const QString fileName = QFileInfo(path).fileName();
    const auto answer = co_await ui->showInstall(fileName);
    if (answer == UpdateUi::InstallAnswer::OpenFile)
        co_await openInstaller(ui, path);
}

// The checks form one chain in which the first failure ends it, so the launcher is reached only
// with a valid signature from the expected publisher.
QCoro::Task<> UpdateChecker::openInstaller(std::shared_ptr<UpdateUi> ui, QString path) {
    // Checked before every open, also of an installer that was already there:
    // the file may have been put or changed by anyone who can write the folder.
    const SignatureVerdict verdict = co_await m_services.signatures.verify(path);
    QString failure;
    if (!verdict.ok) {
        failure = QStringLiteral("Failed to open file: ") + verdict.reason;
    } else if (verdict.publisher != m_publisher) {
        // A valid signature alone is not enough: the signer's name must match exactly, including
        // case. Both names go into the message.
        failure = QStringLiteral("Failed to open file: the installer is signed by \"") +
                  verdict.publisher + QStringLiteral("\", not by \"") + m_publisher + u'"';
    } else if (!m_services.launcher.canOpenLocalFile(path)) {
        failure = QStringLiteral("Unable to open the downloaded file");
    } else if (!m_services.launcher.openLocalFile(path)) {
        failure = QStringLiteral("Failed to open file: the system could not open ") +
                  QFileInfo(path).fileName();
    }
    if (!failure.isEmpty())
        co_await ui->showError(failure);
}
