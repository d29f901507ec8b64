#pragma once

#include "models/subject_model.h"

#include <QWidget>

class ColorSwatch;
class QAbstractButton;
class QLabel;
namespace fluent {
class Button;
class FilledButton;
}  // namespace fluent

// The read-only panel beside the subjects list: colour, name and code, the
// description, status and dates, and the edit, delete and switch buttons.
class SubjectDetails : public QWidget {
    Q_OBJECT
public:
    explicit SubjectDetails(QWidget* parent = nullptr);
    void setSubject(const SubjectModel& subject);

    // The label and value texts of the detail lines, in order.
    QList<std::pair<QString, QString>> detailLines() const;
    QLabel* codeLabel() const { return m_code; }
    QAbstractButton* toggleButton() const;

Q_SIGNALS:
    void closeRequested();
    void editRequested();
    void deleteRequested();
    void toggleRequested();

private:
    ColorSwatch* m_swatch;
    QLabel* m_name;
    QLabel* m_code;
    QList<std::pair<QLabel*, QLabel*>> m_lines;
    fluent::Button* m_deactivate;
    fluent::FilledButton* m_activate;
};
