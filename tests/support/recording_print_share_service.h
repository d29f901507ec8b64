#pragma once

#include "platform/print_share_service.h"

#include <QList>

#include <optional>

// Records every document handed over. Answers `result`, or throws
// AppException(`failure`) when that is set.
class RecordingPrintShareService : public PrintShareService {
public:
    struct Call {
        QByteArray pdf;
        QString suggestedName;
    };

    QCoro::Task<bool> share(QByteArray pdf, QString suggestedName) override;

    QList<Call> calls;
    bool result = true;
    std::optional<QString> failure;
};
