/*
 * Holds the steps that the stores' loads and writes are built from, and the page arithmetic of the
 * paged ones. The steps share one error text and one loading flag, and change them before
 * notifying so that listeners see the new state. beginLoad gives out a number that failLoad and
 * endLoad need back to tell whether a later load has overtaken this one. A write opens with
 * beginWrite and closes through endWrite, endsUnwritten or failWrite, depending on its outcome.
 */
#include "providers/provider.h"

#include "platform/errors.h"
#include "providers/store_records.h"
#include "providers/write_hold.h"

#include <QDebug>
#include <QPointer>

void logFailure(const QString& prefix, const QString& failure) {
    qDebug().noquote() << prefix + failure;
}

// With "add", "adding" and "parent" the forms read "Failed to add parent: " for the error and
// "Error adding parent: " for the log.
FailureForm failedTo(const char* verb, const char* doing, const char* what) {
    return {
        .prefix = QStringLiteral("Failed to %1 %2: ").arg(QLatin1String(verb), QLatin1String(what)),
        .logPrefix =
            QStringLiteral("Error %1 %2: ").arg(QLatin1String(doing), QLatin1String(what))};
}

void Provider::clearError() {
    m_error.reset();
    notify();
}

void Provider::setLoading(bool value) {
    m_isLoading = value;
    notify();
}

void Provider::keepFailure(const FailureForm& form, const QString& failure) {
    if (!form.logPrefix.isEmpty())
        logFailure(form.logPrefix, failure);
    // A text function replaces the prefix altogether; the prefix is used only when there is none.
    m_error = form.text ? form.text(failure) : form.prefix + failure;
}

void Provider::setWriteHold(WriteHold* hold) {
    // Without this, the release of a former hold would still clear this store's error.
    if (m_writeHold)
        disconnect(m_writeHold, nullptr, this, nullptr);
    m_writeHold = hold;
    if (!hold)
        return;
    connect(hold, &WriteHold::released, this, [this] {
        // Only the refusal ends with the hold; an error from any other cause stays.
        if (WriteHold::isRefusal(m_error))
            clearError();
    });
}

bool Provider::refusesWrite() {
    if (!m_writeHold || !m_writeHold->isHeld())
        return false;
    m_error = WriteHold::refusalText;
    notify();
    m_writeHold->refuse();
    return true;
}

// Reads nothing by default, so a store whose write rules ask for a reload has to override it.
QCoro::Task<> Provider::reload() {
    co_return;
}

void Provider::beginWrite(const WriteRules& rules) {
    if (rules.clearsErrorFirst)
        m_error.reset();
    if (rules.loading)
        setLoading(true);
}

void Provider::keepWriteFailure(const WriteRules& rules, std::exception_ptr failure) {
    try {
        // Rethrown to sort by type. A refusal carries its complete text, which is kept without
        // prefix or log line; anything else goes through the failure form.
        std::rethrow_exception(failure);
    } catch (const WriteRefusal& refusal) {
        m_error = refusal.text();
    } catch (...) {
        keepFailure(rules.failure, errorText(std::current_exception()));
    }
}

void Provider::failWrite(const WriteRules& rules, std::exception_ptr failure) {
    keepWriteFailure(rules, failure);
    endFailedWrite(rules);
}

QCoro::Task<std::optional<ItemOutcomes>> Provider::writeEach(
    WriteRules rules, std::function<QCoro::Task<ItemOutcomes>()> step,
    std::function<void(const ItemOutcomes&)> apply) {
    QPointer self(this);
    QCoro::Task<std::optional<ItemOutcomes>> writing =
        write<ItemOutcomes>(rules, std::move(step), std::move(apply));
    std::optional<ItemOutcomes> done = co_await std::move(writing);
    if (!self || !done || done->empty())
        co_return done;
    // The last item alone decides the error, set after the whole write has ended. If the second of
    // three fails and the third is written, no error is set here; the second's failure shows only
    // in its outcome.
    const ItemOutcome& last = done->back();
    if (last.failure) {
        keepWriteFailure(rules, last.failure);
        notify();
    } else if (last.count < 1) {
        if (rules.nothingWritten == NothingWritten::Gone) {
            keepFailure(rules.failure, recordNoLongerExistsText());
            notify();
        }
    }
    co_return done;
}

void Provider::endFailedWrite(const WriteRules& rules) {
    if (rules.loading)
        setLoading(false);
    else
        notify();
}

// True means that the write has been ended here and must not go on as a success. Quiet sets no
// error, and notifies only through the loading flag.
bool Provider::endsUnwritten(const WriteRules& rules) {
    switch (rules.nothingWritten) {
        case NothingWritten::Ignored:
            return false;
        case NothingWritten::Gone:
            keepFailure(rules.failure, recordNoLongerExistsText());
            endFailedWrite(rules);
            return true;
        case NothingWritten::Quiet:
            if (rules.loading)
                setLoading(false);
            return true;
    }
    return false;
}

void Provider::endWrite(const WriteRules& rules) {
    if (rules.clearsErrorOnSuccess)
        m_error.reset();
    // setLoading notifies by itself, so the other branch is only for writes that never raised the
    // flag.
    if (rules.loading)
        setLoading(false);
    else if (rules.after == AfterWrite::Notify)
        notify();
}

quint64 Provider::beginLoad(const LoadRules& rules) {
    // Loads without latestOnly get 0 and leave the counter alone, so they overtake nothing.
    const quint64 load = rules.latestOnly ? ++m_loads : 0;
    if (rules.clearsErrorFirst)
        m_error.reset();
    if (rules.loading)
        setLoading(true);
    return load;
}

void Provider::failLoad(const LoadRules& rules, quint64 load, std::exception_ptr failure) {
    const QString text = errorText(failure);
    // An overtaken load's failure is only logged, leaving the error to the later load.
    if (isLatestLoad(load))
        keepFailure(rules.failure, text);
    else if (!rules.failure.logPrefix.isEmpty())
        logFailure(rules.failure.logPrefix, text);
}

void Provider::endLoad(const LoadRules& rules, quint64 load, bool failed) {
    if (rules.loading) {
        // The flag now belongs to the later load; clearing it here would show loading as finished
        // too early.
        if (isLatestLoad(load))
            setLoading(false);
        else
            notify();
    } else if (failed || rules.notifies) {
        notify();
    }
}

QList<bool> wroteEach(const std::optional<ItemOutcomes>& run, qsizetype items) {
    // Starts all false, so items without an outcome count as not written.
    QList<bool> out(items, false);
    if (run)
        for (qsizetype i = 0; i < items && i < qsizetype(run->size()); ++i)
            out[i] = (*run)[size_t(i)].wrote();
    return out;
}

bool PagedProvider::hasNextPage() const {
    return m_currentPage < totalPagesFor(m_totalItems, m_itemsPerPage);
}

void PagedProvider::nextPage() {
    if (!hasNextPage())
        return;
    ++m_currentPage;
    notify();
}

void PagedProvider::previousPage() {
    if (m_currentPage <= 1)
        return;
    --m_currentPage;
    notify();
}

void PagedProvider::setItemsPerPage(int n) {
    // A size of zero or less keeps the former one, yet still returns to page 1 and notifies.
    if (n > 0)
        m_itemsPerPage = n;
    m_currentPage = 1;
    notify();
}

void PagedProvider::countDeleted(qsizetype loadedRows) {
    m_totalItems -= 1;
    // loadedRows is the count before the delete, so 1 means the page is now empty. Page 1 stays
    // even then.
    if (loadedRows == 1 && m_currentPage > 1)
        --m_currentPage;
}
