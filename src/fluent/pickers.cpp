/*
 * Asks for a date or a time in a modal dialog and shows the answer on a button. pickDate() and
 * pickTime() are coroutines that build a dialog, suspend in ask() and return a value only when it
 * yields true and the dialog still exists. DatePicker and TimePicker start them on a click, then
 * store, show and emit what was picked. Widgets may be destroyed during the wait, so each
 * coroutine holds a QPointer and tests it after resuming.
 */
#include "fluent/pickers.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/theme.h"
#include "platform/async.h"

namespace fluent {

namespace {
// A fixed locale keeps month names, day names and AM/PM in English whatever the system language
// is.
const QLocale& english() {
    static const QLocale l(QLocale::English, QLocale::UnitedStates);
    return l;
}
}  // namespace

QCoro::Task<std::optional<QDate>> pickDate(QWidget* parent, QDate initial, QDate first,
                                           QDate last) {
    QPointer<ContentDialog> dialog = new ContentDialog(parent, QStringLiteral("Select Date"));
    dialog->setObjectName(QStringLiteral("datePickerDialog"));
    auto* calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setLocale(english());
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    const auto& colors = Theme::instance().colors();
    QTextCharFormat days;  // weekends like any other day
    days.setForeground(colors.text);
    calendar->setWeekdayTextFormat(Qt::Saturday, days);
    calendar->setWeekdayTextFormat(Qt::Sunday, days);
    QTextCharFormat header;
    header.setForeground(colors.secondaryText);
    calendar->setHeaderTextFormat(header);
    // These are the object names QCalendarWidget gives its own arrow buttons. They are internal to
    // Qt, so a button that is not found just keeps its default icon.
    for (const auto& [name, symbol] : {std::pair{"qt_calendar_prevmonth", Icon::ChevronLeft},
                                       std::pair{"qt_calendar_nextmonth", Icon::ChevronRight}}) {
        if (auto* b = calendar->findChild<QToolButton*>(QLatin1String(name))) {
            b->setIcon(FluentIcon::icon(symbol, colors.text, 16));
        }
    }
    // An invalid bound leaves the calendar's own limit. The calendar keeps its selection within
    // the range, so an initial date before `first` opens on `first`.
    if (first.isValid())
        calendar->setMinimumDate(first);
    if (last.isValid())
        calendar->setMaximumDate(last);
    if (initial.isValid())
        calendar->setSelectedDate(initial);
    dialog->contentLayout()->addWidget(calendar);
    dialog->addCancelButton();
    dialog->addActionButton(QStringLiteral("OK"));
    // A double click or Enter on a day accepts the dialog, as OK does.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog.data(), &QDialog::accept);
    const bool ok = co_await dialog->ask();
    std::optional<QDate> picked;
    // The calendar is a child of the dialog, so its raw pointer is good only while the dialog
    // lives. If the dialog went during the wait, the result is none.
    if (dialog) {
        if (ok)
            picked = calendar->selectedDate();
        dialog->deleteLater();
    }
    co_return picked;
}

QCoro::Task<std::optional<QTime>> pickTime(QWidget* parent, QTime initial) {
    if (!initial.isValid())
        initial = QTime(0, 0);
    QPointer<ContentDialog> dialog = new ContentDialog(parent, QStringLiteral("Select Time"));
    dialog->setObjectName(QStringLiteral("timePickerDialog"));
    dialog->setContentWidth(300);
    auto* row = new QHBoxLayout();
    auto* hour = new ComboBox(dialog);
    hour->setObjectName(QStringLiteral("hour"));
    for (int h = 1; h <= 12; ++h) hour->addOption(QString::number(h), h);
    auto* minute = new ComboBox(dialog);
    minute->setObjectName(QStringLiteral("minute"));
    // The label is padded to two digits but the value stays a plain number: 5 shows as "05".
    for (int m = 0; m < 60; ++m)
        minute->addOption(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')), m);
    auto* half = new ComboBox(dialog);
    half->setObjectName(QStringLiteral("period"));
    half->addOption(QStringLiteral("AM"), 0);
    half->addOption(QStringLiteral("PM"), 1);
    // From 24 to 12 hours: 0 and 12 both become 12, and 15 becomes 3. The AM/PM box keeps the
    // halves apart.
    const int h12 = initial.hour() % 12 == 0 ? 12 : initial.hour() % 12;
    hour->setValue(h12);
    minute->setValue(initial.minute());
    half->setValue(initial.hour() >= 12 ? 1 : 0);
    for (ComboBox* box : {hour, minute, half}) {
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(box);
    }
    dialog->contentLayout()->addLayout(row);
    dialog->addCancelButton();
    dialog->addActionButton(QStringLiteral("OK"));
    const bool ok = co_await dialog->ask();
    std::optional<QTime> picked;
    if (dialog) {
        if (ok) {
            // The way back: % 12 turns 12 into 0 before PM adds its 12, so 12 AM gives 0, 12 PM
            // gives 12 and 3 PM gives 15.
            const int h = hour->value().toInt() % 12 + (half->value().toInt() == 1 ? 12 : 0);
            picked = QTime(h, minute->value().toInt());
        }
        dialog->deleteLater();
    }
    co_return picked;
}

DatePicker::DatePicker(QWidget* parent) : Button(QString(), parent) {
    setGlyph(Icon::CalendarLtr);
    // A slot cannot await the picker, so the task is detached and runs on after the click handler
    // has returned.
    connect(this, &QAbstractButton::clicked, this, [this] { detach(openPicker()); });
}

// Emits nothing: dateChosen() comes only from a pick. An invalid date gives an empty text.
void DatePicker::setDate(const QDate& date) {
    m_date = date;
    setText(english().toString(date, m_format));
    updateGeometry();
}

// Only stored for the next opening; the date now shown is not checked against it.
void DatePicker::setRange(const QDate& first, const QDate& last) {
    m_first = first;
    m_last = last;
}

void DatePicker::setDisplayFormat(const QString& format) {
    m_format = format;
    setDate(m_date);
}

// The button may be gone after the wait, so `self` is tested before any member is used. The date
// is set before the signal, so a handler that calls date() gets the new one.
QCoro::Task<> DatePicker::openPicker() {
    QPointer self(this);
    const auto picked = co_await pickDate(this, m_date, m_first, m_last);
    if (!self || !picked)
        co_return;
    setDate(*picked);
    Q_EMIT dateChosen(*picked);
}

TimePicker::TimePicker(QWidget* parent) : Button(QString(), parent) {
    setGlyph(Icon::Clock);
    connect(this, &QAbstractButton::clicked, this, [this] { detach(openPicker()); });
}

// With AP in the format the hour counts to 12: 15:05 shows as "3:05 PM".
void TimePicker::setTime(const QTime& time) {
    m_time = time;
    setText(english().toString(time, QStringLiteral("h:mm AP")));
    updateGeometry();
}

// Keeps the same order as DatePicker::openPicker(): test `self`, store, then emit.
QCoro::Task<> TimePicker::openPicker() {
    QPointer self(this);
    const auto picked = co_await pickTime(this, m_time);
    if (!self || !picked)
        co_return;
    setTime(*picked);
    Q_EMIT timeChosen(*picked);
}

}  // namespace fluent
