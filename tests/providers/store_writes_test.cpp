/*
 * Drives the store classes against a test database and checks what a write answers, which error
 * the store keeps and which rows the table holds afterwards. Tables of cases feed shared loops.
 * Small helpers turn a record and a pointer to a store method into a callable that builds a fresh
 * store, hands its ownership to the test and returns the pending write, which the test then
 * awaits. Ownership stays with the test because the error and loading state are read from the
 * store after the write ends, or because the store must be deleted while the write is still
 * waiting.
 */
#include "providers/class_provider.h"
#include "providers/event_provider.h"
#include "providers/exam_provider.h"
#include "providers/expense_provider.h"
#include "providers/fee_challan_provider.h"
#include "providers/parent_provider.h"
#include "providers/salary_provider.h"
#include "providers/student_provider.h"
#include "providers/subject_provider.h"
#include "providers/teacher_provider.h"
#include "providers/timetable_provider.h"
#include "providers/write_hold.h"
#include "support/record_store_test.h"
#include "support/worker_hold.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <functional>
#include <limits>
#include <memory>
#include <type_traits>

namespace {

using StoreWritesTest = RecordStoreTest;

// The store and its pending write are held side by side, so a test can destroy the store and still
// await the write.
struct Started {
    std::unique_ptr<Provider> store;
    QCoro::Task<bool> write;
};

// A QCoro task runs as soon as it is created, so the write has already gone as far as its first
// wait when this returns. The store lives on the heap, so moving its pointer into the result
// leaves the address the write works with unchanged.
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
        // Rows expected in the table at the end, the same whether the store was deleted before the
        // statement ran or during the reload after it.
        qint64 rowsAfter;
        // Only a write followed by a reload gets the second pass, because that pass waits for a
        // notification which the reload sends.
        bool reloads;
    };
    // The cases differ in what follows the statement: a reload, a bare notification, or a failure
    // to report because no row has id 99. Each of these would touch the store, so each has to cope
    // with the store being gone.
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
        // The first pass deletes the store before the statement has run, the second after it has
        // run but before the reload is through.
        for (const bool duringReload : {false, true}) {
            if (duringReload && !c.reloads)
                continue;
            SCOPED_TRACE(testing::Message()
                         << c.what << (duringReload ? ", deleted while it reloads" : ""));
            // Each pass starts from an empty table, so rowsAfter is an absolute count and not one
            // that grows with the passes.
            exec(QStringLiteral("DELETE FROM ") + table);
            // Taken before the write starts, so its statement cannot run yet. It is held by
            // pointer because the two branches below let it go at different moments.
            auto first = std::make_unique<WorkerHold>(db);
            Started started = c.start(helper);
            // A write that had already finished would make the deletion below prove nothing, so
            // the test stops here in that case.
            ASSERT_FALSE(started.write.isReady());
            if (duringReload) {
                // A second hold stops the worker once the statement has run; the
                // reload's start is its first notification after the write's own.
                WorkerHold second(db);
                // Created after the write started, so notifications sent at its start are not
                // counted, and before the first hold is released, so the reload's cannot be
                // missed.
                QSignalSpy spy(started.store.get(), &Provider::changed);
                first->release();
                ASSERT_TRUE(waitUntil([&spy] { return spy.count() > 0; }));
                // The reload is stuck behind the second hold, so the write must still be pending.
                // This confirms that the store is deleted in the middle of the reload.
                ASSERT_FALSE(started.write.isReady());
                // The store has to go before the second hold is released. The other way round, the
                // reload could finish first and the deletion would come too late.
                started.store.reset();
                second.release();
            } else {
                // Deleting first and releasing second means the statement runs when its store no
                // longer exists.
                started.store.reset();
                first->release();
            }
            // Stored is stored, also when the store is gone by the time it could say so.
            EXPECT_EQ(await(std::move(started.write)), duringReload);
            // Lets whatever the write might still have queued run and report.
            await(db->execute(QStringLiteral("SELECT 1")));
            QCoreApplication::processEvents();
            // For the parents add, the pass that deletes the store early expects the answer false
            // and yet one row here: the statement was carried out although nobody was left to
            // confirm it.
            EXPECT_EQ(count(table), c.rowsAfter);
        }
    }
}

// Updates row `id` with `record` through a fresh store, kept in `store` for its error; true
// when the store took it (for the stores that answer nothing: when it kept no error).
using UpdateOf =
    std::function<QCoro::Task<bool>(DatabaseHelper&, qint64, std::unique_ptr<Provider>&)>;
// Model is deduced from the record and from the method's parameter, so a record that does not fit
// the method fails to compile.
template <typename Store, typename Model, typename Result>
UpdateOf updateOf(Model record, QCoro::Task<Result> (Store::*update)(Model)) {
    // This lambda is a coroutine, so the captured record and method pointer live in the closure
    // and not in the coroutine's own frame. The closure, the helper and the owner passed as kept
    // must outlive the task; the tests meet this by awaiting the call while their case table is
    // alive.
    return [record, update](DatabaseHelper& h, qint64 id,
                            std::unique_ptr<Provider>& kept) -> QCoro::Task<bool> {
        auto* store = new Store(h);
        // Frees the store of an earlier call and takes over the new one before the write starts,
        // so the caller can reach its error however the write ends.
        kept.reset(store);
        // The captured record is copied because the same callable is run more than once, with the
        // row present and with it gone.
        Model changed = record;
        // The sample records carry no id, so the row to update is named here, by the id its insert
        // returned.
        changed.id = id;
        QCoro::Task<Result> writing = (store->*update)(std::move(changed));
        if constexpr (std::is_same_v<Result, bool>) {
            const bool stored = co_await std::move(writing);
            co_return stored;
        } else {
            // The awaited result, if there is one, is not used. The store was created for this one
            // call, so an error it holds now comes from this write.
            co_await std::move(writing);
            co_return !store->error();
        }
    };
}

// One valid record of each of these stores, dated `day`.
struct SampleRecords {
    // The tests unpack this struct by position as event, expense, exam, slot. Reordering the
    // members without changing those bindings would give the names to the wrong records.
    EventModel event;
    ExpenseModel expense;
    ExamModel exam;
    TimetableSlot slot;
};
SampleRecords sampleRecords(const Timestamp& day) {
    return {.event = {.title = QStringLiteral("Fair"),
                      .startDate = day,
                      .endDate = day,
                      .status = QStringLiteral("upcoming"),
                      .priority = QStringLiteral("medium")},
            .expense = {.title = QStringLiteral("Bill"),
                        .amount = 10,
                        .category = QStringLiteral("Utilities"),
                        .expenseDate = day,
                        .paymentMethod = QStringLiteral("cash"),
                        .status = QStringLiteral("pending"),
                        .priority = QStringLiteral("medium")},
            .exam = {.name = QStringLiteral("Paper"),
                     .examDate = day,
                     .startTime = QStringLiteral("9:00 AM"),
                     .endTime = QStringLiteral("10:00 AM"),
                     .status = QStringLiteral("upcoming")},
            .slot = {.timetableId = 1,
                     .classId = QStringLiteral("1"),
                     .className = QStringLiteral("1-A"),
                     .timeSlot = QStringLiteral("8:00 AM - 8:45 AM")}};
}

// An add through a fresh store, kept in `kept` for its error.
using Add = std::function<QCoro::Task<bool>(DatabaseHelper&, std::unique_ptr<Provider>&)>;
// Unlike updateOf, the returned lambda is a plain function that passes on the store's own task,
// and the id is not touched since the row does not exist yet. The record is copied into the call,
// so the callable can be used again.
template <typename Store, typename Model>
Add adding(Model record, QCoro::Task<bool> (Store::*add)(Model)) {
    return [record, add](DatabaseHelper& h, std::unique_ptr<Provider>& kept) {
        auto* store = new Store(h);
        kept.reset(store);
        return (store->*add)(record);
    };
}

// The record is taken by value, so a const base record can be passed in and only its copy is
// changed. The change runs at once, which makes it fine for it to capture locals by reference.
template <typename Model, typename Change>
Model with(Model record, Change change) {
    change(record);
    return record;
}

// A record edited on a page while another window deleted it: the update finds no
// row, and the store must say it failed rather than report it saved. The same
// update of a row that is there succeeds.
TEST_F(StoreWritesTest, AnUpdateOfARowThatIsGoneFails) {
    const Timestamp day = at(QStringLiteral("2025-03-10T09:00:00"));
    const auto [event, expense, exam, slot] = sampleRecords(day);
    const SubjectModel subject{.name = QStringLiteral("Physics"), .isActive = true};
    // Timings have no sample record, so the provider's defaults serve both as the row to insert
    // and as the record to save.
    const SchoolTimings timings = TimetableProvider::defaultSchoolTimings();
    struct Case {
        const char* table;
        // The row is inserted directly and not through a store, so the update is tested without
        // relying on the same provider's add.
        Row row;
        UpdateOf update;
        const char* error;
    };
    // The expected texts follow each store's own habit: the event, expense and exam stores put
    // what failed in front, while the subject and timetable stores give the bare reason.
    const Case cases[] = {
        {"events", event.toMap(), updateOf<EventProvider>(event, &EventProvider::updateEvent),
         "Failed to update event: Record no longer exists"},
        {"expenses", expense.toMap(),
         updateOf<ExpenseProvider>(expense, &ExpenseProvider::updateExpense),
         "Failed to update expense: Record no longer exists"},
        {"exams", exam.toMap(), updateOf<ExamProvider>(exam, &ExamProvider::updateExam),
         "Failed to update exam: Record no longer exists"},
        {"subjects", subject.toMap(),
         updateOf<SubjectProvider>(subject, &SubjectProvider::updateSubject),
         "Record no longer exists"},
        {"timetable_slots", slot.toMap(),
         updateOf<TimetableProvider>(slot, &TimetableProvider::saveSlot),
         "Record no longer exists"},
        {"school_timings", timings.toMap(),
         updateOf<TimetableProvider>(timings, &TimetableProvider::saveSchoolTimings),
         "Record no longer exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromUtf8(c.table);
        const qint64 id = insert(table, c.row);
        std::unique_ptr<Provider> store;
        // The control run: the same record and id succeed while the row exists, so the failure
        // below can only come from the row being gone.
        EXPECT_TRUE(await(c.update(helper, id, store)));
        EXPECT_FALSE(store->error().has_value());

        // Plays the part of the other window by removing the row without any store knowing of it.
        exec(QStringLiteral("DELETE FROM ") + table);
        // This call replaces the store with a new one, so the error checked next cannot be left
        // over from the successful update.
        EXPECT_FALSE(await(c.update(helper, id, store)));
        EXPECT_EQ(store->error(), QString::fromUtf8(c.error));
        // A failed write must also end the loading state, or a page that shows it would appear
        // busy for good.
        EXPECT_FALSE(store->isLoading());
        // An update that fell back to inserting when it found no row would bring the deleted
        // record back and leave a count of 1.
        EXPECT_EQ(count(table), 0);
    }
}

// A delete of a row that another window deleted already removes nothing: it must say so, or a
// page's run of deletes counts it among the deleted. The same delete of a row that is there
// succeeds.
TEST_F(StoreWritesTest, ADeleteOfARowThatIsGoneFails) {
    const Timestamp day = at(QStringLiteral("2025-03-10T09:00:00"));
    const auto [event, expense, exam, slot] = sampleRecords(day);
    using Delete =
        std::function<QCoro::Task<bool>(DatabaseHelper&, qint64, std::unique_ptr<Provider>&)>;
    // Store is deduced from the method pointer, so a case names only the method, such as
    // &EventProvider::deleteEvent, and gets a callable that builds an EventProvider. No record is
    // needed, as a delete takes just the id.
    const auto deleting = []<typename Store>(QCoro::Task<bool> (Store::*remove)(qint64)) {
        return Delete([remove](DatabaseHelper& h, qint64 id, std::unique_ptr<Provider>& kept) {
            auto* store = new Store(h);
            kept.reset(store);
            return (store->*remove)(id);
        });
    };
    struct Case {
        const char* table;
        Row row;
        Delete remove;
        const char* error;
    };
    const Case cases[] = {
        {"events", event.toMap(), deleting(&EventProvider::deleteEvent),
         "Failed to delete event: Record no longer exists"},
        {"expenses", expense.toMap(), deleting(&ExpenseProvider::deleteExpense),
         "Failed to delete expense: Record no longer exists"},
        {"exams", exam.toMap(), deleting(&ExamProvider::deleteExam),
         "Failed to delete exam: Record no longer exists"},
        {"timetable_slots", slot.toMap(), deleting(&TimetableProvider::deleteSlot),
         "Record no longer exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromUtf8(c.table);
        const qint64 id = insert(table, c.row);
        std::unique_ptr<Provider> store;
        // This first delete is both the control run and the step that removes the row for the
        // second one.
        EXPECT_TRUE(await(c.remove(helper, id, store)));
        EXPECT_FALSE(store->error().has_value());
        EXPECT_EQ(count(table), 0);

        // Same id, new store: it has no memory of the first delete, so it can learn that the row
        // is gone only from the database.
        EXPECT_FALSE(await(c.remove(helper, id, store)));
        EXPECT_EQ(store->error(), QString::fromUtf8(c.error));
        EXPECT_FALSE(store->isLoading());
    }
}

// A date that names no day (the 30th of February, a time never set) would be stored as an
// empty text, and from then on every load of its table fails on it; an amount that is not a
// number would be stored as null, an infinity as itself, shown as "inf". Each store refuses
// the record with a clear failure and writes nothing, and its table still loads.
TEST_F(StoreWritesTest, AnImpossibleDateOrAnAmountThatIsNoNumberIsRefusedAndNothingIsWritten) {
    const Timestamp day = at(QStringLiteral("2025-03-10T09:00:00"));
    // February 2026 has 28 days, so QDate holds an invalid date here, and the timestamp made from
    // it names no day.
    const Timestamp impossible(QDate(2026, 2, 30));
    // Every ordered comparison with NaN is false, so a check written as "below the least or above
    // the most" would let it through. It needs a test of its own, beside the one for infinities.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A valid student with no date of birth. The cases spoil copies of it, and it is added
    // unchanged at the end to show that the field may be absent.
    const StudentModel student{.name = QStringLiteral("Ayesha"),
                               .className = QStringLiteral("5"),
                               .section = QStringLiteral("A"),
                               .rollNumber = QStringLiteral("1")};
    const auto [event, expense, exam, slot] = sampleRecords(day);
    const FeeChallanModel challan{.studentId = 1,
                                  .month = QStringLiteral("March"),
                                  .year = 2025,
                                  .monthlyFee = 1500,
                                  .totalAmount = 1500,
                                  .status = QStringLiteral("pending"),
                                  .dueDate = day};
    const TeacherModel teacher{.name = QStringLiteral("Imran"), .subject = QStringLiteral("Maths")};
    const ClassModel schoolClass{.className = QStringLiteral("5"), .section = QStringLiteral("A")};

    struct Case {
        const char* what;
        const char* table;
        Add add;
        const char* error;
    };
    // Each case spoils one field of an otherwise valid record, so the column named in the error
    // must be that field. An impossible date and a timestamp never set are separate ways to name
    // no day, and a student is tried with both.
    const Case cases[] = {
        {"a student born on the 30th of February", "students",
         adding(with(student, [&](StudentModel& s) { s.dateOfBirth = impossible; }),
                &StudentProvider::addStudent),
         "Cannot store \"date_of_birth\": not a valid date"},
        {"a student whose date of birth was never set", "students",
         adding(with(student, [](StudentModel& s) { s.dateOfBirth = Timestamp(); }),
                &StudentProvider::addStudent),
         "Cannot store \"date_of_birth\": not a valid date"},
        {"an expense of no day", "expenses",
         adding(with(expense, [&](ExpenseModel& e) { e.expenseDate = impossible; }),
                &ExpenseProvider::addExpense),
         "Failed to add expense: Cannot store \"expense_date\": not a valid date"},
        {"an event that ends on no day", "events",
         adding(with(event, [](EventModel& e) { e.endDate = Timestamp(); }),
                &EventProvider::addEvent),
         "Failed to add event: Cannot store \"end_date\": not a valid date"},
        {"a challan due on no day", "fee_challans",
         adding(with(challan, [&](FeeChallanModel& c) { c.dueDate = impossible; }),
                &FeeChallanProvider::addChallan),
         "Cannot store \"due_date\": not a valid date"},
        {"an exam on no day", "exams",
         adding(with(exam, [&](ExamModel& e) { e.examDate = impossible; }), &ExamProvider::addExam),
         "Failed to add exam: Cannot store \"exam_date\": not a valid date"},
        {"a teacher whose salary is not a number", "teachers",
         adding(with(teacher, [&](TeacherModel& t) { t.salary = nan; }),
                &TeacherProvider::addTeacher),
         "Cannot store \"salary\": not a finite number"},
        {"a class whose monthly fee is not a number", "classes",
         adding(with(schoolClass, [&](ClassModel& c) { c.monthlyFee = nan; }),
                &ClassProvider::addClass),
         "Failed to add class: Cannot store \"monthly_fee\": not a finite number"},
        {"a class whose registration fee is infinite", "classes",
         adding(with(schoolClass, [&](ClassModel& c) { c.registrationFee = inf; }),
                &ClassProvider::addClass),
         "Failed to add class: Cannot store \"registration_fee\": not a finite number"},
        {"an expense of minus infinity", "expenses",
         adding(with(expense, [&](ExpenseModel& e) { e.amount = -inf; }),
                &ExpenseProvider::addExpense),
         "Failed to add expense: Cannot store \"amount\": not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Provider> store;
        EXPECT_FALSE(await(c.add(helper, store)));
        EXPECT_EQ(store->error(), QString::fromUtf8(c.error));
        EXPECT_FALSE(store->isLoading());
        // Zero holds even for tables that appear in several cases, because none of the cases may
        // store a row.
        EXPECT_EQ(count(QString::fromUtf8(c.table)), 0);
    }
    EXPECT_EQ(select(QStringLiteral("PRAGMA integrity_check"))
                  .value(0)
                  .value(QStringLiteral("integrity_check")),
              SqlValue("ok"));

    // An absent optional date is no date: stored as null, and the list reads it back.
    StudentProvider students(helper);
    ASSERT_TRUE(await(students.addStudent(student)));
    EXPECT_EQ(select(QStringLiteral("SELECT date_of_birth FROM students"))
                  .value(0)
                  .value(QStringLiteral("date_of_birth")),
              SqlValue());
    // Loading reads the null back through the model, which a check of the stored column alone
    // would not cover.
    await(students.loadStudents());
    EXPECT_FALSE(students.error().has_value());
    EXPECT_EQ(students.students().size(), 1);
}

// Numbers beyond what any school records (a capacity that overflows every sum of the
// classes, an amount of 10^13) are refused by the store with nothing written; the largest
// ones the forms take are stored as they are.
TEST_F(StoreWritesTest, ANumberBeyondWhatASchoolRecordsIsRefusedAndTheLargestTakenIsStored) {
    const Timestamp day = at(QStringLiteral("2025-03-10T09:00:00"));
    const ExpenseModel expense = sampleRecords(day).expense;
    const StudentModel student{.name = QStringLiteral("Ayesha"),
                               .className = QStringLiteral("5"),
                               .section = QStringLiteral("A"),
                               .rollNumber = QStringLiteral("1")};
    const FeeChallanModel challan{.studentId = 1,
                                  .month = QStringLiteral("March"),
                                  .year = 2025,
                                  .status = QStringLiteral("pending"),
                                  .dueDate = day};
    const SalaryModel salary{.teacherId = 1,
                             .month = QStringLiteral("March"),
                             .year = 2025,
                             .status = QStringLiteral("pending"),
                             .payDate = day};
    const TeacherModel teacher{.name = QStringLiteral("Imran"), .subject = QStringLiteral("Maths")};
    const ClassModel schoolClass{.className = QStringLiteral("5"), .section = QStringLiteral("A")};
    // The limit itself is allowed, on both sides of zero. A double holds 10^12 exactly, so
    // comparing against it involves no rounding.
    constexpr double kMost = 1e12;
    // The largest qint64: one more seat from any other class would already overflow a sum of
    // capacities.
    constexpr qint64 kHugeCapacity = std::numeric_limits<qint64>::max();

    struct Case {
        const char* what;
        const char* table;
        Add add;
        const char* error;  // none: stored
    };
    // Shared by all the amount columns, so only the prefix and the column name differ between
    // their errors.
    const char* const kAmount = "not an amount from -1000000000000 to 1000000000000";
    const QString capacity = QStringLiteral(
        "Failed to add class: Cannot store \"capacity\": not a whole number from 1 to 100000");
    // The cases keep bare char pointers into this array and the ones below, so they must be named
    // locals that outlive the case table. Taking constData() of a temporary would leave a dangling
    // pointer.
    const QByteArray capacityError = capacity.toUtf8();
    // For example, an empty prefix and "salary" give: Cannot store "salary": not an amount from
    // -1000000000000 to 1000000000000. The three parts are filled in by one arg() call, so a
    // percent sign in one of them would not be taken for a placeholder.
    const auto amountError = [&](const char* prefix, const char* column) {
        return QStringLiteral("%1Cannot store \"%2\": %3")
            .arg(QLatin1String(prefix), QLatin1String(column), QLatin1String(kAmount))
            .toUtf8();
    };
    const QByteArray classFee = amountError("Failed to add class: ", "monthly_fee");
    const QByteArray studentFee = amountError("", "registration_fee");
    const QByteArray teacherSalary = amountError("", "salary");
    const QByteArray expenseAmount = amountError("Failed to add expense: ", "amount");
    const QByteArray challanTotal = amountError("", "total_amount");
    const QByteArray salaryBasic = amountError("", "basic_salary");
    // The cases sit on both sides of each limit: capacity 0 and 100001 are refused and 100000 is
    // stored; -2 * 10^12 is refused and -10^12 is stored. One cent over 10^12 still counts, since
    // doubles of that size lie about 0.0001 apart.
    const Case cases[] = {
        {"a class of 9223372036854775807 seats", "classes",
         adding(with(schoolClass, [&](ClassModel& c) { c.capacity = kHugeCapacity; }),
                &ClassProvider::addClass),
         capacityError.constData()},
        {"a class of 100001 seats", "classes",
         adding(with(schoolClass, [](ClassModel& c) { c.capacity = 100001; }),
                &ClassProvider::addClass),
         capacityError.constData()},
        {"a class of no seats", "classes",
         adding(with(schoolClass, [](ClassModel& c) { c.capacity = 0; }), &ClassProvider::addClass),
         capacityError.constData()},
        {"a class of 100000 seats", "classes",
         adding(with(schoolClass, [](ClassModel& c) { c.capacity = 100000; }),
                &ClassProvider::addClass),
         nullptr},
        {"a class whose monthly fee is 10^13", "classes",
         adding(with(schoolClass, [](ClassModel& c) { c.monthlyFee = 1e13; }),
                &ClassProvider::addClass),
         classFee.constData()},
        {"a class whose fees are 10^12", "classes",
         adding(with(schoolClass,
                     [&](ClassModel& c) {
                         // Both fees are at the limit together, so the limit applies to each
                         // column and not to their sum.
                         c.registrationFee = kMost;
                         c.monthlyFee = kMost;
                     }),
                &ClassProvider::addClass),
         nullptr},
        {"a student whose registration fee is 1e308", "students",
         adding(with(student, [](StudentModel& s) { s.registrationFee = 1e308; }),
                &StudentProvider::addStudent),
         studentFee.constData()},
        {"a student whose monthly fee is 10^12", "students",
         adding(with(student, [&](StudentModel& s) { s.monthlyFee = kMost; }),
                &StudentProvider::addStudent),
         nullptr},
        {"a teacher paid minus 2 * 10^12", "teachers",
         adding(with(teacher, [](TeacherModel& t) { t.salary = -2e12; }),
                &TeacherProvider::addTeacher),
         teacherSalary.constData()},
        {"a teacher paid minus 10^12", "teachers",
         adding(with(teacher, [&](TeacherModel& t) { t.salary = -kMost; }),
                &TeacherProvider::addTeacher),
         nullptr},
        {"an expense a cent over 10^12", "expenses",
         adding(with(expense, [&](ExpenseModel& e) { e.amount = kMost + 0.01; }),
                &ExpenseProvider::addExpense),
         expenseAmount.constData()},
        {"an expense of 10^12", "expenses",
         adding(with(expense, [&](ExpenseModel& e) { e.amount = kMost; }),
                &ExpenseProvider::addExpense),
         nullptr},
        {"a challan of 1e300", "fee_challans",
         adding(with(challan,
                     [](FeeChallanModel& c) {
                         // The monthly fee stays ordinary, so the total is the only value that can
                         // cause the refusal, and the error must name total_amount.
                         c.monthlyFee = 1000;
                         c.totalAmount = 1e300;
                     }),
                &FeeChallanProvider::addChallan),
         challanTotal.constData()},
        {"a challan of 10^12", "fee_challans",
         adding(with(challan,
                     [&](FeeChallanModel& c) {
                         c.monthlyFee = kMost;
                         c.totalAmount = kMost;
                     }),
                &FeeChallanProvider::addChallan),
         nullptr},
        {"a salary of 10^13", "salaries",
         adding(with(salary,
                     [](SalaryModel& s) {
                         // Both columns are out of range, but the store reports a single one, and
                         // the expected error names basic_salary.
                         s.basicSalary = 1e13;
                         s.totalSalary = 1e13;
                     }),
                &SalaryProvider::addSalary),
         salaryBasic.constData()},
        {"a salary of 10^12", "salaries",
         adding(with(salary,
                     [&](SalaryModel& s) {
                         s.basicSalary = kMost;
                         s.totalSalary = kMost;
                     }),
                &SalaryProvider::addSalary),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString table = QString::fromUtf8(c.table);
        // Compared with the count after the write, so the check is about this one add: unchanged
        // when refused, one more when stored.
        const qint64 before = count(table);
        std::unique_ptr<Provider> store;
        const bool stored = await(c.add(helper, store));
        EXPECT_FALSE(store->isLoading());
        if (c.error) {
            EXPECT_FALSE(stored);
            EXPECT_EQ(store->error(), QString::fromUtf8(c.error));
            EXPECT_EQ(count(table), before);
        } else {
            // On an unexpected refusal the store's own reason is printed with the failure.
            EXPECT_TRUE(stored) << store->error().value_or(QString()).toStdString();
            EXPECT_EQ(count(table), before + 1);
            // The next case on this table is built from the same base record and should not meet
            // this row. The edit test after the loop also relies on it, as it expects to find
            // exactly one class.
            exec(QStringLiteral("DELETE FROM ") + table);
        }
    }

    // An edit that would store such a number leaves the stored class as it was.
    ClassProvider classes(helper);
    ASSERT_TRUE(await(classes.addClass(schoolClass)));
    await(classes.loadClasses());
    ASSERT_EQ(classes.classes().size(), 1);
    // Copied from the loaded list, so the edit carries the stored row's id and its other fields,
    // and capacity is the only difference.
    ClassModel edited = *classes.classes().first();
    edited.capacity = kHugeCapacity;
    EXPECT_FALSE(await(classes.updateClass(edited)));
    EXPECT_EQ(classes.error(), QStringLiteral("Failed to update class: Cannot store \"capacity\": "
                                              "not a whole number from 1 to 100000"));
    // Read straight from the table, not from the store's list. The base class sets no capacity, so
    // 30 is what the add stored for it by default.
    EXPECT_EQ(select(QStringLiteral("SELECT capacity FROM classes"))
                  .value(0)
                  .value(QStringLiteral("capacity")),
              SqlValue(30));
}

}  // namespace

// While an import's stores reload, the records a page holds are the old file's: every write,
// of one record or of a run, is refused before it reaches the database, the store says why
// (a store whose writes give no result too), and once the hold ends the refusal goes and
// writes reach the database again.
TEST_F(StoreWritesTest, WhileWritesAreHeldEveryWriteIsRefusedUntilTheHoldEnds) {
    const Row stored{{"name", "Ayesha"},
                     {"class_name", "5"},
                     {"section", "A"},
                     {"roll_number", "1"},
                     {"student_id", "100200"},
                     {"created_at", "2025-03-10T09:00:00.000"},
                     {"updated_at", "2025-03-10T09:00:00.000"}};
    // Inserted directly, so the rows are in place before there is a hold or a store.
    const qint64 id = insert("students", stored);
    const qint64 subject = insert("subjects", {{"name", "Maths"},
                                               {"code", "MTH"},
                                               {"created_at", "2025-03-10T09:00:00.000"},
                                               {"updated_at", "2025-03-10T09:00:00.000"}});
    // Declared before the stores, so it is destroyed after them and the pointer they are given
    // stays valid for their whole life.
    WriteHold hold;
    StudentProvider students(helper);
    SubjectProvider subjects(helper);
    students.setWriteHold(&hold);
    subjects.setWriteHold(&hold);
    // Carries the id of the stored row but another name, so an update that slipped through would
    // show in the name read back below.
    StudentModel record{.id = id,
                        .name = QStringLiteral("Changed"),
                        .className = QStringLiteral("5"),
                        .section = QStringLiteral("A"),
                        .rollNumber = QStringLiteral("1")};
    hold.hold();
    // Both spies are created after the hold has begun, so signals sent by its start are not
    // counted.
    QSignalSpy refused(&hold, &WriteHold::refused);
    QSignalSpy changed(&students, &Provider::changed);
    struct Case {
        const char* what;
        std::function<bool()> run;
    };
    const Case cases[] = {
        {"an add",
         [&] {
             return await(students.addStudent(record));
         }},
        {"an update",
         [&] {
             return await(students.updateStudent(record));
         }},
        {"a delete",
         [&] {
             return await(students.deleteStudent(id));
         }},
        {"a run of deletes",
         [&] {
             // Turns the list into the one bool the loop expects. Two refused ids give {false,
             // false}, the comparison is false and the case passes. An answer such as {true,
             // false}, or a list of another length, makes it true and fails the case.
             return await(students.deleteStudents({id, id + 1})) != QList<bool>{false, false};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The spies live through all the cases, so they are emptied to count the signals of one
        // case alone.
        refused.clear();
        changed.clear();
        EXPECT_FALSE(c.run());
        // One refusal for each call, not for each record: the run of two deletes also counts as 1.
        EXPECT_EQ(refused.count(), 1);
        // The page must be told each time. From the second case on the store was already showing
        // this very text, and one notification is still expected.
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(students.error(), WriteHold::refusalText);
        EXPECT_FALSE(students.isLoading());
    }
    // The answer of this call is not checked, so the refusal is read from the store's error.
    await(subjects.toggleSubjectStatus(subject));
    EXPECT_EQ(subjects.error(), WriteHold::refusalText);
    // The row is still there, so neither the single delete nor the run reached it, and the added
    // student is not there either.
    EXPECT_EQ(select("SELECT name FROM students").size(), 1);
    EXPECT_EQ(select("SELECT name FROM students").value(0).value("name").toDisplayString(),
              "Ayesha");
    // The inserted subject sets no is_active, so 1 is the column's default; a toggle that got
    // through would have changed it.
    EXPECT_EQ(select("SELECT is_active FROM subjects").value(0).value("is_active").toInteger(), 1);

    // Ending the hold must by itself clear the refusal in both stores. No other store call and no
    // turn of the event loop comes between this and the checks.
    hold.release();
    EXPECT_EQ(students.error(), std::nullopt);
    EXPECT_EQ(subjects.error(), std::nullopt);
    // The very record that was refused above is now accepted, so the hold was the only thing in
    // its way.
    EXPECT_TRUE(await(students.updateStudent(record)));
    EXPECT_EQ(select("SELECT name FROM students").value(0).value("name").toDisplayString(),
              "Changed");
}
