#include "fluent/content_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include <coroutine>

#include "fluent/button.h"
#include "fluent/default_button.h"
#include "fluent/fluent_icon.h"
#include "fluent/info_bar.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"

namespace fluent {

namespace {
struct FinishedAwaiter {
    QPointer<QDialog> dialog;
    int result = QDialog::Rejected;

    bool await_ready() const noexcept { return dialog.isNull(); }
    void await_suspend(std::coroutine_handle<> handle) {
        struct Links {
            QMetaObject::Connection finished, destroyed;
            bool done = false;
        };
        auto links = std::make_shared<Links>();
        auto finish = [this, handle, links](int code) {
            if (links->done)
                return;
            links->done = true;
            QObject::disconnect(links->finished);
            QObject::disconnect(links->destroyed);
            result = code;
            // Resume outside the dialog's signal, which may be deleting it.
            QMetaObject::invokeMethod(
                qApp, [handle] { handle.resume(); }, Qt::QueuedConnection);
        };
        links->finished = QObject::connect(dialog, &QDialog::finished, qApp, finish);
        links->destroyed = QObject::connect(dialog, &QObject::destroyed, qApp,
                                            [finish] { finish(QDialog::Rejected); });
    }
    int await_resume() const noexcept { return result; }
};

// The dimmed layer over the window behind a dialog.
class Smoke : public QWidget {
public:
    explicit Smoke(QWidget* window) : QWidget(window) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(window->rect());
        window->installEventFilter(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Theme::instance().colors().smoke);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Resize)
            setGeometry(static_cast<QWidget*>(watched)->rect());
        return false;
    }
};
// The scrolling part of a dialog. It asks for its content's whole size, so the dialog is as
// tall as its content where the screen allows, and for little height at least, so the
// dialog can be made shorter than its content.
class BodyScroll : public QScrollArea {
public:
    explicit BodyScroll(QWidget* parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        // A container, not a Tab stop: the focus goes to its controls.
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(true);
        viewport()->setAutoFillBackground(false);
    }
    QSize sizeHint() const override {
        return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
    }
    QSize minimumSizeHint() const override {
        if (!widget())
            return QScrollArea::minimumSizeHint();
        const QSize least = widget()->minimumSizeHint();
        return {least.width(), std::min(least.height(), kLeastHeight)};
    }

private:
    static constexpr int kLeastHeight = 120;
};
}  // namespace

QCoro::Task<int> awaitFinished(QDialog* dialog) {
    // A named awaiter: g++ 12 destroys a braced temporary in a co_await expression twice.
    FinishedAwaiter awaiter{dialog};
    const int result = co_await awaiter;
    co_return result;
}

ContentDialog::ContentDialog(QWidget* parent, const QString& title)
    : QDialog(parent ? parent->window() : nullptr, Qt::Dialog | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_scroll = new BodyScroll(this);
    m_scroll->setObjectName(QStringLiteral("dialogScroll"));
    auto* body = new QWidget(m_scroll);
    m_body = body;
    body->setObjectName(QStringLiteral("dialogBody"));
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(24, 24, 24, 24);
    bodyLayout->setSpacing(12);
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(8);
    m_icon = new IconView(Glyph(), 20, {}, body);
    m_icon->hide();
    titleRow->addWidget(m_icon);
    m_title = wrappedLabel(title, body);
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setVisible(!title.isEmpty());
    setTextStyle(m_title, TextStyle::Subtitle);
    titleRow->addWidget(m_title, 1);
    bodyLayout->addLayout(titleRow);
    m_content = new QVBoxLayout();
    m_content->setSpacing(8);
    bodyLayout->addLayout(m_content, 1);
    m_scroll->setWidget(body);
    // After setWidget(), which fills the content with the window's colour: the content shows
    // the dialog's own face, as the room for a notification bar below it does.
    body->setAutoFillBackground(false);
    outer->addWidget(m_scroll, 1);

    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("dialogFooter"));
    m_buttons = new QHBoxLayout(m_footer);
    m_buttons->setContentsMargins(24, 24, 24, 24);
    m_buttons->setSpacing(8);
    outer->addWidget(m_footer);
    // A notification bar over the dialog stands above the buttons, inside the dialog's face.
    keepClearOfInfoBars(m_footer);
    // No button bar until a button is added: a dialog that closes by itself has none.
    m_footer->hide();
    setMinimumWidth(320);
    setMaximumWidth(720);
    setContentWidth(400);
    setWindowTitle(title);
    connect(&Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
    // A change of the content's size (a view shown, a line added) fits the dialog again.
    body->installEventFilter(this);
    m_footer->installEventFilter(this);
}

ContentDialog::~ContentDialog() {
    hideSmoke();
}

void ContentDialog::setTitle(const QString& title) {
    m_title->setText(title);
    // An empty title leaves no gap; the icon alone still shows.
    m_title->setVisible(!title.isEmpty());
    setWindowTitle(title);
    // The scrolling part asks for its content's size; a changed content tells it at once.
    m_scroll->updateGeometry();
}

void ContentDialog::setTitleIcon(const Glyph& glyph, const QColor& color) {
    m_icon->setIcon(glyph);
    m_icon->setColor(color);
    m_icon->setVisible(!glyph.isNull());
    m_scroll->updateGeometry();
}

QLabel* ContentDialog::addText(const QString& text) {
    auto* label = wrappedLabel(text, this);
    m_content->addWidget(label);
    return label;
}

void ContentDialog::setContentWidth(int width) {
    // The content plus the 24 px margins on each side.
    m_leastWidth = std::min(width + 48, maximumWidth());
    setMinimumWidth(m_leastWidth);
    resize(minimumWidth(), height());
}

Button* ContentDialog::addButton(const QString& text, int result, bool filled) {
    Button* b = filled ? new FilledButton(text, m_footer) : new Button(text, m_footer);
    b->setObjectName(text);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_buttons->addWidget(b, 1);
    m_footer->show();
    m_closing.append(b);
    connect(b, &QAbstractButton::clicked, this, [this, result] { done(result); });
    if (filled) {
        b->setFocus();
        setDefaultButton(this, b);
    }
    return b;
}

Button* ContentDialog::addCancelButton(const QString& text) {
    return addButton(text, QDialog::Rejected);
}

Button* ContentDialog::addActionButton(const QString& text) {
    return addButton(text, QDialog::Accepted, true);
}

QCoro::Task<int> ContentDialog::run() {
    QPointer<QDialog> self(this);
    open();
    // Nothing of `this` is touched after the wait: the dialog may be gone.
    const int result = co_await awaitFinished(self);
    co_return result;
}

QCoro::Task<bool> ContentDialog::ask() {
    const int result = co_await run();
    co_return result == QDialog::Accepted;
}

QCoro::Task<bool> ContentDialog::confirm(QWidget* parent, QString title, QString text,
                                         QString actionText) {
    QPointer<ContentDialog> dialog = new ContentDialog(parent, title);
    dialog->addText(text);
    dialog->addCancelButton();
    dialog->addActionButton(actionText);
    const bool yes = co_await dialog->ask();
    if (dialog)
        dialog->deleteLater();
    co_return yes;
}

QCoro::Task<> ContentDialog::inform(QWidget* parent, QString title, QString text,
                                    QString buttonText) {
    QPointer<ContentDialog> dialog = new ContentDialog(parent, title);
    dialog->addText(text);
    dialog->addActionButton(buttonText);
    co_await dialog->run();
    if (dialog)
        dialog->deleteLater();
}

QSize ContentDialog::sizeHint() const {
    // Read from the parts themselves: the scrolling part passes its content's changes on
    // only at the next turn of the event loop.
    const QSize body = m_body->sizeHint();
    if (!m_footer->isVisibleTo(this))
        return body;
    const QSize footer = m_footer->sizeHint();
    return {std::max(body.width(), footer.width()), body.height() + footer.height()};
}

void ContentDialog::showEvent(QShowEvent* e) {
    m_placed = false;
    // A button that does not close the dialog does work whose outcome a bar may tell.
    for (const QAbstractButton* b : m_footer->findChildren<QAbstractButton*>()) {
        if (!m_closing.contains(b)) {
            keepRoomForInfoBar(this);
            break;
        }
    }
    fitToScreen();
    showSmoke();
    QDialog::showEvent(e);
}

bool ContentDialog::event(QEvent* e) {
    // The room for bars changed.
    if (e->type() == QEvent::LayoutRequest)
        queueFit();
    return QDialog::event(e);
}

bool ContentDialog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::LayoutRequest && (watched == m_body || watched == m_footer)) {
        m_scroll->updateGeometry();
        queueFit();
    }
    return QDialog::eventFilter(watched, e);
}

void ContentDialog::queueFit() {
    if (m_fitQueued || !isVisible())
        return;
    m_fitQueued = true;
    // After the layouts of this turn have settled, once however many of them changed.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_fitQueued = false;
            if (isVisible())
                fitToScreen();
        },
        Qt::QueuedConnection);
}

void ContentDialog::fitToScreen() {
    if (QLayout* l = layout())
        l->activate();
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* s = owner && owner->screen() ? owner->screen() : screen();
    const QRect area = s ? s->availableGeometry() : QRect(QPoint(), size());
    // On a screen narrower than the content's width the content scrolls sideways.
    setMinimumWidth(std::min(m_leastWidth, area.width()));
    // Never narrower than the content's least width, which a wrapping text's hint may be.
    const int wanted = std::max(sizeHint().width(), m_body->minimumSizeHint().width());
    int width = std::min(std::clamp(wanted, minimumWidth(), maximumWidth()), area.width());
    const int room = infoBarRoom(this);
    const auto heightAt = [this, room](int w) {
        const int body =
            m_body->hasHeightForWidth() ? m_body->heightForWidth(w) : m_body->sizeHint().height();
        return body + room + (m_footer->isVisibleTo(this) ? m_footer->sizeHint().height() : 0);
    };
    int height = heightAt(width);
    if (m_placed) {
        // Standing still: never smaller than it is.
        width = std::max(width, this->width());
        height = std::max(height, this->height());
    }
    const bool scrollsDown = height > area.height();
    if (scrollsDown) {
        // The scroll bar comes beside the content, not out of its width.
        const int bar = m_scroll->verticalScrollBar()->sizeHint().width();
        width = std::min(width + bar, std::min(maximumWidth(), area.width()));
        height = heightAt(width - bar);
    }
    width = std::min(width, area.width());
    // A bar only where the screen cannot hold the content. The scroll area hides a bar it
    // no longer needs only at the next turn of the event loop: a dialog made taller when
    // shown kept the bar of its first, shorter size beside its content, 12 px narrower than
    // the content's least width.
    m_scroll->setVerticalScrollBarPolicy(scrollsDown ? Qt::ScrollBarAsNeeded
                                                     : Qt::ScrollBarAlwaysOff);
    const int least = std::max(m_leastWidth, m_body->minimumSizeHint().width());
    m_scroll->setHorizontalScrollBarPolicy(least > area.width() ? Qt::ScrollBarAsNeeded
                                                                : Qt::ScrollBarAlwaysOff);
    height = std::clamp(height, minimumHeight(), std::max(minimumHeight(), area.height()));
    const QSize fitted(width, height);
    if (fitted == size() && m_placed)
        return;
    QPoint at;
    if (m_placed) {
        // Its top stays, and it widens about its middle.
        at = QPoint(geometry().center().x() - width / 2, y());
    } else {
        const QRect over = owner ? owner->geometry() : area;
        at = over.center() - QPoint(width / 2, height / 2);
    }
    // Moved only as far as keeps it whole on the screen.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - width)));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height)));
    resize(fitted);
    move(at);
    m_placed = true;
}

void ContentDialog::done(int result) {
    hideSmoke();
    QDialog::done(result);
}

void ContentDialog::showSmoke() {
    if (m_smoke || !parentWidget())
        return;
    m_smoke = new Smoke(parentWidget()->window());
    m_smoke->show();
    m_smoke->raise();
}

void ContentDialog::hideSmoke() {
    if (m_smoke)
        m_smoke->deleteLater();
    m_smoke = nullptr;
}

void ContentDialog::paintEvent(QPaintEvent*) {
    const auto& c = Theme::instance().colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath frame;
    frame.addRoundedRect(r, 8, 8);
    p.fillPath(frame, c.popup);
    // The button bar sits on the window colour, as in the system's dialogs.
    if (m_footer->isVisible()) {
        p.save();
        p.setClipPath(frame);
        p.fillRect(QRectF(0, m_footer->y(), width(), m_footer->height()), c.window);
        p.fillRect(QRectF(0, m_footer->y(), width(), 1), c.divider);
        p.restore();
    }
    p.setPen(QPen(c.popupBorder, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(frame);
}

}  // namespace fluent
