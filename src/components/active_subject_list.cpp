#include "components/active_subject_list.h"

#include "platform/async.h"
#include "providers/subject_provider.h"

#include <QPointer>

#include <utility>

ActiveSubjectList::ActiveSubjectList(SubjectProvider& subjects, QObject* parent)
    : QObject(parent), m_store(subjects) {
    connect(&m_store, &SubjectProvider::changed, this, &ActiveSubjectList::storeChanged);
}

void ActiveSubjectList::storeChanged() {
    if (m_store.isLoading())
        return;  // the load's last notification follows
    // A read in flight may be what made the store notify (a failed read
    // does); its end decides whether to read again.
    if (m_inFlight > 0) {
        m_again = true;
        return;
    }
    detach(reload());
}

QCoro::Task<> ActiveSubjectList::reload() {
    QPointer self(this);
    const quint64 generation = ++m_generation;
    ++m_inFlight;
    m_again = false;
    RecordList<SubjectModel> read = co_await m_store.filterSubjects(QStringLiteral("Active"));
    if (!self)
        co_return;
    --m_inFlight;
    // A failed read keeps the list read before, and starts no other read.
    const bool failed = read.isEmpty() && m_store.error().has_value();
    if (!failed && generation == m_generation) {
        m_subjects = std::move(read);
        Q_EMIT changed();
    }
    if (m_inFlight == 0 && std::exchange(m_again, false) && !failed)
        co_await reload();
}
