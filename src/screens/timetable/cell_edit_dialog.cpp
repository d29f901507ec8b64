/*
 * Edits the period of one class in one timetable cell. m_subject and m_teacher hold the choices,
 * and rebuild() brings both lists in line with them whenever a choice, the times or one of the
 * watched stores changes. save() checks the input against the slots of that moment, writes a
 * single record and closes the dialog only if the write succeeded. clearSlot() closes at once and
 * leaves the deletion to a coroutine that does not need the dialog.
 */
#include "screens/timetable/cell_edit_dialog.h"

#include "components/active_subject_list.h"
#include "components/timetable_colors.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/text_box.h"
#include "platform/async.h"
#include "platform/errors.h"
#include "providers/class_provider.h"
#include "providers/teacher_provider.h"
#include "providers/timetable_provider.h"
#include "rules/timetable_rules.h"
#include "screens/timetable/timetable_slots.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace rules = timetable_rules;

namespace {

// Blue stays in place when there is no color or when storedColor() cannot make one of the text.
QIcon swatch(const std::optional<QString>& color) {
    QColor fill = timetable_colors::blue();
    if (color) {
        // Setting the top byte forces full opacity: 0x0000FF00, which alone would be invisible,
        // becomes 0xFF00FF00, a solid green.
        if (const auto c = rules::storedColor(*color))
            fill = QColor::fromRgba(*c | 0xFF000000u);
    }
    QPixmap pm(12, 12);
    // A new pixmap has undefined content, which would otherwise show in the corners that the
    // rounded square leaves open.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0, 0, 12, 12), 2, 2);
    return QIcon(pm);
}

fluent::ComboBox* listBox(const QString& name, const QString& placeholder, QWidget* parent) {
    auto* box = new fluent::ComboBox(parent);
    box->setObjectName(name);
    box->setPlaceholder(placeholder);
    // The width is reckoned from 24 characters and not from the longest entry, so a long teacher
    // name with its subject does not widen the dialog.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(24);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

// Deletes without the dialog, which is closed by then; only a failure is told.
QCoro::Task<> deleteSlot(QPointer<TimetableProvider> store, qint64 id, TimetableNotifier notify) {
    const bool deleted = co_await store->deleteSlot(id);
    // The store is looked at again after the wait, since it may have been destroyed meanwhile and
    // its error text is needed here.
    if (!deleted && store && notify)
        notify(QStringLiteral("Error clearing slot: ") +
                   store->error().value_or(QStringLiteral("the slot was not deleted")),
               fluent::InfoBarSeverity::Error);
}

}  // namespace

// The base is built first, so the title still reads className before the member takes it over by
// move. m_subject and m_teacher are copied from m_slot, which therefore has to be declared ahead
// of them in the class.
CellEditDialog::CellEditDialog(TimetableProvider& timetable, const ClassProvider& classes,
                               TeacherProvider& teachers, ActiveSubjectList& subjects,
                               QString classId, QString className, const QString& rowKey,
                               TimetableSlot slot, TimetableNotifier notify, QWidget* parent)
    : TimetableDialog(QStringLiteral("Edit ") + className + QStringLiteral(" - Period"),
                      std::move(notify), parent),
      m_timetable(timetable),
      m_classes(classes),
      m_teachers(teachers),
      m_subjects(subjects),
      m_classId(std::move(classId)),
      m_className(std::move(className)),
      m_slot(std::move(slot)),
      m_subject(m_slot.subjectName),
      m_teacher(m_slot.teacherId) {
    setObjectName(QStringLiteral("cellEditDialog"));
    setContentWidth(440);

    const rules::TimeRange times =
        rules::openingTimes(&m_slot, rowKey, {QTime(8, 0), QTime(8, 45)});

    addCaption(QStringLiteral("Period Time"));
    addTimeRange(times.start, times.end, timetable_colors::blue());

    addCaption(QStringLiteral("Subject"));
    m_subjectBox = listBox(QStringLiteral("subject"), QStringLiteral("Select subject"), this);
    contentLayout()->addWidget(m_subjectBox);
    addCaption(QStringLiteral("Teacher"));
    m_teacherBox = listBox(QStringLiteral("teacher"), QStringLiteral("Select teacher"), this);
    contentLayout()->addWidget(m_teacherBox);
    addCaption(QStringLiteral("Room (Optional)"));
    m_room = new fluent::TextBox(this);
    m_room->setObjectName(QStringLiteral("room"));
    m_room->setPlaceholderText(QStringLiteral("Enter room number"));
    m_room->setText(m_slot.room.value_or(QString()));
    contentLayout()->addWidget(m_room);

    // A cell without a subject has nothing to clear and gets no button.
    if (m_slot.subjectName) {
        m_clear = new fluent::Button(Icon::Delete, QStringLiteral("Clear Slot"), this);
        m_clear->setObjectName(QStringLiteral("Clear Slot"));
        m_clear->setForegroundColor(timetable_colors::text(timetable_colors::red()));
        contentLayout()->addWidget(m_clear, 0, Qt::AlignLeft);
        connect(m_clear, &QAbstractButton::clicked, this, &CellEditDialog::clearSlot);
    }

    addButtons(QStringLiteral("Save"), [this] { detach(save()); });

    // The member is set before rebuild(), which puts the box back to whatever the member holds;
    // the teacher box works the same way.
    connect(m_subjectBox, &fluent::ComboBox::valueChosen, this, [this](const QVariant& v) {
        m_subject = v.toString();
        rebuild();
    });
    connect(m_teacherBox, &fluent::ComboBox::valueChosen, this, [this](const QVariant& v) {
        m_teacher = v.toString();
        rebuild();
    });
    // New times can make other teachers free or busy, so the list is worked out again on each
    // change.
    connect(m_times, &TimeRangeFields::changed, this, &CellEditDialog::rebuild);
    connect(&m_teachers, &TeacherProvider::changed, this, &CellEditDialog::rebuild);
    connect(&m_timetable, &TimetableProvider::changed, this, &CellEditDialog::rebuild);
    connect(&m_classes, &ClassProvider::changed, this, &CellEditDialog::rebuild);
    connect(&m_subjects, &ActiveSubjectList::changed, this, &CellEditDialog::rebuild);
    // Fills both lists for the first time. It comes last because it reads the time fields and both
    // boxes.
    rebuild();
}

// The options are replaced only when the items differ from those of the last run, so a store
// change that does not concern them leaves the boxes' entries alone. The selected values are set
// again in either case.
void CellEditDialog::rebuild() {
    const RecordList<SubjectModel>& active = m_subjects.subjects();
    QStringList subjectItems;
    // Without a stored subject this starts as true, and the "or" in the loop then stops before it
    // dereferences the empty m_subject.
    bool storedShown = !m_subject || m_subject->isEmpty();
    for (const auto& s : active) {
        subjectItems.append(s->name);
        storedShown = storedShown || s->name == *m_subject;
    }
    // A stored subject that is no longer active stays shown, and saved.
    if (!storedShown)
        subjectItems.prepend(*m_subject);
    if (subjectItems != m_subjectItems) {
        m_subjectItems = subjectItems;
        m_subjectBox->clearOptions();
        if (!storedShown) {
            m_subjectBox->addOption(*m_subject, *m_subject);
            m_subjectBox->setItemIcon(0, swatch(std::nullopt));
        }
        for (const auto& s : active) {
            m_subjectBox->addOption(s->name, s->name);
            m_subjectBox->setItemIcon(m_subjectBox->count() - 1, swatch(s->color));
        }
    }
    m_subjectBox->setValue(m_subject ? QVariant(*m_subject) : QVariant());

    const QTime start = m_times->start();
    const QTime end = m_times->end();
    const rules::SlotList inForce = slotsInForce(m_timetable, m_classes);
    QStringList teacherItems;
    QList<std::pair<QString, QString>> offered;
    for (const TeacherPtr& t : m_teachers.teachers()) {
        if (!t->id)
            continue;
        const QString id = QString::number(*t->id);
        // The chosen teacher stays listed even when busy, so a change of times does not drop the
        // choice unseen; save() refuses it if the clash remains. Passing m_slot.id leaves this
        // cell's own slot out, or its teacher would count as busy because of the very period being
        // edited.
        if (id != m_teacher && rules::isTeacherBusyAtTimeRange(inForce, id, start, end, m_slot.id))
            continue;
        const QString text = t->name + QStringLiteral(" - ") + t->subject;
        offered.append({text, id});
        // Id and text are compared together, so a changed name or subject also renews the list
        // although the id is the same.
        teacherItems.append(id + u'\n' + text);
    }
    if (teacherItems != m_teacherItems) {
        m_teacherItems = teacherItems;
        m_teacherBox->clearOptions();
        for (const auto& [text, id] : offered) m_teacherBox->addOption(text, id);
    }
    // No choice is passed as an invalid QVariant, which is distinct from an empty string.
    m_teacherBox->setValue(m_teacher ? QVariant(*m_teacher) : QVariant());
}

// The write is the only wait in here. The checks run before it without a pause, so the slots read
// at the top are still the current ones when the record is handed over.
QCoro::Task<> CellEditDialog::save() {
    if (m_busy)
        co_return;
    QPointer self(this);
    const QTime start = m_times->start();
    const QTime end = m_times->end();
    const auto timetable = m_timetable.activeTimetable();
    const rules::SlotList slots = slotsInForce(m_timetable, m_classes);
    // This lambda uses the dialog, so after the wait it may be called only once self has been
    // checked.
    const auto refuse = [this](const QString& message) {
        notify(message, fluent::InfoBarSeverity::Error);
    };
    if (!timetable || !timetable->id) {
        refuse(QStringLiteral("No active timetable found"));
        co_return;
    }
    if (!m_subject || m_subject->isEmpty()) {
        refuse(QStringLiteral("Please select a subject"));
        co_return;
    }
    if (!m_teacher || m_teacher->isEmpty()) {
        refuse(QStringLiteral("Please select a teacher"));
        co_return;
    }
    if (!endsAfterStart())
        co_return;
    // The edited slot is left out by its id. Otherwise a move from 08:00-08:45 to 08:10-08:55
    // would clash with its own stored times.
    if (rules::hasTimeConflictWithOtherSlots(slots, m_classId, start, end, m_slot.id)) {
        refuse(QStringLiteral("Time conflict with another period in this class"));
        co_return;
    }
    // The list offered only free teachers when it was built; the times or the
    // timetable may have changed since.
    if (rules::isTeacherBusyAtTimeRange(slots, *m_teacher, start, end, m_slot.id)) {
        refuse(QStringLiteral("The selected teacher is busy at this time"));
        co_return;
    }
    TeacherPtr teacher;
    // The record stores the teacher's name next to the id, so the teacher has to be found again;
    // the choice may have been removed from the store since it was made.
    for (const TeacherPtr& t : m_teachers.teachers()) {
        if (t->id && QString::number(*t->id) == *m_teacher) {
            teacher = t;
            break;
        }
    }
    if (!teacher) {
        refuse(QStringLiteral("Error updating period: ") +
               AppException(QStringLiteral("Teacher not found")).toString());
        co_return;
    }

    // Built from scratch and not copied from m_slot, so any field not set below goes back to its
    // default. The id is taken over as it is and may be empty for a cell that had no stored slot.
    TimetableSlot record;
    record.id = m_slot.id;
    record.timetableId = *timetable->id;
    record.classId = m_classId;
    record.className = m_className;
    TimetableSlot stored = rules::withTimes(std::move(record), start, end);
    stored.subjectName = m_subject;
    stored.teacherId = m_teacher;
    stored.teacherName = teacher->name;
    // An emptied box leaves the room unset, so no empty text is stored and a room entered earlier
    // is dropped.
    const QString room = m_room->text();
    if (!room.isEmpty())
        stored.room = room;
    stored.isBreak = false;

    m_busy = true;
    const bool saved = co_await m_timetable.saveSlot(std::move(stored));
    // The dialog may have been destroyed during the save, so this check has to come before any
    // member is touched.
    if (!self)
        co_return;
    // A failed save leaves the dialog open with the input in place, so the flag has to be released
    // for another try.
    m_busy = false;
    if (!saved) {
        refuse(QStringLiteral("Error updating period: ") +
               m_timetable.error().value_or(QStringLiteral("the period was not saved")));
        co_return;
    }
    // Both are copied before accept(), after which the coroutine no longer reads the dialog's
    // members.
    const QString className = m_className;
    const TimetableNotifier report = m_notify;
    accept();
    if (report)
        report(QStringLiteral("Period updated successfully for ") + className,
               fluent::InfoBarSeverity::Success);
}

// Without an id there is no stored slot to delete, and the dialog just closes. Otherwise the
// coroutine gets the id, a guarded store pointer and the notifier as its own copies, so it can
// finish after the dialog is gone.
void CellEditDialog::clearSlot() {
    if (m_slot.id)
        detach(deleteSlot(QPointer<TimetableProvider>(&m_timetable), *m_slot.id, m_notify));
    reject();
}
