/*
 * Switches between a loading, an error and a content face as setState() reports the progress of a
 * load. A single-shot timer can put off the loading face, so that a short reload leaves the rows
 * in view. Given a ring area, the ring replaces only that part of the content, through a second
 * stack nested inside it, while an error still covers the whole frame.
 */
#include "components/state_frame.h"

#include "components/text_views.h"

#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/fluent_icon.h"
#include "fluent/plain_label.h"
#include "fluent/progress.h"
#include "fluent/theme.h"
#include "providers/write_hold.h"

#include <QLabel>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {
const QColor kRed = fluent::AccentColors::red();
}

StateFrame::StateFrame(QWidget* content, QWidget* parent) : StateFrame(content, nullptr, parent) {}

StateFrame::StateFrame(QWidget* content, QWidget* ringArea, QWidget* parent)
    : QWidget(parent), m_ringArea(ringArea), m_content(content) {
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_loading = new QWidget(this);
    m_loading->setObjectName(QStringLiteral("loadingView"));
    auto* ringLayout = new QVBoxLayout(m_loading);
    ringLayout->setSpacing(12);
    ringLayout->addStretch(1);
    auto* ring = new fluent::ProgressRing(40, m_loading);
    ringLayout->addWidget(ring, 0, Qt::AlignHCenter);
    m_loadingText = fluent::plainLabel({}, m_loading);
    m_loadingText->setObjectName(QStringLiteral("loadingText"));
    m_loadingText->hide();
    ringLayout->addWidget(m_loadingText, 0, Qt::AlignHCenter);
    ringLayout->addStretch(1);

    m_error = new QWidget(this);
    m_error->setObjectName(QStringLiteral("errorView"));
    auto* errorLayout = new QVBoxLayout(m_error);
    errorLayout->setSpacing(12);
    errorLayout->addStretch(1);
    errorLayout->addWidget(new fluent::IconView(Icon::ErrorCircle, 64, kRed, m_error), 0,
                           Qt::AlignHCenter);
    m_errorText = new WrappedLabel(m_error);
    m_errorText->setObjectName(QStringLiteral("errorText"));
    m_errorText->setAlignment(Qt::AlignCenter);
    fluent::setTextStyle(m_errorText, fluent::TextStyle::Body);
    errorLayout->addWidget(m_errorText);
    auto* retry = new fluent::FilledButton(QStringLiteral("Retry"), m_error);
    retry->setObjectName(QStringLiteral("retryButton"));
    errorLayout->addWidget(retry, 0, Qt::AlignHCenter);
    errorLayout->addStretch(1);
    connect(retry, &QAbstractButton::clicked, this, &StateFrame::retryRequested);

    m_content->setParent(this);
    // m_loading goes into just one of the two stacks: the inner one beside the ring area, or the
    // outer one as a full face.
    if (m_ringArea) {
        m_ringHost = new QWidget(m_content);
        m_ringHost->setObjectName(QStringLiteral("ringHost"));
        m_ringStack = new QStackedLayout(m_ringHost);
        m_ringStack->setContentsMargins(0, 0, 0, 0);
        m_ringStack->addWidget(m_loading);
        m_ringStack->addWidget(m_ringArea);
        m_ringStack->setCurrentWidget(m_ringArea);
    } else {
        m_stack->addWidget(m_loading);
    }
    m_stack->addWidget(m_error);
    m_stack->addWidget(m_content);
    m_stack->setCurrentWidget(m_content);

    m_ringDelay = new QTimer(this);
    m_ringDelay->setSingleShot(true);
    // Zero means no delay: setState() then shows the ring at once and never starts the timer.
    m_ringDelay->setInterval(0);
    connect(m_ringDelay, &QTimer::timeout, this, &StateFrame::showLoading);
}

void StateFrame::setLoadingDelay(std::chrono::milliseconds delay) {
    m_ringDelay->setInterval(delay);
}

bool StateFrame::isKeepingRows() const {
    // The timer runs only between the start of a load and its ring, while the old rows are still
    // shown.
    return m_ringDelay->isActive();
}

void StateFrame::setLoadingText(const QString& text) {
    m_loadingText->setText(text);
    m_loadingText->setVisible(!text.isEmpty());
}

// Called directly by setState() or by the timer when the delay runs out.
void StateFrame::showLoading() {
    m_face = Face::Loading;
    if (m_ringStack) {
        m_ringStack->setCurrentWidget(m_loading);
        // The ring sits inside the content, so the content must be in front; after an error the
        // outer stack would otherwise still show the error face.
        m_stack->setCurrentWidget(m_content);
    } else {
        m_stack->setCurrentWidget(m_loading);
    }
}

void StateFrame::showContent() {
    m_face = Face::Content;
    if (m_ringStack)
        m_ringStack->setCurrentWidget(m_ringArea);
    m_stack->setCurrentWidget(m_content);
}

void StateFrame::setState(bool isLoading, const std::optional<QString>& error) {
    const bool ended = m_loadRunning && !isLoading;
    // The request to keep rows holds for one call: it is taken and reset here even if this call
    // does not start a load.
    const bool keepRows = std::exchange(m_keepRows, false);
    m_loadRunning = isLoading;
    if (isLoading) {
        // A repeated loading report must not restart the delay, or frequent reports could put the
        // ring off without end.
        if (m_face == Face::Loading || m_ringDelay->isActive())
            return;
        // Rows stay only on request, with content showing, after an earlier load has ended and
        // with a delay set. With a delay of 300 ms, a load of 200 ms shows no ring and one of 500
        // ms shows it for the last 200.
        if (keepRows && m_face == Face::Content && m_loaded && m_ringDelay->interval() > 0)
            m_ringDelay->start();
        else
            showLoading();
        return;
    }
    // Stopped before the face changes, or a late timeout would show the ring after the load had
    // ended.
    m_ringDelay->stop();
    // Counts a load that ended in an error too.
    if (ended)
        m_loaded = true;
    // A write refused while an import's stores reload said so in a bar; the list stays.
    if (error && !WriteHold::isRefusal(error)) {
        m_face = Face::Error;
        m_errorText->setText(QStringLiteral("Error: ") + *error);
        if (m_ringStack)
            m_ringStack->setCurrentWidget(m_ringArea);
        m_stack->setCurrentWidget(m_error);
    } else {
        showContent();
    }
}
