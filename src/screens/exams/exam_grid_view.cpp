/*
 * Shows exams as a grid of drop-down lists, classes down and days across, with boxes built just
 * for the cells near the view. m_built finds a box by class id and Julian day, m_keyOf goes the
 * other way, and retired boxes wait in m_spare for another cell. New classes or subjects pass
 * through measureLines(), measureColumns(), fill() and layOut(), which ends in showCellsInView().
 * A choice goes through choose() into m_state.examGrid, from which fill() reads. Measuring comes
 * before laying out, because positions are computed from m_tops and m_dayWidth.
 */
#include "screens/exams/exam_grid_view.h"

#include "components/text_views.h"
#include "fluent/combo_box.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "models/date_text.h"
#include "rules/exam_rules.h"
#include "screens/exams/exam_editor_state.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace rules = exam_rules;

namespace {

constexpr int kGridHeight = 400;
constexpr int kHeaderHeight = 44;
constexpr int kLinePadding = 4;
// The class column's text, inside its margins.
constexpr int kClassTextLeft = 8;
// Both measureLines() and the painting wrap class names to this width; if they differed, a name
// could need more lines than its row has room for.
constexpr int kClassTextWidth = ExamGridView::kClassWidth - kClassTextLeft - 4;
// Cells built beyond the view on each side, so a short scroll shows them at once.
constexpr int kLinesAhead = 2;
constexpr int kDaysAhead = 1;

// A missing id gives an empty string, which fill() takes as the sign to leave a subject out.
QString idText(const std::optional<qint64>& id) {
    return id ? QString::number(*id) : QString();
}

QScrollArea* gridScrollArea(QWidget* parent) {
    auto* s = new QScrollArea(parent);
    s->setFrameShape(QFrame::NoFrame);
    s->setWidgetResizable(false);
    s->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Tab goes to the cells, never to the box that scrolls them.
    s->setFocusPolicy(Qt::NoFocus);
    return s;
}

const QString& placeholder() {
    static const QString text = QStringLiteral("Select Subject");
    return text;
}

const QString& noExam() {
    static const QString text = QStringLiteral("No Exam");
    return text;
}

}  // namespace

// "CLASS", then the month and the day of each column, drawn for the columns in view.
class ExamGridView::Header : public QWidget {
public:
    explicit Header(ExamGridView* view) : m_view(view) {
        setObjectName(QStringLiteral("gridHeaderLine"));
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        const fluent::ThemeColors& colors = fluent::Theme::instance().colors();
        const QFont strong = fluent::textFont(fluent::TextStyle::BodyStrong, font());
        const QFont caption = fluent::textFont(fluent::TextStyle::Caption, font());
        p.setFont(strong);
        p.setPen(colors.text);
        p.drawText(QRect(0, 0, kClassWidth, height()), Qt::AlignCenter, QStringLiteral("CLASS"));
        const int width = m_view->m_dayWidth;
        const QList<QDate>& days = m_view->m_days;
        if (days.isEmpty())
            return;
        // Limits the drawing to the columns touched by the area to repaint. With columns 160 wide
        // and an area from 350 to 500 past the class column, 350 / 160 = 2 and 500 / 160 = 3, so
        // columns 2 and 3 are drawn, counted from 0. An area that starts inside the class column
        // gives zero or less and is held at 0.
        const int first = std::max(0, (e->rect().left() - kClassWidth) / width);
        const int last = std::min(int(days.size()) - 1, (e->rect().right() - kClassWidth) / width);
        const int monthHeight = QFontMetrics(strong).lineSpacing();
        const int dayHeight = QFontMetrics(caption).lineSpacing();
        const int top = (height() - monthHeight - dayHeight) / 2;
        for (int i = first; i <= last; ++i) {
            const QDate& day = days[i];
            const int x = kClassWidth + i * width;
            p.setFont(strong);
            p.setPen(colors.text);
            // The first word of the short date is used as the month; the day number is drawn below
            // it on its own.
            p.drawText(QRect(x, top, width, monthHeight), Qt::AlignCenter,
                       date_text::shortMonthDate(day).section(u' ', 0, 0));
            p.setFont(caption);
            p.setPen(colors.secondaryText);
            p.drawText(QRect(x, top + monthHeight, width, dayHeight), Qt::AlignCenter,
                       QString::number(day.day()));
        }
    }

private:
    ExamGridView* m_view;
};

// The class lines: each class's name and section drawn in the first column, the cells'
// drop-down lists placed over the day columns. Tab steps through the cells a line at a time.
class ExamGridView::Lines : public QWidget {
public:
    explicit Lines(ExamGridView* view) : m_view(view) {
        setObjectName(QStringLiteral("gridRowsLine"));
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        // Right of the class column there is nothing to draw here: the cells are child widgets and
        // paint themselves.
        if (m_view->m_classes.isEmpty() || e->rect().left() >= kClassWidth)
            return;
        QPainter p(this);
        const fluent::ThemeColors& colors = fluent::Theme::instance().colors();
        const QFont strong = fluent::textFont(fluent::TextStyle::BodyStrong, font());
        const QFont caption = fluent::textFont(fluent::TextStyle::Caption, font());
        const int nameHeight = QFontMetrics(strong).lineSpacing();
        const int sectionHeight = QFontMetrics(caption).lineSpacing();
        const int first = m_view->lineAt(e->rect().top());
        const int last = m_view->lineAt(e->rect().bottom());
        for (int i = first; i <= last; ++i) {
            const ClassModel& klass = *m_view->m_classes[i];
            const int top = m_view->m_tops[size_t(i)];
            // m_tops holds one entry more than there are classes, so the entry after the last line
            // exists and closes it.
            const int height = m_view->m_tops[size_t(i) + 1] - top;
            const QStringList name = wrapToLines(klass.className, strong, kClassTextWidth);
            int y = top + (height - int(name.size()) * nameHeight - sectionHeight) / 2;
            p.setFont(strong);
            p.setPen(colors.text);
            for (const QString& line : name) {
                p.drawText(QRect(kClassTextLeft, y, kClassTextWidth, nameHeight),
                           Qt::AlignLeft | Qt::AlignVCenter, line);
                y += nameHeight;
            }
            p.setFont(caption);
            p.setPen(colors.secondaryText);
            p.drawText(
                QRect(kClassTextLeft, y, kClassTextWidth, sectionHeight),
                Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(caption).elidedText(klass.section, Qt::ElideRight, kClassTextWidth));
        }
    }

    // Qt passes Tab from the focused cell up through its parents, so it arrives here. Within the
    // grid stepFocus() picks the neighbour by position, because the focus chain knows just the
    // cells built so far. At either end of the grid the chain is searched for a widget outside it.
    bool focusNextPrevChild(bool next) override {
        if (m_view->stepFocus(next))
            return true;
        // Out of the grid: to the next widget of the chain that is not one of its cells.
        QWidget* from = QApplication::focusWidget();
        if (!from || !isAncestorOf(from))
            return QWidget::focusNextPrevChild(next);
        // The focus chain is a ring, so coming back to the starting widget means that no other
        // widget can take the focus; the base class then decides.
        for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain();
             w && w != from; w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
            if (w != this && !isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) &&
                w->isEnabled() && w->isVisibleTo(window()) && w->window() == window()) {
                w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        return QWidget::focusNextPrevChild(next);
    }

private:
    ExamGridView* m_view;
};

ExamGridView::ExamGridView(ExamEditorState& state, QWidget* parent)
    : QWidget(parent), m_state(state) {
    setFixedHeight(kGridHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_headerScroll = gridScrollArea(this);
    m_headerScroll->setObjectName(QStringLiteral("gridHeader"));
    m_headerScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_headerScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_headerScroll->setFixedHeight(kHeaderHeight);
    m_header = new Header(this);
    m_header->setFixedSize(kClassWidth, kHeaderHeight);
    m_headerScroll->setWidget(m_header);
    column->addWidget(m_headerScroll);
    m_linesScroll = gridScrollArea(this);
    m_linesScroll->setObjectName(QStringLiteral("gridRows"));
    m_linesScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_lines = new Lines(this);
    m_lines->setFixedSize(kClassWidth, 0);
    m_linesScroll->setWidget(m_lines);
    column->addWidget(m_linesScroll, 1);
    m_noClasses =
        fluent::plainLabel(QStringLiteral("No classes found. Please add classes first."), this);
    m_noClasses->setObjectName(QStringLiteral("noClasses"));
    m_noClasses->setAlignment(Qt::AlignCenter);
    column->addWidget(m_noClasses, 1);

    // The header and the lines scroll sideways together.
    const auto follow = [this](QScrollArea* to) {
        return [this, to](int value) {
            // Setting one bar makes it report a change of its own, which would come back to the
            // first. If the second bar had clamped the value to a smaller maximum, that would drag
            // the first one back; the flag stops the echo.
            if (m_syncingScroll)
                return;
            m_syncingScroll = true;
            to->horizontalScrollBar()->setValue(value);
            m_syncingScroll = false;
        };
    };
    connect(m_linesScroll->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            follow(m_headerScroll));
    connect(m_headerScroll->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            follow(m_linesScroll));
    // Watching the bars of the lines is enough for building cells, since a sideways move of the
    // header is passed on to them.
    for (QScrollBar* bar :
         {m_linesScroll->horizontalScrollBar(), m_linesScroll->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &ExamGridView::showCellsInView);
    // A larger viewport uncovers cells without moving a scroll bar, so eventFilter() has to see
    // its resizes.
    m_linesScroll->viewport()->installEventFilter(this);
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, this, [this] {
        m_header->update();
        m_lines->update();
    });
    // No classes are set yet, so this shows the "No classes found" label. layOut() reads
    // m_tops.back(), so m_tops must already hold an entry at this point.
    layOut();
}

ExamGridView::~ExamGridView() = default;

// Classes without an id are left out, because cells are keyed by class id and nearestCell() and
// stepFocus() read the id without checking it. Lists equal to the present ones change nothing,
// which spares the cells a refill; m_sourced lets the first call through even when both lists are
// empty.
void ExamGridView::setSources(const RecordList<ClassModel>& classes,
                              const RecordList<SubjectModel>& subjects) {
    RecordList<ClassModel> lines;
    for (const auto& klass : classes)
        if (klass->id)
            lines.append(klass);
    if (m_sourced && lines == m_classes && subjects == m_subjects)
        return;
    m_sourced = true;
    m_classes = std::move(lines);
    m_subjects = subjects;
    measureLines();
    reload();
}

void ExamGridView::reload() {
    // Every cell shows another state: those built are filled anew in place, so the one the
    // clerk is in keeps the focus.
    m_days = rules::daysOf(m_state.startDate, m_state.endDate);
    measureColumns();
    // fill() works from the key alone, so it also copes with cells whose class or day has just
    // gone; layOut() removes those afterwards.
    for (auto it = m_built.cbegin(); it != m_built.cend(); ++it)
        fill(it.value(), it.key().first, QDate::fromJulianDay(it.key().second));
    layOut();
}

// For a change of dates alone: the column width and the contents of the cells already built stay
// as they are. Cells for added days are filled when showCellsInView() builds them.
void ExamGridView::rangeChanged() {
    m_days = rules::daysOf(m_state.startDate, m_state.endDate);
    layOut();
}

// Names in the grid's stored cells count as well as the present subjects, since fill() can show a
// stored subject that is no longer offered. The widest text sets the box width, held between the
// least and most cell widths, and the padding is added on both sides after that.
void ExamGridView::measureColumns() {
    // The cells' texts: their two words and every subject they may show, each once.
    QSet<QString> texts{noExam(), placeholder()};
    for (const auto& subject : m_subjects) texts.insert(subject->name);
    for (const rules::GridCell& cell : m_state.examGrid.cells())
        if (cell.subjectName)
            texts.insert(*cell.subjectName);
    const QFontMetrics fm(m_lines->font());
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, fm.horizontalAdvance(text));
    const int face = fluent::ComboBox::faceSize({widest, 0}).width();
    m_dayWidth = std::clamp(face, kLeastCellWidth, kMostCellWidth) + 2 * kCellPadding;
}

// Fills m_tops with running line tops, starting at 0. With a box 32 high, name lines of 20 and a
// section of 16, a one-line name needs max(32, 36) + 8 = 44 and a two-line name 56 + 8 = 64, so
// the tops become 0, 44, 108. The last entry is the height of the whole grid.
void ExamGridView::measureLines() {
    const QFont strong = fluent::textFont(fluent::TextStyle::BodyStrong, m_lines->font());
    const QFont caption = fluent::textFont(fluent::TextStyle::Caption, m_lines->font());
    const int nameHeight = QFontMetrics(strong).lineSpacing();
    const int sectionHeight = QFontMetrics(caption).lineSpacing();
    m_boxHeight =
        fluent::ComboBox::faceSize({0, QFontMetrics(m_lines->font()).height() + 2}).height();
    m_lineOfClass.clear();
    m_tops.assign(1, 0);
    for (const auto& klass : m_classes) {
        // Before the push at the end of the loop, the size of m_tops less one is the number of the
        // current line.
        m_lineOfClass.insert(idText(klass->id), int(m_tops.size()) - 1);
        const int name =
            int(wrapToLines(klass->className, strong, kClassTextWidth).size()) * nameHeight;
        m_tops.push_back(m_tops.back() + std::max(m_boxHeight, name + sectionHeight) +
                         2 * kLinePadding);
    }
}

// Brings the boxes, sizes and visibility in line with m_classes, m_days and the measurements. At
// most one box can be held back in "leaving", the one with the focus; it stays in the maps until
// the focus has moved on.
void ExamGridView::layOut() {
    const bool empty = m_classes.isEmpty();
    m_linesScroll->setVisible(!empty);
    m_headerScroll->setVisible(!empty);
    m_noClasses->setVisible(empty);
    // Cells of days or classes the grid no longer has go; the others move to their columns.
    const QList<fluent::ComboBox*> built = m_built.values();
    fluent::ComboBox* leaving = nullptr;
    for (fluent::ComboBox* box : built) {
        const Key key = m_keyOf.value(box);
        const int line = lineOf(key.first);
        const int day = dayIndex(QDate::fromJulianDay(key.second));
        if (line < 0 || day < 0) {
            if (box->hasFocus())
                leaving = box;
            else
                retire(box);
        } else {
            place(box, line, day);
        }
    }
    const int width = kClassWidth + m_dayWidth * int(m_days.size());
    m_header->setFixedSize(width, kHeaderHeight);
    m_lines->setFixedSize(width, m_tops.back());
    showCellsInView();
    // The clerk's cell goes once the focus is on the nearest cell of the grid as it is now;
    // hidden with the focus, it would send it out of the grid.
    if (leaving) {
        // The box's height in the grid is passed along for the case that its class is gone and has
        // no line any more. With no classes or no days left there is no nearest cell, and the box
        // is simply retired.
        if (fluent::ComboBox* to = nearestCell(m_keyOf.value(leaving), leaving->y()))
            to->setFocus(Qt::OtherFocusReason);
        retire(leaving);
    }
    m_header->update();
    m_lines->update();
}

int ExamGridView::lineOf(const QString& classId) const {
    return m_lineOfClass.value(classId, -1);
}

// Counts days from the first column, so it relies on m_days running day by day without gaps: with
// 3 March first, 5 March is column 2. Gives -1 for an invalid day or one outside the grid.
int ExamGridView::dayIndex(const QDate& day) const {
    if (m_days.isEmpty() || !day.isValid())
        return -1;
    const qint64 i = m_days.first().daysTo(day);
    return i >= 0 && i < m_days.size() ? int(i) : -1;
}

int ExamGridView::lineAt(int y) const {
    const auto after = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    const int line = int(after - m_tops.begin()) - 1;
    return std::clamp(line, 0, std::max(int(m_classes.size()) - 1, 0));
}

// Retires the boxes that are no longer near the view, then builds the missing ones, in that order
// so that boxes just freed can be used again.
void ExamGridView::showCellsInView() {
    if (m_classes.isEmpty() || m_days.isEmpty())
        return;
    const QWidget* port = m_linesScroll->viewport();
    const int left = m_linesScroll->horizontalScrollBar()->value();
    const int top = m_linesScroll->verticalScrollBar()->value();
    const int lastLineOf = int(m_classes.size()) - 1;
    const int lastDayOf = int(m_days.size()) - 1;
    const int firstLine = std::max(0, lineAt(top) - kLinesAhead);
    const int lastLine = std::min(lastLineOf, lineAt(top + port->height()) + kLinesAhead);
    // With columns 160 wide and a view reaching from 350 to 900 past the class column, 350 / 160 -
    // 1 = 1 and 900 / 160 + 1 = 6, so columns 1 to 6 are kept.
    const int firstDay = std::max(0, (left - kClassWidth) / m_dayWidth - kDaysAhead);
    const int lastDay =
        std::min(lastDayOf, (left + port->width() - kClassWidth) / m_dayWidth + kDaysAhead);
    const QList<fluent::ComboBox*> built = m_built.values();
    for (fluent::ComboBox* box : built) {
        const Key key = m_keyOf.value(box);
        const int line = lineOf(key.first);
        const int day = dayIndex(QDate::fromJulianDay(key.second));
        const bool near =
            line >= firstLine && line <= lastLine && day >= firstDay && day <= lastDay;
        // The cell the clerk is in stays, even scrolled away.
        if (!near && !box->hasFocus())
            retire(box);
    }
    bool added = false;
    for (int line = firstLine; line <= lastLine; ++line) {
        const QString classId = idText(m_classes[line]->id);
        for (int day = firstDay; day <= lastDay; ++day) {
            if (!m_built.contains({classId, m_days[day].toJulianDay()})) {
                build(line, day);
                added = true;
            }
        }
    }
    // Retiring leaves the order of the remaining boxes as it was, so the chain needs new links
    // just when a box was added.
    if (added)
        orderFocusChain();
}

void ExamGridView::orderFocusChain() {
    // The cells are made and kept in any order: Tab from before the grid comes to the first
    // cell shown, and Tab back from after it to the last.
    QList<std::pair<std::pair<int, int>, fluent::ComboBox*>> cells;
    for (auto it = m_built.cbegin(); it != m_built.cend(); ++it)
        cells.append({{lineOf(it.key().first), dayIndex(QDate::fromJulianDay(it.key().second))},
                      it.value()});
    // Compares line and column alone, line first, which gives reading order.
    std::sort(cells.begin(), cells.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 1; i < cells.size(); ++i)
        QWidget::setTabOrder(cells[i - 1].second, cells[i].second);
}

// Gives the cell a box, from m_spare if one is waiting there, and enters it in both maps. The
// caller makes sure that the cell has no box yet, and calls orderFocusChain() afterwards.
fluent::ComboBox* ExamGridView::build(int line, int day) {
    fluent::ComboBox* box = nullptr;
    if (!m_spare.isEmpty()) {
        box = m_spare.takeLast();
    } else {
        box = new fluent::ComboBox(m_lines);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(4);
        box->setPlaceholder(placeholder());
        box->installEventFilter(this);
        // The key is looked up when a value is chosen, not captured, because the same box serves
        // different cells over time; a captured key would write into the cell it was first made
        // for. A retired box has no key and is ignored.
        connect(box, &fluent::ComboBox::valueChosen, this, [this, box](const QVariant& v) {
            const auto key = m_keyOf.constFind(box);
            if (key != m_keyOf.cend())
                choose(*key, v);
        });
    }
    const QString classId = idText(m_classes[line]->id);
    const QDate& date = m_days[day];
    const Key key{classId, date.toJulianDay()};
    m_built.insert(key, box);
    m_keyOf.insert(box, key);
    box->setObjectName(QStringLiteral("cell_%1_%2").arg(classId, date.toString(Qt::ISODate)));
    fill(box, classId, date);
    place(box, line, day);
    // Needed in both cases: a reused box was hidden by retire(), and a new child of a parent
    // already on screen starts hidden.
    box->show();
    return box;
}

// Centres the box in its line: with a top of 44, a height of 64 and a box of 32 it sits at 44 + 16
// = 60. The width gives back the padding that measureColumns() added.
void ExamGridView::place(fluent::ComboBox* box, int line, int day) const {
    const int top = m_tops[size_t(line)];
    const int height = m_tops[size_t(line) + 1] - top;
    box->setGeometry(kClassWidth + day * m_dayWidth + kCellPadding,
                     top + (height - m_boxHeight) / 2, m_dayWidth - 2 * kCellPadding, m_boxHeight);
}

// The box is kept for reuse, not deleted. A box without a key returns at once, so it cannot enter
// m_spare twice and later be given to two cells.
void ExamGridView::retire(fluent::ComboBox* box) {
    const auto key = m_keyOf.constFind(box);
    if (key == m_keyOf.cend())
        return;
    // Comes before the erase, which would leave the iterator holding the key invalid.
    m_built.remove(*key);
    m_keyOf.erase(key);
    box->hide();
    m_spare.append(box);
}

// Rebuilds the options of one cell from the grid's state. If a class has subject 7 on Monday, its
// Tuesday cell leaves 7 out while the Monday cell still offers it.
void ExamGridView::fill(fluent::ComboBox* box, const QString& classId, const QDate& day) {
    const rules::GridCell* stored = m_state.examGrid.find(classId, day);
    const QList<QString> taken = m_state.examGrid.subjectsTakenElsewhere(classId, day);
    // Keeps the changes below from reaching choose() as if the clerk had made them.
    box->blockSignals(true);
    box->clearOptions();
    box->addOption(noExam(), QVariant());
    // True from the start when the cell has no stored subject, as there is then nothing to look
    // for.
    bool listed = !stored || !stored->subjectId || stored->subjectId->isEmpty();
    for (const auto& subject : m_subjects) {
        const QString id = idText(subject->id);
        if (id.isEmpty() || taken.contains(id))
            continue;
        box->addOption(subject->name, id);
        // The order matters: "listed" is false here just when a stored subject id exists, so the
        // id is read in that case alone.
        listed = listed || id == *stored->subjectId;
    }
    // A stored subject that is no longer offered stays shown under its stored name.
    if (!listed)
        box->addOption(stored->subjectName.value_or(*stored->subjectId), *stored->subjectId);
    // An invalid QVariant means no subject, the same value that the "No Exam" option carries and
    // choose() tests for.
    box->setValue(stored && stored->subjectId && !stored->subjectId->isEmpty()
                      ? QVariant(*stored->subjectId)
                      : QVariant());
    box->blockSignals(false);
}

// Writes a choice into the grid's state. "No Exam" also stores a cell, one with neither subject id
// nor name. A class that has left the grid in the meantime ends the call without a change.
void ExamGridView::choose(const Key& key, const QVariant& value) {
    const int line = lineOf(key.first);
    if (line < 0)
        return;
    const ClassModel& klass = *m_classes[line];
    const QString& classId = key.first;
    const QDate day = QDate::fromJulianDay(key.second);
    rules::GridCell cell{classId, day, std::nullopt, std::nullopt,
                         klass.className + u' ' + klass.section};
    const rules::GridCell* before = m_state.examGrid.find(classId, day);
    if (value.isValid()) {
        const QString id = value.toString();
        cell.subjectId = id;
        for (const auto& subject : m_subjects)
            if (idText(subject->id) == id)
                cell.subjectName = subject->name;
        // A stored subject missing from m_subjects can be chosen again under its old id; its name
        // is then taken over from the cell as it was.
        if (!cell.subjectName && before && before->subjectId == id)
            cell.subjectName = before->subjectName;
    }
    // A cell loaded from a stored exam keeps the class name the exam stored.
    if (before)
        cell.className = before->className;
    // Comes after the last use of "before", which points into the grid and may not hold the old
    // cell once set() has run.
    m_state.examGrid.set(std::move(cell));
    // The other days of the line offer the subject no more (or again).
    for (auto it = m_built.cbegin(); it != m_built.cend(); ++it)
        if (it.key().first == classId && it.key().second != key.second)
            fill(it.value(), classId, QDate::fromJulianDay(it.key().second));
}

// Scrolls the cell into view and returns its box, or null if the class or day is not in the grid.
// The scrolling itself normally builds the box, through the bars' link to showCellsInView().
fluent::ComboBox* ExamGridView::cell(qint64 classId, const QDate& day) {
    const QString id = QString::number(classId);
    const int line = lineOf(id);
    const int column = dayIndex(day);
    if (line < 0 || column < 0)
        return nullptr;
    const int top = m_tops[size_t(line)];
    const int height = m_tops[size_t(line) + 1] - top;
    // Asks for the cell's centre with half its size as margin, so the whole cell comes into view.
    // The extra 1 makes up for the rounding: 45 / 2 is 22, and 23 on each side covers all 45.
    m_linesScroll->ensureVisible(kClassWidth + column * m_dayWidth + m_dayWidth / 2,
                                 top + height / 2, m_dayWidth / 2 + 1, height / 2 + 1);
    if (fluent::ComboBox* box = m_built.value({id, day.toJulianDay()}))
        return box;
    // A view not laid out yet shows no cells.
    fluent::ComboBox* box = build(line, column);
    orderFocusChain();
    return box;
}

// Keeps the class if it still has a line, else takes the line now at height y, and moves the day
// to the nearest one in the grid. With 3 to 7 March shown, a key for 10 March is 7 days after the
// first and is clamped to 4, which is 7 March.
fluent::ComboBox* ExamGridView::nearestCell(const Key& key, int y) {
    if (m_classes.isEmpty() || m_days.isEmpty())
        return nullptr;
    const int line = lineOf(key.first);
    const qint64 day = std::clamp(m_days.first().daysTo(QDate::fromJulianDay(key.second)),
                                  qint64(0), qint64(m_days.size()) - 1);
    return cell(*m_classes[line >= 0 ? line : lineAt(y)]->id, m_days[day]);
}

bool ExamGridView::stepFocus(bool next) {
    const auto key =
        m_keyOf.constFind(qobject_cast<fluent::ComboBox*>(QApplication::focusWidget()));
    if (key == m_keyOf.cend() || m_days.isEmpty())
        return false;
    const int days = int(m_days.size());
    const int at = lineOf(key->first) * days + dayIndex(QDate::fromJulianDay(key->second));
    const int to = at + (next ? 1 : -1);
    if (at < 0 || to < 0 || to >= int(m_classes.size()) * days)
        return false;
    // Going through cell() means that a neighbour outside the built range is scrolled to and built
    // before it gets the focus.
    fluent::ComboBox* box = cell(*m_classes[to / days]->id, m_days[to % days]);
    if (!box)
        return false;
    box->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// Watches the viewport for resizes and the boxes for focus. A mouse click does not scroll, as the
// box would move away under the pointer. Both events go on to the base class and are not held back
// here.
bool ExamGridView::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_linesScroll->viewport() && e->type() == QEvent::Resize) {
        showCellsInView();
    } else if (e->type() == QEvent::FocusIn) {
        // A cell reached by the keyboard from outside the grid comes into view.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (auto* box = qobject_cast<fluent::ComboBox*>(watched);
            box && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
            m_linesScroll->ensureWidgetVisible(box, 0, 0);
    }
    return QWidget::eventFilter(watched, e);
}
