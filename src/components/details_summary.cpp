#include "components/details_summary.h"

#include "fluent/accent_colors.h"
#include "fluent/status_tone.h"
#include "fluent/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* plain(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

DetailsSummary::DetailsSummary(QWidget* parent) : fluent::Card(parent) {
    setPadding(12);
    auto* top = new QHBoxLayout();
    top->setSpacing(12);
    m_tile = new fluent::Card(this);
    m_tile->setObjectName(QStringLiteral("summaryTile"));
    m_tile->setFixedSize(48, 48);
    m_tile->setPadding(0);
    m_tile->setRadius(8);
    m_tile->setBorderColor(Qt::transparent);
    m_icon = new fluent::IconView(fluent::Glyph(), 24, {}, m_tile);
    m_icon->setObjectName(QStringLiteral("summaryIcon"));
    m_tile->layout()->addWidget(m_icon, 0, Qt::AlignCenter);
    top->addWidget(m_tile, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout();
    names->setSpacing(2);
    m_title = plain("detailsTitle", this);
    m_title->setWordWrap(true);
    fluent::setTextStyle(m_title, 18, 600);
    m_subtitle = plain("detailsSubtitle", this);
    fluent::setTextStyle(m_subtitle, 12);
    m_subtitle->setStyleSheet(QStringLiteral("color: ") +
                              fluent::css(fluent::AccentColors::grey()));
    names->addWidget(m_title);
    names->addWidget(m_subtitle);
    top->addLayout(names, 1);
    m_pill = plain("detailsStatus", this);
    fluent::setTextStyle(m_pill, 11, 600);
    m_pill->setAlignment(Qt::AlignCenter);
    top->addWidget(m_pill, 0, Qt::AlignTop);
    layout()->addLayout(top);
}

void DetailsSummary::setIcon(const fluent::Glyph& glyph, const QColor& color) {
    const QColor tint = fluent::withOpacity(color, 0.1);
    m_tile->setBackgroundColor(tint);
    m_icon->setIcon(glyph);
    m_icon->setColor(fluent::statusTone(color, fluent::ToneUse::Icon, tint));
}

void DetailsSummary::setTexts(const QString& title, const QString& subtitle) {
    m_title->setText(title);
    m_subtitle->setText(subtitle);
}

void DetailsSummary::setPill(const QString& text, const QColor& color) {
    m_pill->setText(text);
    m_pill->setStyleSheet(QStringLiteral("color: white; background: ") + fluent::css(color) +
                          QStringLiteral("; border-radius: 4px; padding: 2px 8px;"));
}
