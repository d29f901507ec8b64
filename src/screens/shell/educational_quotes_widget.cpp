/*
 * Shows a list of quotations in an endless cycle driven by two signals. The timer's timeout starts
 * the card's fade-out; the end of the fade-out moves m_index on, fills in the next quote, fades
 * the card in and starts the timer again. The first show event sets this going, so the cycle does
 * not run before the widget is shown. Colours follow the theme on a separate path that leaves the
 * cycle alone.
 */
#include "screens/shell/educational_quotes_widget.h"

#include "fluent/accent_colors.h"
#include "fluent/card.h"
#include "fluent/fade_panel.h"
#include "fluent/fluent_icon.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "utilities/custom_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// The grey of the quote's icon and author; on a dark card a light grey stays readable.
QColor quoteGrey() {
    using fluent::AccentColors;
    return fluent::Theme::instance().isDark() ? AccentColors::paleGrey()
                                              : AccentColors::neutralGrey();
}
}  // namespace

const QList<EducationalQuotesWidget::Quote>& EducationalQuotesWidget::quotations() {
    // Built once, at the first call, and constant after that; the dots' count and the wrap-around
    // both take its size. The list must keep at least one entry, since an empty one would make the
    // modulo divide by zero.
    static const QList<Quote> quotes = {
        {"Education is the most powerful weapon which you can use to change the world.",
         "Nelson Mandela"},
        {"The roots of education are bitter, but the fruit is sweet.", "Aristotle"},
        {"An investment in knowledge pays the best interest.", "Benjamin Franklin"},
        {"The mind is not a vessel to be filled, but a fire to be kindled.", "Plutarch"},
        {"Education is not preparation for life; education is life itself.", "John Dewey"},
        {"The beautiful thing about learning is that no one can take it away from you.",
         "B. B. King"},
        {"Education is the passport to the future, for tomorrow belongs to those who prepare "
         "for it today.",
         "Malcolm X"},
        {"The more that you read, the more things you will know. The more that you learn, the "
         "more places you'll go.",
         "Dr. Seuss"},
        {"Learning never exhausts the mind.", "Leonardo da Vinci"},
        {"Intelligence plus character, that is the goal of true education.",
         "Martin Luther King Jr."},
    };
    return quotes;
}

EducationalQuotesWidget::EducationalQuotesWidget(std::chrono::milliseconds interval,
                                                 std::chrono::milliseconds fade, QWidget* parent)
    : QWidget(parent), m_interval(interval) {
    setObjectName(QStringLiteral("educationalQuotes"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addStretch(1);

    auto* school = new fluent::IconView(Icon::HatGraduation, 64, primaryColor(), this);
    column->addWidget(school, 0, Qt::AlignHCenter);
    // The icon itself is the context object, so the connection ends with it and the lambda cannot
    // use a deleted icon.
    connect(&fluent::Theme::instance(), &fluent::Theme::accentChanged, school,
            [school] { school->setColor(primaryColor()); });

    m_card = new fluent::FadePanel(this);
    m_card->setObjectName(QStringLiteral("quoteCard"));
    m_card->setDuration(int(fade.count()));
    auto* cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    auto* card = new fluent::Card(m_card);
    card->setPadding(24);
    card->setRadius(8);
    card->layout()->setSpacing(16);
    cardLayout->addWidget(card);
    m_quoteIcon = new fluent::IconView(Icon::TextQuote, 32, quoteGrey(), card);
    card->layout()->addWidget(m_quoteIcon, 0, Qt::AlignHCenter);
    m_quote = new QLabel(card);
    m_quote->setObjectName(QStringLiteral("quoteText"));
    m_quote->setTextFormat(Qt::RichText);
    m_quote->setWordWrap(true);
    m_quote->setAlignment(Qt::AlignCenter);
    fluent::setTextStyle(m_quote, 18);
    card->layout()->addWidget(m_quote);
    m_author = fluent::plainLabel({}, card);
    m_author->setObjectName(QStringLiteral("quoteAuthor"));
    m_author->setAlignment(Qt::AlignCenter);
    fluent::setTextStyle(m_author, 14, 600);
    card->layout()->addWidget(m_author);
    column->addWidget(m_card);

    m_dots = new fluent::DotsIndicator(int(quotations().size()), this);
    m_dots->setObjectName(QStringLiteral("quoteDots"));
    column->addWidget(m_dots, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // Single shot, so that the wait for each quote is counted from its own fade-in and not from
    // the previous timeout.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, m_card, &fluent::FadePanel::fadeOut);
    connect(m_card, &fluent::FadePanel::fadeOutFinished, this, [this] {
        // The index wraps at the list's end: with ten quotes, 9 becomes (9 + 1) % 10 = 0. The text
        // changes here, between the two fades, so the swap is not seen.
        m_index = (m_index + 1) % int(quotations().size());
        showQuote();
        m_card->fadeIn();
        startQuoteTimer();
    });
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, this,
            &EducationalQuotesWidget::refreshColors);
    showQuote();
    refreshColors();
}

void EducationalQuotesWidget::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A show event comes again when the widget is hidden and shown; a second start would restart
    // the fade and the wait in mid-cycle.
    if (m_started)
        return;
    m_started = true;
    m_card->fadeIn();
    startQuoteTimer();
}

// The wait starts with the fade-in, so a quote is fully shown from the fade's end until
// `interval` after it began to appear.
void EducationalQuotesWidget::startQuoteTimer() {
    // With an interval of 8000 ms and a fade of 500 ms, a quote is fully shown from 500 to 8000
    // and gone at 8500, where the next one begins.
    m_timer.start(m_interval);
}

void EducationalQuotesWidget::showQuote() {
    const Quote& q = quotations().at(m_index);
    // The label is set to rich text, so the quote is escaped: a "<" or "&" in it would otherwise
    // be read as markup.
    m_quote->setText(QStringLiteral("<p style=\"line-height:150%\"><i>") + q.quote.toHtmlEscaped() +
                     QStringLiteral("</i></p>"));
    m_author->setText(QStringLiteral("— ") + q.author);
    m_dots->setCurrent(m_index);
}

void EducationalQuotesWidget::refreshColors() {
    const QColor grey = quoteGrey();
    m_quoteIcon->setColor(grey);
    QPalette pal = m_author->palette();
    pal.setColor(QPalette::WindowText, grey);
    m_author->setPalette(pal);
}
