/*
 * Stores test rows with bound parameters and blocks in await() until the database work is done, so
 * a row is there when the call returns. The functions for a single row list their struct's values
 * in the order of the column names and leave the rest to insert(); a column added to one list must
 * be added at the same place in the other.
 */
#include "support/seed.h"

#include "support/test_env.h"

namespace seed {
namespace {

// Insert and id query share one callback and so one session: last_insert_rowid() belongs to the
// connection, and between two separate calls another insert could slip in and change it. The SQL
// and its arguments are captured by value, so the callback does not lean on the caller's
// references.
qint64 insert(const SqliteDatabase::Handle& db, const QString& sql, const SqlArgs& args) {
    return await(db->run([sql, args](SqlSession& s) {
        s.execute(sql, args);
        return s.scalarInteger(QStringLiteral("SELECT last_insert_rowid()"));
    }));
}

}  // namespace

// `createdAt` is bound twice, for created_at and updated_at, so the row looks never edited.
qint64 student(const SqliteDatabase::Handle& db, const Student& s) {
    return insert(db,
                  "INSERT INTO students (student_id, name, parent_id, class_name, section, "
                  "roll_number, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {SqlValue::from(s.studentId), s.name, SqlValue::from(s.parentId), s.className,
                   s.section, s.rollNumber, s.createdAt, s.createdAt});
}

qint64 teacher(const SqliteDatabase::Handle& db, const Teacher& t) {
    return insert(db,
                  "INSERT INTO teachers (name, subject, employee_id, salary, created_at, "
                  "updated_at) VALUES (?, ?, ?, ?, ?, ?)",
                  {t.name, t.subject, SqlValue::from(t.employeeId), SqlValue::from(t.salary),
                   t.createdAt, t.createdAt});
}

// Without a `total` the basic salary is stored alone, with allowances and deductions left out of
// the sum: basic 1000 and allowances 200 give a total of 1000.
qint64 salary(const SqliteDatabase::Handle& db, const Salary& s) {
    return insert(
        db,
        "INSERT INTO salaries (teacher_id, month, year, basic_salary, allowances, "
        "deductions, total_salary, status, pay_date, paid_date, remarks, created_at, "
        "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {s.teacherId, s.month, s.year, s.basic, SqlValue::from(s.allowances),
         SqlValue::from(s.deductions), s.total.value_or(s.basic), s.status, s.payDate,
         SqlValue::from(s.paidDate), SqlValue::from(s.remarks), s.createdAt, s.createdAt});
}

qint64 parent(const SqliteDatabase::Handle& db, const Parent& p) {
    return insert(db,
                  "INSERT INTO parents (name, phone, email, relationship, created_at, updated_at) "
                  "VALUES (?, ?, ?, ?, ?, ?)",
                  {p.name, SqlValue::from(p.phone), SqlValue::from(p.email),
                   SqlValue::from(p.relationship), kCreated, kCreated});
}

void parents(const SqliteDatabase::Handle& db, int count) {
    await(db->run([count](SqlSession& s) {
        // One commit covers the whole loop; otherwise SQLite would commit after each insert, which
        // is slow for many rows.
        SqlTransaction tx(s);
        for (int i = 0; i < count; ++i) {
            // Zero padding makes text order follow number order: 7 gives "Parent 07" and
            // "0300-007". Names are padded to two digits only, so from 100 rows on "Parent 100"
            // sorts before "Parent 11".
            s.execute(QStringLiteral("INSERT INTO parents (name, phone, created_at, updated_at) "
                                     "VALUES (?, ?, ?, ?)"),
                      {QStringLiteral("Parent %1").arg(i, 2, 10, QChar(u'0')),
                       QStringLiteral("0300-%1").arg(i, 3, 10, QChar(u'0')), kCreated, kCreated});
        }
        tx.commit();
    }));
}

qint64 schoolClass(const SqliteDatabase::Handle& db, const Class& c) {
    return insert(db,
                  "INSERT INTO classes (class_name, section, teacher_id, capacity, created_at) "
                  "VALUES (?, ?, ?, ?, ?)",
                  {c.className, c.section, SqlValue::from(c.teacherId), SqlValue::from(c.capacity),
                   kCreated});
}

qint64 subject(const SqliteDatabase::Handle& db, const Subject& s) {
    return insert(db,
                  "INSERT INTO subjects (name, code, description, is_active, created_at, "
                  "updated_at) VALUES (?, ?, ?, ?, ?, ?)",
                  {s.name, SqlValue::from(s.code), SqlValue::from(s.description), s.active ? 1 : 0,
                   kCreated, kCreated});
}

void exec(const SqliteDatabase::Handle& db, const QString& sql, const SqlArgs& args) {
    await(db->execute(sql, args));
}

qint64 count(const SqliteDatabase::Handle& db, const QString& table) {
    // The table name is joined into the SQL because a placeholder can stand only for a value.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    return await(db->run([sql](SqlSession& s) { return s.scalarInteger(sql); }));
}

}  // namespace seed
