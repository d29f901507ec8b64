#include "fluent/combo_box.h"

#include <QAbstractItemView>
#include <QListView>
#include <QPainter>

#include "fluent/fluent_icon.h"
#include "fluent/theme.h"

namespace fluent {

namespace {
constexpr int kGlyphRole = Qt::UserRole + 100;
}

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    setView(new QListView(this));
    view()->setObjectName(QStringLiteral("comboPopup"));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setIconSize(QSize(16, 16));
    connect(this, &QComboBox::activated, this, [this](int index) { choose(index); });
    // QComboBox moves to the first item when items arrive; the value decides instead.
    connect(model(), &QAbstractItemModel::rowsInserted, this, &ComboBox::syncToValue);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &ComboBox::syncToValue);
    connect(model(), &QAbstractItemModel::modelReset, this, &ComboBox::syncToValue);
    connect(&Theme::instance(), &Theme::changed, this, &ComboBox::refreshIcons);
}

void ComboBox::addOption(const QString& text, const QVariant& value, const Glyph& glyph) {
    QComboBox::addItem(text, value);
    if (!glyph.isNull()) {
        setItemData(count() - 1, glyph.name(), kGlyphRole);
        setItemIcon(count() - 1, FluentIcon::icon(glyph, Theme::instance().colors().text, 16));
    }
}

void ComboBox::clearOptions() {
    clear();
}

void ComboBox::setValue(const QVariant& value) {
    m_value = value;
    syncToValue();
}

void ComboBox::setOptionFont(int index, const QFont& font) {
    setItemData(index, font, Qt::FontRole);
}

void ComboBox::choose(int index) {
    if (index < 0 || index >= count())
        return;
    m_value = itemData(index);
    syncToValue();
    Q_EMIT valueChosen(m_value);
}

void ComboBox::syncToValue() {
    if (m_syncing)
        return;
    m_syncing = true;
    setCurrentIndex(m_value.isValid() ? findData(m_value) : -1);
    m_syncing = false;
}

void ComboBox::refreshIcons() {
    const QColor c = Theme::instance().colors().text;
    for (int i = 0; i < count(); ++i) {
        const QVariant glyph = itemData(i, kGlyphRole);
        if (glyph.isValid())
            setItemIcon(i, FluentIcon::icon(glyph.toString(), c, 16));
    }
}

void ComboBox::paintEvent(QPaintEvent* e) {
    QComboBox::paintEvent(e);
    // The chevron, drawn here so it takes the theme's colour.
    QPainter p(this);
    const auto& c = Theme::instance().colors();
    const QColor fg = isEnabled() ? c.secondaryText : c.disabledText;
    p.drawPixmap(QPointF(width() - 26, (height() - 12) / 2.0),
                 FluentIcon::pixmap(QStringLiteral("chevron_down"), fg, 12));
}

}  // namespace fluent
