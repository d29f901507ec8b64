/*
 * Fills an empty school database with invented records that fit together, and reports the rows per
 * table and the time taken. Generator does the work: its steps run in a fixed order, and the
 * subject, teacher, class, parent and student steps keep in memory the ids and the few fields that
 * later steps copy into fees, salaries, timetable slots and exams. Rows go through a TableWriter,
 * which ties one table to one transaction and one report entry. Random steps draw from a source
 * made from the seed and the step's name, and times are judged against a single "now". The
 * synchronous generate() checks the options and the database first, and both coroutines end in it.
 */
#include "dbgen.h"

#include "models/record_status.h"
#include "random_source.h"
#include "text_pools.h"

#include "database/database_helper.h"
#include "database/schema.h"
#include "models/class_model.h"
#include "models/event_model.h"
#include "models/exam_model.h"
#include "models/expense_model.h"
#include "models/fee_challan_model.h"
#include "models/parent_model.h"
#include "models/salary_model.h"
#include "models/school_model.h"
#include "models/school_timings.h"
#include "models/student_model.h"
#include "models/subject_model.h"
#include "models/teacher_model.h"
#include "models/timetable_model.h"
#include "models/timetable_slot.h"
#include "platform/clock.h"
#include "platform/errors.h"

#include <QCoroFuture>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sqlite3.h>

#include <vector>

namespace dbgen {

// Returns the first entry with that name. A table that was never written and one written with no
// rows both give 0.
qint64 GenerateReport::rows(const QString& table) const {
    for (const TableCount& t : tables)
        if (t.table == table)
            return t.rows;
    return 0;
}

qint64 GenerateReport::totalRows() const {
    qint64 n = 0;
    for (const TableCount& t : tables) n += t.rows;
    return n;
}

// One line per table in the order the tables were committed, then the total and the time with two
// decimals.
QString GenerateReport::summary() const {
    QString s;
    for (const TableCount& t : tables)
        s += t.table + QStringLiteral(": ") + QString::number(t.rows) + u'\n';
    s += QStringLiteral("total: ") + QString::number(totalRows()) + u'\n';
    s += QStringLiteral("seconds: ") + QString::number(seconds, 'f', 2) + u'\n';
    return s;
}

namespace {

constexpr qint64 kSecond = 1'000'000;  // in microseconds
constexpr qint64 kHour = 3600 * kSecond;
// kDay is 86,400,000,000, more than 32 bits can hold. The constants are qint64 so that a product
// such as 30 * kDay is worked out in 64 bits.
constexpr qint64 kDay = 24 * kHour;
// Six-digit ids run from 100000 to 999999.
constexpr int kSixDigitIds = 900'000;

// The index is zero-based, so callers pass month() - 1. These fixed English names are stored in
// the challan and salary rows, independent of the locale of the machine.
const QStringList& monthNames() {
    static const QStringList v = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December"),
    };
    return v;
}

// The program's 12-hour time of day: 8:00 AM, 12:45 PM.
QString timeOfDay(int minutes) {
    // 810 minutes give hour 13 and minute 30, so "1:30 PM". Hours 0 and 12 both leave remainder 0
    // and must be shown as 12, hence the special case for h12.
    const int h24 = minutes / 60 % 24;
    const int m = minutes % 60;
    const int h12 = h24 % 12 == 0 ? 12 : h24 % 12;
    return QString::number(h12) + u':' + QString::number(m).rightJustified(2, u'0') +
           (h24 < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

// Times are worked out as microseconds since the epoch and become Timestamps
// only when stored: with a local QDateTime every comparison and every
// arithmetic step is a time-zone lookup, which would cost more than the
// inserts themselves.
using Micros = qint64;

// Goes through a Timestamp, so it costs more than plain arithmetic. The fee and salary steps call
// it once per month, outside their per-row loops.
Micros at(const QDate& day, int hour, int minute = 0) {
    return Timestamp(day, QTime(hour, minute)).toMicrosSinceEpoch();
}

Timestamp stamp(Micros t) {
    return Timestamp::fromMicrosSinceEpoch(t);
}

// A time in whole seconds between the two (both included).
Micros between(RandomSource& rng, Micros from, Micros to) {
    // Dividing drops the fraction of a second, so the result can lie just under `from` but not
    // above `to`. If both ends fall in the same second, or the range is reversed, `from` is used
    // and no random number is drawn.
    const qint64 a = from / kSecond;
    const qint64 b = to / kSecond;
    return (b > a ? rng.between(a, b) : a) * kSecond;
}

// Writes one table in one transaction through one cached statement.
class TableWriter {
public:
    // The members are initialised in declaration order, so the transaction object is made last.
    // Rows are counted here but reach the report only through commit(), which each step must call
    // once after its last row.
    TableWriter(SqlSession& session, QString table, GenerateReport& report)
        : m_session(session), m_table(std::move(table)), m_report(report), m_tx(session) {}

    // The SQL text is built from the columns of the first row and then reused, while later rows
    // supply only their values. Every row given to one writer must therefore have the same columns
    // in the same order, including those whose value is null.
    qint64 add(const Row& row) {
        if (m_sql.isEmpty()) {
            QStringList marks;
            for (int i = 0; i < row.size(); ++i) marks.append(QStringLiteral("?"));
            m_sql = QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") +
                    row.columns().join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                    marks.join(QStringLiteral(", ")) + u')';
        }
        m_session.execute(m_sql, row.values());
        ++m_rows;
        // SQLite keeps this value per connection, so it has to be read before any other insert on
        // the session. Callers store it as the id that later tables refer to.
        return sqlite3_last_insert_rowid(m_session.handle());
    }

    // The report entry is added after the transaction commits, so a commit that throws leaves no
    // entry. A table that received no rows is still listed, with 0.
    void commit() {
        m_tx.commit();
        m_report.tables.append({m_table, m_rows});
    }

private:
    SqlSession& m_session;
    QString m_table;
    GenerateReport& m_report;
    SqlTransaction m_tx;
    QString m_sql;
    qint64 m_rows = 0;
};

// Draws six-digit ids that have not been drawn before.
class SixDigitIds {
public:
    // Draws again until it hits an unused number: 0 becomes "100000" and 899999 becomes "999999".
    // There is no exit once all ids are taken, so a caller must not ask for more than kSixDigitIds
    // of them; validate() caps students and teachers for this reason. Near the cap the redraws
    // pile up, since the very last free id needs about 900,000 draws on average.
    QString next(RandomSource& rng) {
        for (;;) {
            const qint64 v = rng.below(kSixDigitIds);
            if (!m_used[size_t(v)]) {
                m_used[size_t(v)] = true;
                return QString::number(100'000 + v);
            }
        }
    }

private:
    // One flag per possible id, indexed by the id minus 100000. Students and teachers each have
    // their own object, so an id is unique within its table but may occur in both.
    std::vector<bool> m_used = std::vector<bool>(kSixDigitIds);
};

struct SubjectInfo {
    qint64 id;
    QString name;
};

// The salary is repeated as the basic salary of every month. The position in m_teachers matters
// too, because m_teachersBySubject and the busy flags of the timetable use it.
struct TeacherInfo {
    qint64 id;
    QString name;
    double salary;
};

// One entry per pair of level and section, not per level. The level starts at 1 and decides the
// fees, the age of the students and whether they count as senior.
struct ClassInfo {
    qint64 id;
    QString name;
    QString section;
    int level;
    double registrationFee;
    double monthlyFee;
    QString room;
};

// lastName is an index into pools::lastNames(), not a text, so that a child can be given the same
// family name. The address is kept so that the child can share it.
struct ParentInfo {
    qint64 id;
    int lastName;
    std::optional<QString> address;
};

// The fee is the one after any concession, so the challans bill the reduced amount.
struct StudentInfo {
    qint64 id;
    std::optional<double> monthlyFee;
};

// One period or break of the school day, in minutes after midnight.
struct DayRow {
    int start;
    int end;
    QString breakType;  // empty for a teaching period
};

// `periods` back-to-back teaching periods from 8:00.
QList<DayRow> teachingDay(int periods) {
    // Period 1 runs from 525 to 570, which is 8:45 to 9:30. At the permitted maximum of 20 periods
    // the last one ends at 1380, or 11:00 PM. validate() demands at least one period, because
    // timetable() reads the first and last rows.
    QList<DayRow> out;
    for (int p = 0; p < periods; ++p) out.append({480 + 45 * p, 525 + 45 * p, {}});
    return out;
}

// Eight teaching periods of 45 minutes, with a break at 10:15 AM and lunch at 12:45 PM, ending at
// 3:00 PM. Each row must start where the one before it ends, since timetable() rings the bells at
// the starts only, plus one at the very end.
const QList<DayRow>& schoolDay() {
    static const QList<DayRow> v = {
        {480, 525, {}}, {525, 570, {}}, {570, 615, {}}, {615, 630, QStringLiteral("Break")},
        {630, 675, {}}, {675, 720, {}}, {720, 765, {}}, {765, 810, QStringLiteral("Lunch")},
        {810, 855, {}}, {855, 900, {}},
    };
    return v;
}

// Throws at the first rule that fails. The later steps rely on these limits and do not test them
// again.
void validate(const GenerateOptions& o) {
    auto require = [](bool ok, const char* what) {
        if (!ok)
            throw AppException(QString::fromLatin1(what));
    };
    // More students than there are six-digit ids would keep SixDigitIds::next() looping forever.
    // The same holds for the teachers below.
    require(o.students >= 0 && o.students <= kSixDigitIds, "students must be 0 to 900000");
    require(!o.parents || *o.parents >= 0, "parents must not be negative");
    // classes() divides by classes times sections, and students() draws a section from the class
    // list, so neither may be zero. The 26 sections are the letters A to Z.
    require(o.classes >= 1, "at least one class is needed");
    require(o.sections >= 1 && o.sections <= 26, "sections must be 1 to 26");
    require(o.teachers >= 0 && o.teachers <= kSixDigitIds, "teachers must be 0 to 900000");
    require(o.subjects >= 0, "subjects must not be negative");
    require(o.months >= 0 && o.months <= 1200, "months must be 0 to 1200");
    // An unset value passes and means the built-in school day; likewise an unset number of parents
    // is derived from the number of students.
    require(!o.periods || (*o.periods >= 1 && *o.periods <= 20), "periods must be 1 to 20");
    require(o.expenses >= 0 && o.events >= 0 && o.examSchedules >= 0,
            "expenses, events and exam schedules must not be negative");
    require(o.examDays >= 1, "exam days must be at least 1");
}

// Meant for a single run(): the lists and the report are members that only grow, so a second call
// would add to those of the first. The session and the options are held by reference and must
// outlive the object.
class Generator {
public:
    Generator(SqlSession& session, const GenerateOptions& options, const Timestamp& now)
        : m_session(session),
          m_options(options),
          m_now(now.toMicrosSinceEpoch()),
          m_today(now.date()) {
        // With months = 3 and a "now" in May, the first month is March. Zero and one month both
        // give the current month, because the subtraction is held at 0.
        const QDate thisMonth(now.date().year(), now.date().month(), 1);
        m_firstMonth = thisMonth.addMonths(-std::max(0, options.months - 1));
        // The school's records were entered a few weeks before the first challans.
        m_setup = at(m_firstMonth.addDays(-20), 9);
        // Later steps draw times from the range m_setup to m_now, so m_setup must not lie after
        // m_now.
        if (m_setup > m_now)
            m_setup = m_now - 30 * kDay;
    }

    // The time covers the table steps only, not the option checks or the opening of the database.
    GenerateReport run() {
        QElapsedTimer timer;
        timer.start();
        // The order is a dependency order. Teachers are assigned from m_subjects, classes from
        // m_teachers, students from m_classes and m_parents, and the steps after them loop over
        // these lists. A step moved ahead of its source would find the list empty.
        school();
        subjects();
        teachers();
        classes();
        parents();
        students();
        feeChallans();
        salaries();
        if (m_options.timetable)
            timetable();
        exams();
        events();
        expenses();
        m_report.seconds = double(timer.nsecsElapsed()) / 1e9;
        return m_report;
    }

private:
    // The writer is returned as a temporary and so is built directly in the caller's variable,
    // with no copy or move of the transaction object.
    TableWriter writer(const char* table) {
        return TableWriter(m_session, QString::fromLatin1(table), m_report);
    }

    // Keeps creation and update times from lying in the future, which matters mostly for the
    // current month.
    Micros clampToNow(Micros t) const { return std::min(t, m_now); }

    // A date of birth or of joining: made once per day.
    const Timestamp& midnight(const QDate& day) {
        // Many rows share a day, so the conversion is done once for each and cached. The reference
        // points into the hash, and a later call that inserts may move the entry, so it must not
        // be held across calls.
        auto it = m_midnights.find(day);
        if (it == m_midnights.end())
            it = m_midnights.insert(day, Timestamp(day));
        return *it;
    }

    // The last name comes in as an index and is not drawn here, so that students can take their
    // parent's.
    QString personName(RandomSource& rng, bool female, int lastName) {
        const pools::Name& first =
            rng.pick(female ? pools::femaleFirstNames() : pools::maleFirstNames());
        return first.text + u' ' + pools::lastNames().at(lastName).text;
    }

    // The name is folded to ASCII and lowercased, and its spaces become dots: "Sara Khan" with a
    // draw of 42 gives sara.khan42 before the @. Two people with the same name can draw the same
    // number, so the result is not a unique key.
    static QString email(RandomSource& rng, const QString& name, const char* domain) {
        QString local = pools::asciiFold(name).toLower();
        local.replace(u' ', u'.');
        return local + QString::number(rng.between(1, 99)) + u'@' + QString::fromLatin1(domain);
    }

    // Each draw in a statement of its own: the order in which the operands of
    // one expression are evaluated is unspecified, and the output must not
    // depend on the compiler.
    static QString phone(RandomSource& rng) {
        const QString network = rng.digits(2);
        const QString number = rng.digits(7);
        return QStringLiteral("03") + network + u'-' + number;
    }

    static QString address(RandomSource& rng) {
        // Three separate statements, for the same reason as in phone(). Swapping them would change
        // this address and everything drawn after it from the same source.
        const qint64 house = rng.between(1, 350);
        const QString& street = rng.pick(pools::streets());
        const QString& city = rng.pick(pools::cities());
        return QStringLiteral("House ") + QString::number(house) + QStringLiteral(", ") + street +
               QStringLiteral(", ") + city;
    }

    // Fixed text and no random draws, so this row differs between runs only in its times. It is
    // also what makes generate() refuse a database that has been filled before, even with zero
    // students.
    void school() {
        TableWriter w = writer("schools");
        const SchoolModel s{
            .name = QStringLiteral("Crescent Valley School"),
            .address = QStringLiteral("14 Canal Road, Gulberg III, Lahore"),
            .phone = QStringLiteral("042-35761234"),
            .email = QStringLiteral("info@crescentvalley.example.org"),
            .website = QStringLiteral("www.crescentvalley.example.org"),
            .principalName = QString::fromUtf16(u"Dr. Hélène Qureshi"),
            .establishedYear = QStringLiteral("1998"),
            .createdAt = stamp(m_setup),
            .updatedAt = stamp(m_setup),
        };
        w.add(s.toMap());
        w.commit();
    }

    void subjects() {
        // Each step has a source of its own, so adding a draw here does not shift the random
        // numbers used for other tables.
        RandomSource rng(m_options.seed, "subjects");
        TableWriter w = writer("subjects");
        const auto& pool = pools::subjects();
        for (int i = 0; i < m_options.subjects; ++i) {
            const pools::Subject& p = pool.at(i % pool.size());
            // When more subjects are wanted than the pool holds, it is used again with a number
            // added. If the pool had 10 entries, i = 12 would take entry 2 with the suffix " 2".
            // The code uses 101 + i, here 113, so its number does not repeat.
            const int round = int(i / pool.size());
            const QString suffix = round == 0 ? QString() : u' ' + QString::number(round + 1);
            // With six or more subjects the last one is retired, as schools do.
            const bool active = !(m_options.subjects >= 6 && i == m_options.subjects - 1);
            const Micros created = m_setup + i * 60 * kSecond;
            const SubjectModel s{
                .name = p.name + suffix,
                .code = p.code + QString::number(101 + i),
                .description = rng.chance(0.8) ? std::optional(p.description) : std::nullopt,
                .color = pools::colours().at(i % pools::colours().size()),
                .isActive = active,
                .createdAt = stamp(created),
                .updatedAt = stamp(active ? created : created + 30 * kDay),
            };
            const qint64 id = w.add(s.toMap());
            // The retired subject gets its row but is not remembered, so no teacher, timetable
            // slot or exam refers to it.
            if (active)
                m_subjects.append({id, s.name});
        }
        w.commit();
    }

    void teachers() {
        RandomSource rng(m_options.seed, "teachers");
        SixDigitIds ids;
        TableWriter w = writer("teachers");
        const int lastNames = int(pools::lastNames().size());
        // With no subjects there is still one bucket, because every teacher is then filed under
        // index 0 below.
        m_teachersBySubject.assign(size_t(std::max<qsizetype>(1, m_subjects.size())), {});
        for (int i = 0; i < m_options.teachers; ++i) {
            const bool female = rng.chance(0.55);
            const int lastName = int(rng.below(lastNames));
            const QString name = personName(rng, female, lastName);
            // Deals the subjects out in turn, so they are covered evenly: with 5 active subjects,
            // teacher 7 gets subject 2.
            const int subject = m_subjects.isEmpty() ? 0 : i % int(m_subjects.size());
            const int years = int(rng.between(1, 25));
            const Timestamp created = stamp(m_setup + (i + 1) * 90 * kSecond);
            // Initialisers in braces are evaluated from left to right, so the draws happen in
            // field order and the output is the same with every compiler. Reordering the fields
            // changes the data for a given seed. Salaries fall between 35,000 and 120,000 in steps
            // of 1,000, and the joining date is at least 80 days before the first month, hence
            // before m_setup.
            const TeacherModel t{
                .name = name,
                .email = email(rng, name, "crescentvalley.example.org"),
                .phone = phone(rng),
                .address = rng.chance(0.9) ? std::optional(address(rng)) : std::nullopt,
                .subject =
                    m_subjects.isEmpty() ? QStringLiteral("General") : m_subjects.at(subject).name,
                .qualification = rng.pick(pools::qualifications()),
                .experience = QString::number(years) +
                              (years == 1 ? QStringLiteral(" year") : QStringLiteral(" years")),
                .salary = double(35'000 + rng.below(86) * 1'000),
                .joiningDate = midnight(m_firstMonth.addDays(-rng.between(80, 3670))),
                .employeeId = ids.next(rng),
                .createdAt = created,
                .updatedAt = created,
            };
            const qint64 id = w.add(t.toMap());
            m_teachers.append({id, name, *t.salary});
            // i equals the teacher's position in m_teachers, because each pass appends exactly one
            // entry there. Skipping a teacher in this loop would break that link.
            m_teachersBySubject[size_t(subject)].push_back(i);
        }
        w.commit();
    }

    void classes() {
        RandomSource rng(m_options.seed, "classes");
        TableWriter w = writer("classes");
        const int sectionsTotal = m_options.classes * m_options.sections;
        // The average per section, rounded up: 500 students in 10 classes of 2 sections give (500
        // + 19) / 20 = 25.
        const int perSection = (m_options.students + sectionsTotal - 1) / sectionsTotal;
        // Rounds up to a multiple of 5 that leaves at least five places above the average, and
        // never goes below 30. An average of 41 gives 50 / 5 * 5 = 50, while 25 gives 30.
        const qint64 capacity = std::max(30, (perSection + 9) / 5 * 5);
        for (int level = 1; level <= m_options.classes; ++level) {
            const QString name = m_options.classNaming == ClassNaming::Grades
                                     ? QStringLiteral("Grade ") + QString::number(level)
                                     : QString::number(level);
            for (int s = 0; s < m_options.sections; ++s) {
                // Counts across levels and sections alike. It hands out the class teachers in turn
                // (with 3 teachers, class 4 gets teacher 1) and spaces the creation times a minute
                // apart.
                const int index = int(m_classes.size());
                // Fees rise with the level: level 9 pays 2,000 + 500 * 8 = 6,000 on registration
                // and 1,500 + 250 * 8 = 3,500 a month.
                const ClassModel c{
                    .className = name,
                    .section = QString(QChar(u'A' + s)),
                    .description = rng.chance(0.3)
                                       ? std::optional(rng.pick(pools::classDescriptions()))
                                       : std::nullopt,
                    .teacherId = m_teachers.isEmpty()
                                     ? std::nullopt
                                     : std::optional(m_teachers.at(index % m_teachers.size()).id),
                    .capacity = capacity,
                    .registrationFee = 2'000.0 + 500.0 * (level - 1),
                    .monthlyFee = 1'500.0 + 250.0 * (level - 1),
                    .createdAt = stamp(m_setup + kDay + index * 60 * kSecond),
                };
                const qint64 id = w.add(c.toMap());
                // Section B of level 3 gets "Room 203". Below level 100 no two sections share a
                // room number.
                m_classes.append(
                    {id, c.className, c.section, level, *c.registrationFee, *c.monthlyFee,
                     QStringLiteral("Room ") + QString::number(100 * (s + 1) + level)});
            }
        }
        w.commit();
    }

    void parents() {
        RandomSource rng(m_options.seed, "parents");
        TableWriter w = writer("parents");
        // Without an explicit count there are 70 percent as many parents as students, for example
        // 350 for 500, so some children share a parent.
        const int count = m_options.parents.value_or(int(std::lround(m_options.students * 0.7)));
        const int lastNames = int(pools::lastNames().size());
        m_parents.reserve(count);
        for (int i = 0; i < count; ++i) {
            // One draw is cut into bands: 45 percent fathers, 40 mothers, 8 guardians and 3
            // others. The remaining 4 percent keep no relationship.
            const double r = double(rng.below(1000)) / 1000.0;
            std::optional<QString> relationship;
            if (r < 0.45)
                relationship = QStringLiteral("Father");
            else if (r < 0.85)
                relationship = QStringLiteral("Mother");
            else if (r < 0.93)
                relationship = QStringLiteral("Guardian");
            else if (r < 0.96)
                relationship = QStringLiteral("Other");
            // An unset relationship compares unequal to both texts and so falls through to the
            // coin toss. That draw is made only when neither Mother nor Father settles the matter.
            const bool female = relationship == QStringLiteral("Mother") ||
                                (relationship != QStringLiteral("Father") && rng.chance(0.5));
            const int lastName = int(rng.below(lastNames));
            const QString name = personName(rng, female, lastName);
            const Timestamp created = stamp(clampToNow(between(rng, m_setup, m_setup + 14 * kDay)));
            const ParentModel p{
                .name = name,
                .email = rng.chance(0.6) ? std::optional(email(rng, name, "mail.example.com"))
                                         : std::nullopt,
                .phone = rng.chance(0.97) ? std::optional(phone(rng)) : std::nullopt,
                .address = rng.chance(0.85) ? std::optional(address(rng)) : std::nullopt,
                .occupation =
                    rng.chance(0.7) ? std::optional(rng.pick(pools::occupations())) : std::nullopt,
                .relationship = relationship,
                .createdAt = created,
                .updatedAt = created,
            };
            // The address may be absent; the children of such a parent then draw one of their own.
            m_parents.append({w.add(p.toMap()), lastName, p.address});
        }
        w.commit();
    }

    void students() {
        RandomSource rng(m_options.seed, "students");
        SixDigitIds ids;
        TableWriter w = writer("students");
        // One counter per section, so roll numbers start at 1 in each and follow the order of
        // insertion.
        std::vector<int> rolls(size_t(m_classes.size()), 0);
        const int lastNames = int(pools::lastNames().size());
        const qint64 parents = m_parents.size();
        m_students.reserve(m_options.students);
        for (int i = 0; i < m_options.students; ++i) {
            const int section = int(rng.below(m_classes.size()));
            const ClassInfo& c = m_classes.at(section);
            const ParentInfo* parent = nullptr;
            // Nine in ten students get a parent. While i is below the number of parents, student i
            // takes parent i, which spreads children over the parents first; later students pick
            // any parent and become siblings. With 7 parents and 10 students, the last three
            // choose at random.
            if (parents > 0 && rng.chance(0.9))
                parent = &m_parents.at(i < parents ? i : rng.below(parents));
            const bool female = rng.chance(0.5);
            // A linked student takes over the parent's last name, so no name is drawn for it.
            const int lastName = parent ? parent->lastName : int(rng.below(lastNames));
            const QString name = personName(rng, female, lastName);
            // Only from level 9 up can students have an email address or phone of their own. For
            // younger ones the && below stops before the draw.
            const bool senior = c.level >= 9;
            std::optional<double> monthlyFee = c.monthlyFee;
            std::optional<QString> feeRemarks;
            // About 6 percent pay a reduced fee, rounded to a whole amount: 3,500 at a factor of
            // 0.5 would be 1,750. The reason goes into the fee remarks.
            if (rng.chance(0.06)) {
                const pools::Concession& k = rng.pick(pools::concessions());
                monthlyFee = std::round(c.monthlyFee * k.factor);
                feeRemarks = k.remark;
            }
            std::optional<QString> gender;
            if (rng.chance(0.98))
                gender = female ? QStringLiteral("Female") : QStringLiteral("Male");
            // Level 1 students are 5 or 6. The date of birth goes back that many years and then 0
            // to 364 days more, so the age in completed years is exactly this number.
            const int age = 4 + c.level + int(rng.below(2));
            const Timestamp created = stamp(clampToNow(between(rng, m_setup, m_setup + 14 * kDay)));
            // The student lives at the parent's address if that is known. With no parent, or a
            // parent without an address, a new one is drawn.
            const StudentModel s{
                .studentId = ids.next(rng),
                .name = name,
                .email = senior && rng.chance(0.3)
                             ? std::optional(email(rng, name, "mail.example.com"))
                             : std::nullopt,
                .phone = senior && rng.chance(0.4) ? std::optional(phone(rng)) : std::nullopt,
                .address =
                    parent && parent->address ? parent->address : std::optional(address(rng)),
                .parentId = parent ? std::optional(parent->id) : std::nullopt,
                .className = c.name,
                .section = c.section,
                .rollNumber = QString::number(++rolls[size_t(section)]),
                .dateOfBirth = midnight(m_today.addYears(-age).addDays(-rng.below(365))),
                .gender = gender,
                .registrationFee = c.registrationFee,
                .monthlyFee = monthlyFee,
                .registrationRemarks = rng.chance(0.1)
                                           ? std::optional(rng.pick(pools::registrationRemarks()))
                                           : std::nullopt,
                .feeRemarks = feeRemarks,
                .createdAt = created,
                .updatedAt = created,
            };
            m_students.append({w.add(s.toMap()), monthlyFee});
        }
        w.commit();
    }

    // The months with challans and salaries, oldest first; age 0 is the month of now.
    struct Month {
        QDate first;
        QString name;
        int age;
    };
    // Three months give the ages 2, 1 and 0. Zero months give an empty list, and then no challans
    // or salaries are written.
    QList<Month> months() const {
        QList<Month> out;
        for (int k = 0; k < m_options.months; ++k) {
            const QDate first = m_firstMonth.addMonths(k);
            out.append({first, monthNames().at(first.month() - 1), m_options.months - 1 - k});
        }
        return out;
    }

    void feeChallans() {
        RandomSource rng(m_options.seed, "fee_challans");
        TableWriter w = writer("fee_challans");
        for (const Month& m : months()) {
            const Timestamp due(QDate(m.first.year(), m.first.month(), 10));
            const Micros issued = at(m.first, 9);
            // The whole of the tenth still counts as on time, so lateness starts one day after the
            // due date.
            const Micros lateAfter = due.toMicrosSinceEpoch() + kDay;
            // Older months are settled more fully. These shares are upper limits, since a payment
            // that would fall after now is dropped further down.
            const double paidShare = m.age == 0 ? 0.35 : m.age == 1 ? 0.75 : 0.92;
            for (const StudentInfo& s : std::as_const(m_students)) {
                const double fee = s.monthlyFee.value_or(0.0);
                const Micros created = clampToNow(between(rng, issued, issued + 4 * kDay));
                FeeChallanModel c{
                    .studentId = s.id,
                    .month = m.name,
                    .year = m.first.year(),
                    .monthlyFee = fee,
                    .totalAmount = fee,
                    .status = record_status::kPending,
                    .dueDate = due,
                    .createdAt = stamp(created),
                };
                if (rng.chance(paidShare)) {
                    // Most pay within the week; a few weeks late.
                    const qint64 delay = rng.chance(0.85) ? rng.between(3600, 7 * 86400)
                                                          : rng.between(9 * 86400, 25 * 86400);
                    // A challan created on the 3rd and paid 9 days later is paid on the 12th, past
                    // the limit. Half of such late payers are charged 200 more, so a fee of 3,500
                    // becomes a total of 3,700.
                    const Micros paid = created + delay * kSecond;
                    // A payment in the future leaves the challan pending, although the draw above
                    // had marked it as paid.
                    if (paid <= m_now) {
                        c.status = record_status::kPaid;
                        c.paidDate = stamp(paid);
                        if (paid > lateAfter && rng.chance(0.5)) {
                            c.lateFee = 200.0;
                            c.totalAmount = fee + 200.0;
                        }
                        if (rng.chance(0.15))
                            c.remarks = QStringLiteral("Paid at the school office");
                    }
                }
                w.add(c.toMap());
            }
        }
        w.commit();
    }

    void salaries() {
        RandomSource rng(m_options.seed, "salaries");
        TableWriter w = writer("salaries");
        for (const Month& m : months()) {
            const Timestamp payDate(QDate(m.first.year(), m.first.month(), 25));
            const Micros prepared = at(QDate(m.first.year(), m.first.month(), 20), 10);
            for (const TeacherInfo& t : std::as_const(m_teachers)) {
                // Allowances run from 500 to 5,000 and deductions from 250 to 1,500. Both are
                // drawn ahead of the model because the total needs them: 50,000 + 2,000 - 750 =
                // 51,250.
                const std::optional<double> allowances =
                    rng.chance(0.6) ? std::optional(double(rng.between(1, 10) * 500))
                                    : std::nullopt;
                const std::optional<double> deductions =
                    rng.chance(0.3) ? std::optional(double(rng.between(1, 6) * 250)) : std::nullopt;
                // Salaries are prepared on the 20th. Earlier in the current month the clamp moves
                // the creation time to now.
                const Timestamp created =
                    stamp(clampToNow(between(rng, prepared, prepared + kHour)));
                SalaryModel s{
                    .teacherId = t.id,
                    .month = m.name,
                    .year = m.first.year(),
                    .basicSalary = t.salary,
                    .allowances = allowances,
                    .deductions = deductions,
                    .totalSalary = t.salary + allowances.value_or(0.0) - deductions.value_or(0.0),
                    .status = record_status::kPending,
                    .payDate = payDate,
                    .createdAt = created,
                    .updatedAt = created,
                };
                // Paid from 9:00 on the 25th to just under three days later. The delay is drawn
                // for every row, but the chance below is drawn only when that moment has already
                // passed.
                const Micros paid =
                    payDate.toMicrosSinceEpoch() + 9 * kHour + rng.below(3 * 86400) * kSecond;
                if (paid <= m_now && rng.chance(m.age == 0 ? 0.8 : 0.97)) {
                    s.status = record_status::kPaid;
                    s.paidDate = stamp(paid);
                    s.updatedAt = *s.paidDate;
                }
                if (rng.chance(0.05))
                    s.remarks = QStringLiteral("Includes overtime for exam duty");
                w.add(s.toMap());
            }
        }
        w.commit();
    }

    void timetable() {
        RandomSource rng(m_options.seed, "timetable");
        const QList<DayRow> day = m_options.periods ? teachingDay(*m_options.periods) : schoolDay();
        {
            // The block ends this writer, and with it its transaction object, before the next
            // writer is made on the same session. The timetable row below is wrapped for the same
            // reason.
            SchoolTimings timings{
                .startTime = timeOfDay(day.first().start),
                .endTime = timeOfDay(day.last().end),
                .periodDuration = 45,
                .breakDuration = 15,
            };
            for (const DayRow& r : day) {
                if (!r.breakType.isEmpty())
                    timings.breakTimes.append(timeOfDay(r.start));
                // Every row rings at its start, and the end of the last row is added after the
                // loop. The ten rows of the built-in day give eleven bells.
                timings.bellTimes.append(timeOfDay(r.start));
            }
            timings.bellTimes.append(timeOfDay(day.last().end));
            TableWriter w = writer("school_timings");
            w.add(timings.toMap());
            w.commit();
        }
        qint64 timetableId = 0;
        {
            TableWriter w = writer("timetables");
            const TimetableModel t{
                .name = QStringLiteral("Default Timetable"),
                .classId = QStringLiteral("all"),
                .className = QStringLiteral("All Classes"),
                .createdAt = stamp(m_setup + 2 * kDay),
                .updatedAt = stamp(m_setup + 3 * kDay),
                .isActive = true,
                .description = QStringLiteral("Default timetable for all classes"),
            };
            timetableId = w.add(t.toMap());
            w.commit();
        }
        TableWriter w = writer("timetable_slots");
        const int teacherCount = int(m_teachers.size());
        // Periods form the outer loop because the busy flags hold for one period across all
        // classes. Each class gets one slot per row of the day, breaks included.
        for (int p = 0; p < day.size(); ++p) {
            const DayRow& r = day.at(p);
            const QString start = timeOfDay(r.start);
            const QString end = timeOfDay(r.end);
            QString label = start + QStringLiteral(" - ") + end;
            if (!r.breakType.isEmpty())
                label += QStringLiteral(" (") + r.breakType + u')';
            // A teacher teaches one class at a time.
            std::vector<bool> busy(size_t(teacherCount), false);
            for (int c = 0; c < m_classes.size(); ++c) {
                const ClassInfo& k = m_classes.at(c);
                TimetableSlot slot{
                    .timetableId = timetableId,
                    .classId = QString::number(k.id),
                    .className = k.name,
                    .startTime = start,
                    .endTime = end,
                    .timeSlot = label,
                    .isBreak = !r.breakType.isEmpty(),
                    .duration = r.end - r.start,
                };
                if (slot.isBreak) {
                    slot.breakType = r.breakType;
                } else if (!m_subjects.isEmpty()) {
                    // Shifts the subjects by one from class to class, so neighbouring classes need
                    // different teachers at the same time. With 5 subjects, class 2 in row 4 gets
                    // subject 6 % 5 = 1. Break rows count in p too.
                    const int subject = (c + p) % int(m_subjects.size());
                    slot.subjectName = m_subjects.at(subject).name;
                    slot.room = k.room;
                    // When every teacher is taken the answer is -1, and the slot keeps its subject
                    // and room without a teacher.
                    const int teacher = freeTeacher(subject, c + int(rng.below(3)), busy);
                    if (teacher >= 0) {
                        busy[size_t(teacher)] = true;
                        slot.teacherId = QString::number(m_teachers.at(teacher).id);
                        slot.teacherName = m_teachers.at(teacher).name;
                    }
                }
                w.add(slot.toMap());
            }
        }
        w.commit();
    }

    // A teacher of the subject who is free, else any free teacher, else -1.
    int freeTeacher(int subject, int offset, const std::vector<bool>& busy) const {
        // The search starts at the offset and wraps round: for the teachers {1, 6} and offset 3 it
        // tries 6 first, then 1. The offset must not be negative. With an empty list the loop body
        // never runs, so there is no division by zero.
        const std::vector<int>& own = m_teachersBySubject[size_t(subject)];
        for (size_t i = 0; i < own.size(); ++i) {
            const int t = own[(size_t(offset) + i) % own.size()];
            if (!busy[size_t(t)])
                return t;
        }
        const int n = int(busy.size());
        for (int i = 0; i < n; ++i) {
            const int t = (offset + i) % n;
            if (!busy[size_t(t)])
                return t;
        }
        return -1;
    }

    void exams() {
        RandomSource rng(m_options.seed, "exams");
        TableWriter w = writer("exams");
        static const QStringList instructions = {
            QStringLiteral("Bring your own geometry box."),
            QStringLiteral("Calculators are not allowed."),
            QStringLiteral("Answer all questions. Write neatly."),
        };
        // No more days than subjects, so a class does not sit the same subject twice in one
        // schedule. Without subjects this is 0 and the loop is skipped, but the table is still
        // reported.
        const int days = std::min<int>(m_options.examDays, int(m_subjects.size()));
        for (int k = 0; k < m_options.examSchedules && days > 0; ++k) {
            const QString schedule = k == 0 ? QStringLiteral("Mid-Term Exams")
                                     : k == 1
                                         ? QStringLiteral("Final Exams")
                                         : QStringLiteral("Monthly Test ") + QString::number(k - 1);
            // The mid-terms lie 75 days back and the finals 21 days ahead. The monthly tests go
            // further into the past by 30 days each: k = 2 is 120 days ago, k = 3 is 150.
            QDate day = k == 0   ? m_today.addDays(-75)
                        : k == 1 ? m_today.addDays(21)
                                 : m_today.addDays(-120 - 30 * (k - 2));
            for (int d = 0; d < days; ++d, day = day.addDays(1)) {
                // Moves the day itself, so the following days count on from Monday. Three days
                // starting on a Saturday fall on Saturday, Monday and Tuesday.
                if (day.dayOfWeek() == Qt::Sunday)
                    day = day.addDays(1);
                const Micros start = at(day, 9);
                const Micros end = at(day, 12);
                const QString status = m_now < start ? record_status::kUpcoming
                                       : m_now > end ? record_status::kCompleted
                                                     : record_status::kOngoing;
                const Timestamp created = stamp(clampToNow(start - 14 * kDay));
                for (int c = 0; c < m_classes.size(); ++c) {
                    const ClassInfo& klass = m_classes.at(c);
                    // Classes sit different subjects on the same day, and each moves on to the
                    // next subject the day after.
                    const SubjectInfo& subject = m_subjects.at((d + c) % m_subjects.size());
                    // The test for an empty teacher list comes before the draw, so no invigilator
                    // is picked from an empty list.
                    const ExamModel e{
                        .name = schedule + QStringLiteral(" - ") + subject.name,
                        .subjectId = QString::number(subject.id),
                        .subjectName = subject.name,
                        .classId = QString::number(klass.id),
                        .className = klass.name + u' ' + klass.section,
                        .examDate = midnight(day),
                        .startTime = timeOfDay(9 * 60),
                        .endTime = timeOfDay(12 * 60),
                        .duration = 180,
                        .totalMarks = 100,
                        .room = rng.chance(0.8) ? std::optional(klass.room) : std::nullopt,
                        .invigilator = !m_teachers.isEmpty() && rng.chance(0.7)
                                           ? std::optional(rng.pick(m_teachers).name)
                                           : std::nullopt,
                        .instructions =
                            rng.chance(0.3) ? std::optional(rng.pick(instructions)) : std::nullopt,
                        .status = status,
                        .createdAt = created,
                        .updatedAt = status == record_status::kCompleted ? stamp(end) : created,
                    };
                    w.add(e.toMap());
                }
            }
        }
        w.commit();
    }

    void events() {
        RandomSource rng(m_options.seed, "events");
        TableWriter w = writer("events");
        static const QStringList priorities = {QStringLiteral("low"), QStringLiteral("medium"),
                                               QStringLiteral("high")};
        const auto& pool = pools::events();
        const QDate& today = m_today;
        for (int i = 0; i < m_options.events; ++i) {
            // The first four cover every state: ongoing, cancelled, past, upcoming.
            Micros start = 0, end = 0;
            switch (i) {
                // Runs from yesterday morning to tomorrow afternoon, so it is ongoing whatever the
                // hour of now.
                case 0:
                    start = at(today.addDays(-1), 9);
                    end = at(today.addDays(1), 16);
                    break;
                case 1:
                    start = at(today.addDays(10), 9);
                    break;
                case 2:
                    start = at(today.addDays(-20), 9);
                    break;
                case 3:
                    start = at(today.addDays(5), 9);
                    break;
                default:
                    // The random moment is reduced to its date, so that the event starts at 9:00
                    // on that day.
                    start = at(stamp(between(rng, m_setup, m_now + 90 * kDay)).date(), 9);
                    break;
            }
            // The first event has set its own end. The others end at 16:00 on the starting day or
            // up to two days later.
            if (i != 0)
                end = at(stamp(start).date().addDays(rng.below(3)), 16);
            QString status = m_now < start ? record_status::kUpcoming
                             : m_now > end ? record_status::kCompleted
                                           : record_status::kOngoing;
            // By its dates this event would be upcoming, so the cancelled state has to be set
            // after the comparison.
            if (i == 1)
                status = record_status::kCancelled;
            const pools::Titled& t = pool.at(i % pool.size());
            // Entered 20 days ahead, but neither before the school's own records nor after now. An
            // event five days away was created 15 days ago.
            const Timestamp created = stamp(clampToNow(std::max(m_setup, start - 20 * kDay)));
            const EventModel e{
                .title = t.title,
                .description = t.description,
                .startDate = stamp(start),
                .endDate = stamp(end),
                .icon = t.tag,
                .status = status,
                .priority = rng.pick(priorities),
                .createdAt = created,
                .updatedAt = created,
            };
            w.add(e.toMap());
        }
        w.commit();
    }

    void expenses() {
        RandomSource rng(m_options.seed, "expenses");
        TableWriter w = writer("expenses");
        static const QStringList methods = {QStringLiteral("Cash"), QStringLiteral("Bank Transfer"),
                                            QStringLiteral("Check"), QStringLiteral("Credit Card"),
                                            QStringLiteral("Online")};
        for (int i = 0; i < m_options.expenses; ++i) {
            const pools::Titled& t = rng.pick(pools::expenses());
            const Micros when = between(rng, m_setup, m_now);
            const Timestamp date = stamp(when);
            // Expenses older than 30 days are mostly settled: 70 percent paid, 15 approved, 5
            // rejected and 10 pending. Recent ones are 40 percent pending, 30 approved, 25 paid
            // and 5 rejected.
            const bool old = when < m_now - 30 * kDay;
            const qint64 r = rng.below(100);
            QString status;
            if (old) {
                status = r < 70   ? record_status::kPaid
                         : r < 85 ? record_status::kApproved
                         : r < 90 ? record_status::kRejected
                                  : record_status::kPending;
            } else {
                status = r < 40   ? record_status::kPending
                         : r < 70 ? record_status::kApproved
                         : r < 95 ? record_status::kPaid
                                  : record_status::kRejected;
            }
            const qint64 p = rng.below(10);
            // The receipt number combines the year of the expense with its place in the insertion
            // order, so the third one ends in 0003; past 9999 it simply grows longer. Anything no
            // longer pending was updated between an hour and five days later, but not after now.
            const ExpenseModel e{
                .title = t.title,
                .description = t.description,
                .amount = double(expenseAmount(rng, t.tag)),
                .category = t.tag,
                .expenseDate = date,
                .paymentMethod = rng.pick(methods),
                .receiptNumber = rng.chance(0.8)
                                     ? std::optional(QStringLiteral("RCP-") +
                                                     QString::number(date.date().year()) + u'-' +
                                                     QString::number(i + 1).rightJustified(4, u'0'))
                                     : std::nullopt,
                .vendorName =
                    rng.chance(0.85) ? std::optional(rng.pick(pools::vendors())) : std::nullopt,
                .status = status,
                .priority = p < 3   ? QStringLiteral("low")
                            : p < 8 ? QStringLiteral("medium")
                                    : QStringLiteral("high"),
                .createdAt = date,
                .updatedAt = status == record_status::kPending
                                 ? date
                                 : stamp(clampToNow(when + rng.between(3600, 5 * 86400) * kSecond)),
            };
            w.add(e.toMap());
        }
        w.commit();
    }

    static qint64 expenseAmount(RandomSource& rng, const QString& category) {
        // The default range serves any category not named below. The names must match the tags of
        // the expense pool exactly, or the amount falls back to it.
        qint64 lo = 1'000, hi = 30'000;
        if (category == QStringLiteral("Infrastructure"))
            lo = 50'000, hi = 500'000;
        else if (category == QStringLiteral("Utilities"))
            lo = 5'000, hi = 60'000;
        else if (category == QStringLiteral("Supplies"))
            lo = 2'000, hi = 40'000;
        else if (category == QStringLiteral("Maintenance"))
            lo = 3'000, hi = 80'000;
        else if (category == QStringLiteral("Transport"))
            lo = 5'000, hi = 50'000;
        // Draws in units of 50 to get round amounts: 1,000 to 30,000 becomes 20 to 600, and a draw
        // of 137 gives 6,850. Limits that are not multiples of 50 would be rounded down.
        return rng.between(lo / 50, hi / 50) * 50;
    }

    SqlSession& m_session;
    const GenerateOptions& m_options;
    // Fixed at construction, so all rows of a run are judged against the same moment however long
    // the run takes.
    const Micros m_now;
    const QDate m_today;
    QDate m_firstMonth;
    Micros m_setup = 0;
    QHash<QDate, Timestamp> m_midnights;
    GenerateReport m_report;

    QList<SubjectInfo> m_subjects;  // the active ones
    QList<TeacherInfo> m_teachers;
    // The outer index is the position in m_subjects.
    std::vector<std::vector<int>> m_teachersBySubject;  // indexes into m_teachers
    QList<ClassInfo> m_classes;
    QList<ParentInfo> m_parents;
    QList<StudentInfo> m_students;
};

}  // namespace

// Each table commits on its own, so an error in a later step leaves the earlier tables filled. As
// the school is written first, another call on that database is then refused.
GenerateReport generate(SqlSession& session, const GenerateOptions& options) {
    validate(options);
    const qint64 existing = session.scalarInteger(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM schools) + (SELECT COUNT(*) FROM students)"));
    if (existing > 0)
        throw AppException(QStringLiteral("The database already holds a school or students"));
    // The constructor copies what it needs from the time, so a temporary from Clock::now() is
    // enough here.
    return Generator(session, options, options.now ? *options.now : Clock::now()).run();
}

// The options are taken by value and copied again into the lambda, because the coroutine can be
// suspended after the caller's own object is gone.
QCoro::Task<GenerateReport> generate(DatabaseHelper& helper, GenerateOptions options) {
    // Fixes the time before the first wait, so a delay in getting the database does not move the
    // dates.
    if (!options.now)
        options.now = Clock::now();
    const SqliteDatabase::Handle db = co_await helper.database();
    GenerateReport report =
        co_await db->run([options](SqlSession& s) { return generate(s, options); });
    co_return report;
}

QCoro::Task<GenerateReport> generateFile(QString path, GenerateOptions options) {
    // Checked here as well as in generate(), so that bad options are rejected before a file is
    // created.
    validate(options);
    if (QFileInfo::exists(path))
        throw AppException(QStringLiteral("The file already exists: ") + path);
    if (!options.now)
        options.now = Clock::now();
    // The same create, upgrade and repair steps as the application's own open.
    OpenOptions open;
    open.version = schema::kVersion;
    open.onCreate = &schema::onCreate;
    open.onUpgrade = &schema::onUpgrade;
    open.onOpen = &schema::ensureTablesExist;
    const SqliteDatabase::Handle db = co_await SqliteDatabase::open(path, std::move(open));
    // co_await is not allowed inside a catch handler. The exception is therefore kept, the
    // database is closed on both paths, and only then is the exception thrown again. Nothing here
    // removes the file after a failure, so the same path would be refused next time.
    std::exception_ptr failure;
    GenerateReport report;
    try {
        report = co_await db->run([options](SqlSession& s) { return generate(s, options); });
    } catch (...) {
        failure = std::current_exception();
    }
    co_await db->close();
    if (failure)
        std::rethrow_exception(failure);
    co_return report;
}

}  // namespace dbgen
