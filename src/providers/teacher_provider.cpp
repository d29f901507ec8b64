#include "providers/teacher_provider.h"

#include "database/database_helper.h"
#include "platform/errors.h"

#include <QPointer>

TeacherProvider::TeacherProvider(DatabaseHelper& database, QObject* parent)
    : Provider(parent), m_database(database) {}

QCoro::Task<> TeacherProvider::loadTeachers() {
    QPointer self(this);
    setLoading(true);
    try {
        QList<TeacherModel> rows = co_await m_database.getAllTeachers();
        if (!self)
            co_return;
        m_teachers = shareKeepingUnchanged(m_teachers, std::move(rows));
        setError(std::nullopt);
    } catch (...) {
        if (!self)
            co_return;
        setError(errorText(std::current_exception()));
    }
    setLoading(false);
}

QCoro::Task<bool> TeacherProvider::addTeacher(TeacherModel teacher) {
    QPointer self(this);
    setLoading(true);
    try {
        QString employeeId = teacher.employeeId.value_or(QString());
        if (employeeId.trimmed().isEmpty()) {
            employeeId = co_await m_database.generateEmployeeId();
            if (!self)
                co_return false;
        }
        const TeacherModel withId = teacher.copyWith({.employeeId = employeeId});
        const qint64 id = co_await m_database.insertTeacher(withId);
        if (!self)
            co_return false;
        m_teachers.append(std::make_shared<const TeacherModel>(withId.copyWith({.id = id})));
    } catch (...) {
        if (!self)
            co_return false;
        setError(errorText(std::current_exception()));
        setLoading(false);
        co_return false;
    }
    setError(std::nullopt);
    setLoading(false);
    co_return true;
}

QCoro::Task<bool> TeacherProvider::updateTeacher(TeacherModel teacher) {
    co_return co_await write(std::move(teacher), false);
}

QCoro::Task<bool> TeacherProvider::deleteTeacher(qint64 id) {
    co_return co_await write(TeacherModel{.id = id}, true);
}

QCoro::Task<bool> TeacherProvider::write(TeacherModel teacher, bool remove) {
    QPointer self(this);
    setLoading(true);
    const qint64 id = teacher.id.value_or(0);
    // Not a conditional expression: GCC 12 destroys a task chosen by one too early.
    std::optional<QString> failure;
    if (remove)
        failure = co_await rowWriteFailure(m_database.deleteTeacher(id));
    else
        failure = co_await rowWriteFailure(m_database.updateTeacher(teacher));
    if (!self)
        co_return false;
    if (!failure)
        patchList(m_teachers, id, remove ? std::nullopt : std::optional(std::move(teacher)));
    setError(failure);
    setLoading(false);
    co_return !failure;
}
