#pragma once

#include "database/query_types.h"
#include "providers/write_hold.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

// Writes `prefix` and the failure's text to the debug output.
void logFailure(const QString& prefix, const QString& failure);

// How a store keeps a failure: error() becomes `prefix` and the failure's
// text, or what `text` makes of the failure's text when it is given; with a
// `logPrefix`, that and the failure's text go to the debug output first.
struct FailureForm {
    QString prefix = {};
    QString logPrefix = {};
    QString (*text)(const QString& failure) = nullptr;
};

// "Failed to <verb> <what>: " kept, "Error <doing> <what>: " logged.
FailureForm failedTo(const char* verb, const char* doing, const char* what);

// Thrown by a write's step to refuse the write: the text becomes error() as it
// stands, not in the store's failure form and without a diagnostic line.
class WriteRefusal : public std::exception {
public:
    explicit WriteRefusal(QString text) : m_text(std::move(text)) {}
    const QString& text() const noexcept { return m_text; }
    const char* what() const noexcept override { return "write refused"; }

private:
    QString m_text;
};

// What a write that reports a count (a row id, a number of rows, a flag) makes
// of a count below 1, that is of a database that wrote nothing.
enum class NothingWritten {
    Ignored,  // counts as done
    Gone,     // fails with "Record no longer exists"
    Quiet,    // false, error() untouched, no reload; the loading flag's end
              // is its only notification
};

// What follows a write that succeeded, once the store has taken its value.
enum class AfterWrite {
    Nothing,  // the loading flag's end notifies, or the store did itself
    Notify,
    Reload,  // the store's reload(), awaited
};

// The rules of one store write; see Provider::write().
struct WriteRules {
    // Sets isLoading (notify) for the whole write and clears it (notify) at
    // its end, on every path.
    bool loading = false;
    // error() none before the step, without a notification.
    bool clearsErrorFirst = false;
    // error() none when the write succeeds.
    bool clearsErrorOnSuccess = false;
    NothingWritten nothingWritten = NothingWritten::Ignored;
    AfterWrite after = AfterWrite::Nothing;
    FailureForm failure = {};
};

// The rules of one store load; see Provider::load().
struct LoadRules {
    // Sets isLoading (notify) for the whole load and clears it (notify) at its
    // end, on every path.
    bool loading = true;
    // error() none before the read, without a notification of its own.
    bool clearsErrorFirst = false;
    // error() none once the read is taken.
    bool clearsErrorOnSuccess = true;
    // A load without the loading flag notifies at its end also when it
    // succeeded; a failed one always does.
    bool notifies = false;
    // Each load by these rules makes every earlier one stale: a stale load
    // takes nothing of what it read, keeps no failure (it only writes the
    // diagnostic line), and leaves the loading flag set while a newer one runs.
    bool latestOnly = false;
    FailureForm failure = {};
};

// A read handed back to its caller: no loading flag, error() kept when it
// succeeds, one notification when it fails.
inline LoadRules quietRead(FailureForm failure = {}) {
    return {.loading = false, .clearsErrorOnSuccess = false, .failure = std::move(failure)};
}

// What a store load does; see Provider::load().
template <typename T>
struct LoadSteps {
    // The read, made only once the load has started. It runs on after the
    // store may be gone, so it holds the store's inputs by value and touches
    // the store no more once it waits.
    std::function<QCoro::Task<T>()> read;
    // Takes what was read into the store; it may change the value, which the
    // load then gives back.
    std::function<void(T&)> take = {};
    // Awaited after the read succeeded, also when a newer load made it stale:
    // the load's further reads (Provider::readMore) or a store operation of its
    // own, which checks for its store after every await. Its failure is the
    // load's.
    std::function<QCoro::Task<>(const T&)> then = {};
    // After the failure is kept, before the load's last notification.
    std::function<void()> failed = {};
};

// What one item of a run of writes came to: its count (a new row id, the rows changed; 0
// when it wrote nothing), or the failure that undid it.
struct ItemOutcome {
    qint64 count = 0;
    std::exception_ptr failure;

    bool wrote() const { return !failure && count > 0; }
};
using ItemOutcomes = std::vector<ItemOutcome>;

// What every store shares: one changed() per notification, the loading flag
// and the error text. Views listen to changed() and read the fields.
class Provider : public QObject {
    Q_OBJECT
public:
    explicit Provider(QObject* parent = nullptr) : QObject(parent) {}

    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& error() const { return m_error; }

    // Sets error to none and notifies.
    void clearError();

    // While `hold` holds, every write is refused (see WriteHold); its refusal goes when the
    // hold ends. None: writes are never held.
    void setWriteHold(WriteHold* hold);
    WriteHold* writeHold() const { return m_writeHold; }

Q_SIGNALS:
    void changed();

protected:
    void notify() { Q_EMIT changed(); }
    // Sets the flag and notifies.
    void setLoading(bool value);
    void setError(std::optional<QString> error) { m_error = std::move(error); }
    // Keeps a failure as error() in its form, without notifying.
    void keepFailure(const FailureForm& form, const QString& failure);

    // Every add, update and delete of a store runs through here. It starts the
    // write by the rules, runs the step (made only then, so the flag is set
    // before the work starts) and, when the store still exists and the step
    // succeeded, hands its value to `apply` and ends the write as the rules
    // say. A failure of the step, a refusal or a count that means "gone" is
    // kept in error() and ends the write with one notification. The store's
    // existence is checked after every await, so a store deleted meanwhile is
    // never touched. Gives the step's value when it stored, also when the
    // store went away during the reload; none otherwise.
    template <typename T>
    QCoro::Task<std::optional<T>> write(WriteRules rules, std::function<QCoro::Task<T>()> step,
                                        std::function<void(const T&)> apply = {});

    // A run of writes of one kind (a bulk delete, a salary run) as one write by the rules:
    // `step` writes every item and gives each one's outcome, `apply` takes them, and one
    // reload follows the whole run when the rules ask for one. The run then ends as its last
    // item would have ended written alone: with that item's failure or "gone" kept in
    // error(), or as a success. None when the run as a whole failed.
    QCoro::Task<std::optional<ItemOutcomes>> writeEach(
        WriteRules rules, std::function<QCoro::Task<ItemOutcomes>()> step,
        std::function<void(const ItemOutcomes&)> apply = {});

    // Every read of a store runs through here. It starts the load by the
    // rules, runs the read (made only then, so the flag is set before the work
    // starts) and, when the store still exists, hands what was read to `take`
    // and clears the error as the rules say (unless the load is stale), then
    // awaits `then`. A failure is kept in error() in the rules' form and ends
    // the load with one notification. The store's existence is checked after
    // every await, so a store deleted meanwhile is never touched. Gives what
    // was read when the store took it; none otherwise.
    template <typename T>
    QCoro::Task<std::optional<T>> load(LoadRules rules, LoadSteps<T> steps);
    // A further read of a load, made in its `then`: taken as soon as it is
    // read, while the store exists, and followed by its own `then`. Throws
    // what the read throws, which fails the load it belongs to.
    template <typename T>
    QCoro::Task<> readMore(LoadSteps<T> steps);

    // The store's load without search or filters, awaited by the writes whose
    // rules ask for a reload.
    virtual QCoro::Task<> reload();

private:
    // A write asked for while the writes are held: refused, its text kept as the error, with
    // one notification.
    bool refusesWrite();
    // Takes the load's number when the rules keep only the latest (0 when
    // not), and starts it.
    quint64 beginLoad(const LoadRules& rules);
    // A load that does not keep only the latest is never stale.
    bool isLatestLoad(quint64 load) const { return load == 0 || load == m_loads; }
    // The latest keeps the failure; a stale one only writes its diagnostic line.
    void failLoad(const LoadRules& rules, quint64 load, std::exception_ptr failure);
    // The load's last notification: the flag cleared by the latest load, or
    // changed() alone.
    void endLoad(const LoadRules& rules, quint64 load, bool failed);

    void beginWrite(const WriteRules& rules);
    // Keeps a write's failure in error(): a refusal as it stands, anything else in the
    // rules' failure form.
    void keepWriteFailure(const WriteRules& rules, std::exception_ptr failure);
    // Keeps the step's failure and ends the write.
    void failWrite(const WriteRules& rules, std::exception_ptr failure);
    // One notification: the flag cleared, or changed() alone.
    void endFailedWrite(const WriteRules& rules);
    // After a count below 1: ends the write as the rules say, unless they
    // count it as done (false).
    bool endsUnwritten(const WriteRules& rules);
    void endWrite(const WriteRules& rules);

    bool m_isLoading = false;
    std::optional<QString> m_error;
    quint64 m_loads = 0;
    QPointer<WriteHold> m_writeHold;
};

template <typename T>
QCoro::Task<std::optional<T>> Provider::write(WriteRules rules,
                                              std::function<QCoro::Task<T>()> step,
                                              std::function<void(const T&)> apply) {
    QPointer self(this);
    if (refusesWrite())
        co_return std::nullopt;
    beginWrite(rules);
    std::optional<T> value;
    std::exception_ptr failure;
    try {
        QCoro::Task<T> running = step();
        value = co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    if constexpr (std::is_arithmetic_v<T>) {
        if (!failure && *value < 1 && endsUnwritten(rules))
            co_return std::nullopt;
    }
    if (failure) {
        failWrite(rules, failure);
        co_return std::nullopt;
    }
    if (apply)
        apply(*value);
    if (rules.after == AfterWrite::Reload) {
        QCoro::Task<> reloading = reload();
        co_await std::move(reloading);
        if (!self)
            co_return value;
    }
    endWrite(rules);
    co_return value;
}

template <typename T>
QCoro::Task<std::optional<T>> Provider::load(LoadRules rules, LoadSteps<T> steps) {
    QPointer self(this);
    const quint64 ticket = beginLoad(rules);
    std::optional<T> value;
    std::exception_ptr failure;
    try {
        QCoro::Task<T> reading = steps.read();
        value = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    const bool taken = !failure && isLatestLoad(ticket);
    if (taken) {
        if (steps.take)
            steps.take(*value);
        if (rules.clearsErrorOnSuccess)
            m_error.reset();
    }
    if (!failure && steps.then) {
        try {
            QCoro::Task<> following = steps.then(*value);
            co_await std::move(following);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return std::nullopt;
    }
    if (failure) {
        failLoad(rules, ticket, failure);
        if (steps.failed)
            steps.failed();
    }
    endLoad(rules, ticket, bool(failure));
    if (!taken || failure)
        co_return std::nullopt;
    co_return value;
}

template <typename T>
QCoro::Task<> Provider::readMore(LoadSteps<T> steps) {
    QPointer self(this);
    QCoro::Task<T> reading = steps.read();
    T value = co_await std::move(reading);
    if (!self)
        co_return;
    if (steps.take)
        steps.take(value);
    if (steps.then) {
        QCoro::Task<> following = steps.then(value);
        co_await std::move(following);
    }
}

// A `then` with nothing to do.
inline QCoro::Task<> nothingMore() {
    co_return;
}

// What a load gave, or an empty value when it took nothing.
template <typename T>
QCoro::Task<T> valueOrEmpty(QCoro::Task<std::optional<T>> load) {
    std::optional<T> loaded = co_await std::move(load);
    co_return loaded ? std::move(*loaded) : T();
}

// Whether a write stored, for the stores that answer only true or false.
template <typename T>
QCoro::Task<bool> succeeded(QCoro::Task<std::optional<T>> write) {
    const std::optional<T> written = co_await std::move(write);
    co_return written.has_value();
}

// Whether each item of a run wrote; every one false when the run as a whole failed.
QList<bool> wroteEach(const std::optional<ItemOutcomes>& run, qsizetype items);

// For the writes and loads whose callers learn of a failure only through
// error().
template <typename T>
QCoro::Task<> finished(QCoro::Task<T> task) {
    co_await std::move(task);
}

// The paging fields and operations of the paged stores.
class PagedProvider : public Provider {
    Q_OBJECT
public:
    explicit PagedProvider(int itemsPerPage, QObject* parent = nullptr)
        : Provider(parent), m_itemsPerPage(itemsPerPage) {}

    int currentPage() const { return m_currentPage; }
    int itemsPerPage() const { return m_itemsPerPage; }
    qint64 totalItems() const { return m_totalItems; }
    bool hasNextPage() const;

    // Each notifies only when the page changes.
    void nextPage();
    void previousPage();
    // Page size n (positive), back to page 1; always notifies.
    void setItemsPerPage(int n);

protected:
    void setCurrentPage(int page) { m_currentPage = page; }
    void setTotalItems(qint64 total) { m_totalItems = total; }

    // Before the reload after an add: one row more.
    void countAdded() { m_totalItems += 1; }
    // Before the reload after a delete: one row fewer, and a page back when
    // the list as loaded held only that row.
    void countDeleted(qsizetype loadedRows);

private:
    int m_currentPage = 1;
    int m_itemsPerPage;
    qint64 m_totalItems = 0;
};
