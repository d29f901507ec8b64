#include "fluent/info_bar.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariant>

#include "fluent/button.h"
#include "fluent/fluent_icon.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"

namespace fluent {

namespace {
int g_durationMs = 3000;
constexpr int kMargin = 16;
constexpr int kMaxWidth = 560;
// The property that keepClearOfInfoBars() sets.
constexpr char kKeepClear[] = "fluentKeepClearOfInfoBars";

// Keeps the floating bars of one window stacked at its bottom centre. A dialog
// grows to hold them between its content and its buttons, on its own face, so a bar
// never hides what it answers.
class InfoBarStack : public QObject {
public:
    explicit InfoBarStack(QWidget* host) : QObject(host), m_host(host) {
        if (auto* box = qobject_cast<QBoxLayout*>(host->layout());
            box && qobject_cast<QDialog*>(host)) {
            m_room = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
            // Above the button bar where the dialog has one (it keeps clear of bars).
            int at = -1;
            for (int i = 0; i < box->count() && at < 0; ++i)
                if (QWidget* w = box->itemAt(i)->widget(); w && w->property(kKeepClear).toBool())
                    at = i;
            box->insertSpacerItem(at, m_room);
        }
        setObjectName(name());
        host->installEventFilter(this);
    }
    static InfoBarStack* find(const QWidget* host) {
        // Found by name: the class has no meta-object of its own to cast by.
        auto* found = host->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly);
        return static_cast<InfoBarStack*>(found);
    }
    static InfoBarStack* of(QWidget* host) {
        InfoBarStack* found = find(host);
        return found ? found : new InfoBarStack(host);
    }
    void keepRoom() {
        m_keepRoom = true;
        layoutBars();
    }
    int room() const { return m_room ? m_room->sizeHint().height() : 0; }
    static QString name() { return QStringLiteral("fluentInfoBarStack"); }
    void add(InfoBar* bar) {
        m_bars.append(bar);
        // While destroyed() runs the bar's pointer is still set: drop it by address. It is
        // no InfoBar by then, only a QWidget, which is why the list holds widgets.
        connect(bar, &QObject::destroyed, this, [this](QObject* gone) {
            m_bars.removeIf([gone](const QPointer<QWidget>& b) {
                return b.isNull() || static_cast<QObject*>(b.data()) == gone;
            });
            layoutBars();
        });
        layoutBars();
    }
    void layoutBars() {
        m_bars.removeAll(nullptr);
        const int width = std::min(kMaxWidth, m_host->width() - 2 * kMargin);
        if (m_room)
            makeRoom(width);
        int bottom = m_host->height() - kMargin;
        // Only this window's own widgets: a dialog is a child of the window it covers.
        for (const QWidget* w : m_host->findChildren<QWidget*>())
            if (w->property(kKeepClear).toBool() && w->isVisible() && w->window() == m_host)
                bottom = std::min(bottom, w->mapTo(m_host, QPoint()).y() - 8);
        // Newest at the bottom, older ones above it.
        for (auto it = m_bars.rbegin(); it != m_bars.rend(); ++it) {
            QWidget* bar = *it;
            if (!bar)
                continue;
            const int h = heightOf(bar, width);
            bar->setGeometry((m_host->width() - width) / 2, bottom - h, width, h);
            bar->raise();
            bottom -= h + 8;
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::ChildAdded)
            layoutBars();
        return false;
    }

private:
    static int heightOf(QWidget* bar, int width) {
        const int h = bar->heightForWidth(width);
        return h > 0 ? h : bar->sizeHint().height();
    }
    // The height of a bar of one line at `width`.
    int oneLineHeight(int width) {
        if (m_oneLine.first != width) {
            InfoBar probe(QStringLiteral("Title"), QStringLiteral("Message"),
                          InfoBarSeverity::Info);
            probe.ensurePolished();
            m_oneLine = {width, heightOf(&probe, width)};
        }
        return m_oneLine.second;
    }
    void makeRoom(int width) {
        int needed = 0;
        for (QWidget* bar : std::as_const(m_bars))
            if (bar)
                needed += heightOf(bar, width) + 8;
        if (needed > 0)
            needed += kMargin - 8;
        if (m_keepRoom)
            needed = std::max(needed, oneLineHeight(width) + kMargin);
        const int had = m_room->sizeHint().height();
        if (had == needed)
            return;
        const int base = m_host->height() - had;
        m_room->changeSize(0, needed, QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_host->layout()->invalidate();
        // Before the resize: the layout's minimum still holds the old room.
        m_host->layout()->activate();
        // The dialog keeps its width and grows or shrinks by the bars alone; one that keeps
        // room for a bar only grows, the room it gives back going to its content.
        const int height = m_keepRoom ? std::max(m_host->height(), base + needed) : base + needed;
        m_host->resize(m_host->width(), height);
    }

    QWidget* m_host;
    QSpacerItem* m_room = nullptr;
    bool m_keepRoom = false;
    std::pair<int, int> m_oneLine{-1, 0};  // a width and a one-line bar's height at it
    QList<QPointer<QWidget>> m_bars;
};
}  // namespace

void InfoBar::setDefaultDurationMs(int ms) {
    g_durationMs = ms;
}

InfoBar::InfoBar(const QString& title, const QString& message, InfoBarSeverity severity,
                 QWidget* parent)
    : QWidget(parent), m_severity(severity) {
    setObjectName(QStringLiteral("infoBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 6, 10);
    row->setSpacing(12);
    m_icon = new IconView(Glyph(), 16, {}, this);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    auto* texts = new QHBoxLayout();
    texts->setSpacing(12);
    m_title = plainLabel(title, this);
    m_title->setObjectName(QStringLiteral("infoBarTitle"));
    setTextStyle(m_title, TextStyle::BodyStrong);
    m_message = wrappedLabel(message, this);
    m_message->setObjectName(QStringLiteral("infoBarMessage"));
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(m_title, 0, Qt::AlignTop);
    texts->addWidget(m_message, 1, Qt::AlignTop);
    row->addLayout(texts, 1);
    m_close = new IconButton(Icon::Dismiss, this);
    m_close->setObjectName(QStringLiteral("infoBarClose"));
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setIconPixelSize(12);
    row->addWidget(m_close, 0, Qt::AlignTop);
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        Q_EMIT closeRequested();
        if (!m_manualClose)
            deleteLater();
    });
    connect(&Theme::instance(), &Theme::changed, this, &InfoBar::refresh);
    refresh();
}

void InfoBar::setTitle(const QString& title) {
    m_title->setText(title);
}
void InfoBar::setMessage(const QString& message) {
    m_message->setText(message);
}
QString InfoBar::title() const {
    return m_title->text();
}
QString InfoBar::message() const {
    return m_message->text();
}

void InfoBar::setClosable(bool closable) {
    m_close->setVisible(closable);
}

void InfoBar::refresh() {
    const auto& c = Theme::instance().colors();
    switch (m_severity) {
        case InfoBarSeverity::Info:
            m_icon->setIcon(Icon::Info);
            m_icon->setColor(c.informational);
            break;
        case InfoBarSeverity::Success:
            m_icon->setIcon(Icon::CheckmarkCircle);
            m_icon->setColor(c.success);
            break;
        case InfoBarSeverity::Warning:
            m_icon->setIcon(Icon::Warning);
            m_icon->setColor(c.caution);
            break;
        case InfoBarSeverity::Error:
            m_icon->setIcon(Icon::ErrorCircle);
            m_icon->setColor(c.critical);
            break;
    }
    update();
}

void InfoBar::paintEvent(QPaintEvent*) {
    const auto& c = Theme::instance().colors();
    QColor fill = c.informationalBackground;
    if (m_severity == InfoBarSeverity::Success)
        fill = c.successBackground;
    if (m_severity == InfoBarSeverity::Warning)
        fill = c.cautionBackground;
    if (m_severity == InfoBarSeverity::Error)
        fill = c.criticalBackground;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c.cardBorder, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

InfoBar* showInfoBar(QWidget* anchor, const QString& title, const QString& message,
                     InfoBarSeverity severity, int durationMs) {
    QWidget* host = QApplication::activeModalWidget();
    if (!host || !host->isVisible())
        host = anchor ? anchor->window() : nullptr;
    if (!host)
        return nullptr;
    auto* bar = new InfoBar(title, message, severity, host);
    InfoBarStack::of(host)->add(bar);
    bar->show();
    QTimer::singleShot(durationMs < 0 ? g_durationMs : durationMs, bar, &QObject::deleteLater);
    return bar;
}

void keepRoomForInfoBar(QWidget* dialog) {
    InfoBarStack::of(dialog)->keepRoom();
}

int infoBarRoom(const QWidget* dialog) {
    const InfoBarStack* stack = InfoBarStack::find(dialog);
    return stack ? stack->room() : 0;
}

void keepClearOfInfoBars(QWidget* w) {
    w->setProperty(kKeepClear, true);
}

}  // namespace fluent
