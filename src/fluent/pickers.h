#pragma once

#include <QCoroTask>
#include <QDate>
#include <QTime>

#include <optional>

#include "fluent/button.h"

namespace fluent {

// A modal calendar on `initial`, offering the days from `first` to `last` (unbounded when
// invalid); the picked day, or none when dismissed.
QCoro::Task<std::optional<QDate>> pickDate(QWidget* parent, QDate initial, QDate first = {},
                                           QDate last = {});
// A modal time picker (hour, minute, AM/PM) on `initial`; the picked time, or none when
// dismissed.
QCoro::Task<std::optional<QTime>> pickTime(QWidget* parent, QTime initial);

// A button showing a date (icon and text); a click opens pickDate and a pick emits
// dateChosen(). A dismissed picker leaves the date.
class DatePicker : public Button {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);
    void setDate(const QDate& date);
    QDate date() const { return m_date; }
    void setRange(const QDate& first, const QDate& last);
    void setDisplayFormat(const QString& format);  // "dd/MM/yyyy" by default

Q_SIGNALS:
    void dateChosen(const QDate& date);

private:
    QCoro::Task<> openPicker();
    QDate m_date, m_first, m_last;
    QString m_format = QStringLiteral("dd/MM/yyyy");
};

// A button showing a time of day ("8:00 AM"); a click opens pickTime and a pick emits
// timeChosen(). A dismissed picker leaves the time.
class TimePicker : public Button {
    Q_OBJECT
public:
    explicit TimePicker(QWidget* parent = nullptr);
    void setTime(const QTime& time);
    QTime time() const { return m_time; }

Q_SIGNALS:
    void timeChosen(const QTime& time);

private:
    QCoro::Task<> openPicker();
    QTime m_time;
};

}  // namespace fluent
