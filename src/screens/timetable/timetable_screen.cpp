/*
 * Shows the timetable as a grid of periods against classes, as the schedule of one class or one
 * teacher, or as a message, and starts its editing, resetting, deleting and printing. Provider
 * change signals go through a RefreshCoalescer into refresh(), which rebuilds m_inForce and
 * m_layout and draws the toolbar and body from them. Choosing a filter or mode changes the
 * selection members and calls refresh() too. Row and column numbers coming from the grid are
 * indexes into m_layout and m_columns as the last refresh left them. Slow work runs in detached
 * coroutines, which check a QPointer before touching the page, dialog or store after a co_await.
 */
#include "screens/timetable/timetable_screen.h"

#include "components/active_subject_list.h"
#include "components/first_frame.h"
#include "components/refresh_coalescer.h"
#include "components/state_frame.h"
#include "components/timetable_colors.h"
#include "context/app_context.h"
#include "documents/timetable_documents.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/fluent_icon.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "pdf/pdf_writer.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/print_share_service.h"
#include "providers/class_provider.h"
#include "providers/subject_provider.h"
#include "providers/teacher_provider.h"
#include "providers/timetable_provider.h"
#include "screens/timetable/add_period_dialog.h"
#include "screens/timetable/break_edit_dialog.h"
#include "screens/timetable/cell_edit_dialog.h"
#include "screens/timetable/period_edit_dialog.h"
#include "screens/timetable/school_timings_dialog.h"
#include "screens/timetable/timetable_dialog.h"
#include "screens/timetable/timetable_grid.h"
#include "screens/timetable/timetable_schedule_view.h"
#include "screens/timetable/timetable_slots.h"
#include "utilities/custom_theme.h"

#include <QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace rules = timetable_rules;
namespace docs = timetable_documents;

namespace {

const QString kTitle = QStringLiteral("Timetable Management");

// Ids are compared as text because slots and filter options hold them as strings. A class without
// an id gives an empty string, which can't match a selection: chooseClass() turns an empty id into
// no selection at all.
QString idText(const ClassModel& c) {
    return c.id ? QString::number(*c.id) : QString();
}

// HexArgb writes #AARRGGBB, so a translucent colour keeps its alpha in the style sheet; red at
// alpha 128 becomes #80ff0000. The default form of QColor::name() would drop the alpha.
QString css(const QColor& c) {
    return c.name(QColor::HexArgb);
}

// The width follows a fixed minimum of 14 characters, capped at 220 pixels, and not the longest
// option, so a long class or teacher name can't stretch the header.
fluent::ComboBox* filterBox(const QString& name, QWidget* parent) {
    auto* box = new fluent::ComboBox(parent);
    box->setObjectName(name);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(14);
    box->setMaximumWidth(220);
    return box;
}

// Fills a filter list unless it already holds these items.
void fillFilter(fluent::ComboBox* box, QStringList& shown,
                const QList<std::pair<QString, QString>>& items) {
    // Value and text both go into the key, so a renamed class with an unchanged id still causes a
    // refill: id 7 gives "7\nGrade 5 A" before and "7\nGrade 5 B" after. The order of the items
    // counts as well. An unchanged list returns early and leaves the box's options alone, although
    // refresh() calls this on every ready pass.
    QStringList keys;
    keys.reserve(items.size());
    for (const auto& [text, value] : items) keys.append(value + u'\n' + text);
    if (keys == shown)
        return;
    // `shown` belongs to the caller, one list per box, and must change together with the options.
    // Options changed elsewhere would make the comparison above skip a refill that is needed.
    shown = keys;
    box->clearOptions();
    for (const auto& [text, value] : items) box->addOption(text, value);
}

}  // namespace

// Builds all the widgets once; later passes only fill, show or hide them. The nesting is
// StateFrame, then content, then the m_body stack, whose three pages are the grid, the schedule
// and the message. refreshBody() chooses the page.
TimetableScreen::TimetableScreen(AppContext& context, QWidget* parent)
    : fluent::Page(kTitle, false, parent),
      m_context(context),
      m_timetable(context.timetableProvider()),
      m_teachers(context.teacherProvider()),
      m_classes(context.classProvider()),
      m_subjectStore(context.subjectProvider()) {
    setObjectName(QStringLiteral("timetableScreen"));
    m_subjects = new ActiveSubjectList(m_subjectStore, this);

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // In the header beside the title (under it when the window is too narrow); the
    // header shows only with the page's ready face.
    m_classFilter = filterBox(QStringLiteral("classFilter"), this);
    m_teacherFilter = filterBox(QStringLiteral("teacherFilter"), this);
    addHeaderAction(m_classFilter);
    addHeaderAction(m_teacherFilter);
    m_schoolTimings = new fluent::Button(Icon::Clock, QStringLiteral("School Timings"), this);
    m_schoolTimings->setObjectName(QStringLiteral("School Timings"));
    addHeaderAction(m_schoolTimings);
    m_reset = new fluent::Button(Icon::ArrowClockwise, QStringLiteral("Reset Timetable"), this);
    m_reset->setObjectName(QStringLiteral("Reset Timetable"));
    addHeaderAction(m_reset);
    m_save = new fluent::FilledButton(Icon::Save, QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("Save"));
    addHeaderAction(m_save);
    m_edit = new fluent::Button(Icon::Edit, QStringLiteral("Edit"), this);
    m_edit->setObjectName(QStringLiteral("Edit"));
    addHeaderAction(m_edit);
    // One set for viewing and one for editing, with School Timings in both. refreshToolbar() shows
    // and hides the same buttons by mode, so a new header action has to be placed both here and
    // there.
    setHeaderActionSets({{m_classFilter, m_teacherFilter, m_schoolTimings, m_edit},
                         {m_schoolTimings, m_reset, m_save}});

    m_body = new QStackedWidget(content);
    m_body->setObjectName(QStringLiteral("timetableBody"));
    column->addWidget(m_body, 1);

    m_gridPage = new QWidget(m_body);
    auto* gridColumn = new QVBoxLayout(m_gridPage);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridColumn->setSpacing(12);
    m_summary = new QWidget(m_gridPage);
    // The style sheet set in showGrid() selects this widget by its object name, so the two must
    // stay the same.
    m_summary->setObjectName(QStringLiteral("timetableSummary"));
    auto* summary = new QHBoxLayout(m_summary);
    summary->setContentsMargins(16, 8, 12, 8);
    summary->setSpacing(12);
    m_teachingTime = fluent::plainLabel(QString(), m_summary);
    m_teachingTime->setObjectName(QStringLiteral("teachingTime"));
    fluent::setTextStyle(m_teachingTime, fluent::TextStyle::BodyStrong);
    summary->addWidget(m_teachingTime, 1);
    m_periodCount = fluent::plainLabel(QString(), m_summary);
    m_periodCount->setObjectName(QStringLiteral("periodCount"));
    summary->addWidget(m_periodCount);
    auto* print = new fluent::Button(Icon::Print, QStringLiteral("Print"), m_summary);
    print->setObjectName(QStringLiteral("printTimetable"));
    summary->addWidget(print);
    gridColumn->addWidget(m_summary);
    m_grid = new TimetableGrid(m_gridPage);
    gridColumn->addWidget(m_grid, 1);
    // The empty state shares the page with the grid instead of being a page of its own, so the
    // grid's header strip with the class names stays visible above it.
    m_emptyState = new QWidget(m_gridPage);
    m_emptyState->setObjectName(QStringLiteral("emptyTimetable"));
    auto* empty = new QVBoxLayout(m_emptyState);
    empty->setSpacing(12);
    empty->addStretch(1);
    empty->addWidget(new fluent::IconView(Icon::CalendarLtr, 48, QColor(), m_emptyState), 0,
                     Qt::AlignHCenter);
    auto* emptyTitle = fluent::plainLabel(QStringLiteral("No periods scheduled"), m_emptyState);
    fluent::setTextStyle(emptyTitle, fluent::TextStyle::Subtitle);
    empty->addWidget(emptyTitle, 0, Qt::AlignHCenter);
    empty->addWidget(
        fluent::plainLabel(QStringLiteral("Click \"Add New Period\" to start building your "
                                          "timetable"),
                           m_emptyState),
        0, Qt::AlignHCenter);
    auto* addNew =
        new fluent::FilledButton(Icon::Add, QStringLiteral("Add New Period"), m_emptyState);
    addNew->setObjectName(QStringLiteral("Add New Period"));
    empty->addWidget(addNew, 0, Qt::AlignHCenter);
    empty->addStretch(1);
    gridColumn->addWidget(m_emptyState, 1);
    m_body->addWidget(m_gridPage);

    m_schedule = new TimetableScheduleView(m_body);
    m_body->addWidget(m_schedule);

    m_messagePage = new QWidget(m_body);
    m_messagePage->setObjectName(QStringLiteral("timetableMessage"));
    auto* message = new QVBoxLayout(m_messagePage);
    message->setSpacing(8);
    message->addStretch(1);
    message->addWidget(new fluent::IconView(Icon::Info, 48, QColor(), m_messagePage), 0,
                       Qt::AlignHCenter);
    m_message = fluent::plainLabel(QString(), m_messagePage);
    m_message->setObjectName(QStringLiteral("messageText"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    fluent::setTextStyle(m_message, fluent::TextStyle::BodyStrong);
    message->addWidget(m_message);
    m_messageDetail = fluent::plainLabel(QString(), m_messagePage);
    m_messageDetail->setObjectName(QStringLiteral("messageDetail"));
    m_messageDetail->setWordWrap(true);
    m_messageDetail->setAlignment(Qt::AlignCenter);
    message->addWidget(m_messageDetail);
    message->addStretch(1);
    m_body->addWidget(m_messagePage);

    m_frame = new StateFrame(content);
    m_frame->setLoadingText(QStringLiteral("Loading timetables..."));
    bodyLayout()->addWidget(m_frame, 1);

    // The coroutine is detached because a slot can't wait for it. The same holds for the other
    // detach() calls: nobody collects a result, so the coroutines have to report their own errors.
    connect(m_frame, &StateFrame::retryRequested, this, [this] { detach(retry()); });
    connect(m_classFilter, &fluent::ComboBox::valueChosen, this,
            [this](const QVariant& v) { chooseClass(v.toString()); });
    connect(m_teacherFilter, &fluent::ComboBox::valueChosen, this,
            [this](const QVariant& v) { chooseTeacher(v.toString()); });
    connect(m_schoolTimings, &QAbstractButton::clicked, this,
            &TimetableScreen::showSchoolTimingsDialog);
    connect(m_reset, &QAbstractButton::clicked, this, &TimetableScreen::showResetTimetableDialog);
    connect(m_save, &QAbstractButton::clicked, this, &TimetableScreen::saveChanges);
    connect(m_edit, &QAbstractButton::clicked, this, &TimetableScreen::toggleEdit);
    connect(print, &QAbstractButton::clicked, this, &TimetableScreen::printTimetable);
    connect(addNew, &QAbstractButton::clicked, this, &TimetableScreen::showAddPeriodDialog);
    connect(m_grid, &TimetableGrid::timingClicked, this, &TimetableScreen::onTimingClicked);
    connect(m_grid, &TimetableGrid::cellClicked, this, &TimetableScreen::onCellClicked);
    // The row number is turned into the row's key at the moment of the click. deletePeriodRow()
    // waits for an answer, and a refresh in the meantime may renumber the rows, while the key
    // still names the same one.
    connect(m_grid, &TimetableGrid::deleteClicked, this,
            [this](int row) { detach(deletePeriodRow(m_layout.keys().at(row))); });
    connect(m_grid, &TimetableGrid::addPeriodClicked, this, &TimetableScreen::showAddPeriodDialog);
    // Both kinds of schedule share one view, so the kind set by the last setSchedule() decides
    // which document is made.
    connect(m_schedule, &TimetableScheduleView::printRequested, this, [this] {
        if (m_schedule->kind() == TimetableScheduleView::Kind::Class)
            printClassSchedule();
        else
            printTeacherSchedule();
    });
    // The colours are computed inside refresh() and set as fixed values, so a theme change needs a
    // new pass. The lambda reads m_coalescer only when the signal arrives, which is why it may be
    // connected before the member is assigned below.
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, this,
            [this] { m_coalescer->schedule(); });

    // Comes after the widgets because refresh() uses them. The watched stores together supply what
    // a pass reads: slots and timetables, teachers, classes and subjects. A new source of data
    // read in refresh() has to be watched here too, or the page won't follow its changes.
    m_coalescer = new RefreshCoalescer(this, [this] { refresh(); });
    m_coalescer->watch(&m_timetable, &TimetableProvider::changed);
    m_coalescer->watch(&m_teachers, &TeacherProvider::changed);
    m_coalescer->watch(&m_classes, &ClassProvider::changed);
    m_coalescer->watch(&m_subjectStore, &SubjectProvider::changed);
    m_coalescer->watch(m_subjects, &ActiveSubjectList::changed);
    // Called directly so that the frame has its first face at once, without waiting for a provider
    // to signal a change.
    refresh();
    runAfterFirstFrame(this, [this] { detach(firstLoad()); });
}

TimetableScreen::~TimetableScreen() = default;

void TimetableScreen::showInfoBar(const QString& message, fluent::InfoBarSeverity severity) {
    fluent::showInfoBar(this, message, QString(), severity);
}

void TimetableScreen::flushRefresh() {
    m_coalescer->flush();
}

// Loads one store after another, since each co_await finishes before the next call starts. The
// page can be destroyed during any of these waits, and the coroutine doesn't keep it alive, so
// `self` is checked before a member is used again. A load added here needs the same check after
// it.
QCoro::Task<> TimetableScreen::firstLoad() {
    QPointer self(this);
    co_await m_timetable.loadTimetables();
    if (!self)
        co_return;
    co_await m_timetable.loadSchoolTimings();
    if (!self)
        co_return;
    co_await m_teachers.loadTeachers();
    if (!self)
        co_return;
    co_await m_classes.loadClasses();
    if (!self)
        co_return;
    co_await m_subjectStore.loadSubjects();
    if (!self)
        co_return;
    co_await m_subjects->reload();
    if (!self)
        co_return;
    co_await finishLoading();
    if (!self)
        co_return;
    // Sent last, when finishLoading() has set m_loaded and refreshed, so a listener finds the page
    // already drawn.
    Q_EMIT firstLoadFinished();
}

// Reads again only the timetables and, if needed, the timings; teachers, classes and subjects keep
// what firstLoad() brought.
QCoro::Task<> TimetableScreen::retry() {
    QPointer self(this);
    // Cleared before the error is, so a refresh that runs during the wait shows the loading face
    // and not old content. finishLoading() sets it again.
    m_loaded = false;
    m_timetable.clearError();
    co_await m_timetable.loadTimetables();
    if (!self)
        co_return;
    // Timings that could not be read are defaults, never stored: read again, so that the
    // dialog shows and saves the school's own day and keeps its bells.
    if (const SchoolTimingsPtr& timings = m_timetable.schoolTimings(); !timings || !timings->id) {
        co_await m_timetable.loadSchoolTimings();
        if (!self)
            co_return;
    }
    co_await finishLoading();
}

// The common end of firstLoad() and retry(). A default timetable is made only when the list was
// read, is empty and has no active entry; a school that has timetables but no active one gets
// none.
QCoro::Task<> TimetableScreen::finishLoading() {
    QPointer self(this);
    // An unread list is not an empty one: a default made then would retire the school's own
    // active timetable.
    if (m_timetable.timetablesRead() && !m_timetable.activeTimetable() &&
        m_timetable.timetables().isEmpty()) {
        co_await createDefaultTimetable();
        if (!self)
            co_return;
    }
    // Set even when creating the default failed. Otherwise refresh() would stay on the loading
    // face and the error kept by the store would not be seen.
    m_loaded = true;
    refresh();
}

// Catches everything, because finishLoading() must go on to set m_loaded whatever happens here.
// Once the page is gone the error is dropped, as there is nowhere left to show it.
QCoro::Task<> TimetableScreen::createDefaultTimetable() {
    QPointer self(this);
    try {
        TimetableModel record;
        record.name = QStringLiteral("Default Timetable");
        // A literal marker in place of a class id, since this timetable belongs to no single
        // class.
        record.classId = QStringLiteral("all");
        record.className = QStringLiteral("All Classes");
        record.createdAt = Clock::now();
        record.isActive = true;
        record.description = QStringLiteral("Default timetable for all classes");
        // A failure is kept by the store, which then shows as the error face.
        co_await m_timetable.createTimetable(std::move(record));
    } catch (...) {
        if (self)
            showInfoBar(QStringLiteral("Error creating default timetable: ") +
                            errorText(std::current_exception()),
                        fluent::InfoBarSeverity::Error);
    }
}

// The single drawing pass, and its order matters: the frame's face first, then the slots in force,
// the layout built from them, the toolbar, the title, and last the body, which reads m_inForce and
// m_layout. It may run at any time and as often as wanted, as it derives everything from the
// stores and the selection members.
void TimetableScreen::refresh() {
    m_frame->setState(m_timetable.isLoading() || !m_loaded, m_timetable.error());
    const bool ready = m_frame->face() == StateFrame::Face::Content;
    // While loading or showing an error, the pass stops here. m_inForce, m_layout and the body
    // keep their last contents until a later pass finds the content face.
    if (!ready) {
        setTitle(QString());
        return;
    }
    const RecordList<ClassModel>& classes = m_classes.allClasses();
    // A deleted class's slots stay stored, but give no row, no count, no teaching time and no
    // busy time.
    m_inForce = slotsInForce(m_timetable, m_classes);
    m_layout = rules::TimetableLayout::build(m_inForce);
    // The header shows with its mode's actions alone: with all of them it would be wider
    // than the window for a moment, and the window would grow to hold it.
    refreshToolbar(classes);
    setTitle(kTitle);
    refreshBody(classes);
}

// Sets the buttons for the current mode and brings both filter boxes in line with the stores and
// the selection. The filters are filled in edit mode too, while hidden, so they are current when
// they come back.
void TimetableScreen::refreshToolbar(const RecordList<ClassModel>& classes) {
    // The other mode's actions go first: a shown action lays the window out at once, and
    // with both modes' actions shown it would grow the window to hold them.
    const QWidgetList viewing{m_classFilter, m_teacherFilter, m_edit};
    const QWidgetList editing{m_reset, m_save};
    for (QWidget* w : m_isEditMode ? viewing : editing) w->hide();
    for (QWidget* w : m_isEditMode ? editing : viewing) w->show();
    m_reset->setForegroundColor(timetable_colors::text(timetable_colors::red()));

    // "All Classes" carries an empty value, which chooseClass() reads as no selection and which
    // value_or() below produces when nothing is selected. The teacher list works the same way.
    // Classes without an id are left out, because choosing one would look like choosing all.
    QList<std::pair<QString, QString>> classItems{{QStringLiteral("All Classes"), QString()}};
    for (const ClassPtr& c : classes)
        if (c->id)
            classItems.append({c->className + u' ' + c->section, idText(*c)});
    fillFilter(m_classFilter, m_classFilterItems, classItems);
    // Set after the options are filled, since the value has to be among them to be shown. It also
    // brings the box back in line when code, and not the user, changed the selection, as
    // toggleEdit() does.
    m_classFilter->setValue(m_selectedClassId.value_or(QString()));

    QList<std::pair<QString, QString>> teacherItems{{QStringLiteral("All Teachers"), QString()}};
    // Starts as true when no teacher is selected. That skips the search through the slots below,
    // and it also keeps the loop from dereferencing an empty m_selectedTeacherId, because || stops
    // at the first true operand.
    bool selectedListed = !m_selectedTeacherId;
    for (const TeacherPtr& t : m_teachers.teachers()) {
        if (!t->id)
            continue;
        const QString id = QString::number(*t->id);
        teacherItems.append({t->name, id});
        selectedListed = selectedListed || id == *m_selectedTeacherId;
    }
    // A teacher no longer loaded keeps the name the slots stored.
    if (!selectedListed) {
        for (const rules::SlotPtr& s : m_timetable.slots()) {
            if (s->teacherId == m_selectedTeacherId && s->teacherName) {
                teacherItems.append({*s->teacherName, *m_selectedTeacherId});
                break;
            }
        }
    }
    fillFilter(m_teacherFilter, m_teacherFilterItems, teacherItems);
    m_teacherFilter->setValue(m_selectedTeacherId.value_or(QString()));
}

// First narrows the classes by the selection, then picks the page: a message when no class is
// left, the teacher's schedule, the class's schedule, or else the grid. The class and teacher
// branches need both the view mode and the id, which chooseClass() and chooseTeacher() set
// together.
void TimetableScreen::refreshBody(const RecordList<ClassModel>& all) {
    RecordList<ClassModel> classes;
    if (m_viewMode == ViewMode::Class && m_selectedClassId) {
        for (const ClassPtr& c : all)
            if (idText(*c) == *m_selectedClassId)
                classes.append(c);
    } else if (m_viewMode == ViewMode::Teacher && m_selectedTeacherId) {
        // Collects the class ids found in the teacher's slots, then filters the class list by
        // them. Going through `all` keeps that list's order, gives a class once however many
        // periods the teacher has there, and passes over ids whose class is no longer listed.
        QSet<QString> taught;
        for (const rules::SlotPtr& s : m_timetable.slots())
            if (s->teacherId == m_selectedTeacherId)
                taught.insert(s->classId);
        for (const ClassPtr& c : all)
            if (taught.contains(idText(*c)))
                classes.append(c);
    } else {
        classes = all;
    }
    if (classes.isEmpty()) {
        showMessage(m_viewMode == ViewMode::Teacher
                        ? QStringLiteral("No classes assigned to selected teacher")
                        : QStringLiteral("No classes found. Please add classes first."));
        return;
    }

    if (m_viewMode == ViewMode::Teacher && m_selectedTeacherId) {
        // Breaks are left out, so `own` holds only the periods this teacher gives. It is filtered
        // from m_inForce, the list m_layout was built from.
        rules::SlotList own;
        for (const rules::SlotPtr& s : m_inForce)
            if (s->teacherId == m_selectedTeacherId && !s->isBreak)
                own.append(s);
        std::optional<QString> name;
        for (const TeacherPtr& t : m_teachers.teachers()) {
            if (t->id && QString::number(*t->id) == *m_selectedTeacherId) {
                name = t->name;
                break;
            }
        }
        // A teacher no longer loaded is named as the slots stored it, never
        // as some other teacher.
        if (!name) {
            for (const rules::SlotPtr& s : own) {
                if (s->teacherName) {
                    name = *s->teacherName;
                    break;
                }
            }
        }
        if (!name) {
            // With neither a loaded teacher nor a stored name, the selection is dropped.
            // chooseTeacher() calls refresh(), which enters this method again, but now in the All
            // view, so the nesting goes no deeper. The return is needed because that inner pass
            // has already drawn the body.
            chooseTeacher(QString());
            return;
        }
        const QList<rules::ScheduleRow> rows =
            rules::scheduleRows(m_layout, own, rules::ScheduleOf::Teacher);
        // Each comparison adds 1 or 0, so only rows of type Teaching count: eight rows of which
        // five are Teaching give "5 teaching periods".
        int teaching = 0;
        for (const rules::ScheduleRow& r : rows)
            teaching += r.type == rules::ScheduleRow::Type::Teaching;
        // Kept for printTeacherSchedule(), which runs later from a click and needs the name and
        // slots that are on screen.
        m_scheduleLabel = *name;
        m_scheduleSlots = own;
        m_schedule->setSchedule(
            TimetableScheduleView::Kind::Teacher, *name + QStringLiteral("'s Complete Schedule"),
            QString::number(teaching) + QStringLiteral(" teaching periods"), rows);
        m_body->setCurrentWidget(m_schedule);
        return;
    }

    if (m_viewMode == ViewMode::Class && m_selectedClassId) {
        // A teaching slot counts only when both teacher and subject are set; a half-filled one is
        // left out. Breaks are kept, so a class that has breaks but no complete period still gets
        // a schedule and not the message below.
        rules::SlotList own;
        for (const rules::SlotPtr& s : m_timetable.slots())
            if (s->classId == *m_selectedClassId &&
                (s->isBreak || (s->teacherName && s->subjectName)))
                own.append(s);
        if (own.isEmpty()) {
            showMessage(QStringLiteral("No periods assigned for this class"),
                        QStringLiteral("Please assign teachers and subjects to periods for this "
                                       "class"));
            return;
        }
        // first() is valid because an empty list has already returned above.
        const ClassPtr& c = classes.first();
        const QString label = c->className + u' ' + c->section;
        const QList<rules::ScheduleRow> rows =
            rules::scheduleRows(m_layout, own, rules::ScheduleOf::Class);
        m_scheduleLabel = label;
        m_scheduleSlots = own;
        m_schedule->setSchedule(TimetableScheduleView::Kind::Class,
                                label + QStringLiteral(" Timetable"),
                                QString::number(rows.size()) + QStringLiteral(" periods"), rows);
        m_body->setCurrentWidget(m_schedule);
        return;
    }

    showGrid(classes);
}

void TimetableScreen::showMessage(const QString& text, const QString& detail) {
    m_message->setText(text);
    m_messageDetail->setText(detail);
    // A hidden label takes no room in the layout, so a message without detail stays centred with
    // no gap below it.
    m_messageDetail->setVisible(!detail.isEmpty());
    m_body->setCurrentWidget(m_messagePage);
}

// Turns m_layout and the given classes into the headers, rows and cells of the grid. The classes
// become columns in the order given.
void TimetableScreen::showGrid(const RecordList<ClassModel>& columns) {
    // Copied because the argument is a local of refreshBody(). showCellEditDialog() finds the
    // clicked class here by its column number and printTimetable() prints these columns, so the
    // list must match the columns handed to the grid below.
    m_columns = columns;
    const int rows = m_layout.rowCount();
    m_summary->setVisible(rows > 0);
    if (rows > 0) {
        const QColor blue = timetable_colors::blue();
        // Set again on each pass, so the bar takes up the colours of a changed theme. The `QLabel`
        // rule has no name in front and reaches the labels inside the bar.
        m_summary->setStyleSheet(
            QStringLiteral("#timetableSummary { background: %1; border: 1px solid %2;"
                           " border-radius: 6px; } QLabel { color: %3; }")
                .arg(css(timetable_colors::tint(blue, 0.1)),
                     css(timetable_colors::tint(blue, 0.35)), css(timetable_colors::text(blue))));
        m_teachingTime->setText(QStringLiteral("Total Teaching Time: ") +
                                m_layout.totalTeachingTime() + QStringLiteral(" hours"));
        m_periodCount->setText(QString::number(rows) + QStringLiteral(" periods scheduled"));
    }

    QList<TimetableGrid::Column> gridColumns;
    gridColumns.reserve(columns.size());
    QStringList ids;
    ids.reserve(columns.size());
    for (const ClassPtr& c : columns) {
        gridColumns.append({c->className, c->section});
        ids.append(idText(*c));
    }
    QList<TimetableGrid::Row> gridRows;
    gridRows.reserve(rows);
    // Cells go in row by row, one for each column. With 5 classes the cell at row 2, column 3 is
    // at index 2 * 5 + 3 = 13. No cell may be skipped, or all those after it would move to the
    // wrong place.
    std::vector<TimetableGrid::Cell> cells;
    cells.reserve(size_t(rows) * size_t(columns.size()));
    // Colours by subject name, worked out once per refresh.
    QHash<QString, std::pair<QColor, QColor>> colors;
    const RecordList<SubjectModel>& subjects = m_subjects->subjects();
    for (int r = 0; r < rows; ++r) {
        const bool isBreak = m_layout.isBreakRow(r);
        gridRows.append({isBreak ? m_layout.breakLabel(r)
                                 : QString(QStringLiteral("Period ") +
                                           QString::number(m_layout.periodNumber(r))),
                         rules::displayTiming(m_layout.keys().at(r)), isBreak});
        for (const QString& id : ids) {
            // A break row still gets its cells, with no slot in them, to keep the count at rows
            // times columns. A period that has no slot for this class is looked up the same way
            // and then offered as a new slot by showCellEditDialog().
            TimetableGrid::Cell cell{isBreak ? nullptr : m_layout.cellSlot(r, id), {}, {}};
            if (cell.slot && cell.slot->subjectName) {
                const QString& name = *cell.slot->subjectName;
                // The same subject usually fills many cells, so its fill and text colours are
                // worked out the first time its name comes up and reused after that. The text
                // colour is matched to the tint the grid paints with, kCellTint, and not to the
                // full colour.
                auto it = colors.find(name);
                if (it == colors.end()) {
                    const QColor c = QColor::fromRgba(rules::subjectColor(name, subjects));
                    it = colors.insert(
                        name, {c, timetable_colors::textOnTint(c, TimetableGrid::kCellTint)});
                }
                cell.subjectColor = it->first;
                cell.textColor = it->second;
            }
            cells.push_back(std::move(cell));
        }
    }
    m_grid->setContent(std::move(gridColumns), std::move(gridRows), std::move(cells), m_isEditMode);
    // With no rows the grid is its header strip alone, above the empty state.
    m_emptyState->setVisible(rows == 0);
    // Caps the grid at one cell height plus the scroll bar and 2 pixels, which leaves the rest of
    // the page to the empty state. QWIDGETSIZE_MAX is Qt's value for no limit; without the else
    // branch the grid would stay that low after the first period is added.
    if (rows == 0)
        m_grid->setMaximumHeight(TimetableGrid::kCellHeight +
                                 m_grid->horizontalScrollBar()->sizeHint().height() + 2);
    else
        m_grid->setMaximumHeight(QWIDGETSIZE_MAX);
    m_body->setCurrentWidget(m_gridPage);
}

// Entering edit mode drops both selections, so that refreshBody() shows the full grid, the only
// page that takes edits. They aren't restored on leaving. refreshToolbar() hides the Edit button
// in this mode, so the way out on screen is Save.
void TimetableScreen::toggleEdit() {
    m_isEditMode = !m_isEditMode;
    if (m_isEditMode) {
        m_selectedClassId.reset();
        m_selectedTeacherId.reset();
        m_viewMode = ViewMode::All;
    }
    refresh();
}

// Writes nothing to the store itself: it counts the assigned periods, ends edit mode and reports.
// Without an active timetable it returns early and stays in edit mode.
void TimetableScreen::saveChanges() {
    const auto& active = m_timetable.activeTimetable();
    if (!active) {
        showInfoBar(QStringLiteral("No active timetable found to save"),
                    fluent::InfoBarSeverity::Error);
        return;
    }
    const rules::SlotList slots = slotsInForce(m_timetable, m_classes);
    int assigned = 0;
    // A slot adds 1 only when it is no break and has both a subject and a teacher; one with a
    // subject but no teacher adds 0.
    for (const rules::SlotPtr& s : slots) assigned += !s->isBreak && s->subjectName && s->teacherId;
    m_isEditMode = false;
    refresh();
    showInfoBar(QStringLiteral("Timetable saved successfully. ") + QString::number(assigned) +
                    QStringLiteral(" of ") + QString::number(slots.size()) +
                    QStringLiteral(" periods assigned."),
                fluent::InfoBarSeverity::Success);
}

// Class and teacher selections exclude each other, so this clears the teacher first, and
// chooseTeacher() does the reverse. The view mode always changes together with the id: an empty id
// means All, any other means Class.
void TimetableScreen::chooseClass(const QString& id) {
    m_selectedTeacherId.reset();
    if (id.isEmpty()) {
        m_selectedClassId.reset();
        m_viewMode = ViewMode::All;
    } else {
        m_selectedClassId = id;
        m_viewMode = ViewMode::Class;
    }
    refresh();
}

void TimetableScreen::chooseTeacher(const QString& id) {
    m_selectedClassId.reset();
    if (id.isEmpty()) {
        m_selectedTeacherId.reset();
        m_viewMode = ViewMode::All;
    } else {
        m_selectedTeacherId = id;
        m_viewMode = ViewMode::Teacher;
    }
    refresh();
}

void TimetableScreen::onTimingClicked(int row) {
    const QString key = m_layout.keys().at(row);
    if (m_layout.isBreakRow(row) && m_isEditMode)
        showBreakEditDialog(key);
    else
        showPeriodEditDialog(key, m_layout.periodNumber(row));
}

// A break's cells open the break dialog in either mode, since a break belongs to the whole row and
// not to one class. Cells of a period react only in edit mode.
void TimetableScreen::onCellClicked(int row, int column) {
    if (m_layout.isBreakRow(row))
        showBreakEditDialog(m_layout.keys().at(row));
    else if (m_isEditMode)
        showCellEditDialog(row, column);
}

namespace {
// Gives dialogs and coroutines a way to report without holding the page. The QPointer turns null
// when the page is destroyed, and a late message is then dropped without a crash.
TimetableNotifier notifierOf(TimetableScreen* page) {
    QPointer<TimetableScreen> p(page);
    return [p](const QString& message, fluent::InfoBarSeverity severity) {
        if (p)
            p->showInfoBar(message, severity);
    };
}
}  // namespace

void TimetableScreen::showAddPeriodDialog() {
    auto* dialog = new AddPeriodDialog(m_timetable, m_classes, notifierOf(this), this);
    dialog->open();
}

void TimetableScreen::showPeriodEditDialog(const QString& key, int periodNumber) {
    auto* dialog =
        new PeriodEditDialog(m_timetable, m_classes, key, periodNumber, notifierOf(this), this);
    dialog->open();
}

void TimetableScreen::showBreakEditDialog(const QString& key) {
    auto* dialog = new BreakEditDialog(m_timetable, m_classes, key, notifierOf(this), this);
    // The dialog only asks for the deletion; deletePeriodRow() confirms and carries it out, just
    // as for the delete button in the grid.
    connect(dialog, &BreakEditDialog::deleteRequested, this,
            [this](const QString& rowKey) { detach(deletePeriodRow(rowKey)); });
    dialog->open();
}

// Works on a copy of the stored slot, so edits in the dialog don't reach the layout's own data. If
// the class has nothing at this time yet, a new slot is prepared with the active timetable, the
// class and the row's key, and without an id.
void TimetableScreen::showCellEditDialog(int row, int column) {
    // `column` indexes the classes of the last showGrid(), and `row` the layout of the last
    // refresh.
    const ClassPtr c = m_columns.at(column);
    const QString classId = idText(*c);
    const QString key = m_layout.keys().at(row);
    TimetableSlot slot;
    // Looks up by class id and not by column, since the layout knows nothing of the column order.
    if (const rules::SlotPtr stored = m_layout.cellSlot(row, classId)) {
        slot = *stored;
    } else {
        const auto& active = m_timetable.activeTimetable();
        slot.timetableId = active && active->id ? *active->id : 0;
        slot.classId = classId;
        slot.className = c->className;
        slot.timeSlot = key;
        slot.isBreak = false;
    }
    auto* dialog = new CellEditDialog(m_timetable, m_classes, m_teachers, *m_subjects, classId,
                                      c->className, key, std::move(slot), notifierOf(this), this);
    dialog->open();
}

void TimetableScreen::showSchoolTimingsDialog() {
    auto* dialog = new SchoolTimingsDialog(m_timetable, notifierOf(this), this);
    dialog->open();
}

namespace {

// Clears every period of `slots` in turn; runs to the end even when the page
// goes. Reports through `notify` while it can.
QCoro::Task<> resetPeriods(QPointer<TimetableProvider> store, rules::SlotList slots,
                           QPointer<QDialog> dialog, TimetableNotifier notify) {
    int tried = 0;
    int cleared = 0;
    for (const rules::SlotPtr& s : slots) {
        if (s->isBreak)
            continue;
        // Checked on each round because the store may have gone during the previous save. There is
        // nothing left to write to then, and no report is made.
        if (!store)
            co_return;
        // Keeps the id, class, times and break fields and leaves out subject and teacher. Carrying
        // the id over makes the save address the existing slot. A field added to TimetableSlot
        // that should survive a reset must be copied here as well.
        TimetableSlot empty;
        empty.id = s->id;
        empty.timetableId = s->timetableId;
        empty.classId = s->classId;
        empty.className = s->className;
        empty.startTime = s->startTime;
        empty.endTime = s->endTime;
        empty.timeSlot = s->timeSlot;
        empty.isBreak = s->isBreak;
        empty.breakType = s->breakType;
        empty.duration = s->duration;
        ++tried;
        if (co_await store->saveSlot(std::move(empty)))
            ++cleared;
    }
    if (dialog)
        dialog->accept();
    if (!store)
        co_return;
    // With 30 periods tried and 28 saved, the message ends in "(28 of 30 periods cleared)". If all
    // slots are breaks, both counts are 0, and the result is reported as a success with 0 periods
    // cleared.
    if (cleared < tried)
        notify(QStringLiteral("Error resetting timetable: ") +
                   store->error().value_or(QStringLiteral("a period was not saved")) +
                   QStringLiteral(" (%1 of %2 periods cleared)").arg(cleared).arg(tried),
               fluent::InfoBarSeverity::Error);
    else
        notify(QStringLiteral("Timetable reset successfully. ") + QString::number(cleared) +
                   QStringLiteral(" periods cleared."),
               fluent::InfoBarSeverity::Success);
}

}  // namespace

void TimetableScreen::showResetTimetableDialog() {
    auto* dialog = new TimetableDialog(QStringLiteral("Reset Timetable"), notifierOf(this), this);
    dialog->setObjectName(QStringLiteral("resetTimetableDialog"));
    dialog->setTitleIcon(Icon::Warning, timetable_colors::text(timetable_colors::red()));
    dialog->setContentWidth(440);
    auto* question =
        dialog->addText(QStringLiteral("Are you sure you want to reset the entire timetable?"));
    fluent::setTextStyle(question, 16, QFont::DemiBold);

    auto* warning = new QWidget(dialog);
    warning->setObjectName(QStringLiteral("resetWarning"));
    const QColor red = timetable_colors::red();
    // The name selector limits background and border to this box. Without a selector Qt would pass
    // them on to the labels inside, each of which would get its own frame.
    warning->setStyleSheet(
        QStringLiteral("#resetWarning { background: %1; border: 1px solid %2;"
                       " border-radius: 6px; }")
            .arg(css(timetable_colors::tint(red, 0.08)), css(timetable_colors::tint(red, 0.5))));
    auto* box = new QVBoxLayout(warning);
    box->setContentsMargins(12, 12, 12, 12);
    box->setSpacing(4);
    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    head->addWidget(new fluent::IconView(Icon::Warning, 16, timetable_colors::text(red), warning));
    auto* headText =
        fluent::plainLabel(QStringLiteral("Warning: This action cannot be undone!"), warning);
    fluent::setTextStyle(headText, 14, 700);
    headText->setStyleSheet(QStringLiteral("color: %1;").arg(css(timetable_colors::text(red))));
    head->addWidget(headText, 1);
    box->addLayout(head);
    for (const char* line : {"• All assigned subjects and teachers will be removed",
                             "• All period assignments will be cleared",
                             "• Only the time slots and breaks will remain",
                             "• You will need to reassign everything manually"}) {
        auto* l = fluent::plainLabel(QString::fromUtf8(line), warning);
        l->setWordWrap(true);
        fluent::setTextStyle(l, fluent::TextStyle::Caption);
        box->addWidget(l);
    }
    dialog->contentLayout()->addWidget(warning);

    QPointer<TimetableDialog> guard(dialog);
    QPointer<TimetableScreen> page(this);
    // Shared, because the lambda may be copied and its captures are const: all copies must see the
    // same flag. It lets a second click on the button return while the first reset is still
    // running.
    auto running = std::make_shared<bool>(false);
    const auto onReset = [page, guard, running] {
        if (*running || !page)
            return;
        TimetableProvider& store = page->m_timetable;
        // Without an active timetable the dialog stays open, while with no slots to reset it
        // closes before the message is shown. In both cases `running` is still false.
        if (!store.activeTimetable()) {
            page->showInfoBar(QStringLiteral("No active timetable found to reset"),
                              fluent::InfoBarSeverity::Error);
            return;
        }
        // Read when the button is pressed and not when the dialog opens, so periods changed in
        // between are included.
        const rules::SlotList slots = slotsInForce(store, page->m_classes);
        if (slots.isEmpty()) {
            if (guard)
                guard->accept();
            page->showInfoBar(
                QStringLiteral("Error resetting timetable: ") +
                    AppException(QStringLiteral("No periods found to reset")).toString(),
                fluent::InfoBarSeverity::Error);
            return;
        }
        *running = true;
        detach(resetPeriods(QPointer<TimetableProvider>(&store), slots,
                            QPointer<QDialog>(guard.data()), notifierOf(page)));
    };
    dialog->addButtons(QStringLiteral("Reset Timetable"), onReset);
    dialog->open();
}

// Asks first, then deletes the slots of the row one by one and reports the total. `key` is taken
// by value, because a reference could dangle once the caller returns at the first co_await.
QCoro::Task<> TimetableScreen::deletePeriodRow(QString key) {
    QPointer self(this);
    const bool yes = co_await fluent::ContentDialog::confirm(
        this, QStringLiteral("Delete Period"),
        QStringLiteral("Are you sure you want to delete this period/break?\nThis will remove it "
                       "from all classes."),
        QStringLiteral("Delete"));
    if (!self || !yes)
        co_return;
    // Looked up only after the answer, so the slots are those of that moment; the row may have
    // changed or vanished while the question was open. The list is a local copy, so a refresh
    // during the deletions can't disturb the loop.
    const rules::SlotList members = rules::rowMembers(slotsInForce(m_timetable, m_classes), key);
    if (members.isEmpty()) {
        showInfoBar(QStringLiteral("No periods found to delete"), fluent::InfoBarSeverity::Warning);
        co_return;
    }
    // From here on the coroutine uses the store and `notify` instead of `this`. Once confirmed,
    // the deletion runs to its end even if the page is closed, and stops only if the store goes.
    QPointer<TimetableProvider> store(&m_timetable);
    const TimetableNotifier notify = notifierOf(this);
    int tried = 0;
    int deleted = 0;
    for (const rules::SlotPtr& s : members) {
        // A slot without an id has nothing stored to delete and isn't counted as tried. If that is
        // true of the whole row, the warning below is given.
        if (!s->id)
            continue;
        if (!store)
            co_return;
        ++tried;
        if (co_await store->deleteSlot(*s->id))
            ++deleted;
    }
    if (!store)
        co_return;
    if (tried == 0) {
        notify(QStringLiteral("No periods were deleted"), fluent::InfoBarSeverity::Warning);
        co_return;
    }
    // Slots already deleted stay deleted; nothing is rolled back. With 3 of 5 done the message
    // ends in "(deleted from 3 of 5 classes)".
    if (deleted < tried) {
        notify(QStringLiteral("Error deleting period: ") +
                   store->error().value_or(QStringLiteral("a period was not deleted")) +
                   QStringLiteral(" (deleted from %1 of %2 classes)").arg(deleted).arg(tried),
               fluent::InfoBarSeverity::Error);
        co_return;
    }
    // The first member speaks for the whole row, as a row is either a break or a period for all
    // classes. A break without a type is called "Break".
    const rules::SlotPtr& first = members.first();
    const QString label = first->isBreak ? first->breakType.value_or(QStringLiteral("Break"))
                                         : QStringLiteral("Teaching period");
    notify(label + QStringLiteral(" deleted successfully from ") + QString::number(deleted) +
               QStringLiteral(" classes"),
           fluent::InfoBarSeverity::Success);
}

void TimetableScreen::printClassSchedule() {
    // Read once, so that the document and its file name carry the same date even if midnight
    // passes in between. The other two print methods do the same.
    const QDate today = Clock::now().date();
    auto doc = std::make_shared<pdf::Document>(
        docs::classSchedule(m_schedule->rows(), m_scheduleLabel, today));
    detach(hand(std::move(doc), docs::classScheduleFileName(m_scheduleLabel, today), true));
}

void TimetableScreen::printTeacherSchedule() {
    const QDate today = Clock::now().date();
    // Builds the rows again from the layout and the slots kept by refreshBody(), the same inputs
    // as for the rows on screen.
    const QList<rules::ScheduleRow> rows =
        rules::scheduleRows(m_layout, m_scheduleSlots, rules::ScheduleOf::Teacher);
    auto doc = std::make_shared<pdf::Document>(docs::teacherSchedule(rows, m_scheduleLabel, today));
    detach(hand(std::move(doc), docs::teacherScheduleFileName(m_scheduleLabel, today), true));
}

// Prints the grid as last shown, with m_columns as its columns. The Print button sits in the
// summary bar, which is hidden when the layout has no rows.
void TimetableScreen::printTimetable() {
    const QDate today = Clock::now().date();
    auto doc = std::make_shared<pdf::Document>(docs::completeTimetable(m_columns, m_layout, today));
    detach(hand(std::move(doc), docs::completeTimetableFileName(today), false));
}

// The common end of the three print methods: lays out, writes the PDF in the background, then
// shares it. The arguments are taken by value because the callers return at the first wait. Errors
// from any of these steps end up in the same info bar.
QCoro::Task<> TimetableScreen::hand(std::shared_ptr<pdf::Document> document, QString fileName,
                                    bool onePage) {
    QPointer self(this);
    try {
        // Laid out here, before the first co_await, and then moved into the background writer, so
        // the page's thread keeps no share in it. Schedules go through layoutOnOnePage(), while
        // the complete timetable uses the document's normal layout.
        pdf::LaidOutDocument laid = onePage ? docs::layoutOnOnePage(*document) : document->layout();
        const QByteArray bytes = co_await pdf::writePdfInBackground(std::move(laid));
        if (!self)
            co_return;
        // `self` has been checked just above because m_context is a member of the page. `bytes`
        // lives in the coroutine's frame and so stays valid until sharing is done.
        co_await m_context.printShare().share(bytes, sanitizeFileName(fileName));
    } catch (...) {
        if (self)
            showInfoBar(
                QStringLiteral("Error printing timetable: ") + errorText(std::current_exception()),
                fluent::InfoBarSeverity::Error);
    }
}
