#include "database/schema.h"
#include "database/database_helper.h"
#include "support/test_env.h"

#include <QFile>

#include <map>

namespace {

using Columns = QStringList;

// Column layouts as a file at each version held them, written out here rather
// than taken from the program, so the upgrade is checked against history.
const Columns kStudentsV1 = {"id",         "name",      "email",       "phone",         "address",
                             "class_name", "section",   "roll_number", "date_of_birth", "gender",
                             "created_at", "updated_at"};
// The order follows the ALTER statements: the first three come with stage 2, the four fee columns
// with stage 5. SQLite appends an added column, so an upgraded students table reads as kStudentsV1
// followed by this list. A new file holds the same 19 names in another order, with student_id
// second, for example.
const Columns kStudentsAdded = {"student_id",       "parent_id",   "photo_path",
                                "registration_fee", "monthly_fee", "registration_remarks",
                                "fee_remarks"};
// An upgraded teachers table is this list with photo_path after updated_at, whereas a new file has
// photo_path before created_at.
const Columns kTeachersV1 = {"id",          "name",          "email",      "phone",  "address",
                             "subject",     "qualification", "experience", "salary", "joining_date",
                             "employee_id", "created_at",    "updated_at"};
// Lacks registration_fee and monthly_fee, which an upgrade puts after created_at and a new file
// puts before it.
const Columns kClassesOld = {"id",         "class_name", "section",   "description",
                             "teacher_id", "capacity",   "created_at"};
// Slots before the time columns existed. An upgrade adds start_time, end_time and duration after
// break_type; a new file has them right after time_slot.
const Columns kSlotsOld = {"id",        "timetable_id", "class_id",   "class_name",
                           "time_slot", "subject_name", "teacher_id", "teacher_name",
                           "room",      "is_break",     "break_type"};

// The layout of a new file: name, type, not null, default, primary key.
struct Col {
    // Position in the vector is part of the expectation, since the tests compare columns index by
    // index.
    const char* name;
    // Compared as text with the declared type, so INT in place of INTEGER would fail even though
    // SQLite treats both alike.
    const char* type;
    int notNull;
    // The SQL text of the default, not its value: a string default keeps its quotes, as in
    // "'pending'", and a number is written as text, as in "30".
    const char* dflt;  // nullptr: none
    // The column's place in the primary key, counted from 1, with 0 for columns outside it. Here
    // each table has the single key column id, so it is 1 there and 0 elsewhere.
    int pk;
};
// Gives the expected tables, keyed by name, with columns in the order a new file declares them.
// The map is built on the first call and lives until the program ends, so callers may keep
// references into it. Adding a table or column to the schema means changing this data too, and the
// old-version lists above if an upgrade places it elsewhere.
const std::map<QString, std::vector<Col>>& currentLayout() {
    static const std::map<QString, std::vector<Col>> layout = {
        {"schools",
         {{"id", "INTEGER", 0, nullptr, 1},
          {"name", "TEXT", 1, nullptr, 0},
          {"address", "TEXT", 1, nullptr, 0},
          {"phone", "TEXT", 1, nullptr, 0},
          {"email", "TEXT", 1, nullptr, 0},
          {"website", "TEXT", 0, nullptr, 0},
          {"principal_name", "TEXT", 0, nullptr, 0},
          {"established_year", "TEXT", 0, nullptr, 0},
          {"logo_path", "TEXT", 0, nullptr, 0},
          {"created_at", "TEXT", 1, nullptr, 0},
          {"updated_at", "TEXT", 1, nullptr, 0}}},
        {"parents",
         {{"id", "INTEGER", 0, nullptr, 1},
          {"name", "TEXT", 1, nullptr, 0},
          {"email", "TEXT", 0, nullptr, 0},
          {"phone", "TEXT", 0, nullptr, 0},
          {"address", "TEXT", 0, nullptr, 0},
          {"occupation", "TEXT", 0, nullptr, 0},
          {"relationship", "TEXT", 0, nullptr, 0},
          {"photo_path", "TEXT", 0, nullptr, 0},
          {"created_at", "TEXT", 1, nullptr, 0},
          {"updated_at", "TEXT", 1, nullptr, 0}}},
        {"students",
         {{"id", "INTEGER", 0, nullptr, 1},
          {"student_id", "TEXT", 0, nullptr, 0},
          {"name", "TEXT", 1, nullptr, 0},
          {"email", "TEXT", 0, nullptr, 0},
          {"phone", "TEXT", 0, nullptr, 0},
          {"address", "TEXT", 0, nullptr, 0},
          {"parent_id", "INTEGER", 0, nullptr, 0},
          {"class_name", "TEXT", 1, nullptr, 0},
          {"section", "TEXT", 1, nullptr, 0},
          {"roll_number", "TEXT", 1, nullptr, 0},
          {"date_of_birth", "TEXT", 0, nullptr, 0},
          {"gender", "TEXT", 0, nullptr, 0},
          {"photo_path", "TEXT", 0, nullptr, 0},
          {"registration_fee", "REAL", 0, nullptr, 0},
          {"monthly_fee", "REAL", 0, nullptr, 0},
          {"registration_remarks", "TEXT", 0, nullptr, 0},
          {"fee_remarks", "TEXT", 0, nullptr, 0},
          {"created_at", "TEXT", 1, nullptr, 0},
          {"updated_at", "TEXT", 1, nullptr, 0}}},
        {"teachers",
         {{"id", "INTEGER", 0, nullptr, 1},
          {"name", "TEXT", 1, nullptr, 0},
          {"email", "TEXT", 0, nullptr, 0},
          {"phone", "TEXT", 0, nullptr, 0},
          {"address", "TEXT", 0, nullptr, 0},
          {"subject", "TEXT", 1, nullptr, 0},
          {"qualification", "TEXT", 0, nullptr, 0},
          {"experience", "TEXT", 0, nullptr, 0},
          {"salary", "REAL", 0, nullptr, 0},
          {"joining_date", "TEXT", 0, nullptr, 0},
          {"employee_id", "TEXT", 0, nullptr, 0},
          {"photo_path", "TEXT", 0, nullptr, 0},
          {"created_at", "TEXT", 1, nullptr, 0},
          {"updated_at", "TEXT", 1, nullptr, 0}}},
        {"classes",
         {{"id", "INTEGER", 0, nullptr, 1},
          {"class_name", "TEXT", 1, nullptr, 0},
          {"section", "TEXT", 1, nullptr, 0},
          {"description", "TEXT", 0, nullptr, 0},
          {"teacher_id", "INTEGER", 0, nullptr, 0},
          {"capacity", "INTEGER", 0, "30", 0},
          {"registration_fee", "REAL", 0, nullptr, 0},
          {"monthly_fee", "REAL", 0, nullptr, 0},
          {"created_at", "TEXT", 1, nullptr, 0}}},
        {"fee_challans",
         {{"id", "INTEGER", 0, nullptr, 1},
          {"student_id", "INTEGER", 1, nullptr, 0},
          {"month", "TEXT", 1, nullptr, 0},
          {"year", "INTEGER", 1, nullptr, 0},
          {"monthly_fee", "REAL", 1, nullptr, 0},
          {"late_fee", "REAL", 0, nullptr, 0},
          {"total_amount", "REAL", 1, nullptr, 0},
          {"status", "TEXT", 1, "'pending'", 0},
          {"due_date", "TEXT", 1, nullptr, 0},
          {"paid_date", "TEXT", 0, nullptr, 0},
          {"remarks", "TEXT", 0, nullptr, 0},
          {"created_at", "TEXT", 1, nullptr, 0}}},
        {"salaries",
         {{"id", "INTEGER", 0, nullptr, 1},
          {"teacher_id", "INTEGER", 1, nullptr, 0},
          {"month", "TEXT", 1, nullptr, 0},
          {"year", "INTEGER", 1, nullptr, 0},
          {"basic_salary", "REAL", 1, nullptr, 0},
          {"allowances", "REAL", 0, nullptr, 0},
          {"deductions", "REAL", 0, nullptr, 0},
          {"total_salary", "REAL", 1, nullptr, 0},
          {"status", "TEXT", 1, "'pending'", 0},
          {"pay_date", "TEXT", 1, nullptr, 0},
          {"paid_date", "TEXT", 0, nullptr, 0},
          {"remarks", "TEXT", 0, nullptr, 0},
          {"created_at", "TEXT", 1, nullptr, 0},
          {"updated_at", "TEXT", 1, nullptr, 0}}},
        {"timetables",
         {{"id", "INTEGER", 0, nullptr, 1},
          {"name", "TEXT", 1, nullptr, 0},
          {"class_id", "TEXT", 1, nullptr, 0},
          {"class_name", "TEXT", 1, nullptr, 0},
          {"created_at", "TEXT", 1, nullptr, 0},
          {"updated_at", "TEXT", 0, nullptr, 0},
          {"is_active", "INTEGER", 0, "0", 0},
          {"description", "TEXT", 0, nullptr, 0}}},
        {"timetable_slots",
         {{"id", "INTEGER", 0, nullptr, 1},
          {"timetable_id", "INTEGER", 1, nullptr, 0},
          {"class_id", "TEXT", 1, nullptr, 0},
          {"class_name", "TEXT", 1, nullptr, 0},
          {"time_slot", "TEXT", 1, nullptr, 0},
          {"start_time", "TEXT", 0, nullptr, 0},
          {"end_time", "TEXT", 0, nullptr, 0},
          {"duration", "INTEGER", 0, nullptr, 0},
          {"subject_name", "TEXT", 0, nullptr, 0},
          {"teacher_id", "TEXT", 0, nullptr, 0},
          {"teacher_name", "TEXT", 0, nullptr, 0},
          {"room", "TEXT", 0, nullptr, 0},
          {"is_break", "INTEGER", 0, "0", 0},
          {"break_type", "TEXT", 0, nullptr, 0}}},
        {"school_timings",
         {{"id", "INTEGER", 0, nullptr, 1},
          {"start_time", "TEXT", 1, nullptr, 0},
          {"end_time", "TEXT", 1, nullptr, 0},
          {"break_times", "TEXT", 0, nullptr, 0},
          {"bell_times", "TEXT", 0, nullptr, 0},
          {"period_duration", "INTEGER", 0, "45", 0},
          {"break_duration", "INTEGER", 0, "15", 0}}},
        {"exams",
         {{"id", "INTEGER", 0, nullptr, 1},
          {"name", "TEXT", 1, nullptr, 0},
          {"subject_id", "TEXT", 1, nullptr, 0},
          {"subject_name", "TEXT", 1, nullptr, 0},
          {"class_id", "TEXT", 1, nullptr, 0},
          {"class_name", "TEXT", 1, nullptr, 0},
          {"exam_date", "TEXT", 1, nullptr, 0},
          {"start_time", "TEXT", 1, nullptr, 0},
          {"end_time", "TEXT", 1, nullptr, 0},
          {"duration", "INTEGER", 1, nullptr, 0},
          {"total_marks", "INTEGER", 1, nullptr, 0},
          {"room", "TEXT", 0, nullptr, 0},
          {"invigilator", "TEXT", 0, nullptr, 0},
          {"instructions", "TEXT", 0, nullptr, 0},
          {"status", "TEXT", 1, "'upcoming'", 0},
          {"created_at", "TEXT", 1, nullptr, 0},
          {"updated_at", "TEXT", 1, nullptr, 0}}},
        {"events",
         {{"id", "INTEGER", 0, nullptr, 1},
          {"title", "TEXT", 1, nullptr, 0},
          {"description", "TEXT", 1, nullptr, 0},
          {"start_date", "TEXT", 1, nullptr, 0},
          {"end_date", "TEXT", 1, nullptr, 0},
          {"icon", "TEXT", 1, "'calendar'", 0},
          {"status", "TEXT", 1, "'upcoming'", 0},
          {"priority", "TEXT", 1, "'medium'", 0},
          {"created_at", "TEXT", 1, nullptr, 0},
          {"updated_at", "TEXT", 1, nullptr, 0}}},
        {"expenses",
         {{"id", "INTEGER", 0, nullptr, 1},
          {"title", "TEXT", 1, nullptr, 0},
          {"description", "TEXT", 1, nullptr, 0},
          {"amount", "REAL", 1, nullptr, 0},
          {"category", "TEXT", 1, nullptr, 0},
          {"expense_date", "TEXT", 1, nullptr, 0},
          {"payment_method", "TEXT", 1, nullptr, 0},
          {"receipt_number", "TEXT", 0, nullptr, 0},
          {"vendor_name", "TEXT", 0, nullptr, 0},
          {"status", "TEXT", 1, "'pending'", 0},
          {"priority", "TEXT", 1, "'medium'", 0},
          {"created_at", "TEXT", 1, nullptr, 0},
          {"updated_at", "TEXT", 1, nullptr, 0}}},
        {"subjects",
         {{"id", "INTEGER", 0, nullptr, 1},
          {"name", "TEXT", 1, nullptr, 0},
          {"code", "TEXT", 0, nullptr, 0},
          {"description", "TEXT", 0, nullptr, 0},
          {"color", "TEXT", 0, nullptr, 0},
          {"is_active", "INTEGER", 0, "1", 0},
          {"created_at", "TEXT", 1, nullptr, 0},
          {"updated_at", "TEXT", 1, nullptr, 0}}},
    };
    return layout;
}

// Keeps names and order but drops type, default and key, for tests that compare only column names.
// Those tests would not notice a changed type or a lost NOT NULL; the new-file test covers these.
Columns namesOf(const std::vector<Col>& cols) {
    Columns n;
    for (const Col& c : cols) n.append(c.name);
    return n;
}

// The helper methods are public because the repair cases call them through a SchemaTest reference
// from lambdas inside a test body. A test body belongs to a derived class, and C++ would refuse
// protected access through a base reference there.
class SchemaTest : public TempDirTest {
public:
    SqliteDatabase::Handle openRaw(const QString& p) {
        OpenOptions o;
        o.singleInstance = false;
        return await(SqliteDatabase::open(p, o));
    }
    Rows tableInfo(const SqliteDatabase::Handle& db, const QString& table) {
        return await(db->rawQuery("PRAGMA table_info(" + table + ")"));
    }
    // Names come in the table's own column order, which lets a comparison tell a table made afresh
    // from one extended by ALTER TABLE.
    Columns columns(const SqliteDatabase::Handle& db, const QString& table) {
        Columns c;
        for (const Row& r : tableInfo(db, table)) c.append(r.value("name").text());
        return c;
    }
    // Leaves out SQLite's own tables, such as sqlite_sequence, which appears once a table uses
    // AUTOINCREMENT and would otherwise upset the comparison with allTables().
    QStringList tables(const SqliteDatabase::Handle& db) {
        QStringList t;
        for (const Row& r : await(db->rawQuery(
                 "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                 "ORDER BY name")))
            t.append(r.value("name").text());
        return t;
    }
    // COUNT(*) without GROUP BY gives one row even for an empty table, so taking row 0 needs no
    // check.
    qint64 count(const SqliteDatabase::Handle& db, const QString& table) {
        return await(db->rawQuery("SELECT COUNT(*) FROM " + table))[0].valueAt(0).integer();
    }
    // Writes a file at `version` whose tables are the given scripts.
    void writeFixture(const QString& p, int version, const QString& script) {
        // The version given here is what makes the file look old to a later open. The script runs
        // from the create hook, so the path must not hold a database yet, and the file is closed
        // before returning so that the test can open it again with other options.
        OpenOptions o;
        o.version = version;
        o.singleInstance = false;
        o.onCreate = [script](SqlSession& s, int) {
            s.executeScript(script);
        };
        auto db = await(SqliteDatabase::open(p, o));
        await(db->close());
    }
    // Used by the tests that need one helper for their whole run. GoogleTest builds a new fixture
    // for each test, so no open database carries over from one test to the next through this
    // member.
    DatabaseHelper helper;
};

// Sorted to match the ORDER BY in tables(), since the two lists are compared position by position.
// Both orders go by character code, so school_timings comes before schools, '_' being lower than
// 's'.
QStringList allTables() {
    QStringList t;
    for (const auto& [name, cols] : currentLayout()) t.append(name);
    t.sort();
    return t;
}

TEST_F(SchemaTest, NewFileHasExactLayoutAndVersion15) {
    auto db = await(helper.database());
    EXPECT_EQ(db->path(), databasePath());
    // The number is written out rather than taken from schema::kVersion, so raising the version
    // alone makes this test fail and draws attention to the layouts expected here.
    EXPECT_EQ(await(db->rawQuery("PRAGMA user_version"))[0].valueAt(0), SqlValue(15));
    EXPECT_EQ(tables(db), allTables());
    for (const auto& [table, cols] : currentLayout()) {
        SCOPED_TRACE(table.toStdString());
        const Rows info = tableInfo(db, table);
        // Must be an ASSERT: it leaves the test when the counts differ, and the loop below would
        // otherwise read past the end of info when the table has fewer columns than expected.
        ASSERT_EQ(info.size(), qsizetype(cols.size()));
        for (size_t i = 0; i < cols.size(); ++i) {
            const Row& r = info[qsizetype(i)];
            EXPECT_EQ(r.value("name").text(), cols[i].name);
            EXPECT_EQ(r.value("type").text(), cols[i].type);
            EXPECT_EQ(r.value("notnull").integer(), cols[i].notNull) << cols[i].name;
            // A column without a default is reported as NULL, which is not the same as a default
            // of empty text, so this case needs a null test instead of a text comparison.
            if (cols[i].dflt)
                EXPECT_EQ(r.value("dflt_value").toDisplayString(), cols[i].dflt) << cols[i].name;
            else
                EXPECT_TRUE(r.value("dflt_value").isNull()) << cols[i].name;
            EXPECT_EQ(r.value("pk").integer(), cols[i].pk);
        }
    }
}

TEST_F(SchemaTest, ConstraintsAndDefaultsHold) {
    auto db = await(helper.database());
    const QString now = "2024-01-01T00:00:00.000";
    // Has no expectation of its own: an SqlError thrown by the statement leaves the test body, and
    // GoogleTest counts that as a failure.
    auto ok = [&](const QString& sql) {
        await(db->execute(sql));
    };
    // The await sits inside the macro so that an error raised while the statement runs is caught
    // here. The SQL is added to the message because a failure would otherwise point at this shared
    // line and not at the statement.
    auto fails = [&](const QString& sql) {
        EXPECT_THROW(await(db->execute(sql)), SqlError) << sql.toStdString();
    };
    // No student exists yet, so this insert already relies on foreign keys not being enforced. Its
    // student_id of 1 is matched later by the first student added.
    ok("INSERT INTO fee_challans (student_id, month, year, monthly_fee, total_amount, due_date, "
       "created_at) VALUES (1, 'May', 2024, 10, 10, '" +
       now + "', '" + now + "')");
    // Repeats the same values. SQLite would hand out a fresh id, so the refusal has to come from a
    // uniqueness rule on the other columns.
    fails(
        "INSERT INTO fee_challans (student_id, month, year, monthly_fee, total_amount, due_date, "
        "created_at) VALUES (1, 'May', 2024, 10, 10, '" +
        now + "', '" + now + "')");
    ok("INSERT INTO salaries (teacher_id, month, year, basic_salary, total_salary, pay_date, "
       "created_at, updated_at) VALUES (1, 'May', 2024, 1, 1, 'x', 'x', 'x')");
    fails(
        "INSERT INTO salaries (teacher_id, month, year, basic_salary, total_salary, pay_date, "
        "created_at, updated_at) VALUES (1, 'May', 2024, 1, 1, 'x', 'x', 'x')");
    // This row and the next leave out student_id, so both hold NULL. SQLite treats NULLs as
    // distinct in a unique column, which is why students without a number can exist side by side.
    ok("INSERT INTO students (name, class_name, section, roll_number, created_at, updated_at) "
       "VALUES ('a', '1', 'A', '1', 'x', 'x')");
    ok("INSERT INTO students (name, class_name, section, roll_number, created_at, updated_at) "
       "VALUES ('b', '1', 'A', '2', 'x', 'x')");
    ok("INSERT INTO students (student_id, name, class_name, section, roll_number, created_at, "
       "updated_at) VALUES ('123456', 'c', '1', 'A', '3', 'x', 'x')");
    // Name and roll number differ from the row before, so the repeated '123456' is what gets this
    // one refused.
    fails(
        "INSERT INTO students (student_id, name, class_name, section, roll_number, created_at, "
        "updated_at) VALUES ('123456', 'd', '1', 'A', '4', 'x', 'x')");
    ok("INSERT INTO subjects (name, created_at, updated_at) VALUES ('Math', 'x', 'x')");
    fails("INSERT INTO subjects (name, created_at, updated_at) VALUES ('Math', 'x', 'x')");
    // Leaves out capacity so that the query further down reads the default of 30 from the column.
    ok("INSERT INTO classes (class_name, section, created_at) VALUES ('1', 'A', 'x')");
    // icon, status and priority are left out on purpose. They are NOT NULL, so the insert works
    // only because each has a default, and the values read back show the quotes belong to the SQL
    // text and not to the stored value.
    ok("INSERT INTO events (title, description, start_date, end_date, created_at, updated_at) "
       "VALUES ('t', 'd', 'x', 'x', 'x', 'x')");
    const Row ev = await(db->rawQuery("SELECT icon, status, priority FROM events"))[0];
    EXPECT_EQ(ev.value("icon"), SqlValue("calendar"));
    EXPECT_EQ(ev.value("status"), SqlValue("upcoming"));
    EXPECT_EQ(ev.value("priority"), SqlValue("medium"));
    EXPECT_EQ(await(db->rawQuery("SELECT capacity FROM classes"))[0].valueAt(0), SqlValue(30));
    // Foreign keys are declared but never enforced: deleting a student keeps its challans.
    ok("DELETE FROM students WHERE id = 1");
    // The deleted row is 'a', which got id 1 as the first insert into an empty table. The one
    // challan left is the first insert, as the refused repeat added nothing.
    EXPECT_EQ(count(db, "fee_challans"), 1);
}

// A file at each old version, with the tables its stages had made and a row in
// each, comes out at version 15 in the layout the upgrade produces.
TEST_F(SchemaTest, EveryOldVersionUpgradesKeepingRows) {
    // The stages from here on are joined into one script, so each must end with a semicolon.
    // Tables whose columns changed over time (students, teachers, classes, timetable_slots) are
    // spelled out in their old form; the others use schema::createStatement, whose text is
    // followed by a semicolon here. No stage makes schools, so that table has to come from the
    // hooks run on opening.
    const QString students1 =
        "CREATE TABLE students (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, email "
        "TEXT, phone TEXT, address TEXT, class_name TEXT NOT NULL, section TEXT NOT NULL, "
        "roll_number TEXT NOT NULL, date_of_birth TEXT, gender TEXT, created_at TEXT NOT NULL, "
        "updated_at TEXT NOT NULL);"
        "CREATE TABLE teachers (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, email "
        "TEXT, phone TEXT, address TEXT, subject TEXT NOT NULL, qualification TEXT, experience "
        "TEXT, salary REAL, joining_date TEXT, employee_id TEXT, created_at TEXT NOT NULL, "
        "updated_at TEXT NOT NULL);"
        "INSERT INTO students (name, class_name, section, roll_number, created_at, updated_at) "
        "VALUES ('Ana', '5', 'A', '1', 'x', 'x');"
        "INSERT INTO teachers (name, subject, created_at, updated_at) VALUES ('T', 'Math', 'x', "
        "'x');";
    const QString stage2 =
        "ALTER TABLE students ADD COLUMN student_id TEXT;"
        "ALTER TABLE students ADD COLUMN parent_id INTEGER;"
        "ALTER TABLE students ADD COLUMN photo_path TEXT;"
        "ALTER TABLE teachers ADD COLUMN photo_path TEXT;" +
        schema::createStatement("parents") +
        ";INSERT INTO parents (name, created_at, updated_at) VALUES ('P', 'x', 'x');";
    const QString stage4 =
        "CREATE TABLE classes (id INTEGER PRIMARY KEY AUTOINCREMENT, class_name TEXT NOT NULL, "
        "section TEXT NOT NULL, description TEXT, teacher_id INTEGER, capacity INTEGER DEFAULT 30, "
        "created_at TEXT NOT NULL);"
        "INSERT INTO classes (class_name, section, created_at) VALUES ('5', 'A', 'x');";
    // The order of the student columns must stay the same as the end of kStudentsAdded, because
    // files from version 5 on get their column order from these statements.
    const QString stage5 =
        "ALTER TABLE classes ADD COLUMN registration_fee REAL;"
        "ALTER TABLE classes ADD COLUMN monthly_fee REAL;"
        "ALTER TABLE students ADD COLUMN registration_fee REAL;"
        "ALTER TABLE students ADD COLUMN monthly_fee REAL;"
        "ALTER TABLE students ADD COLUMN registration_remarks TEXT;"
        "ALTER TABLE students ADD COLUMN fee_remarks TEXT;";
    const QString stage6 = schema::createStatement("fee_challans") +
                           ";INSERT INTO fee_challans (student_id, month, year, monthly_fee, "
                           "total_amount, due_date, created_at) VALUES (1,'May',2024,1,1,'x','x');";
    const QString stage7 = schema::createStatement("salaries") + ";";
    // The slot row points to timetable 1 although none is inserted, which works only while foreign
    // keys are not enforced. The slots have no time columns yet; stage 10 adds them.
    const QString stage8 =
        schema::createStatement("timetables") +
        ";CREATE TABLE timetable_slots (id INTEGER PRIMARY KEY AUTOINCREMENT, timetable_id "
        "INTEGER NOT NULL, class_id TEXT NOT NULL, class_name TEXT NOT NULL, time_slot TEXT NOT "
        "NULL, subject_name TEXT, teacher_id TEXT, teacher_name TEXT, room TEXT, is_break INTEGER "
        "DEFAULT 0, break_type TEXT, FOREIGN KEY (timetable_id) REFERENCES timetables (id) ON "
        "DELETE CASCADE);"
        "INSERT INTO timetable_slots (timetable_id, class_id, class_name, time_slot) VALUES "
        "(1, '1', '5', '8:00 AM');" +
        schema::createStatement("school_timings") + ";" + schema::createStatement("subjects") + ";";
    const QString stage10 =
        "ALTER TABLE timetable_slots ADD COLUMN start_time TEXT;"
        "ALTER TABLE timetable_slots ADD COLUMN end_time TEXT;"
        "ALTER TABLE timetable_slots ADD COLUMN duration INTEGER;" +
        schema::createStatement("exams") + ";";
    const QString stage12 = schema::createStatement("events") + ";";
    const QString stage13 = schema::createStatement("expenses") + ";";
    // Each pair is the version at which a script first applies. Versions 3, 9, 11 and 14 have no
    // entry because their fixtures equal those of the version before. The order must stay
    // ascending, since later scripts alter tables that earlier ones create.
    const std::vector<std::pair<int, QString>> stages = {
        {1, students1}, {2, stage2}, {4, stage4},   {5, stage5},   {6, stage6},
        {7, stage7},    {8, stage8}, {10, stage10}, {12, stage12}, {13, stage13}};

    // For version 5 the script is made of stages 1, 2, 4 and 5, so the file has students,
    // teachers, parents and classes, and the upgrade must supply the rest. Each version gets its
    // own file name, so no run meets a file left by another.
    for (int version = 1; version <= 14; ++version) {
        SCOPED_TRACE(version);
        QString script;
        for (const auto& [v, s] : stages)
            if (v <= version)
                script += s;
        const QString p = path(QString("v%1.db").arg(version));
        writeFixture(p, version, script);

        // Passes the schema hooks directly instead of going through DatabaseHelper, so that they
        // work on this fixture's path. onOpen is included because the final table list is the
        // joint result of the upgrade and the pass that follows it.
        OpenOptions o;
        o.version = schema::kVersion;
        o.singleInstance = false;
        o.onCreate = &schema::onCreate;
        o.onUpgrade = &schema::onUpgrade;
        o.onOpen = &schema::ensureTablesExist;
        auto db = await(SqliteDatabase::open(p, o));
        EXPECT_EQ(await(db->rawQuery("PRAGMA user_version"))[0].valueAt(0), SqlValue(15));
        EXPECT_EQ(tables(db), allTables());
        // The same column order is expected whichever version the file started from: a version 1
        // file gets the seven columns during the upgrade, a version 5 file already had them from
        // its script.
        EXPECT_EQ(columns(db, "students"), kStudentsV1 + kStudentsAdded);
        const Columns teacherCols = kTeachersV1 + Columns{"photo_path"};
        EXPECT_EQ(columns(db, "teachers"), teacherCols);
        const Columns classCols = kClassesOld + Columns{"registration_fee", "monthly_fee"};
        EXPECT_EQ(columns(db, "classes"), classCols);
        const Columns slotCols = kSlotsOld + Columns{"start_time", "end_time", "duration"};
        EXPECT_EQ(columns(db, "timetable_slots"), slotCols);
        // None of the stages alters these tables, so old and new files agree on column order and
        // the new layout can serve as the expectation.
        for (const char* t : {"schools", "parents", "fee_challans", "salaries", "timetables",
                              "school_timings", "subjects", "exams", "events", "expenses"})
            EXPECT_EQ(columns(db, t), namesOf(currentLayout().at(t))) << t;
        // Columns added by ALTER carry no constraint: no unique index on student_id.
        EXPECT_TRUE(await(db->rawQuery("SELECT name FROM sqlite_master WHERE type='index' AND "
                                       "tbl_name='students' AND sql IS NULL"))
                        .isEmpty());
        // Each stage that makes one of the counted tables inserts one row, so the count is 1 when
        // the file already had the table and 0 when the upgrade made it. For version 5 that means
        // one student, teacher, parent and class, but no challan and no slot. A count of 0 where 1
        // is expected means the upgrade lost data.
        EXPECT_EQ(count(db, "students"), 1);
        EXPECT_EQ(count(db, "teachers"), 1);
        EXPECT_EQ(count(db, "parents"), version >= 2 ? 1 : 0);
        EXPECT_EQ(count(db, "classes"), version >= 4 ? 1 : 0);
        EXPECT_EQ(count(db, "fee_challans"), version >= 6 ? 1 : 0);
        EXPECT_EQ(count(db, "timetable_slots"), version >= 8 ? 1 : 0);
        await(db->close());
    }
}

TEST_F(SchemaTest, UpgradeDropsSlotsWithDayColumn) {
    // A version-7 file whose slots still carry a day: dropped, made again in the
    // old layout, then given the time columns; its rows are gone.
    const QString p = path("v7day.db");
    writeFixture(p, 7,
                 "CREATE TABLE students (id INTEGER PRIMARY KEY, name TEXT);"
                 "CREATE TABLE teachers (id INTEGER PRIMARY KEY, name TEXT);"
                 "CREATE TABLE timetable_slots (id INTEGER PRIMARY KEY, day TEXT, subject TEXT);"
                 "INSERT INTO timetable_slots (day, subject) VALUES ('Monday', 'Math');");
    // No create hook is set, since the fixture has already made the file.
    OpenOptions o;
    o.version = schema::kVersion;
    o.singleInstance = false;
    o.onUpgrade = &schema::onUpgrade;
    o.onOpen = &schema::ensureTablesExist;
    auto db = await(SqliteDatabase::open(p, o));
    const Columns slotCols = kSlotsOld + Columns{"start_time", "end_time", "duration"};
    // The time columns at the end show that the table was made in the old form and then altered. A
    // table made directly in the new layout would have start_time right after time_slot.
    EXPECT_EQ(columns(db, "timetable_slots"), slotCols);
    EXPECT_EQ(count(db, "timetable_slots"), 0);
}

TEST_F(SchemaTest, RepairPassFixesCurrentFiles) {
    // One kind of damage with its expected outcome. The script leaves user_version at 15, so an
    // upgrade chosen by version number has nothing to do and the repair must come from the pass
    // that runs on opening.
    struct Case {
        const char* name;
        const char* damage;
        // Gets the fixture as an argument because the lambdas capture nothing and need its query
        // helpers.
        std::function<void(SchemaTest&, const SqliteDatabase::Handle&)> check;
    };
    const Case cases[] = {
        {"classes without section",
         "DROP TABLE classes; CREATE TABLE classes (id INTEGER PRIMARY KEY, class_name TEXT);"
         "INSERT INTO classes (class_name) VALUES ('5');",
         [](SchemaTest& t, const SqliteDatabase::Handle& db) {
             // The columns are in new-file order and the row is gone, so the table was replaced
             // and not extended.
             EXPECT_EQ(t.columns(db, "classes"), namesOf(currentLayout().at("classes")));
             EXPECT_EQ(t.count(db, "classes"), 0);
         }},
        {"classes without class name",
         "DROP TABLE classes; CREATE TABLE classes (id INTEGER PRIMARY KEY, section TEXT);",
         [](SchemaTest& t, const SqliteDatabase::Handle& db) {
             EXPECT_EQ(t.columns(db, "classes"), namesOf(currentLayout().at("classes")));
         }},
        {"slots with day and no class id",
         "DROP TABLE timetable_slots; CREATE TABLE timetable_slots (id INTEGER PRIMARY KEY, day "
         "TEXT, class_name TEXT); INSERT INTO timetable_slots (day) VALUES ('Monday');",
         [](SchemaTest& t, const SqliteDatabase::Handle& db) {
             // Unlike the version 7 upgrade, the repair makes the table directly in the new
             // layout, so the time columns follow time_slot.
             EXPECT_EQ(t.columns(db, "timetable_slots"),
                       namesOf(currentLayout().at("timetable_slots")));
             EXPECT_EQ(t.count(db, "timetable_slots"), 0);
             EXPECT_FALSE(t.tables(db).contains("timetable_slots_backup"));
         }},
        {"slots without class name keep their rows",
         "DROP TABLE timetable_slots; CREATE TABLE timetable_slots (id INTEGER PRIMARY KEY, "
         "class_id TEXT, time_slot TEXT); INSERT INTO timetable_slots (class_id) VALUES ('1');",
         [](SchemaTest& t, const SqliteDatabase::Handle& db) {
             // Only class_name is added, at the end; other absent columns, such as timetable_id
             // and room, stay absent. Keeping the row is what sets this case apart from the one
             // above, where the table had a day column and no class_id.
             const Columns expected = {"id", "class_id", "time_slot", "class_name"};
             EXPECT_EQ(t.columns(db, "timetable_slots"), expected);
             EXPECT_EQ(t.count(db, "timetable_slots"), 1);
         }},
        {"missing subjects, challans and salaries",
         "DROP TABLE subjects; DROP TABLE fee_challans; DROP TABLE salaries;",
         [](SchemaTest& t, const SqliteDatabase::Handle& db) {
             EXPECT_EQ(t.tables(db), allTables());
         }},
        {"only schools",
         "DROP TABLE parents; DROP TABLE students; DROP TABLE teachers; DROP TABLE classes; DROP "
         "TABLE fee_challans; DROP TABLE salaries; DROP TABLE timetables; DROP TABLE "
         "timetable_slots; DROP TABLE school_timings; DROP TABLE subjects; DROP TABLE exams; DROP "
         "TABLE events; DROP TABLE expenses;",
         [](SchemaTest& t, const SqliteDatabase::Handle& db) {
             EXPECT_EQ(t.tables(db), allTables());
             // With just schools left, the other 13 tables are made from nothing, so their columns
             // must follow the new-file order and not the upgraded one.
             for (const auto& [table, cols] : currentLayout())
                 EXPECT_EQ(t.columns(db, table), namesOf(cols)) << table.toStdString();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new helper and a new file for each case: the first open makes a healthy database, the
        // script damages it, and closing makes the next call open the file again, which is when
        // the repair runs.
        DatabaseHelper h;
        auto db = await(h.database());
        await(db->run([&c](SqlSession& s) { s.executeScript(c.damage); }));
        await(h.closeDatabase());
        auto repaired = await(h.database());
        // Proves that the file was really opened again and the old connection not handed back. db
        // still holds the first object, so its address cannot have been reused and the comparison
        // is reliable.
        EXPECT_NE(repaired.get(), db.get());
        c.check(*this, repaired);
        await(h.closeDatabase());
        // The next case needs a healthy new file, so this one is removed, and only after closing,
        // because Windows refuses to delete a file that is open.
        QFile::remove(databasePath());
    }
}

TEST_F(SchemaTest, OverlappingFirstUsesShareOneOpen) {
    LogCapture log;
    // Both calls are made before either is awaited, so the second can arrive while the first open
    // is still under way. Awaiting the first one right here would only test reuse of a finished
    // connection.
    auto first = helper.database();
    auto second = helper.database();
    auto a = await(std::move(first));
    auto b = await(std::move(second));
    EXPECT_EQ(a.get(), b.get());
    // Equal pointers alone would not rule out a second open whose result was thrown away, so the
    // log must show a single one. This has to be checked before the helper is closed and opened
    // again below, as that could log the path once more.
    EXPECT_EQ(log.lines().filter("Using database path").size(), 1);
    // Opening the same current file again changes nothing.
    await(helper.closeDatabase());
    auto c = await(helper.database());
    EXPECT_EQ(tables(c), allTables());
}

}  // namespace
