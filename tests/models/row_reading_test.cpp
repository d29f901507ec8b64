/*
 * Pins down how strictly each record reads its columns. A Probe pairs a full row with a function
 * that reads one field back as text, and a Case names the column to alter, the value to store and
 * the text or failure to expect; runCases() carries them out. The first two tests sort the fields
 * into lenient and strict ones. The others cover repeated dates, flags, the text of a failure and
 * the way back from record to row.
 */
#include "full_records.h"

#include "models/record_text.h"
#include "models/row_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// How each record reads a column it is given as missing, null, of the wrong
// kind, or as a real where an integer belongs. Every case alters one column of
// a full row and reads one field back as text ("fails": the read throws).

namespace {

using namespace fixtures;

// Being no template, this overload wins for a bool, so flags read as "true" or "false" and do not
// go to record_text::value().
QString show(bool v) {
    return v ? QStringLiteral("true") : QStringLiteral("false");
}
template <typename T>
QString show(const T& v) {
    // The expected texts follow this format: an empty optional is "null", a real keeps its
    // decimals as in "1500.0", and a date reads like "2010-03-05 00:00:00.000".
    return record_text::value(v);
}

// Neither part changes while cases run, so one probe can serve many of them.
struct Probe {
    Row base;
    std::function<QString(const Row&)> read;
};

// T comes from the fixture passed in, and with it the fromMap() to call. The field function is
// captured by value because the probe outlives this call; the record itself is needed only for its
// row.
template <typename T, typename Field>
Probe probe(const T& full, Field field) {
    return {full.toMap(), [field](const Row& r) {
                // The whole record is read, not just the one column, so a failure in any column
                // would surface here.
                return show(field(T::fromMap(r)));
            }};
}

// An empty optional means that the column is not in the row. That differs from kNull, which
// becomes an optional holding a null value: the column is there but null. Several fields treat
// both alike, but the cases test them apart.
const std::optional<SqlValue> kMissing;
const SqlValue kNull;
// Compared as text with the expected value, so no case can expect a field whose real content is
// this word.
constexpr const char* kFails = "fails";

struct Case {
    const char* what;
    Probe probe;
    // The column that is altered, and in a failing case also the one the error must name.
    const char* column;
    std::optional<SqlValue> stored;
    const char* expected;
};

// Runs each case on its own: one altered column, one field read, then either the text or the
// failure is checked.
void runCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Always built from the untouched base row, so no case sees the alteration of another.
        const Row row = with(c.probe.base, c.column, c.stored);
        if (QString::fromUtf8(c.expected) != kFails) {
            // An exception thrown here is not caught, so a field that unexpectedly refuses its
            // value fails the test.
            EXPECT_EQ(c.probe.read(row), QString::fromUtf8(c.expected));
            continue;
        }
        // A failure counts only as a RecordFormatError; another kind of exception passes through
        // and fails the test. A read that succeeds is reported without stopping, so the remaining
        // cases still run.
        try {
            const QString got = c.probe.read(row);
            ADD_FAILURE() << "read " << got.toStdString() << " instead of failing";
        } catch (const RecordFormatError& e) {
            // The other columns are valid, so an error that names one of them means that the wrong
            // column was read or blamed.
            EXPECT_EQ(e.column(), QString::fromUtf8(c.column));
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.column)));
        }
    }
}

// In these fields an integer column accepts a real and cuts it towards zero, and an amount accepts
// an integer. Leniency ends at the kind of value: text is not turned into a number, nor a number
// into text.
TEST(RowReadingTest, LenientRecordsFillDefaultsAndConvertNumbers) {
    // The fixture's capacity is 35. The "joined columns ignored" case adds a student_count of 12
    // and still expects 35, so extra columns from a join must not disturb the record.
    const Probe capacity = probe(classSection(), [](const ClassModel& m) { return m.capacity; });
    const Probe classId = probe(classSection(), [](const ClassModel& m) { return m.id; });
    // A required text falls back to empty text when null, while the optional email below stays
    // null.
    const Probe className = probe(classSection(), [](const ClassModel& m) { return m.className; });
    const Probe schoolName = probe(school(), [](const SchoolModel& m) { return m.name; });
    const Probe email = probe(student(), [](const StudentModel& m) { return m.email; });
    const Probe parentId = probe(student(), [](const StudentModel& m) { return m.parentId; });
    // An optional fee stays null when its column is null. The expense amount is not optional and
    // becomes 0.0 when missing.
    const Probe regFee = probe(student(), [](const StudentModel& m) { return m.registrationFee; });
    // A date of birth may be null, and a day without a time reads as midnight. A malformed text
    // still fails and is not treated as absent.
    const Probe birth = probe(student(), [](const StudentModel& m) { return m.dateOfBirth; });
    // A creation time has no default: missing, null, malformed and numeric values all fail. The
    // exam date and the due date also refuse to be missing.
    const Probe createdAt = probe(student(), [](const StudentModel& m) { return m.createdAt; });
    const Probe pay = probe(teacher(), [](const TeacherModel& m) { return m.salary; });
    // Exams are lenient in their texts only; their integers are tested as strict ones further
    // down.
    const Probe examStatus = probe(exam(), [](const ExamModel& m) { return m.status; });
    const Probe examName = probe(exam(), [](const ExamModel& m) { return m.name; });
    const Probe examDate = probe(exam(), [](const ExamModel& m) { return m.examDate; });
    const Probe eventId = probe(event(), [](const EventModel& m) { return m.id; });
    const Probe icon = probe(event(), [](const EventModel& m) { return m.icon; });
    const Probe priority = probe(event(), [](const EventModel& m) { return m.priority; });
    const Probe start = probe(event(), [](const EventModel& m) { return m.startDate; });
    const Probe amount = probe(expense(), [](const ExpenseModel& m) { return m.amount; });
    const Probe category = probe(expense(), [](const ExpenseModel& m) { return m.category; });
    const Probe method = probe(expense(), [](const ExpenseModel& m) { return m.paymentMethod; });
    const Probe challanStatus = probe(challan(), [](const FeeChallanModel& m) { return m.status; });
    const Probe lateFee = probe(challan(), [](const FeeChallanModel& m) { return m.lateFee; });
    // Without a column the year is 0, not the current year.
    const Probe year = probe(challan(), [](const FeeChallanModel& m) { return m.year; });
    const Probe paid = probe(challan(), [](const FeeChallanModel& m) { return m.paidDate; });
    const Probe due = probe(challan(), [](const FeeChallanModel& m) { return m.dueDate; });
    const Probe basic = probe(salary(), [](const SalaryModel& m) { return m.basicSalary; });
    const Probe teacherId = probe(salary(), [](const SalaryModel& m) { return m.teacherId; });
    // Both times are texts with defaults of their own, 8:00 and 15:00. A number such as 8 is
    // refused and not read as an hour.
    const Probe startTime = probe(timings(), [](const SchoolTimings& m) { return m.startTime; });
    const Probe endTime = probe(timings(), [](const SchoolTimings& m) { return m.endTime; });

    // The two truncation cases fix the direction: 25.9 gives 25 and -3.7 gives -3, where rounding
    // would give 26 and -4 and rounding down would give -4 for the second.
    runCases({
        {"capacity missing", capacity, "capacity", kMissing, "30"},
        {"capacity null", capacity, "capacity", kNull, "30"},
        {"capacity real", capacity, "capacity", 25.0, "25"},
        {"capacity real truncated", capacity, "capacity", 25.9, "25"},
        {"capacity negative real", capacity, "capacity", -3.7, "-3"},
        {"capacity text", capacity, "capacity", "25", kFails},
        {"class id real", classId, "id", 3.0, "3"},
        {"joined columns ignored", capacity, "student_count", 12, "35"},
        {"class name null", className, "class_name", kNull, ""},
        {"class name number", className, "class_name", 5, kFails},
        {"school name missing", schoolName, "name", kMissing, ""},
        {"school name null", schoolName, "name", kNull, ""},
        {"optional text null", email, "email", kNull, "null"},
        {"optional text number", email, "email", 5, kFails},
        {"integer missing", parentId, "parent_id", kMissing, "null"},
        {"integer real", parentId, "parent_id", 9.0, "9"},
        {"integer text", parentId, "parent_id", "9", kFails},
        {"amount integer", regFee, "registration_fee", 1500, "1500.0"},
        {"amount null", regFee, "registration_fee", kNull, "null"},
        {"amount text", regFee, "registration_fee", "abc", kFails},
        {"teacher salary integer", pay, "salary", 55000, "55000.0"},
        {"optional date null", birth, "date_of_birth", kNull, "null"},
        {"optional date day only", birth, "date_of_birth", "2010-03-05", "2010-03-05 00:00:00.000"},
        {"optional date malformed", birth, "date_of_birth", "5 March", kFails},
        {"optional date number", birth, "date_of_birth", 5, kFails},
        {"created missing", createdAt, "created_at", kMissing, kFails},
        {"created null", createdAt, "created_at", kNull, kFails},
        {"created malformed", createdAt, "created_at", "2024-05-01x", kFails},
        {"created number", createdAt, "created_at", 20240501, kFails},
        {"exam status missing", examStatus, "status", kMissing, "upcoming"},
        {"exam status null", examStatus, "status", kNull, "upcoming"},
        {"exam status number", examStatus, "status", 1, kFails},
        {"exam name missing", examName, "name", kMissing, ""},
        {"exam date missing", examDate, "exam_date", kMissing, kFails},
        {"event id real", eventId, "id", 7.0, "7"},
        {"event icon missing", icon, "icon", kMissing, "calendar"},
        {"event priority null", priority, "priority", kNull, "medium"},
        {"event start malformed", start, "start_date", "soon", kFails},
        {"expense amount missing", amount, "amount", kMissing, "0.0"},
        {"expense amount integer", amount, "amount", 12, "12.0"},
        {"expense amount text", amount, "amount", "12", kFails},
        {"expense category missing", category, "category", kMissing, "other"},
        {"expense method null", method, "payment_method", kNull, "cash"},
        {"challan status missing", challanStatus, "status", kMissing, "pending"},
        {"challan late fee null", lateFee, "late_fee", kNull, "null"},
        {"challan year real", year, "year", 2025.0, "2025"},
        {"challan year missing", year, "year", kMissing, "0"},
        {"challan paid date null", paid, "paid_date", kNull, "null"},
        {"challan paid date malformed", paid, "paid_date", "never", kFails},
        {"challan due date missing", due, "due_date", kMissing, kFails},
        {"salary basic integer", basic, "basic_salary", 25000, "25000.0"},
        {"salary teacher real", teacherId, "teacher_id", 2.0, "2"},
        {"timings start missing", startTime, "start_time", kMissing, "8:00"},
        {"timings end null", endTime, "end_time", kNull, "15:00"},
        {"timings start number", startTime, "start_time", 8, kFails},
    });
}

// Strictness here is about the kind of value: an integer column refuses a real even when it is
// whole, such as 6.0. Whether a missing value fails, stays null or takes a default is decided
// field by field.
TEST(RowReadingTest, StrictRecordsRefuseMissingValuesAndRealsForIntegers) {
    // The id may be null but not a real or a text, in contrast to the class id above, which
    // accepts 3.0.
    const Probe subjectId = probe(subject(), [](const SubjectModel& m) { return m.id; });
    const Probe subjectName = probe(subject(), [](const SubjectModel& m) { return m.name; });
    const Probe code = probe(subject(), [](const SubjectModel& m) { return m.code; });
    // A subject must have an update time. A timetable may lack one, yet refuses a malformed one.
    const Probe subjUpdated = probe(subject(), [](const SubjectModel& m) { return m.updatedAt; });
    const Probe ttName = probe(timetable(), [](const TimetableModel& m) { return m.name; });
    const Probe ttClass = probe(timetable(), [](const TimetableModel& m) { return m.classId; });
    const Probe ttId = probe(timetable(), [](const TimetableModel& m) { return m.id; });
    const Probe ttUpdated = probe(timetable(), [](const TimetableModel& m) { return m.updatedAt; });
    const Probe ttCreated = probe(timetable(), [](const TimetableModel& m) { return m.createdAt; });
    // This id is required and must be an integer: a missing column, 8.0 and the text "8" all fail.
    const Probe slotTt = probe(slot(), [](const TimetableSlot& m) { return m.timetableId; });
    // A slot holds its class id as text, so the integer 3 is refused. Its teacher id behaves the
    // same way, although a salary reads its teacher_id as a number.
    const Probe slotClass = probe(slot(), [](const TimetableSlot& m) { return m.classId; });
    const Probe timeSlot = probe(slot(), [](const TimetableSlot& m) { return m.timeSlot; });
    // Optional, so null stays null, but 45.5 fails and is not cut to 45.
    const Probe duration = probe(slot(), [](const TimetableSlot& m) { return m.duration; });
    const Probe slotTeacher = probe(slot(), [](const TimetableSlot& m) { return m.teacherId; });
    const Probe slotSubject = probe(slot(), [](const TimetableSlot& m) { return m.subjectName; });
    const Probe timingsId = probe(timings(), [](const SchoolTimings& m) { return m.id; });
    // The default of 45 stands in for a missing or null column only. A value of the wrong kind
    // fails, so bad data is not hidden behind the default.
    const Probe period = probe(timings(), [](const SchoolTimings& m) { return m.periodDuration; });
    const Probe breakLen = probe(timings(), [](const SchoolTimings& m) { return m.breakDuration; });
    const Probe examId = probe(exam(), [](const ExamModel& m) { return m.id; });
    // Missing or null gives 0 for the duration and the marks, while 90.5, "90" and even 100.0 are
    // refused.
    const Probe examLen = probe(exam(), [](const ExamModel& m) { return m.duration; });
    const Probe marks = probe(exam(), [](const ExamModel& m) { return m.totalMarks; });

    // Empty text counts as a value: a subject name of "" is kept, while a missing or null name
    // fails.
    runCases({
        {"subject id integer", subjectId, "id", 6, "6"},
        {"subject id null", subjectId, "id", kNull, "null"},
        {"subject id real", subjectId, "id", 6.0, kFails},
        {"subject id text", subjectId, "id", "6", kFails},
        {"subject name missing", subjectName, "name", kMissing, kFails},
        {"subject name null", subjectName, "name", kNull, kFails},
        {"subject name number", subjectName, "name", 5, kFails},
        {"subject name empty text", subjectName, "name", "", ""},
        {"subject code number", code, "code", 5, kFails},
        {"subject code null", code, "code", kNull, "null"},
        {"subject updated missing", subjUpdated, "updated_at", kMissing, kFails},
        {"timetable name missing", ttName, "name", kMissing, kFails},
        {"timetable class id null", ttClass, "class_id", kNull, kFails},
        {"timetable id real", ttId, "id", 8.0, kFails},
        {"timetable updated missing", ttUpdated, "updated_at", kMissing, "null"},
        {"timetable updated malformed", ttUpdated, "updated_at", "bad", kFails},
        {"timetable created missing", ttCreated, "created_at", kMissing, kFails},
        {"slot timetable id missing", slotTt, "timetable_id", kMissing, kFails},
        {"slot timetable id real", slotTt, "timetable_id", 8.0, kFails},
        {"slot timetable id text", slotTt, "timetable_id", "8", kFails},
        {"slot class id missing", slotClass, "class_id", kMissing, kFails},
        {"slot class id number", slotClass, "class_id", 3, kFails},
        {"slot time slot null", timeSlot, "time_slot", kNull, kFails},
        {"slot duration real", duration, "duration", 45.5, kFails},
        {"slot duration null", duration, "duration", kNull, "null"},
        {"slot teacher id number", slotTeacher, "teacher_id", 2, kFails},
        {"slot subject missing", slotSubject, "subject_name", kMissing, "null"},
        {"timings id real", timingsId, "id", 1.0, kFails},
        {"period missing", period, "period_duration", kMissing, "45"},
        {"period null", period, "period_duration", kNull, "45"},
        {"period real", period, "period_duration", 45.5, kFails},
        {"period text", period, "period_duration", "abc", kFails},
        {"break length missing", breakLen, "break_duration", kMissing, "15"},
        {"break length real", breakLen, "break_duration", 15.0, kFails},
        {"exam id real", examId, "id", 5.5, kFails},
        {"exam duration missing", examLen, "duration", kMissing, "0"},
        {"exam duration real", examLen, "duration", 90.5, kFails},
        {"exam duration text", examLen, "duration", "90", kFails},
        {"exam marks real", marks, "total_marks", 100.0, kFails},
        {"exam marks null", marks, "total_marks", kNull, "0"},
    });
}

// A date carried over from an earlier row or from a neighbouring column would show up here as a
// wrong field.
TEST(RowReadingTest, EachDateIsReadFromItsOwnTextWhenRowsRepeatThem) {
    // One row after another, as a read gives them: texts that repeat in a column, that
    // change by one digit, that another column read just before, and forms other than the
    // program's own.
    const struct {
        // The third row moves the exam date by a day and puts the previous exam date in
        // updated_at. The fourth changes created_at by one millisecond, the fifth uses a day
        // without a time and a time ending in Z, and the last returns to the first row's texts.
        const char* examDate;
        const char* created;
        const char* updated;
    } rows[] = {
        {"2025-03-05T00:00:00.000", "2025-01-01T09:00:00.000", "2025-01-01T09:00:00.000"},
        {"2025-03-05T00:00:00.000", "2025-01-01T09:00:00.000", "2025-01-01T09:00:00.000"},
        {"2025-03-06T00:00:00.000", "2025-01-01T09:00:00.000", "2025-03-05T00:00:00.000"},
        {"2025-03-05T00:00:00.000", "2025-01-01T09:00:00.001", "2025-03-05T00:00:00.000"},
        {"2025-03-05", "2025-01-01T09:00:00Z", "2025-03-06T00:00:00.000"},
        {"2025-03-05T00:00:00.000", "2025-01-01T09:00:00.000", "2025-01-01T09:00:00.000"},
    };
    const Row base = exam().toMap();
    // The order of the rows is part of the test, since each is meant to be read straight after the
    // one above it.
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        Row row = with(base, "exam_date", SqlValue(QString::fromUtf8(rows[i].examDate)));
        row = with(row, "created_at", SqlValue(QString::fromUtf8(rows[i].created)));
        row = with(row, "updated_at", SqlValue(QString::fromUtf8(rows[i].updated)));
        const ExamModel read = ExamModel::fromMap(row);
        // The expected date is parsed afresh from the text. The dereference needs a text that
        // parses, so a malformed one cannot go into the table and is tested separately after the
        // loop.
        EXPECT_EQ(read.examDate, *Timestamp::parse(QString::fromUtf8(rows[i].examDate)));
        EXPECT_EQ(read.createdAt, *Timestamp::parse(QString::fromUtf8(rows[i].created)));
        EXPECT_EQ(read.updatedAt, *Timestamp::parse(QString::fromUtf8(rows[i].updated)));
    }
    // A text that no longer parses fails though the column read a date just before.
    EXPECT_THROW(ExamModel::fromMap(with(base, "exam_date", SqlValue(QStringLiteral("soon")))),
                 RecordFormatError);
}

// Flags neither fail nor default to true: 1 and 1.0 set them, and 2, -1, the text "1", null and a
// missing column all read as false. This holds even in records whose integer columns refuse a
// real.
TEST(RowReadingTest, FlagsAreSetOnlyByTheNumberOne) {
    // The column name is kept beside each probe because the break flag of a slot uses another
    // column than the two active flags.
    const std::pair<const char*, Probe> flags[] = {
        {"is_active", probe(subject(), [](const SubjectModel& m) { return m.isActive; })},
        {"is_active", probe(timetable(), [](const TimetableModel& m) { return m.isActive; })},
        {"is_break", probe(slot(), [](const TimetableSlot& m) { return m.isBreak; })},
    };
    for (const auto& [column, p] : flags) {
        runCases({
            {"1", p, column, 1, "true"},
            {"1.0", p, column, 1.0, "true"},
            {"0", p, column, 0, "false"},
            {"2", p, column, 2, "false"},
            {"-1", p, column, -1, "false"},
            {"text 1", p, column, "1", "false"},
            {"null", p, column, kNull, "false"},
            {"missing", p, column, kMissing, "false"},
        });
    }
}

// The message gives the column, the kind wanted and the kind found. A stored value may be
// personal, like the phone number in this text, and must not appear in it.
TEST(RowReadingTest, FailureTextNamesTheColumnNotTheValue) {
    const Row row = with(student().toMap(), "parent_id", "secret 0300-1234567");
    try {
        StudentModel::fromMap(row);
        FAIL() << "a text parent id was read";
    } catch (const RecordFormatError& e) {
        const QString what = QString::fromUtf8(e.what());
        EXPECT_EQ(what,
                  "Invalid record value in column \"parent_id\": expected an integer, "
                  "found text");
        // The exact comparison above already implies this, but the rule has to survive a rewording
        // of the message.
        EXPECT_FALSE(what.contains("secret"));
    }
}

TEST(RowReadingTest, RecordsWriteFlagsAsIntegersAndAmountsAsReals) {
    // An amount read from an integer goes back as a real; flags as 1 or 0.
    const StudentModel s = StudentModel::fromMap(with(student().toMap(), "registration_fee", 1500));
    // The integer 1500 became a real when the record was read, and it is written as 1500.0.
    EXPECT_EQ(s.toMap().value("registration_fee"), SqlValue(1500.0));

    SubjectModel on = subject();
    SubjectModel off = subject();
    off.isActive = false;
    // The fixture's subject is active, so only the other copy needs its flag changed.
    EXPECT_EQ(on.toMap().value("is_active"), SqlValue(1));
    EXPECT_EQ(off.toMap().value("is_active"), SqlValue(0));

    StudentModel fresh = student();
    fresh.id.reset();
    fresh.dateOfBirth.reset();
    EXPECT_TRUE(fresh.toMap().value("id").isNull());
    EXPECT_TRUE(fresh.toMap().value("date_of_birth").isNull());
    // Shows that an empty field is written as a null column and not left out, which the checks for
    // null alone need not reveal.
    EXPECT_TRUE(fresh.toMap().contains("date_of_birth"));
}

}  // namespace
