#include "fluent/page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "fluent/theme.h"

namespace fluent {

Page::Page(const QString& title, bool scrolling, QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("pageHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(24, 20, 24, 12);
    row->setSpacing(8);
    m_title = new QLabel(title, header);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    m_title->setTextFormat(Qt::PlainText);
    setTextStyle(m_title, TextStyle::Title);
    row->addWidget(m_title, 1);
    m_actions = new QHBoxLayout();
    m_actions->setSpacing(8);
    row->addLayout(m_actions);
    outer->addWidget(header);
    header->setVisible(!title.isEmpty());

    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("pageBody"));
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(24, 0, 24, 24);
    m_body->setSpacing(12);
    if (scrolling) {
        auto* scroll = new QScrollArea(this);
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
    m_title->parentWidget()->setVisible(!title.isEmpty() || m_actions->count() > 0);
}

QString Page::title() const {
    return m_title->text();
}

void Page::addHeaderAction(QWidget* action) {
    m_actions->addWidget(action);
    m_title->parentWidget()->setVisible(true);
}

}  // namespace fluent
