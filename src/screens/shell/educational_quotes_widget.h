#pragma once

#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>

class QLabel;

namespace fluent {
class DotsIndicator;
class FadePanel;
class IconView;
}  // namespace fluent

// The set-up page's panel of ten educational quotations, one after another: each fades in,
// stays, and fades out; the next begins to appear `interval` + `fade` after the one before.
class EducationalQuotesWidget : public QWidget {
    Q_OBJECT
public:
    struct Quote {
        QString quote;
        QString author;
    };
    static const QList<Quote>& quotations();

    EducationalQuotesWidget(std::chrono::milliseconds interval, std::chrono::milliseconds fade,
                            QWidget* parent = nullptr);
    int currentIndex() const { return m_index; }
    fluent::FadePanel* card() const { return m_card; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void startQuoteTimer();
    void showQuote();
    void refreshColors();

    int m_index = 0;
    bool m_started = false;
    std::chrono::milliseconds m_interval;
    QTimer m_timer;
    fluent::FadePanel* m_card;
    fluent::IconView* m_quoteIcon;
    QLabel* m_quote;
    QLabel* m_author;
    fluent::DotsIndicator* m_dots;
};
