#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QWidget>

#include "fluent/fluent_icon.h"

class QHBoxLayout;

// A square with rounded corners filled with a colour, holding a centred icon, or a
// picture in its place.
class IconTile : public QWidget {
    Q_OBJECT
public:
    IconTile(int side, int radius, const QColor& fill, const fluent::Glyph& glyph, int iconSize,
             const QColor& iconColor, QWidget* parent = nullptr);
    // Shown instead of the icon, scaled to fit inside the padding.
    void setPicture(const QPixmap& picture, int padding);
    bool showsPicture() const { return !m_picture.isNull(); }
    Icon icon() const { return m_glyph.icon(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_radius;
    QColor m_fill;
    fluent::Glyph m_glyph;
    int m_iconSize;
    QColor m_iconColor;
    QPixmap m_picture;
    int m_padding = 0;
};

// A card-like row that is one button as a whole: hover and pressed tints, keyboard focus,
// clicked(). Its content goes in rowLayout().
class ClickableCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit ClickableCard(QWidget* parent = nullptr);
    QHBoxLayout* rowLayout() const { return m_row; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QHBoxLayout* m_row;
};
