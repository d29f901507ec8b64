#pragma once

#include <gtest/gtest.h>

#include "support/qt_printers.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <exception>
#include <functional>
#include <mutex>
#include <optional>

// Each test owns a temporary folder; LOCALAPPDATA points into it, so the
// database place and every file a test writes stay inside.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString path(const QString& name = {}) const;
    // LOCALAPPDATA\Halcyn\halcyn.db for this test.
    QString databasePath() const;
    // What a store reports once the database file (databasePath() when none is named)
    // cannot be opened, its place a link to a folder that does not exist.
    QString unopenableDatabaseText(const QString& file = {}) const;
    // The environment for starting the program itself over this test's folder: its
    // database, preferences and home there, offscreen, the remote host at `remoteHost`.
    QProcessEnvironment programEnvironment(
        const QString& remoteHost = QStringLiteral("http://127.0.0.1:9")) const;

    QTemporaryDir m_dir;
};

// Collects the debug lines printed while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    bool contains(const QString& needle) const;

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString&);
    QtMessageHandler m_previous;
};

// Runs the event loop until the task or future finishes and returns its
// result, rethrowing its failure (QCoro::waitFor alone would hang on one).
// Tests only: product code never nests event loops.
namespace test_detail {
template <typename T, typename A>
QCoro::Task<> capture(A awaitable, std::optional<T>* out, std::exception_ptr* error) {
    try {
        out->emplace(co_await std::move(awaitable));
    } catch (...) {
        *error = std::current_exception();
    }
}
template <typename A>
QCoro::Task<> captureVoid(A awaitable, std::exception_ptr* error) {
    try {
        co_await std::move(awaitable);
    } catch (...) {
        *error = std::current_exception();
    }
}
}  // namespace test_detail

template <typename T>
T await(QCoro::Task<T>&& task) {
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor(test_detail::captureVoid(std::move(task), &error));
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> out;
        QCoro::waitFor(test_detail::capture<T>(std::move(task), &out, &error));
        if (error)
            std::rethrow_exception(error);
        return std::move(*out);
    }
}

template <typename T>
T await(QFuture<T> future) {
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor(test_detail::captureVoid(std::move(future), &error));
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> out;
        QCoro::waitFor(test_detail::capture<T>(std::move(future), &out, &error));
        if (error)
            std::rethrow_exception(error);
        return std::move(*out);
    }
}

// Spins the event loop until the predicate holds or the time is up.
bool waitUntil(const std::function<bool()>& predicate, int timeoutMs = 5000);
