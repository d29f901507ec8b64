#pragma once

#include "fluent/content_dialog.h"
#include "models/subject_model.h"

#include <QAbstractButton>
#include <optional>

namespace fluent {
class CheckBox;
class FilledButton;
class TextArea;
class TextBox;
}  // namespace fluent

// A square of a subject's colour (grey for none or an unreadable text); checked, as the
// palette's chosen one, it has a thick border and a check mark.
class ColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    ColorSwatch(const QString& color, QWidget* parent = nullptr);
    const QString& colorText() const { return m_color; }
    void setColorText(const QString& color);
    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_color;
};

// "Add Subject" or, given a subject, "Edit Subject": name, code, description, colour and the
// active flag. "Add"/"Save" with a name hands the record out through saved() and closes;
// with no name at all it does nothing. Deletes itself when closed.
class SubjectDialog : public fluent::ContentDialog {
    Q_OBJECT
public:
    SubjectDialog(const std::optional<SubjectModel>& subject, QWidget* parent);

    fluent::TextBox* nameBox() const { return m_name; }
    fluent::TextBox* codeBox() const { return m_code; }
    fluent::TextArea* descriptionBox() const { return m_description; }
    fluent::CheckBox* activeBox() const { return m_active; }
    fluent::FilledButton* saveButton() const { return m_save; }
    QList<ColorSwatch*> swatches() const { return m_swatches; }
    const QString& color() const { return m_color; }
    // The record a save would hand out now.
    SubjectModel record() const;

Q_SIGNALS:
    void saved(const SubjectModel& subject, bool adding);

private:
    void chooseColor(const QString& color);
    void save();

    std::optional<SubjectModel> m_subject;
    QString m_color;
    fluent::TextBox* m_name;
    fluent::TextBox* m_code;
    fluent::TextArea* m_description;
    fluent::CheckBox* m_active;
    fluent::FilledButton* m_save;
    QList<ColorSwatch*> m_swatches;
};
