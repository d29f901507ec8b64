#include "fluent/info_bar.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "fluent/button.h"
#include "fluent/fluent_icon.h"
#include "fluent/theme.h"

namespace fluent {

namespace {
int g_durationMs = 3000;
constexpr int kMargin = 16;
constexpr int kMaxWidth = 560;

// Keeps the floating bars of one window stacked at its bottom centre.
class InfoBarStack : public QObject {
public:
    explicit InfoBarStack(QWidget* host) : QObject(host), m_host(host) {
        setObjectName(name());
        host->installEventFilter(this);
    }
    static InfoBarStack* of(QWidget* host) {
        // Found by name: the class has no meta-object of its own to cast by.
        auto* found = host->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly);
        return found ? static_cast<InfoBarStack*>(found) : new InfoBarStack(host);
    }
    static QString name() { return QStringLiteral("fluentInfoBarStack"); }
    void add(InfoBar* bar) {
        m_bars.append(bar);
        connect(bar, &QObject::destroyed, this, [this] { layoutBars(); });
        layoutBars();
    }
    void layoutBars() {
        m_bars.removeAll(nullptr);
        int bottom = m_host->height() - kMargin;
        const int width = std::min(kMaxWidth, m_host->width() - 2 * kMargin);
        // Newest at the bottom, older ones above it.
        for (auto it = m_bars.rbegin(); it != m_bars.rend(); ++it) {
            InfoBar* bar = *it;
            if (!bar)
                continue;
            const int h = bar->heightForWidth(width) > 0 ? bar->heightForWidth(width)
                                                         : bar->sizeHint().height();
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
    QWidget* m_host;
    QList<QPointer<InfoBar>> m_bars;
};
}  // namespace

int InfoBar::defaultDurationMs() {
    return g_durationMs;
}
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
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("infoBarTitle"));
    m_title->setTextFormat(Qt::PlainText);
    setTextStyle(m_title, TextStyle::BodyStrong);
    m_message = new QLabel(message, this);
    m_message->setObjectName(QStringLiteral("infoBarMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(m_title, 0, Qt::AlignTop);
    texts->addWidget(m_message, 1, Qt::AlignTop);
    row->addLayout(texts, 1);
    m_close = new IconButton(QStringLiteral("close"), this);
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

void InfoBar::setSeverity(InfoBarSeverity severity) {
    m_severity = severity;
    refresh();
}

void InfoBar::refresh() {
    const auto& c = Theme::instance().colors();
    switch (m_severity) {
        case InfoBarSeverity::Info:
            m_icon->setIcon(QStringLiteral("info"));
            m_icon->setColor(c.informational);
            break;
        case InfoBarSeverity::Success:
            m_icon->setIcon(QStringLiteral("success"));
            m_icon->setColor(c.success);
            break;
        case InfoBarSeverity::Warning:
            m_icon->setIcon(QStringLiteral("warning"));
            m_icon->setColor(c.caution);
            break;
        case InfoBarSeverity::Error:
            m_icon->setIcon(QStringLiteral("error"));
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

}  // namespace fluent
