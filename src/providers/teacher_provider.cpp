/*
 * Keeps the list of teachers in memory beside the stored rows. A load replaces the list, while
 * each successful write patches it in place, so no second read is needed. Updates and deletes that
 * change no row count as failures and leave the list alone.
 */
#include "providers/teacher_provider.h"

#include "database/database_helper.h"

namespace {

const WriteRules kWrites{.loading = true, .clearsErrorOnSuccess = true};
// An update or delete that changes no row fails.
const WriteRules kRowWrites{
    .loading = true, .clearsErrorOnSuccess = true, .nothingWritten = NothingWritten::Gone};

// The teacher as stored: a blank employee id replaced by a generated one, and
// the new row id.
QCoro::Task<TeacherModel> insertWithEmployeeId(DatabaseHelper& database, TeacherModel teacher) {
    // An absent id and one of spaces only are both treated as blank. Any other id is stored as
    // given, since the trimmed text serves only the test.
    QString employeeId = teacher.employeeId.value_or(QString());
    if (employeeId.trimmed().isEmpty())
        employeeId = co_await database.generateEmployeeId();
    const TeacherModel withId = teacher.copyWith({.employeeId = employeeId});
    const qint64 id = co_await database.insertTeacher(withId);
    co_return withId.copyWith({.id = id});
}

}  // namespace

TeacherProvider::TeacherProvider(DatabaseHelper& database, QObject* parent)
    : Provider(parent), m_database(database) {}

QCoro::Task<> TeacherProvider::loadTeachers() {
    return finished(load<QList<TeacherModel>>(
        {}, {.read = [this] { return m_database.getAllTeachers(); },
             .take =
                 [this](QList<TeacherModel>& rows) {
                     m_teachers = shareKeepingUnchanged(m_teachers, std::move(rows));
                     m_read = true;
                 }}));
}

QCoro::Task<bool> TeacherProvider::addTeacher(TeacherModel teacher) {
    // The write yields the whole teacher and not just a row id, because a generated employee id is
    // known only inside the job and the list must show it.
    return succeeded(write<TeacherModel>(
        kWrites, [this, teacher] { return insertWithEmployeeId(m_database, teacher); },
        [this](const TeacherModel& stored) {
            m_teachers.append(std::make_shared<const TeacherModel>(stored));
        }));
}

QCoro::Task<bool> TeacherProvider::updateTeacher(TeacherModel teacher) {
    return succeeded(write<int>(
        kRowWrites, [this, teacher] { return m_database.updateTeacher(teacher); },
        [this, teacher](int) {
            // The list entry becomes the record passed in, not one read back from the database.
            patchList(m_teachers, teacher.id.value_or(0), std::optional(teacher));
        }));
}

QCoro::Task<bool> TeacherProvider::deleteTeacher(qint64 id) {
    return succeeded(write<int>(
        kRowWrites, [this, id] { return m_database.deleteTeacher(id); },
        [this, id](int) { patchList<TeacherModel>(m_teachers, id, std::nullopt); }));
}
