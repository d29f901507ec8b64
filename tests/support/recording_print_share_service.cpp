/*
 * Records each call before answering or throwing, so a failed share is listed too.
 */
#include "support/recording_print_share_service.h"

#include "platform/errors.h"

QCoro::Task<bool> RecordingPrintShareService::share(QByteArray pdf, QString suggestedName) {
    calls.append({std::move(pdf), std::move(suggestedName)});
    if (failure)
        throw AppException(*failure);
    co_return result;
}
