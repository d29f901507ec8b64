/*
 * Builds a title row with a close button, puts it first in a dialog's content and hands back the
 * label and the button for the caller to adjust.
 */
#include "components/dialog_title.h"

#include "fluent/button.h"
#include "fluent/content_dialog.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ClosingTitle addClosingTitle(fluent::ContentDialog* dialog, const QString& title,
                             const fluent::Glyph& icon, const QColor& iconColor) {
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    if (!icon.isNull())
        row->addWidget(new fluent::IconView(icon, 20, iconColor, dialog));
    auto* label = fluent::wrappedLabel(title, dialog);
    label->setObjectName(QStringLiteral("closingTitle"));
    fluent::setTextStyle(label, fluent::TextStyle::Subtitle);
    row->addWidget(label, 1);
    auto* close = new fluent::IconButton(Icon::Dismiss, dialog);
    close->setObjectName(QStringLiteral("titleCloseButton"));
    close->setToolTip(QStringLiteral("Close"));
    QObject::connect(close, &QAbstractButton::clicked, dialog, &QDialog::reject);
    // Aligned to the top, so the button stays beside the first line when a long title wraps.
    row->addWidget(close, 0, Qt::AlignTop);
    // Index 0 puts the row above content that was added before this call.
    dialog->contentLayout()->insertLayout(0, row);
    dialog->setWindowTitle(title);
    return {label, close};
}
