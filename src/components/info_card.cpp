/*
 * Builds the cards of a details view and the label-value lines inside them. InfoCard lays out its
 * header once, then appends the widgets addRow gives it and keeps them in a list for measuring.
 * CompactRow fixes its texts and fonts on construction; afterwards a theme change repaints the
 * value's colour. To find the width at which no word breaks, a card takes the widest need among
 * its title and rows and adds its margins.
 */
#include "components/info_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "components/form_fields.h"
#include "components/text_views.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"

namespace {

const QColor kRemarksOrange = fluent::AccentColors::orange();
const QColor kRemarksText = fluent::AccentColors::orangeText();

}  // namespace

InfoCard::InfoCard(const QString& title, const fluent::Glyph& icon, QWidget* parent)
    : QWidget(parent), m_card(new fluent::Card(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->addWidget(m_card);
    m_card->setRadius(4);
    m_card->setPadding(12);
    m_card->layout()->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    header->addWidget(new fluent::IconView(icon, 16, details_colors::titleBlue(), m_card));
    m_title = fluent::wrappedLabel(title, m_card);
    m_title->setObjectName(QStringLiteral("cardTitle"));
    fluent::setTextStyle(m_title, 14, 600);
    fluent::setTextColor(m_title, details_colors::titleBlue());
    header->addWidget(m_title, 1);
    m_card->layout()->addLayout(header);
    m_card->layout()->addSpacing(8);
    // Rows get a layout of their own between the header and the closing stretch; added straight to
    // the card's layout later on, they would land below the stretch.
    m_rowLayout = new QVBoxLayout();
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    m_card->layout()->addLayout(m_rowLayout);
    // Made taller than it needs (beside a longer card), it keeps its rows at the top.
    m_card->layout()->addStretch(1);
}

// The layout takes the row in, while m_rows keeps a plain pointer that wholeWidth dereferences, so
// a row must not be deleted while the card is in use.
void InfoCard::addRow(QWidget* row) {
    m_rowLayout->addWidget(row);
    m_rows.append(row);
}

int InfoCard::wholeWidth() const {
    // A word-wrapped label's least width is that of its widest word.
    const auto across = [](const QLayout* l) {
        const QMargins m = l->contentsMargins();
        return m.left() + m.right();
    };
    // 16 and 8 repeat the icon size and header spacing set in the constructor and must change with
    // them. The qualified call takes QLabel's own hint, past any override in the label's class. A
    // title word of 90 px gives 114 here; a row that needs 178 then wins, and the margins are
    // added last.
    int need = 16 + 8 + m_title->QLabel::minimumSizeHint().width();
    for (const QWidget* row : m_rows) {
        if (const auto* compact = qobject_cast<const CompactRow*>(row))
            need = std::max(need, compact->wholeWidth());
        else
            need = std::max(need, row->minimumSizeHint().width());
    }
    return need + across(layout()) + across(m_card->layout());
}

QString InfoCard::title() const {
    return m_title->text();
}

CompactRow::CompactRow(const QString& label, const QString& value, int labelWidth, Style style,
                       QWidget* parent)
    : QWidget(parent), m_style(style) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(8);
    m_label = fluent::wrappedLabel(label, this);
    m_label->setObjectName(QStringLiteral("rowLabel"));
    m_label->setFixedWidth(labelWidth);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fluent::setTextStyle(m_label, 12, style == Style::Total ? 700 : 500);
    fluent::setTextColor(m_label,
                         style == Style::Remarks ? kRemarksOrange : details_colors::labelGrey());
    layout->addWidget(m_label, 0, Qt::AlignTop);

    // A long email or address breaks within the row rather than widening the panel.
    m_value = new BreakingLabel(shownText(value, kDescriptionLength), this);
    m_value->setObjectName(QStringLiteral("rowValue"));
    m_value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (style == Style::Remarks) {
        fluent::setTextStyle(m_value, 12, 500);
        QFont f = m_value->font();
        f.setItalic(true);
        m_value->setFont(f);
        m_value->setContentsMargins(8, 8, 8, 8);
        // A copy, so that the constant itself keeps its alpha; 90 of 255 is about 35 % opaque.
        QColor border = kRemarksOrange;
        border.setAlpha(90);
        // The selector matches the object name given above; under another name the box would lose
        // its fill and border.
        m_value->setStyleSheet(QStringLiteral("QLabel#rowValue { background: %1; border: 1px solid "
                                              "%2; border-radius: 4px; color: %3; }")
                                   .arg(fluent::css(fluent::withOpacity(kRemarksOrange, 0.1)),
                                        fluent::css(border), fluent::css(kRemarksText)));
    } else {
        fluent::setTextStyle(m_value, 12, style == Style::Total ? 700 : 400);
    }
    layout->addWidget(m_value, 1, Qt::AlignTop);
    // Sets the first colour; the connection below covers later theme changes and ends with this
    // row, which is its receiver.
    paintValue();
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, this, &CompactRow::paintValue);
}

void CompactRow::paintValue() {
    fluent::setTextColor(m_value, m_style == Style::Remarks
                                      ? kRemarksText
                                      : fluent::Theme::instance().colors().text);
}

// Label column, gap and widest value word: 100 + 8 + 70 gives 178 with side margins of 0.
// minimumWidth returns the column's width because setFixedWidth set it.
int CompactRow::wholeWidth() const {
    const QMargins m = layout()->contentsMargins();
    return m.left() + m_label->minimumWidth() + layout()->spacing() +
           m_value->QLabel::minimumSizeHint().width() + m.right();
}

QString CompactRow::label() const {
    return m_label->text();
}

// The text the label holds, which is the result of shownText and not necessarily the constructor's
// argument.
QString CompactRow::value() const {
    return m_value->text();
}
