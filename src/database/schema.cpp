/*
 * Holds the SQL layouts of the program's fourteen tables and the code that brings a database file
 * to them. onCreate makes tables for a new file, onUpgrade climbs from an old version step by
 * step, and ensureTablesExist goes by what the file really contains, whatever its version says,
 * then adds the indexes. standIns and missingColumns only report, leaving it to their callers to
 * refuse a file. All of them work on the session they are handed, and the tables' order comes from
 * tableNames where a loop covers them all. Nothing here opens a transaction or writes the version
 * number.
 */
#include "database/schema.h"

#include "platform/sqlite_database.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <exception>

namespace schema {
namespace {

// The current layouts begin with "CREATE TABLE IF NOT EXISTS", the name and one space, and
// missingColumns replaces exactly that text to build them elsewhere. With other spacing the
// replacement would find nothing, the statement would do nothing in a file that has the table, and
// no column would be reported missing. A column added to a layout also needs an upgrade step,
// since IF NOT EXISTS leaves an existing table as it is.
const char* const kSchools = R"(CREATE TABLE IF NOT EXISTS schools (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  address TEXT NOT NULL,
  phone TEXT NOT NULL,
  email TEXT NOT NULL,
  website TEXT,
  principal_name TEXT,
  established_year TEXT,
  logo_path TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
))";

const char* const kParents = R"(CREATE TABLE IF NOT EXISTS parents (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  email TEXT,
  phone TEXT,
  address TEXT,
  occupation TEXT,
  relationship TEXT,
  photo_path TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
))";

// UNIQUE lets any number of students have a NULL student_id, because SQLite counts NULLs as
// different from each other. parent_id names no ON DELETE action, so where foreign keys are
// enforced a parent that a student still points to cannot be deleted.
const char* const kStudents = R"(CREATE TABLE IF NOT EXISTS students (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  student_id TEXT UNIQUE,
  name TEXT NOT NULL,
  email TEXT,
  phone TEXT,
  address TEXT,
  parent_id INTEGER,
  class_name TEXT NOT NULL,
  section TEXT NOT NULL,
  roll_number TEXT NOT NULL,
  date_of_birth TEXT,
  gender TEXT,
  photo_path TEXT,
  registration_fee REAL,
  monthly_fee REAL,
  registration_remarks TEXT,
  fee_remarks TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (parent_id) REFERENCES parents (id)
))";

const char* const kTeachers = R"(CREATE TABLE IF NOT EXISTS teachers (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  email TEXT,
  phone TEXT,
  address TEXT,
  subject TEXT NOT NULL,
  qualification TEXT,
  experience TEXT,
  salary REAL,
  joining_date TEXT,
  employee_id TEXT,
  photo_path TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
))";

// teacher_id has no foreign key, so SQLite neither checks the number nor clears it when the
// teacher is deleted. The capacity of 30 applies when an insert leaves the column out; an explicit
// NULL is stored as NULL.
const char* const kClasses = R"(CREATE TABLE IF NOT EXISTS classes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  class_name TEXT NOT NULL,
  section TEXT NOT NULL,
  description TEXT,
  teacher_id INTEGER,
  capacity INTEGER DEFAULT 30,
  registration_fee REAL,
  monthly_fee REAL,
  created_at TEXT NOT NULL
))";

// Versions 3 and 4 made classes without the fee columns.
const char* const kClassesOld = R"(CREATE TABLE IF NOT EXISTS classes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  class_name TEXT NOT NULL,
  section TEXT NOT NULL,
  description TEXT,
  teacher_id INTEGER,
  capacity INTEGER DEFAULT 30,
  created_at TEXT NOT NULL
))";

// A student has at most one challan for a month and year; a second insert breaks the UNIQUE rule.
// The index SQLite keeps for that rule starts with student_id, so it helps lookups by student but
// not by month alone, for which ensureTablesExist adds another.
const char* const kFeeChallans = R"(CREATE TABLE IF NOT EXISTS fee_challans (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  student_id INTEGER NOT NULL,
  month TEXT NOT NULL,
  year INTEGER NOT NULL,
  monthly_fee REAL NOT NULL,
  late_fee REAL,
  total_amount REAL NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  due_date TEXT NOT NULL,
  paid_date TEXT,
  remarks TEXT,
  created_at TEXT NOT NULL,
  FOREIGN KEY (student_id) REFERENCES students (id) ON DELETE CASCADE,
  UNIQUE(student_id, month, year)
))";

// total_salary is a stored figure: nothing in the layout ties it to the other amounts, so a
// statement that changes one of them does not change the total. Where foreign keys are enforced,
// deleting a teacher deletes these rows too.
const char* const kSalaries = R"(CREATE TABLE IF NOT EXISTS salaries (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  teacher_id INTEGER NOT NULL,
  month TEXT NOT NULL,
  year INTEGER NOT NULL,
  basic_salary REAL NOT NULL,
  allowances REAL,
  deductions REAL,
  total_salary REAL NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  pay_date TEXT NOT NULL,
  paid_date TEXT,
  remarks TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  FOREIGN KEY (teacher_id) REFERENCES teachers (id) ON DELETE CASCADE,
  UNIQUE(teacher_id, month, year)
))";

// class_id is TEXT without a foreign key, while classes.id is an INTEGER, so SQLite does not hold
// a timetable to an existing class. Nor does the layout stop several rows from having is_active
// set at once.
const char* const kTimetables = R"(CREATE TABLE IF NOT EXISTS timetables (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  class_id TEXT NOT NULL,
  class_name TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT,
  is_active INTEGER DEFAULT 0,
  description TEXT
))";

// start_time, end_time and duration allow NULL, which lets onUpgrade add them by ALTER TABLE to a
// table that already has rows; those rows then read NULL in all three.
const char* const kTimetableSlots = R"(CREATE TABLE IF NOT EXISTS timetable_slots (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  timetable_id INTEGER NOT NULL,
  class_id TEXT NOT NULL,
  class_name TEXT NOT NULL,
  time_slot TEXT NOT NULL,
  start_time TEXT,
  end_time TEXT,
  duration INTEGER,
  subject_name TEXT,
  teacher_id TEXT,
  teacher_name TEXT,
  room TEXT,
  is_break INTEGER DEFAULT 0,
  break_type TEXT,
  FOREIGN KEY (timetable_id) REFERENCES timetables (id) ON DELETE CASCADE
))";

// Versions 8 and 9 made slots without their times; "%1" is the create verb.
const char* const kTimetableSlotsOld = R"(%1 timetable_slots (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  timetable_id INTEGER NOT NULL,
  class_id TEXT NOT NULL,
  class_name TEXT NOT NULL,
  time_slot TEXT NOT NULL,
  subject_name TEXT,
  teacher_id TEXT,
  teacher_name TEXT,
  room TEXT,
  is_break INTEGER DEFAULT 0,
  break_type TEXT,
  FOREIGN KEY (timetable_id) REFERENCES timetables (id) ON DELETE CASCADE
))";

const char* const kSchoolTimings = R"(CREATE TABLE IF NOT EXISTS school_timings (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  start_time TEXT NOT NULL,
  end_time TEXT NOT NULL,
  break_times TEXT,
  bell_times TEXT,
  period_duration INTEGER DEFAULT 45,
  break_duration INTEGER DEFAULT 15
))";

// The subject and class are stored by name as well as by id, with no foreign key, so renaming
// either in its own table leaves the exams already stored unchanged.
const char* const kExams = R"(CREATE TABLE IF NOT EXISTS exams (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  subject_id TEXT NOT NULL,
  subject_name TEXT NOT NULL,
  class_id TEXT NOT NULL,
  class_name TEXT NOT NULL,
  exam_date TEXT NOT NULL,
  start_time TEXT NOT NULL,
  end_time TEXT NOT NULL,
  duration INTEGER NOT NULL,
  total_marks INTEGER NOT NULL,
  room TEXT,
  invigilator TEXT,
  instructions TEXT,
  status TEXT NOT NULL DEFAULT 'upcoming',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
))";

const char* const kEvents = R"(CREATE TABLE IF NOT EXISTS events (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  title TEXT NOT NULL,
  description TEXT NOT NULL,
  start_date TEXT NOT NULL,
  end_date TEXT NOT NULL,
  icon TEXT NOT NULL DEFAULT 'calendar',
  status TEXT NOT NULL DEFAULT 'upcoming',
  priority TEXT NOT NULL DEFAULT 'medium',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
))";

const char* const kExpenses = R"(CREATE TABLE IF NOT EXISTS expenses (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  title TEXT NOT NULL,
  description TEXT NOT NULL,
  amount REAL NOT NULL,
  category TEXT NOT NULL,
  expense_date TEXT NOT NULL,
  payment_method TEXT NOT NULL,
  receipt_number TEXT,
  vendor_name TEXT,
  status TEXT NOT NULL DEFAULT 'pending',
  priority TEXT NOT NULL DEFAULT 'medium',
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
))";

// The UNIQUE name is compared with case: "Maths" and "maths" count as two subjects.
const char* const kSubjects = R"(CREATE TABLE IF NOT EXISTS subjects (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE,
  code TEXT,
  description TEXT,
  color TEXT,
  is_active INTEGER DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
))";

// Takes the statement itself rather than a table name, so the upgrade steps can run an old layout
// that createStatement does not know.
void run(SqlSession& s, const char* sql) {
    s.executeScript(QString::fromUtf8(sql));
}

void create(SqlSession& s, const QString& table) {
    s.executeScript(createStatement(table));
}

// The names of a table's columns; `table` is always one of our constants,
// since PRAGMA table_info cannot take a bound name.
QSet<QString> columnsOf(SqlSession& s, const QString& table) {
    // A table that does not exist gives no rows and so an empty set, not an error. Callers that go
    // on to alter the table have to know that it is there.
    QSet<QString> names;
    for (const Row& r : s.rawQuery(QStringLiteral("PRAGMA table_info(") + table + u')'))
        names.insert(r.value(QStringLiteral("name")).toDisplayString());
    return names;
}

void addColumnIfMissing(SqlSession& s, const QSet<QString>& have, const QString& table,
                        const QString& column, const QString& type) {
    // `have` is a snapshot that is not updated here. One set serves several different columns, but
    // a later step that may meet a column added earlier has to read the names again, since SQLite
    // refuses to add a column twice.
    if (!have.contains(column)) {
        s.executeScript(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") +
                        column + u' ' + type);
    }
}

// Without IF NOT EXISTS the statement fails if the table is still there, so `false` suits a caller
// that has just dropped it.
void createOldSlots(SqlSession& s, bool ifNotExists) {
    s.executeScript(QString::fromUtf8(kTimetableSlotsOld)
                        .arg(ifNotExists ? QStringLiteral("CREATE TABLE IF NOT EXISTS")
                                         : QStringLiteral("CREATE TABLE")));
}

}  // namespace

QString createStatement(const QString& table) {
    // Built on the first call and kept for later ones. Each name in tableNames needs an entry
    // here, because missingColumns asks for the statement of every listed table it finds.
    static const QHash<QString, const char*> statements = {
        {QStringLiteral("schools"), kSchools},
        {QStringLiteral("parents"), kParents},
        {QStringLiteral("students"), kStudents},
        {QStringLiteral("teachers"), kTeachers},
        {QStringLiteral("classes"), kClasses},
        {QStringLiteral("fee_challans"), kFeeChallans},
        {QStringLiteral("salaries"), kSalaries},
        {QStringLiteral("timetables"), kTimetables},
        {QStringLiteral("timetable_slots"), kTimetableSlots},
        {QStringLiteral("school_timings"), kSchoolTimings},
        {QStringLiteral("exams"), kExams},
        {QStringLiteral("events"), kEvents},
        {QStringLiteral("expenses"), kExpenses},
        {QStringLiteral("subjects"), kSubjects},
    };
    const char* sql = statements.value(table);
    // An unknown name gives a null pointer: debug builds stop here, while a release build goes on
    // to return an empty string.
    Q_ASSERT(sql);
    return QString::fromUtf8(sql);
}

// standIns and missingColumns report in this order, so it decides which problem is named first.
const QStringList& tableNames() {
    static const QStringList names = {
        QStringLiteral("schools"),         QStringLiteral("parents"),
        QStringLiteral("students"),        QStringLiteral("teachers"),
        QStringLiteral("classes"),         QStringLiteral("fee_challans"),
        QStringLiteral("salaries"),        QStringLiteral("timetables"),
        QStringLiteral("timetable_slots"), QStringLiteral("school_timings"),
        QStringLiteral("exams"),           QStringLiteral("events"),
        QStringLiteral("expenses"),        QStringLiteral("subjects"),
    };
    return names;
}

// Finds views and virtual tables that bear the name of one of our tables. SQLite lists a virtual
// table under type 'table', so only its stored SQL tells it from an ordinary one, and tableExists
// alone would accept it.
QList<StandIn> standIns(SqlSession& s) {
    QList<StandIn> found;
    for (const QString& table : tableNames()) {
        // Names are case-blind to SQLite: a view "Teachers" answers for teachers.
        const Rows rows = s.rawQuery(
            QStringLiteral(
                "SELECT type, name, sql FROM sqlite_master WHERE name = ? COLLATE NOCASE "
                "AND (type = 'view' OR (type = 'table' AND sql LIKE 'CREATE VIRTUAL%'))"),
            {table});
        for (const Row& r : rows) {
            const bool view = r.value(QStringLiteral("type")).toDisplayString() == u"view";
            // The name is given as the file spells it, so a view "Teachers" is reported that way
            // and not as "teachers".
            found.append({view ? QStringLiteral("view") : QStringLiteral("virtual table"),
                          r.value(QStringLiteral("name")).toDisplayString()});
        }
    }
    return found;
}

// Compares columns by building each current layout in an empty in-memory database and asking
// SQLite for both column lists, so the CREATE statements stay the one place that names the
// columns. It looks at names only, not at types or constraints. A table that the file lacks
// altogether is passed over and adds nothing to the result.
QStringList missingColumns(SqlSession& s) {
    // The current layouts, made in a scratch database beside the file's.
    s.executeScript(QStringLiteral("ATTACH DATABASE ':memory:' AS layout"));
    QStringList missing;
    std::exception_ptr failure;
    try {
        for (const QString& table : tableNames()) {
            if (!tableExists(s, table))
                continue;
            // For students this turns "EXISTS students (" into "EXISTS layout.students (", so the
            // table is made in the scratch database. The name is matched with the spaces around
            // it.
            s.executeScript(
                createStatement(table).replace(QStringLiteral("EXISTS ") + table + u' ',
                                               QStringLiteral("EXISTS layout.") + table + u' '));
            QSet<QString> have;
            // Both lists name their database, main or layout, because the same table now exists in
            // each and an unqualified name would be looked up across both.
            for (const Row& r :
                 s.rawQuery(QStringLiteral("PRAGMA main.table_info(") + table + u')'))
                have.insert(r.value(QStringLiteral("name")).toDisplayString());
            for (const Row& r :
                 s.rawQuery(QStringLiteral("PRAGMA layout.table_info(") + table + u')')) {
                const QString column = r.value(QStringLiteral("name")).toDisplayString();
                // Gives entries such as "students.fee_remarks", in table order and then in the
                // layout's column order.
                if (!have.contains(column))
                    missing.append(table + u'.' + column);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs after a failure as well, which is why the exception is held back until here: a layout
    // database left attached would make the next call's ATTACH fail on the name already in use.
    s.executeScript(QStringLiteral("DETACH DATABASE layout"));
    if (failure)
        std::rethrow_exception(failure);
    return missing;
}

// A view does not count as a table here, but a virtual table does. The plain sqlite_master is that
// of the main database, so the scratch tables of missingColumns are not seen.
bool tableExists(SqlSession& s, const QString& table) {
    return !s.rawQuery(
                 QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=?"),
                 {table})
                .isEmpty();
}

// Reads the whole column list at each call; false also when the table itself is absent.
bool columnExists(SqlSession& s, const QString& table, const QString& column) {
    return columnsOf(s, table).contains(column);
}

// Makes the current layouts at once, with no old layout to climb from. subjects is not in this
// list; ensureTablesExist creates it when it is absent.
void onCreate(SqlSession& s, int /*newVersion*/) {
    for (const char* sql :
         {kSchools, kParents, kStudents, kTeachers, kClasses, kFeeChallans, kSalaries, kTimetables,
          kTimetableSlots, kSchoolTimings, kExams, kEvents, kExpenses})
        run(s, sql);
}

// The steps are cumulative: each `if` tests the version the file started from, so a file at 7 runs
// those for 8 to 13 in turn and one at 12 runs only the last. Their order matters, because later
// steps extend tables that earlier ones make. They check for what is already there, so a file that
// is ahead of its version number does not fail on an existing column or table.
void onUpgrade(SqlSession& s, int oldVersion, int /*newVersion*/) {
    const QString students = QStringLiteral("students");
    const QString teachers = QStringLiteral("teachers");
    const QString classes = QStringLiteral("classes");
    const QString slots = QStringLiteral("timetable_slots");
    if (oldVersion < 2) {
        run(s, kParents);
        const QSet<QString> sc = columnsOf(s, students);
        // Added as plain TEXT, without the UNIQUE of the current layout, because SQLite cannot add
        // a UNIQUE column by ALTER TABLE. In a table extended this way the database does not
        // enforce distinct student ids.
        addColumnIfMissing(s, sc, students, QStringLiteral("student_id"), QStringLiteral("TEXT"));
        addColumnIfMissing(s, sc, students, QStringLiteral("parent_id"), QStringLiteral("INTEGER"));
        addColumnIfMissing(s, sc, students, QStringLiteral("photo_path"), QStringLiteral("TEXT"));
        addColumnIfMissing(s, columnsOf(s, teachers), teachers, QStringLiteral("photo_path"),
                           QStringLiteral("TEXT"));
    }
    if (oldVersion < 3) {
        // The names are read afresh: for a file from version 1 the step above has just added
        // student_id, and this one then finds it and does nothing.
        addColumnIfMissing(s, columnsOf(s, students), students, QStringLiteral("student_id"),
                           QStringLiteral("TEXT"));
    }
    if (oldVersion < 4)
        run(s, kClassesOld);
    if (oldVersion < 5) {
        // The fee columns are added to the classes table that the previous step may have just made
        // in its old layout; a table that has them already is left alone.
        const QSet<QString> cc = columnsOf(s, classes);
        addColumnIfMissing(s, cc, classes, QStringLiteral("registration_fee"),
                           QStringLiteral("REAL"));
        addColumnIfMissing(s, cc, classes, QStringLiteral("monthly_fee"), QStringLiteral("REAL"));
        const QSet<QString> sc = columnsOf(s, students);
        addColumnIfMissing(s, sc, students, QStringLiteral("registration_fee"),
                           QStringLiteral("REAL"));
        addColumnIfMissing(s, sc, students, QStringLiteral("monthly_fee"), QStringLiteral("REAL"));
        addColumnIfMissing(s, sc, students, QStringLiteral("registration_remarks"),
                           QStringLiteral("TEXT"));
        addColumnIfMissing(s, sc, students, QStringLiteral("fee_remarks"), QStringLiteral("TEXT"));
    }
    if (oldVersion < 6)
        run(s, kFeeChallans);
    if (oldVersion < 7)
        run(s, kSalaries);
    if (oldVersion < 8) {
        run(s, kTimetables);
        // A slots table with a day column is dropped with its rows, because the IF NOT EXISTS of
        // the next statement would otherwise keep it.
        if (tableExists(s, slots) && columnsOf(s, slots).contains(QStringLiteral("day")))
            s.executeScript(QStringLiteral("DROP TABLE timetable_slots"));
        createOldSlots(s, true);
        run(s, kSchoolTimings);
        run(s, kSubjects);
    }
    // Covers slots tables that step 8 kept or that a file at version 8 brought along. One that
    // step 8 has just made has both class columns and no day, so it passes unchanged. The others
    // are replaced, rows included.
    if (oldVersion < 9 && tableExists(s, slots)) {
        const QSet<QString> c = columnsOf(s, slots);
        if (c.contains(QStringLiteral("day")) || !c.contains(QStringLiteral("class_id")) ||
            !c.contains(QStringLiteral("class_name"))) {
            s.executeScript(QStringLiteral("DROP TABLE IF EXISTS timetable_slots"));
            createOldSlots(s, false);
        }
    }
    if (oldVersion < 10) {
        if (tableExists(s, slots)) {
            // Turns the old slots layout into the current one: these three columns are the whole
            // difference between the two.
            const QSet<QString> c = columnsOf(s, slots);
            addColumnIfMissing(s, c, slots, QStringLiteral("start_time"), QStringLiteral("TEXT"));
            addColumnIfMissing(s, c, slots, QStringLiteral("end_time"), QStringLiteral("TEXT"));
            addColumnIfMissing(s, c, slots, QStringLiteral("duration"), QStringLiteral("INTEGER"));
        }
        run(s, kExams);
    }
    // Does nothing if the step above has just made exams; it matters for a file that starts at
    // version 10.
    if (oldVersion < 11)
        run(s, kExams);
    if (oldVersion < 12)
        run(s, kEvents);
    if (oldVersion < 13)
        run(s, kExpenses);
}

// Repairs by inspection: makes each absent table, mends a few known old layouts, then adds the
// indexes. It can be run again on a file already in order, where the existence checks leave tables
// and indexes as they are. Columns it does not mend stay missing, for missingColumns to report.
void ensureTablesExist(SqlSession& s) {
    // CREATE TABLE IF NOT EXISTS passes over a view of the same name, and every
    // write would then go to the view.
    const QList<StandIn> found = standIns(s);
    if (!found.isEmpty()) {
        throw SqlError(QStringLiteral("The database holds a %1 \"%2\" where the table belongs")
                           .arg(found.first().kind, found.first().name));
    }
    // Returns true only if the table was there before. The repairs hang on that, since a table
    // just made already has the current layout.
    const auto ensure = [&s](const char* name) {
        const QString table = QString::fromUtf8(name);
        if (!tableExists(s, table)) {
            create(s, table);
            return false;
        }
        return true;
    };
    ensure("schools");
    ensure("parents");
    if (ensure("students")) {
        addColumnIfMissing(s, columnsOf(s, QStringLiteral("students")), QStringLiteral("students"),
                           QStringLiteral("student_id"), QStringLiteral("TEXT"));
    }
    ensure("teachers");
    if (ensure("classes")) {
        const QSet<QString> c = columnsOf(s, QStringLiteral("classes"));
        // Such a table is replaced, rows included, rather than extended: both columns are NOT NULL
        // without a default, which SQLite does not let ALTER TABLE add. It has to happen before
        // the indexes are made, because dropping a table drops its indexes too.
        if (!c.contains(QStringLiteral("class_name")) || !c.contains(QStringLiteral("section"))) {
            s.executeScript(QStringLiteral("DROP TABLE IF EXISTS classes"));
            create(s, QStringLiteral("classes"));
        }
    }
    // Plain indexes for the page reads and lookups of parents, students and
    // classes; old files get them too, when their table has the columns.
    struct Index {
        const char* name;
        const char* table;
        // The order counts: an index on class_name and section serves a search by class_name
        // alone, but not one by section alone.
        QStringList columns;
    };
    const Index indexes[] = {
        // Name and phone: the page order, and a narrow scan for the name-or-phone search.
        {"idx_parents_name_phone", "parents", {QStringLiteral("name"), QStringLiteral("phone")}},
        {"idx_students_class_section",
         "students",
         {QStringLiteral("class_name"), QStringLiteral("section")}},
        {"idx_students_student_id", "students", {QStringLiteral("student_id")}},
        {"idx_classes_name_section",
         "classes",
         {QStringLiteral("class_name"), QStringLiteral("section")}},
    };
    // The name index of earlier builds; the name-and-phone one serves its reads.
    s.executeScript(QStringLiteral("DROP INDEX IF EXISTS idx_parents_name"));
    for (const Index& index : indexes) {
        const QString table = QString::fromLatin1(index.table);
        const QSet<QString> have = columnsOf(s, table);
        // One absent column is enough to skip the index, as CREATE INDEX would fail on it and end
        // the whole repair.
        if (!std::all_of(index.columns.begin(), index.columns.end(),
                         [&have](const QString& c) { return have.contains(c); }))
            continue;
        // For the first entry this runs CREATE INDEX IF NOT EXISTS idx_parents_name_phone ON
        // parents(name,phone). SQLite compares only the index name, so changing the columns under
        // an old name would not reach files that already have it; that takes a new name and a DROP
        // of the old one.
        s.executeScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ") +
                        QString::fromLatin1(index.name) + QStringLiteral(" ON ") + table + u'(' +
                        index.columns.join(u',') + u')');
    }
    // Challans and salaries sit in their place of the table order.
    ensure("fee_challans");
    ensure("salaries");
    ensure("timetables");
    if (ensure("timetable_slots")) {
        const QString slots = QStringLiteral("timetable_slots");
        const QSet<QString> c = columnsOf(s, slots);
        const bool hasClassId = c.contains(QStringLiteral("class_id"));
        const bool hasClassName = c.contains(QStringLiteral("class_name"));
        if (c.contains(QStringLiteral("day")) && (!hasClassId || !hasClassName)) {
            // A backup left by an interrupted repair would block the copy forever.
            s.executeScript(QStringLiteral("DROP TABLE IF EXISTS timetable_slots_backup"));
            s.executeScript(QStringLiteral(
                "CREATE TABLE timetable_slots_backup AS SELECT * FROM timetable_slots"));
            s.executeScript(QStringLiteral("DROP TABLE timetable_slots"));
            create(s, slots);
            s.executeScript(QStringLiteral("DROP TABLE IF EXISTS timetable_slots_backup"));
        } else {
            // A table that has both class columns comes through here unchanged, even with a day
            // column. A missing one is added as nullable TEXT, without the NOT NULL of the current
            // layout, so rows already there hold NULL in it.
            if (!hasClassId)
                addColumnIfMissing(s, c, slots, QStringLiteral("class_id"), QStringLiteral("TEXT"));
            if (!hasClassName)
                addColumnIfMissing(s, c, slots, QStringLiteral("class_name"),
                                   QStringLiteral("TEXT"));
        }
    }
    ensure("school_timings");
    ensure("subjects");
    ensure("exams");
    ensure("events");
    ensure("expenses");
    // Plain indexes for the page orders and the slot lookup; an old layout
    // without the column simply goes without.
    const auto index = [&s](const char* name, const char* table, const char* column) {
        // Handles one column; the indexes over two columns are written out below, each behind a
        // check of both.
        const QString t = QString::fromUtf8(table);
        const QString c = QString::fromUtf8(column);
        if (!columnExists(s, t, c))
            return;
        s.executeScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + QString::fromUtf8(name) +
                        QStringLiteral(" ON ") + t + u'(' + c + u')');
    };
    index("idx_fee_challans_created_at", "fee_challans", "created_at");
    if (columnExists(s, QStringLiteral("fee_challans"), QStringLiteral("month")) &&
        columnExists(s, QStringLiteral("fee_challans"), QStringLiteral("year")))
        s.executeScript(QStringLiteral(
            "CREATE INDEX IF NOT EXISTS idx_fee_challans_month_year ON fee_challans(month, year)"));
    // The salary page's month filter and the month's figures read at every salary load.
    if (columnExists(s, QStringLiteral("salaries"), QStringLiteral("month")) &&
        columnExists(s, QStringLiteral("salaries"), QStringLiteral("year")))
        s.executeScript(QStringLiteral(
            "CREATE INDEX IF NOT EXISTS idx_salaries_month_year ON salaries(month, year)"));
    // The paid total of every salary load, summed from the index alone.
    if (columnExists(s, QStringLiteral("salaries"), QStringLiteral("status")) &&
        columnExists(s, QStringLiteral("salaries"), QStringLiteral("total_salary")))
        s.executeScript(
            QStringLiteral("CREATE INDEX IF NOT EXISTS idx_salaries_status_total "
                           "ON salaries(status, total_salary)"));
    // Besides lookups, this spares SQLite a scan of all slots when deleting a timetable cascades
    // to them.
    index("idx_timetable_slots_timetable_id", "timetable_slots", "timetable_id");
    index("idx_events_start_date", "events", "start_date");
    // Serves ordering and ranges by date; the index on category and status below cannot, as it
    // does not hold the date.
    index("idx_expenses_expense_date", "expenses", "expense_date");
    // The expenses page's category and status filters.
    if (columnExists(s, QStringLiteral("expenses"), QStringLiteral("category")) &&
        columnExists(s, QStringLiteral("expenses"), QStringLiteral("status")))
        s.executeScript(
            QStringLiteral("CREATE INDEX IF NOT EXISTS idx_expenses_category_status "
                           "ON expenses(category, status)"));
}

}  // namespace schema
