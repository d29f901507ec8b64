#pragma once

#include "fluent/content_dialog.h"
#include "fluent/info_bar.h"

#include <QTime>

#include <functional>

class QLabel;
namespace fluent {
class FilledButton;
class TimePicker;
}  // namespace fluent

// How the timetable's dialogs report: a bar whose title is the message.
using TimetableNotifier = std::function<void(const QString& message, fluent::InfoBarSeverity)>;

// "Start Time" and "End Time" side by side, each a button showing its time
// that opens the time picker, and optionally the duration box below ("Duration:
// 45 minutes", negative while the end is before the start).
class TimeRangeFields : public QWidget {
    Q_OBJECT
public:
    // An invalid `durationColor` shows no duration box.
    TimeRangeFields(const QTime& start, const QTime& end, const QColor& durationColor,
                    QWidget* parent = nullptr);
    QTime start() const { return m_start; }
    QTime end() const { return m_end; }
    int durationMinutes() const;
    // As if the user had picked both times.
    void setRange(const QTime& start, const QTime& end);
    fluent::TimePicker* startPicker() const { return m_startPicker; }
    fluent::TimePicker* endPicker() const { return m_endPicker; }
    QLabel* durationLabel() const { return m_duration; }

Q_SIGNALS:
    void changed();

private:
    void refresh();

    QTime m_start;
    QTime m_end;
    fluent::TimePicker* m_startPicker;
    fluent::TimePicker* m_endPicker;
    QLabel* m_duration = nullptr;
};

// A dialog of the timetable page: it deletes itself when closed, and its
// action button does not close it by itself, so that a refusal keeps what was
// entered. Enter presses the action button.
class TimetableDialog : public fluent::ContentDialog {
    Q_OBJECT
public:
    TimetableDialog(const QString& title, TimetableNotifier notify, QWidget* parent);
    fluent::FilledButton* actionButton() const { return m_action; }
    // Null in a dialog without times.
    TimeRangeFields* timeFields() const { return m_times; }
    // "Cancel" and the filled action button, which calls `onAction`.
    void addButtons(const QString& actionText, std::function<void()> onAction);

protected:
    void notify(const QString& message, fluent::InfoBarSeverity severity) const;
    void keyPressEvent(QKeyEvent* e) override;
    // A small caption above a field.
    QLabel* addCaption(const QString& text);
    TimeRangeFields* addTimeRange(const QTime& start, const QTime& end,
                                  const QColor& durationColor);
    // False, after telling `refusal`, unless the end comes after the start.
    bool endsAfterStart(
        const QString& refusal = QStringLiteral("End time must be after start time")) const;

    TimetableNotifier m_notify;
    TimeRangeFields* m_times = nullptr;
    fluent::FilledButton* m_action = nullptr;
    // Set while a save runs: a second press is ignored.
    bool m_busy = false;
};
