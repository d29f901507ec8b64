#include "components/form_fields.h"

#include "components/two_column_layout.h"
#include "fluent/button.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

std::optional<QString> trimmedOrNone(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

fluent::TextFormBox::Validator requiredText(QString message) {
    return [message = std::move(message)](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return message;
        return std::nullopt;
    };
}

TwoColumnLayout* twoColumns(int minColumnWidth) {
    auto* row = new TwoColumnLayout(minColumnWidth);
    row->setSpacing(16);
    return row;
}

QGridLayout* twoColumnGrid() {
    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

QWidget* labelled(const QString& label, QLayout* control, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* text = fluent::plainLabel(label, holder);
    column->addWidget(text);
    column->addLayout(control);
    return holder;
}

QWidget* labelAbove(const QString& label, QWidget* control, QWidget* parent) {
    auto* line = new QVBoxLayout();
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(control);
    return labelled(label, line, parent);
}

PanelScrollArea::PanelScrollArea(QWidget* parent) : QScrollArea(parent) {
    // The content is sized here: a resizable scroll area makes it at least as tall as its
    // least height at any width, which for controls that stand one above the other only when
    // narrow is taller than they are side by side, and the range ran on past the last control.
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    // A container, not a Tab stop: the focus goes to its controls.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->installEventFilter(this);
}

void PanelScrollArea::fitContent() {
    QWidget* content = widget();
    // A face that asks for a resizable area keeps the area's own sizing.
    if (!content || widgetResizable())
        return;
    const int width = std::max(viewport()->width(), content->minimumSizeHint().width());
    const int needed = content->hasHeightForWidth() ? content->heightForWidth(width)
                                                    : std::max(content->sizeHint().height(),
                                                               content->minimumSizeHint().height());
    // As tall as the viewport at least, so a trailing stretch fills it.
    const QSize size(width, std::max(needed, viewport()->height()));
    if (content->size() != size)
        content->resize(size);
}

QSize PanelScrollArea::minimumSizeHint() const {
    QSize least = QScrollArea::minimumSizeHint();
    if (const QWidget* content = widget()) {
        const int bar = verticalScrollBar()->sizeHint().width();
        least.setWidth(
            std::max(least.width(), content->minimumSizeHint().width() + bar + 2 * frameWidth()));
    }
    return least;
}

bool PanelScrollArea::event(QEvent* e) {
    // The content's least width changed (its viewport passes the request on).
    if (e->type() == QEvent::LayoutRequest) {
        updateGeometry();
        fitContent();
    }
    return QScrollArea::event(e);
}

bool PanelScrollArea::eventFilter(QObject* watched, QEvent* e) {
    if (watched == widget() && e->type() == QEvent::LayoutRequest) {
        updateGeometry();
        fitContent();
    }
    if (watched == viewport() && e->type() == QEvent::Resize)
        fitContent();
    return QScrollArea::eventFilter(watched, e);
}

QScrollArea* panelScrollArea(QWidget* parent) {
    return new PanelScrollArea(parent);
}

PanelTitleRow panelTitleRow(QWidget* parent) {
    auto* row = new QHBoxLayout();
    auto* title = fluent::plainLabel({}, parent);
    title->setObjectName(QStringLiteral("formTitle"));
    fluent::setTextStyle(title, 18, 600);
    row->addWidget(title, 1);
    auto* close = new fluent::IconButton(Icon::Dismiss, parent);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setToolTip(QStringLiteral("Close"));
    close->setIconPixelSize(14);
    row->addWidget(close);
    return {row, title, close};
}

PanelFrame buildPanelFrame(QWidget* panel, PanelHeading heading) {
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    PanelTitleRow title{};
    if (heading == PanelHeading::Fixed) {
        title = panelTitleRow(panel);
        layout->addLayout(title.row);
    }
    auto* stack = new QStackedWidget(panel);
    QScrollArea* scroll = panelScrollArea(stack);
    scroll->setObjectName(QStringLiteral("formScroll"));
    stack->addWidget(scroll);
    layout->addWidget(stack, 1);
    return {title.title, title.close, stack, scroll};
}
