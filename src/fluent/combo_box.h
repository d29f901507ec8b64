#pragma once

#include <QComboBox>
#include <QFont>
#include <QListView>
#include <QVariant>

#include <optional>

#include "fluent/fluent_icon.h"

namespace fluent {

// The list a drop-down opens, styled by the kit's sheet.
class ComboPopup : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;
};

// A drop-down list of (text, value) items. It shows the item whose value equals the value
// given, or its placeholder when none does, keeping that value. valueChosen() fires only
// when the user picks an item, never on setValue() or on item changes.
// Its face is drawn here rather than by a style sheet, whose polish of the drop-down and of
// the list Qt makes with it was the dearest part of a page's first frame. Unless a size
// policy is set, it is as wide as its widest item, measured here: Qt's own follow of the
// items makes its list with each drop-down. The kit's list is made when first opened, and is
// at least as wide as its widest item, however narrow the face.
// Only a box that has the focus takes the wheel; a wheel passing over any other goes on to
// what scrolls under it, and never focuses the box.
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
    // A note drawn after an item's text in the list, smaller, in italics and in the item's
    // colour ("March (Used)"); empty for none. The item's text and value stay as they are.
    void setOptionNote(int index, const QString& note);
    QString optionNote(int index) const;
    // The font of a note beside a text in `font`.
    static QFont noteFont(const QFont& font);
    // As a user's pick of item `index`.
    void choose(int index);
    void showPopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The face's box: a border of 1, padding of 10 before the text and 32 after it, the
    // chevron's room of 30 beside the text, at least 30 high inside the border.
    static constexpr int kBorder = 1;
    static constexpr int kPaddingLeft = 10;
    static constexpr int kPaddingRight = 32;
    static constexpr int kChevronRoom = 30;
    static constexpr int kInnerHeight = 30;
    static constexpr int kIconSize = 16;
    static constexpr int kNoteGap = 6;
    static constexpr int kIconGap = 6;
    // The size of a face around `contents`, the widest item as Qt measures it.
    static QSize faceSize(QSize contents);

Q_SIGNALS:
    void valueChosen(const QVariant& value);

protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void syncToValue();
    void fitListToItems();
    // Where the shown item's text (or the placeholder) is drawn.
    QRect textField() const;
    void refreshIcons();
    void itemsChanged();
    // The face around the items as Qt measures them to follow them; the least size leaves the
    // items out when a least length is set.
    QSize measuredFace(bool least) const;

    // What the measure depends on besides the items and the font, and the two measures.
    struct Measure {
        QString placeholder;
        QSize iconSize;
        int leastLength = 0;
        std::optional<QSize> hint, least;
    };
    mutable Measure m_measure;
    bool m_keyboardFocus = false;

    QVariant m_value;
    bool m_syncing = false;
    bool m_popupMade = false;
};

}  // namespace fluent
