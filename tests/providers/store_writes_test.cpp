#include "providers/event_provider.h"
#include "providers/exam_provider.h"
#include "providers/parent_provider.h"
#include "providers/student_provider.h"
#include "support/record_store_test.h"
#include "support/worker_hold.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <functional>
#include <memory>

namespace {

using StoreWritesTest = RecordStoreTest;

struct Started {
    std::unique_ptr<Provider> store;
    QCoro::Task<bool> write;
};

template <typename Store>
Started start(DatabaseHelper& helper, std::function<QCoro::Task<bool>(Store&)> call) {
    auto store = std::make_unique<Store>(helper);
    QCoro::Task<bool> write = call(*store);
    return {std::move(store), std::move(write)};
}

// A page closed while a write of its store waits deletes the store. The write
// must still come to its end without touching the store (its statement, its
// failure, its reload), and what it wrote stays written.
TEST_F(StoreWritesTest, AWriteWhoseStoreIsDeletedWhileItWaitsEndsQuietly) {
    const Timestamp day = at(QStringLiteral("2025-03-10T00:00:00"));
    struct Case {
        const char* what;
        const char* table;
        std::function<Started(DatabaseHelper&)> start;
        qint64 rowsAfter;
        bool reloads;
    };
    const Case cases[] = {
        {"a loading-wrapped add that reloads", "parents",
         [](DatabaseHelper& h) {
             return start<ParentProvider>(h, [](ParentProvider& s) {
                 return s.addParent({.name = QStringLiteral("Added")});
             });
         },
         1, true},
        {"a quiet add that reloads", "events",
         [day](DatabaseHelper& h) {
             return start<EventProvider>(h, [day](EventProvider& s) {
                 return s.addEvent({.title = QStringLiteral("Fair"),
                                    .startDate = day,
                                    .endDate = day,
                                    .status = QStringLiteral("upcoming")});
             });
         },
         1, true},
        {"a quiet add that notifies", "exams",
         [day](DatabaseHelper& h) {
             return start<ExamProvider>(h, [day](ExamProvider& s) {
                 return s.addExam({.name = QStringLiteral("Paper"),
                                   .examDate = day,
                                   .startTime = QStringLiteral("9:00 AM"),
                                   .endTime = QStringLiteral("10:00 AM"),
                                   .status = QStringLiteral("upcoming")});
             });
         },
         1, false},
        {"a delete of a row that is gone", "students",
         [](DatabaseHelper& h) {
             return start<StudentProvider>(h,
                                           [](StudentProvider& s) { return s.deleteStudent(99); });
         },
         0, false},
    };
    for (const Case& c : cases) {
        const QString table = QString::fromUtf8(c.table);
        for (const bool duringReload : {false, true}) {
            if (duringReload && !c.reloads)
                continue;
            SCOPED_TRACE(testing::Message()
                         << c.what << (duringReload ? ", deleted while it reloads" : ""));
            exec(QStringLiteral("DELETE FROM ") + table);
            auto first = std::make_unique<WorkerHold>(db);
            Started started = c.start(helper);
            ASSERT_FALSE(started.write.isReady());
            if (duringReload) {
                // A second hold stops the worker once the statement has run; the
                // reload's start is its first notification after the write's own.
                WorkerHold second(db);
                QSignalSpy spy(started.store.get(), &Provider::changed);
                first->release();
                ASSERT_TRUE(waitUntil([&spy] { return spy.count() > 0; }));
                ASSERT_FALSE(started.write.isReady());
                started.store.reset();
                second.release();
            } else {
                started.store.reset();
                first->release();
            }
            // Stored is stored, also when the store is gone by the time it could say so.
            EXPECT_EQ(await(std::move(started.write)), duringReload);
            // Lets whatever the write might still have queued run and report.
            await(db->execute(QStringLiteral("SELECT 1")));
            QCoreApplication::processEvents();
            EXPECT_EQ(count(table), c.rowsAfter);
        }
    }
}

}  // namespace
