/*
 * Runs the exam timetables page: refresh picks the list, the editor or the details view from a few
 * members and draws it. Changes in the stores, the theme and the filters reach refresh through
 * m_coalescer, while opening and closing a view changes the members and calls it directly. A card
 * hands its schedule to the editor, the details view, printing or deletion. Saves and deletes
 * become a SavePlan that writePlan runs against the exam store, and its counts come back as an
 * info bar. The detached coroutines may outlast the page, so they check a QPointer after a wait
 * before using it.
 */
#include "screens/exams/exam_screen.h"

#include "components/active_subject_list.h"
#include "components/first_frame.h"
#include "components/lazy_list.h"
#include "components/refresh_coalescer.h"
#include "components/state_frame.h"
#include "components/tiles.h"
#include "context/app_context.h"
#include "documents/exam_date_sheet.h"
#include "fluent/button.h"
#include "fluent/card.h"
#include "fluent/content_dialog.h"
#include "fluent/fluent_icon.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "models/record_status.h"
#include "pdf/pdf_writer.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/print_share_service.h"
#include "providers/class_provider.h"
#include "providers/exam_provider.h"
#include "providers/subject_provider.h"
#include "providers/teacher_provider.h"
#include "screens/exams/exam_colors.h"
#include "screens/exams/exam_schedule_details.h"
#include "screens/exams/exam_schedule_editor.h"

#include <QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace rules = exam_rules;

namespace {

const QString kTitle = QStringLiteral("Exam Timetables");
// A schedule card's usual height, for the cards not built yet.
constexpr int kCardEstimate = 150;

QString tinted(const QColor& c, double opacity) {
    return fluent::css(fluent::withOpacity(c, opacity));
}

QColor grey() {
    return fluent::Theme::instance().colors().secondaryText;
}

// Sets a style sheet only when it differs: setting one restyles the widget.
void restyle(QWidget* w, const QString& sheet) {
    if (w->styleSheet() != sheet)
        w->setStyleSheet(sheet);
}

// A schedule's card: name, status, dates, counts and its buttons. The list
// keeps the cards across redraws and fills them with another schedule.
class ScheduleCard : public ClickableCard {
public:
    // Builds the card without a schedule: its texts, colours and exams come only from fill, which
    // has to run before the card is shown or clicked.
    ScheduleCard() {
        setObjectName(QStringLiteral("scheduleCard"));
        auto* column = new QVBoxLayout();
        column->setSpacing(8);
        rowLayout()->addLayout(column, 1);

        auto* top = new QHBoxLayout();
        top->setSpacing(8);
        auto* titles = new QVBoxLayout();
        titles->setSpacing(2);
        m_title = fluent::plainLabel({}, this);
        m_title->setObjectName(QStringLiteral("cardTitle"));
        m_title->setWordWrap(true);
        fluent::setTextStyle(m_title, fluent::TextStyle::Subtitle);
        titles->addWidget(m_title);
        m_subtitle = fluent::plainLabel({}, this);
        m_subtitle->setObjectName(QStringLiteral("cardSubtitle"));
        titles->addWidget(m_subtitle);
        top->addLayout(titles, 1);
        m_badge = fluent::plainLabel({}, this);
        m_badge->setObjectName(QStringLiteral("cardStatus"));
        fluent::setTextStyle(m_badge, 12, 600);
        top->addWidget(m_badge, 0, Qt::AlignTop);
        column->addLayout(top);

        auto* facts = new QHBoxLayout();
        facts->setSpacing(20);
        // The two arrays run in step, and fill writes the dates, the class count and the exam
        // count into m_facts in this same order.
        const Icon glyphs[3] = {Icon::CalendarLtr, Icon::PeopleTeam, Icon::ClipboardTask};
        const char* const names[3] = {"cardDates", "cardClasses", "cardExams"};
        for (int i = 0; i < 3; ++i) {
            auto* fact = new QWidget(this);
            auto* row = new QHBoxLayout(fact);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(4);
            // The icon gets no colour yet; fill sets it from the theme.
            m_factIcons[i] = new fluent::IconView(glyphs[i], 16, QColor(), fact);
            row->addWidget(m_factIcons[i]);
            m_facts[i] = fluent::plainLabel({}, fact);
            m_facts[i]->setObjectName(QLatin1String(names[i]));
            row->addWidget(m_facts[i]);
            facts->addWidget(fact);
        }
        facts->addStretch(1);
        column->addLayout(facts);

        auto* actions = new QHBoxLayout();
        actions->setSpacing(8);
        // The text serves both as the button's label and as its object name, so rewording a label
        // also changes the name by which the button is found.
        const auto button = [this, actions](Icon glyph, const char* text) {
            auto* b = new fluent::Button(glyph, QString::fromLatin1(text), this);
            b->setObjectName(QString::fromLatin1(text));
            actions->addWidget(b);
            return b;
        };
        m_view = button(Icon::Eye, "View Details");
        m_edit = button(Icon::Edit, "Edit");
        m_print = button(Icon::Print, "Print");
        // The stretch sets Delete Schedule apart at the far end of the row.
        actions->addStretch(1);
        m_remove = button(Icon::Delete, "Delete Schedule");
        column->addLayout(actions);
    }

    // Runs again whenever the list reuses the card for another schedule. Whatever depends on the
    // schedule must therefore be set here in both directions: hiding the Edit button for one
    // schedule means showing it again for the next.
    void fill(const rules::Schedule& schedule) {
        m_name = schedule.name;
        m_exams = schedule.exams;
        const QString classes = QString::number(schedule.classCount);
        const QString count = QString::number(m_exams.size());
        setAccessibleName(m_name);
        m_title->setText(m_name);
        m_subtitle->setText(classes + QStringLiteral(" classes participating • ") + count +
                            QStringLiteral(" exams scheduled"));
        m_badge->setText(schedule.status.toUpper());
        m_facts[0]->setText(schedule.dateRange);
        m_facts[1]->setText(classes + QStringLiteral(" classes"));
        m_facts[2]->setText(count + QStringLiteral(" exams"));

        // Colours from the theme as it is now: a redraw follows a theme change. The grey
        // texts take a palette colour, not a style sheet each, which made every card restyle.
        const QColor secondary = grey();
        fluent::setTextColor(m_subtitle, secondary);
        for (int i = 0; i < 3; ++i) {
            fluent::setTextColor(m_facts[i], secondary);
            m_factIcons[i]->setColor(secondary);
        }
        // One status colour serves three times: through exam_colors::text for the words, at 0.1
        // opacity for the fill and at 0.3 for the border. A card refilled with the same status
        // under the same theme gives an equal sheet, which restyle then skips.
        const QColor c = exam_colors::getStatusColor(schedule.status);
        restyle(m_badge,
                QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid "
                               "%3; border-radius: 12px; padding: 3px 10px; }")
                    .arg(fluent::css(exam_colors::text(c)), tinted(c, 0.1), tinted(c, 0.3)));
        const QColor red = exam_colors::text(exam_colors::red());
        m_remove->setForegroundColor(red);
        m_remove->setIconColor(red);
        // Only a schedule still to come is edited or deleted.
        const bool upcoming = schedule.status == record_status::kUpcoming;
        m_edit->setVisible(upcoming);
        m_remove->setVisible(upcoming);
    }

    const QString& name() const { return m_name; }
    // In date order, for the buttons; sorted when one is clicked, not for every card drawn.
    rules::ExamList exams() const { return rules::sortedByDate(m_exams); }
    fluent::Button* view() const { return m_view; }
    fluent::Button* edit() const { return m_edit; }
    fluent::Button* print() const { return m_print; }
    fluent::Button* remove() const { return m_remove; }

private:
    // The card keeps its own name and list, so a click acts on what it shows even after m_overview
    // has been computed anew.
    QString m_name;
    rules::ExamList m_exams;  // in the store's order
    QLabel* m_title;
    QLabel* m_subtitle;
    QLabel* m_badge;
    QLabel* m_facts[3];
    fluent::IconView* m_factIcons[3];
    fluent::Button* m_view;
    fluent::Button* m_edit;
    fluent::Button* m_print;
    fluent::Button* m_remove;
};

fluent::InfoBarSeverity severityOf(rules::RunReport::Tone tone) {
    switch (tone) {
        case rules::RunReport::Tone::Success:
            return fluent::InfoBarSeverity::Success;
        case rules::RunReport::Tone::Warning:
            return fluent::InfoBarSeverity::Warning;
        case rules::RunReport::Tone::Error:
            return fluent::InfoBarSeverity::Error;
    }
    // Reached only by a value that no case names. As the switch has no default, a compiler can
    // warn about a tone added without a case.
    return fluent::InfoBarSeverity::Info;
}

// The store calls of a save, one after another. It takes the store, not the
// page: the saving runs on when the page is closed.
QCoro::Task<rules::RunOutcome> writePlan(ExamProvider& exams, rules::SavePlan plan) {
    // The plan is held by value in the coroutine, so its exams can be moved out between waits. The
    // store is a reference and has to outlive the run.
    rules::RunOutcome outcome;
    outcome.skipped = int(plan.skipped.size());
    // A write that returns false is counted and the run goes on: three adds of which the second
    // fails give created 2 and failed 1. Each call is awaited before the next starts, so the store
    // sees them in the order of the plan.
    for (rules::SaveStep& step : plan.writes) {
        const bool add = step.kind == rules::SaveStep::Kind::Add;
        bool ok = false;
        if (add)
            ok = co_await exams.addExam(std::move(step.exam));
        else
            ok = co_await exams.updateExam(std::move(step.exam));
        if (!ok)
            ++outcome.failed;
        else if (add)
            ++outcome.created;
        else
            ++outcome.updated;
    }
    // Deletes start only when the last write has finished, and they run even if some writes
    // failed. Failures of both kinds add up in the same count.
    for (const qint64 id : plan.deletes) {
        if (co_await exams.deleteExam(id))
            ++outcome.deleted;
        else
            ++outcome.failed;
    }
    co_return outcome;
}

// One summary figure: its icon on a tint of its colour, the figure, and its label under it.
struct StatCard {
    // The card's object name; label below is the text the clerk reads.
    const char* name;
    const char* label;
    Icon icon;
    QColor colour;
};

// Returns the card for the layout and passes the label of its number back through figure, so that
// refreshList can set it later. figure is written without a check and must not be null; the label
// itself belongs to the card.
fluent::Card* buildStatCard(const StatCard& stat, QLabel** figure, QWidget* parent) {
    auto* card = new fluent::Card(parent);
    card->setObjectName(QLatin1String(stat.name));
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    row->addWidget(new IconTile(40, 8, fluent::withOpacity(stat.colour, 0.1), stat.icon, 20,
                                stat.colour, card));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    *figure = fluent::plainLabel(QStringLiteral("0"), card);
    (*figure)->setObjectName(QStringLiteral("figure"));
    fluent::setTextStyle(*figure, 24, 700);
    texts->addWidget(*figure);
    auto* label = fluent::plainLabel(QLatin1String(stat.label), card);
    label->setObjectName(QStringLiteral("statLabel"));
    fluent::setSecondaryTextColor(label);
    // Four cards share a narrow page: a label takes a second line rather than being cut.
    label->setWordWrap(true);
    texts->addWidget(label);
    row->addLayout(texts, 1);
    card->layout()->addLayout(row);
    return card;
}

}  // namespace

// The order of creation matters: m_views before the three views, which take it as parent, then the
// frame around it, and m_coalescer before the first refresh.
ExamScreen::ExamScreen(AppContext& context, QWidget* parent)
    : fluent::Page(kTitle, false, parent),
      m_context(context),
      m_exams(context.examProvider()),
      m_classes(context.classProvider()),
      m_subjectStore(context.subjectProvider()),
      m_teachers(context.teacherProvider()) {
    setObjectName(QStringLiteral("examScreen"));
    m_subjects = new ActiveSubjectList(m_subjectStore, this);
    const QDate today = Clock::now().date();
    // A new schedule first offers tomorrow up to a week from today: on 3 June that is 4 to 10
    // June, seven days.
    m_editor.startDate = today.addDays(1);
    m_editor.endDate = today.addDays(7);

    m_create = new fluent::FilledButton(Icon::Add, QStringLiteral("Create Exam Schedule"), this);
    m_create->setObjectName(QStringLiteral("Create Exam Schedule"));
    addHeaderAction(m_create);

    m_views = new QStackedWidget();
    m_views->setObjectName(QStringLiteral("examViews"));

    m_listView = buildExamTimetablesList();
    m_views->addWidget(m_listView);

    m_editorView = new ExamScheduleEditor(m_editor, m_views);
    m_views->addWidget(m_editorView);
    m_detailsView = new ExamScheduleDetails(m_views);
    m_views->addWidget(m_detailsView);

    m_frame = new StateFrame(m_views, this);
    m_frame->setLoadingText(QStringLiteral("Loading exam timetables..."));
    bodyLayout()->addWidget(m_frame, 1);

    // Only the exams are read again, because the error the frame shows is the exam store's alone.
    connect(m_frame, &StateFrame::retryRequested, this, [this] {
        m_exams.clearError();
        detach(m_exams.loadExams());
    });
    connect(m_create, &QAbstractButton::clicked, this, &ExamScreen::openEditor);
    connect(m_editorView, &ExamScheduleEditor::closeRequested, this, &ExamScreen::closeEditor);
    connect(m_editorView, &ExamScheduleEditor::saveRequested, this, &ExamScreen::saveEditor);
    connect(m_detailsView, &ExamScheduleDetails::backRequested, this, &ExamScreen::closeDetails);
    // The page keeps the chosen filters, not the details view: a choice is stored here and goes
    // back to the view as an argument of the next refresh. An empty optional means no filter.
    connect(m_detailsView, &ExamScheduleDetails::classFilterChosen, this,
            [this](const std::optional<QString>& id) {
                m_selectedClassFilter = id;
                m_coalescer->schedule();
            });
    connect(m_detailsView, &ExamScheduleDetails::dateFilterChosen, this,
            [this](const std::optional<QString>& date) {
                m_selectedDateFilter = date;
                m_coalescer->schedule();
            });
    connect(m_detailsView, &ExamScheduleDetails::printRequested, this,
            [this] { detach(printFilteredExamSchedule()); });

    // The handlers above use m_coalescer only once a signal arrives, so it is early enough to
    // create it here. The watched stores, the active subjects and the theme all lead to the one
    // refresh, which draws whichever view is current.
    m_coalescer = new RefreshCoalescer(this, [this] { refresh(); });
    m_coalescer->watch(&m_exams, &ExamProvider::changed);
    m_coalescer->watch(&m_classes, &ClassProvider::changed);
    m_coalescer->watch(&m_subjectStore, &SubjectProvider::changed);
    m_coalescer->watch(&m_teachers, &TeacherProvider::changed);
    m_coalescer->watch(m_subjects, &ActiveSubjectList::changed);
    m_coalescer->watch(&fluent::Theme::instance(), &fluent::Theme::changed);
    // The cards take their colours from the theme as it is.
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, this,
            [this] { m_listDrawn = false; });
    // Draws once from what the stores hold already; reading them starts from runAfterFirstFrame.
    refresh();
    runAfterFirstFrame(this, [this] { detach(firstLoad()); });
}

ExamScreen::~ExamScreen() = default;

// Needs m_views to exist, as the view is created as its child. It builds widgets without data;
// refreshList fills them.
QWidget* ExamScreen::buildExamTimetablesList() {
    auto* view = new QWidget(m_views);
    view->setObjectName(QStringLiteral("scheduleList"));
    auto* list = new QVBoxLayout(view);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(16);
    m_stats = new QWidget(view);
    m_stats->setObjectName(QStringLiteral("examStats"));
    auto* stats = new QHBoxLayout(m_stats);
    stats->setContentsMargins(0, 0, 0, 0);
    stats->setSpacing(12);
    // The order is shared with refreshList, which sets m_figures by the same index. A card moved
    // here needs its number moved there as well.
    const StatCard statCards[] = {
        {"statSchedules", "Exam Schedules", Icon::CalendarLtr, exam_colors::blue()},
        {"statExams", "Total Exams", Icon::ClipboardTask, exam_colors::green()},
        {"statClasses", "Classes Involved", Icon::PeopleTeam, exam_colors::orange()},
        {"statSubjects", "Subjects", Icon::BookOpen, exam_colors::purple()},
    };
    for (int i = 0; i < 4; ++i)
        stats->addWidget(buildStatCard(statCards[i], &m_figures[i], m_stats), 1);
    list->addWidget(m_stats);

    m_cards = new LazyList(view);
    m_cards->setObjectName(QStringLiteral("scheduleCards"));
    m_cards->setSpacing(12);
    m_cards->setRightMargin(8);
    list->addWidget(m_cards, 1);

    // The cards and this note both sit in the layout with the same stretch; refreshList shows one
    // and hides the other.
    m_empty = buildEmptyExamTimetables(view);
    list->addWidget(m_empty, 1);
    return view;
}

QWidget* ExamScreen::buildEmptyExamTimetables(QWidget* parent) {
    auto* none = new QWidget(parent);
    none->setObjectName(QStringLiteral("noSchedules"));
    auto* empty = new QVBoxLayout(none);
    empty->setSpacing(12);
    empty->addStretch(1);
    empty->addWidget(
        new fluent::IconView(Icon::CalendarLtr, 64, fluent::AccentColors::grey(), none), 0,
        Qt::AlignHCenter);
    auto* emptyTitle = fluent::plainLabel(QStringLiteral("No exam timetables found"), none);
    fluent::setTextStyle(emptyTitle, fluent::TextStyle::Subtitle);
    empty->addWidget(emptyTitle, 0, Qt::AlignHCenter);
    auto* emptyText =
        fluent::plainLabel(QStringLiteral("Create your first exam schedule to get started"), none);
    fluent::setSecondaryTextColor(emptyText);
    empty->addWidget(emptyText, 0, Qt::AlignHCenter);
    auto* emptyCreate =
        new fluent::FilledButton(Icon::Add, QStringLiteral("Create Exam Schedule"), none);
    emptyCreate->setObjectName(QStringLiteral("emptyCreate"));
    empty->addWidget(emptyCreate, 0, Qt::AlignHCenter);
    empty->addStretch(1);
    connect(emptyCreate, &QAbstractButton::clicked, this, &ExamScreen::openEditor);
    return none;
}

// The order of the tests is the precedence: the editor covers a selected schedule. Details is
// returned only when both the name and the exams are set, which is what lets refresh dereference
// both without asking again.
ExamScreen::View ExamScreen::view() const {
    if (m_isCreatingSchedule)
        return View::Editor;
    if (m_selectedScheduleName && m_selectedScheduleExams)
        return View::Details;
    return View::List;
}

void ExamScreen::showInfoBar(const QString& title, const QString& message,
                             fluent::InfoBarSeverity severity) {
    fluent::showInfoBar(this, title, message, severity);
}

void ExamScreen::flushRefresh() {
    m_coalescer->flush();
}

QCoro::Task<> ExamScreen::firstLoad() {
    QPointer self(this);
    // The list view and its figures come from the exams alone: they are read first, and the
    // editor's classes and subjects and the teachers once the list is drawn from them (its
    // redraw is queued by then).
    co_await m_exams.loadExams();
    if (!self)
        co_return;
    // With the page as the receiver, Qt drops the queued call if the page is destroyed before the
    // event loop reaches it.
    QMetaObject::invokeMethod(
        this, [this] { detach(loadEditorSources()); }, Qt::QueuedConnection);
}

QCoro::Task<> ExamScreen::loadEditorSources() {
    QPointer self(this);
    // Side by side.
    auto classes = m_classes.loadClasses();
    auto subjects = m_subjectStore.loadSubjects();
    auto teachers = m_teachers.loadTeachers();
    auto active = m_subjects->reload();
    // A QCoro task starts running when it is called, so all four loads are under way before this
    // first wait. Calling and awaiting them one by one would take the sum of their times instead
    // of about the longest. The order of the waits makes no difference to the loads.
    co_await std::move(classes);
    co_await std::move(subjects);
    co_await std::move(teachers);
    co_await std::move(active);
    if (!self)
        co_return;
    // Sent once all four loads have ended, and not at all if the page was closed meanwhile.
    Q_EMIT firstLoadFinished();
}

// Draws only the current view; the other two are left as they are until they are chosen. Whoever
// changes one of the members that view reads has to call this or schedule it.
void ExamScreen::refresh() {
    // The frame turns loading and error into a face, which is read back on the next line. On any
    // face but Content the views are not touched, and the stack keeps the one it last showed.
    m_frame->setState(m_exams.isLoading(), m_exams.error());
    const bool ready = m_frame->face() == StateFrame::Face::Content;
    const View shown = view();
    const bool list = ready && shown == View::List;
    // The header shows in the list view only; the page keeps its title.
    setHeaderShown(list);
    if (!ready)
        return;
    switch (shown) {
        case View::Editor:
            // Only the classes and subjects are passed, as the editor shares m_editor by
            // reference. Its fields are not reloaded here, so a store change while the clerk types
            // does not reset them.
            m_editorView->setSources(m_classes.allClasses(), m_subjects->subjects());
            m_views->setCurrentWidget(m_editorView);
            break;
        case View::Details:
            m_detailsView->buildExamScheduleDetailsView(
                *m_selectedScheduleName, *m_selectedScheduleExams, m_selectedClassFilter,
                m_selectedDateFilter);
            m_views->setCurrentWidget(m_detailsView);
            break;
        case View::List:
            refreshList();
            m_views->setCurrentWidget(m_listView);
            break;
    }
}

// Draws again only when the exams differ from those last listed or a theme change has cleared
// m_listDrawn. Changes of classes, subjects and teachers also bring refresh here, but the list is
// made from the exams alone.
void ExamScreen::refreshList() {
    if (m_listDrawn && m_listedExams == m_exams.exams())
        return;
    m_listedExams = m_exams.exams();
    m_listDrawn = true;
    // Has to be replaced before setRows, whose callbacks read the schedules from it by row.
    m_overview = rules::overview(m_exams.exams());
    const qsizetype figures[4] = {m_overview.schedules.size(), m_overview.totalExams,
                                  m_overview.classesInvolved, m_overview.subjects};
    for (int i = 0; i < 4; ++i) m_figures[i]->setText(QString::number(figures[i]));
    const bool none = m_exams.exams().isEmpty();
    m_stats->setVisible(!none);
    m_cards->setVisible(!none);
    m_empty->setVisible(none);

    // A redraw after a write keeps the place the clerk scrolled to.
    const int scrolled = m_cards->verticalScrollBar()->value();
    // The callbacks capture the page and look up m_overview.schedules when they run, so the row
    // count and that list must change together: five schedules mean rows 0 to 4. The cast in the
    // last one holds because the list's cards come from buildExamTimetableCard, which makes
    // nothing but ScheduleCard.
    m_cards->setRows(
        int(m_overview.schedules.size()),
        [this](int row) { return buildExamTimetableCard(m_overview.schedules[row]); },
        [](int, int) { return kCardEstimate; },
        [this](QWidget* card, int row) {
            static_cast<ScheduleCard*>(card)->fill(m_overview.schedules[row]);
            return true;
        });
    // If the list has become shorter, the scroll bar limits the old value to its new maximum.
    m_cards->verticalScrollBar()->setValue(scrolled);
}

// Connects the buttons once for the life of the card, through all its refills. The handlers must
// not capture the schedule argument: it refers into m_overview, which refreshList replaces.
QWidget* ExamScreen::buildExamTimetableCard(const rules::Schedule& schedule) {
    auto* card = new ScheduleCard();
    // Each button acts on the schedule the card shows when it is clicked.
    const auto shown = [card] {
        // The pair holds copies of the name and the sorted exams, so the card may be refilled
        // while a dialog is open or a print is running without changing what the handler works on.
        return std::make_pair(card->name(), card->exams());
    };
    const auto details = [this, shown] {
        const auto [name, exams] = shown();
        showExamTimetableDetails(name, exams);
    };
    connect(card->view(), &QAbstractButton::clicked, this, details);
    // The card is itself a button, so a click beside its own buttons opens the details just as
    // View Details does.
    connect(card, &QAbstractButton::clicked, this, details);
    connect(card->edit(), &QAbstractButton::clicked, this, [this, shown] {
        const auto [name, exams] = shown();
        editExamSchedule(name, exams);
    });
    connect(card->print(), &QAbstractButton::clicked, this, [this, shown] {
        const auto [name, exams] = shown();
        detach(printExamSchedule(name, exams));
    });
    connect(card->remove(), &QAbstractButton::clicked, this, [this, shown] {
        const auto [name, exams] = shown();
        detach(showDeleteScheduleConfirmation(name, exams));
    });
    card->fill(schedule);
    return card;
}

// Opens the editor for a new schedule. It clears nothing itself: it relies on closeEditor having
// emptied the name, the grid and editing after the last use.
void ExamScreen::openEditor() {
    m_isCreatingSchedule = true;
    // The default times are noted as they stand on opening. The snapshot of saveEditor carries
    // them beside the times at saving, so the rules can compare the two.
    m_editor.openedStartTime = m_editor.defaultStartTime;
    m_editor.openedEndTime = m_editor.defaultEndTime;
    m_editorView->reload();
    refresh();
}

// Loads a stored schedule into the editor's state. The range runs from its earliest to its latest
// exam, and the default times are those of the earliest: exams on 12, 5 and 9 May give 5 to 12 May
// with the times of the exam on the 5th. reload then has to bring the changed state into the
// fields.
void ExamScreen::editExamSchedule(const QString& name, const rules::ExamList& exams) {
    m_isCreatingSchedule = true;
    m_editor.scheduleName = name;
    m_editor.editing = exams;
    // first and last need at least one exam. Without any, the dates and times already in the state
    // stay.
    if (!exams.isEmpty()) {
        const rules::ExamList sorted = rules::sortedByDate(exams);
        m_editor.startDate = sorted.first()->examDate.date();
        m_editor.endDate = sorted.last()->examDate.date();
        m_editor.defaultStartTime = rules::parseTimeString(sorted.first()->startTime);
        m_editor.defaultEndTime = rules::parseTimeString(sorted.first()->endTime);
    }
    // Noted after the times have been read from the exams, so the schedule's own times count as
    // the opened ones and not those of an earlier edit.
    m_editor.openedStartTime = m_editor.defaultStartTime;
    m_editor.openedEndTime = m_editor.defaultEndTime;
    m_editor.examGrid = rules::gridOf(exams);
    m_editorView->reload();
    refresh();
}

// Clears what belongs to one schedule. If editing stayed set, the next new schedule would be taken
// for a change of this one, as openEditor does not reset it. The dates and default times are kept.
void ExamScreen::closeEditor() {
    m_isCreatingSchedule = false;
    m_editor.scheduleName.clear();
    m_editor.examGrid.clear();
    m_editor.editing.reset();
    m_editorView->reload();
    refresh();
}

void ExamScreen::showExamTimetableDetails(const QString& name, const rules::ExamList& exams) {
    m_selectedScheduleName = name;
    m_selectedScheduleExams = exams;
    refresh();
}

void ExamScreen::closeDetails() {
    m_selectedScheduleName.reset();
    m_selectedScheduleExams.reset();
    // The filters belong to the schedule being left; if kept, they would also narrow the next one
    // opened.
    m_selectedClassFilter.reset();
    m_selectedDateFilter.reset();
    refresh();
}

void ExamScreen::saveEditor() {
    // The copy has to be made before closeEditor, which empties the name, the grid and editing.
    rules::EditorSnapshot snapshot{.scheduleName = m_editor.scheduleName,
                                   .firstDay = m_editor.startDate,
                                   .lastDay = m_editor.endDate,
                                   .startTime = m_editor.defaultStartTime,
                                   .endTime = m_editor.defaultEndTime,
                                   .openedStartTime = m_editor.openedStartTime,
                                   .openedEndTime = m_editor.openedEndTime,
                                   .grid = m_editor.examGrid,
                                   .editing = m_editor.editing};
    // A snapshot the rules refuse changes nothing: the editor stays open with its entries, and
    // nothing is written.
    if (!rules::canSave(snapshot))
        return;
    // The saving works on the snapshot; the editor is free again at once.
    closeEditor();
    m_selectedScheduleName.reset();
    m_selectedScheduleExams.reset();
    detach(createExamSchedule(std::move(snapshot)));
}

// Takes the snapshot by value, since saveEditor detaches the task and returns while it is still
// waiting.
QCoro::Task<> ExamScreen::createExamSchedule(rules::EditorSnapshot snapshot) {
    QPointer self(this);
    // The plan is made before the first wait, while the page surely exists and its classes and
    // subjects can be read. From then on the writing needs only the plan and the exam store.
    rules::SavePlan plan =
        rules::planSave(snapshot, m_classes.allClasses(), m_subjects->subjects(), Clock::now());
    const rules::RunOutcome outcome = co_await writePlan(m_exams, std::move(plan));
    // The writes are over by now, so a page closed in the meantime only misses the report.
    if (!self)
        co_return;
    report(rules::saveReport(snapshot, outcome));
}

// The name and the exams come by value because the question stays open long after the click
// handler has returned; references to its local variables would dangle.
QCoro::Task<> ExamScreen::showDeleteScheduleConfirmation(QString name, rules::ExamList exams) {
    QPointer self(this);
    // The dialog is created on the page and may be destroyed along with it while the question is
    // open, so it is held by a QPointer too and tested before deleteLater.
    QPointer<fluent::ContentDialog> dialog =
        new fluent::ContentDialog(this, QStringLiteral("Delete Exam Schedule"));
    dialog->setObjectName(QStringLiteral("deleteScheduleDialog"));
    dialog->addText(QStringLiteral("Are you sure you want to delete the entire \"") + name +
                    QStringLiteral("\" schedule?"));
    dialog->addText(QStringLiteral("This will delete ") + QString::number(exams.size()) +
                    QStringLiteral(" exams across ") + QString::number(rules::classCount(exams)) +
                    QStringLiteral(" classes."));
    auto* warning = new QWidget(dialog);
    warning->setObjectName(QStringLiteral("deleteWarning"));
    warning->setAttribute(Qt::WA_StyledBackground);
    // The rule names the box by its id, so the tint and the rounded corners are not applied to the
    // icon and the text inside it.
    warning->setStyleSheet(QStringLiteral("#deleteWarning { background: %1; border-radius: 4px; }")
                               .arg(tinted(exam_colors::red(), 0.1)));
    auto* w = new QHBoxLayout(warning);
    w->setContentsMargins(12, 8, 12, 8);
    w->setSpacing(8);
    w->addWidget(
        new fluent::IconView(Icon::Warning, 16, exam_colors::text(exam_colors::red()), warning), 0,
        Qt::AlignTop);
    auto* text =
        fluent::plainLabel(QStringLiteral("This action cannot be undone. All exam data will be "
                                          "permanently deleted."),
                           warning);
    text->setWordWrap(true);
    w->addWidget(text, 1);
    dialog->contentLayout()->addWidget(warning);
    dialog->addCancelButton();
    fluent::Button* remove =
        dialog->addButton(QStringLiteral("Delete Schedule"), QDialog::Accepted, true);
    remove->setGlyph(Icon::Delete);
    const bool confirmed = co_await dialog->ask();
    // Removed after either answer. deleteLater waits for the event loop, as this code may have
    // been resumed from within the dialog's own signal.
    if (dialog)
        dialog->deleteLater();
    // A page closed during the question counts as a no: nothing is deleted.
    if (!self || !confirmed)
        co_return;
    co_await runDelete(std::move(exams));
}

// Uses the same writePlan as a save, with a plan that holds deletes only, so created, updated and
// skipped gain nothing and the report rests on deleted and failed.
QCoro::Task<> ExamScreen::runDelete(rules::ExamList exams) {
    QPointer self(this);
    rules::SavePlan plan;
    // An exam without an id cannot be named to the store and is left out, which does not count as
    // a failure: three exams of which one has no id make two deletes.
    for (const rules::ExamPtr& e : exams)
        if (e->id)
            plan.deletes.append(*e->id);
    const rules::RunOutcome outcome = co_await writePlan(m_exams, std::move(plan));
    if (!self)
        co_return;
    report(rules::deleteReport(outcome));
}

// Without a value no bar is shown; the rules decide whether a run has anything to tell.
void ExamScreen::report(const std::optional<rules::RunReport>& r) {
    if (r)
        showInfoBar(r->title, r->message, severityOf(r->tone));
}

// The exams the details view's filters let through, its title marked when a filter is set.
QCoro::Task<> ExamScreen::printFilteredExamSchedule() {
    // The title is made from the selected name, so without one there is nothing to print.
    if (!m_selectedScheduleName)
        co_return;
    // Prints the list the details view last drew, so a filter just chosen counts once refresh has
    // passed it on. The task takes the title and the exams by value, and a filter changed during
    // the print does not alter it.
    QCoro::Task<> printing = printExamSchedule(
        rules::printTitle(*m_selectedScheduleName, m_selectedClassFilter || m_selectedDateFilter),
        m_detailsView->filtered());
    co_await std::move(printing);
}

// Makes the date sheet, writes it as a PDF in the background and hands the bytes to the share
// service. Both the cards and the details view print through here. The arguments are values
// because the callers do not stay around while it waits.
QCoro::Task<> ExamScreen::printExamSchedule(QString title, rules::ExamList exams) {
    QPointer self(this);
    // The task is detached by its callers, so an exception is caught here and shown as an info
    // bar; no caller waits to receive it.
    try {
        const pdf::Document document = rules::dateSheet(title, exams, Clock::now().date());
        // The layout is finished before the wait, and only its result is moved on to the
        // background writing.
        pdf::LaidOutDocument laid = document.layout();
        const QByteArray bytes = co_await pdf::writePdfInBackground(std::move(laid));
        // m_context is a member, so it must not be read once the page is gone. A page closed while
        // the bytes were written ends the print here, before anything is shared.
        if (!self)
            co_return;
        co_await m_context.printShare().share(bytes, rules::dateSheetFileName(title));
    } catch (...) {
        // The waits lie inside the try, so a failure can arrive after the page has been closed.
        // There is then no place to show it and it is dropped.
        if (self)
            showInfoBar(QStringLiteral("Failed to print exam schedule"),
                        errorMessage(std::current_exception()), fluent::InfoBarSeverity::Error);
    }
}
