#include "fluent/page.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "fluent/two_group_row.h"

namespace fluent {

Page::Page(const QString& title, bool scrolling, QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("pageHeader"));
    auto* frame = new QVBoxLayout(header);
    frame->setContentsMargins(24, 20, 24, 12);
    m_header = new TwoGroupRow(header);
    frame->addWidget(m_header);
    m_title = plainLabel(title, m_header);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    setTextStyle(m_title, TextStyle::Title);
    m_header->lead()->addWidget(m_title);
    outer->addWidget(header);
    header->setVisible(!title.isEmpty());

    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("pageBody"));
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(24, 0, 24, 24);
    m_body->setSpacing(12);
    if (scrolling) {
        auto* scroll = m_scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("pageScroll"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // Content narrower than it needs would be cut: it scrolls sideways instead.
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The controls inside take the focus; the area itself is no Tab stop.
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidget(body);
        outer->addWidget(scroll, 1);
    } else {
        body->setParent(this);
        outer->addWidget(body, 1);
    }
}

void Page::setTitle(const QString& title) {
    m_title->setText(title);
    m_header->parentWidget()->setVisible(!title.isEmpty());
}

QString Page::title() const {
    return m_title->text();
}

void Page::addHeaderAction(QWidget* action) {
    m_header->tools()->addWidget(action);
}

void Page::setHeaderActionSets(const QList<QWidgetList>& sets) {
    m_header->setToolSets(sets);
}

bool Page::headerWrapped() const {
    return m_header->isWrapped();
}

void Page::bringIntoView(QWidget* w) {
    if (!m_scroll)
        return;
    // A widget just shown has its place only once the layouts have run.
    QTimer::singleShot(0, this, [this, target = QPointer(w)] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (target && target->isVisibleTo(m_scroll->widget()))
            m_scroll->ensureWidgetVisible(target, 0, 16);
    });
}

void Page::setHeaderShown(bool shown) {
    QWidget* header = m_header->parentWidget();
    const bool visible = shown && !m_title->text().isEmpty();
    if (header->isVisibleTo(this) == visible)
        return;
    header->setVisible(visible);
    // A layout follows a child's change at the next turn, after the view was painted once.
    layout()->activate();
}

}  // namespace fluent
