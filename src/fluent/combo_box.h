#pragma once

#include <QComboBox>
#include <QVariant>

#include "fluent/fluent_icon.h"

namespace fluent {

// A drop-down list of (text, value) items. It shows the item whose value equals the value
// given, or its placeholder when none does, keeping that value. valueChosen() fires only
// when the user picks an item, never on setValue() or on item changes.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);
    // Appends an item, with an icon before the text when a glyph is given.
    void addOption(const QString& text, const QVariant& value, const Glyph& glyph = {});
    void clearOptions();
    void setPlaceholder(const QString& text) { setPlaceholderText(text); }
    void setValue(const QVariant& value);
    QVariant value() const { return m_value; }
    // Draws an item's text in its own font (font names shown in their font).
    void setOptionFont(int index, const QFont& font);
    // As a user's pick of item `index`.
    void choose(int index);

Q_SIGNALS:
    void valueChosen(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void syncToValue();
    void refreshIcons();

    QVariant m_value;
    bool m_syncing = false;
};

}  // namespace fluent
