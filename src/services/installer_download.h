#pragma once

#include "platform/timings.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

// One progress report of a download. total is −1 when the server announces no
// size, or when the body arrives compressed (its announced size is then not the
// size of what is written).
struct DownloadProgress {
    qint64 received = 0;
    qint64 total = 0;

    // received / total, 0 without a positive total.
    double fraction() const;
    // The fraction as a percentage with one decimal: "42.5%".
    QString percentText() const;
    // "(1.5 KB / 3.0 MB)"; empty without a positive total.
    QString sizeText() const;
};

// "1023 B", "1.5 KB", "5.5 MB".
QString formatSize(qint64 bytes);

// Downloads an allowed web address (https, or http on a loopback host) into the
// file at path. Redirects are followed at most 5 times and only to allowed
// addresses; a status of 400 or above fails. Reports come as bytes arrive. The
// body streams through a bounded buffer to a temporary file that replaces the
// target only when everything has arrived, so a failed download leaves nothing
// at path; a body over maxBytes, or longer than the server announced, fails.
// No time-out. Throws AppException on failure. The network manager must
// outlive the download.
QCoro::Task<> downloadToFile(QNetworkAccessManager& network, QUrl url, QString path,
                             std::function<void(DownloadProgress)> onProgress,
                             qint64 maxBytes = Timings{}.installerMaxBytes);
