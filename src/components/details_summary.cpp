/*
 * Builds a details panel's heading card and colours it through style sheets. The setters for the
 * icon and the pill store a colour and hand over to paintIcon() or paintPill(), which derive the
 * tint and tones from it. The theme's changed signal runs the same two again, so a colour set once
 * follows later theme changes.
 */
#include "components/details_summary.h"

#include "components/text_views.h"
#include "fluent/accent_colors.h"
#include "fluent/plain_label.h"
#include "fluent/status_tone.h"
#include "fluent/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A plain-text label named `name`.
QLabel* plain(const char* name, int size, int weight = 400) {
    QLabel* label = fluent::plainLabel({}, size, weight);
    label->setObjectName(QLatin1String(name));
    return label;
}

BreakingLabel* breaking(const char* name, int size, int weight = 400) {
    auto* label = new BreakingLabel();
    label->setObjectName(QLatin1String(name));
    fluent::setTextStyle(label, size, weight);
    return label;
}

}  // namespace

DetailsSummary::DetailsSummary(QWidget* parent) : fluent::Card(parent) {
    setObjectName(QStringLiteral("detailsSummary"));
    setPadding(12);
    auto* top = new QHBoxLayout();
    top->setSpacing(12);
    m_tile = new QWidget();
    m_tile->setObjectName(QStringLiteral("summaryIconBox"));
    // Has the tile draw the background that paintIcon() puts in its style sheet.
    m_tile->setAttribute(Qt::WA_StyledBackground);
    m_tile->setFixedSize(48, 48);
    auto* tileLine = new QHBoxLayout(m_tile);
    tileLine->setContentsMargins(0, 0, 0, 0);
    m_icon = new fluent::IconView({}, 24);
    m_icon->setObjectName(QStringLiteral("summaryIcon"));
    tileLine->addWidget(m_icon, 0, Qt::AlignCenter);
    top->addWidget(m_tile, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout();
    names->setSpacing(2);
    // A long word in a title or subtitle breaks rather than widening the panel.
    m_title = breaking("detailsTitle", 18, 600);
    m_subtitle = breaking("detailsSubtitle", 12);
    m_subtitle->setStyleSheet(QStringLiteral("color: ") +
                              fluent::css(fluent::AccentColors::grey()));
    names->addWidget(m_title);
    names->addWidget(m_subtitle);
    // The stretch of 1 gives the texts the width that the tile and the pill leave.
    top->addLayout(names, 1);
    m_pill = plain("detailsStatus", 11, 600);
    m_pill->setAlignment(Qt::AlignCenter);
    top->addWidget(m_pill, 0, Qt::AlignTop);
    layout()->addLayout(top);
    // Either may run before setIcon() or setPill() was called; the invalid colour then ends it at
    // once.
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, this, [this] {
        paintIcon();
        paintPill();
    });
}

// A glyph given with an invalid colour is still set, but the tile and the icon keep the colours
// they had.
void DetailsSummary::setIcon(const fluent::Glyph& glyph, const QColor& color) {
    m_icon->setIcon(glyph);
    m_iconColor = color;
    paintIcon();
}

void DetailsSummary::paintIcon() {
    if (!m_iconColor.isValid())
        return;
    const QColor tint = fluent::withOpacity(m_iconColor, 0.1);
    // The selector must match the tile's object name. Without a selector, the background and
    // radius would also apply to the icon inside the tile.
    m_tile->setStyleSheet(QStringLiteral("#summaryIconBox { background: ") + fluent::css(tint) +
                          QStringLiteral("; border-radius: 8px; }"));
    m_icon->setColor(fluent::statusTone(m_iconColor, fluent::ToneUse::Icon, tint));
}

void DetailsSummary::setTitle(const QString& title) {
    m_title->setText(title);
}

void DetailsSummary::setSubtitle(const QString& subtitle) {
    m_subtitle->setText(subtitle);
}

void DetailsSummary::setPill(const QString& text, const QColor& color, PillStyle style) {
    m_pill->setText(text);
    // Stored before paintPill() runs, since it reads the colour and style from the members.
    m_pillColor = color;
    m_pillStyle = style;
    paintPill();
}

void DetailsSummary::paintPill() {
    if (!m_pillColor.isValid())
        return;
    const QColor& color = m_pillColor;
    if (m_pillStyle == PillStyle::Filled) {
        m_pill->setStyleSheet(QStringLiteral("color: ") +
                              fluent::css(fluent::AccentColors::onAccent()) +
                              QStringLiteral("; background: ") + fluent::css(color) +
                              QStringLiteral("; border-radius: 4px; padding: 2px 8px;"));
        return;
    }
    const QColor tint = fluent::withOpacity(color, 0.1);
    // One arg() call with three texts fills the places in a single pass, so a percent sign inside
    // a colour's text is not taken for a place. The border belongs to this style alone and makes
    // the pill a little larger than a filled one with the same text.
    m_pill->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border: 1px solid %3; border-radius: 4px; "
                       "padding: 2px 8px;")
            .arg(fluent::css(fluent::statusTone(color, fluent::ToneUse::TintedText, tint)),
                 fluent::css(tint), fluent::css(fluent::withOpacity(color, 0.3))));
}
