/*
 * Builds a list footer with two faces in a stacked layout: paging controls and a line of result
 * text with a button. The owner drives it from outside: setState() fills the paging face and
 * brings it up, showResults() does the same for the other. Clicks and size choices only go out as
 * signals; the pager never turns a page itself, so the display changes when the owner answers with
 * a new state.
 */
#include "components/pager.h"

#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/combo_box.h"
#include "fluent/info_bar.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "fluent/two_group_row.h"
#include "utilities/custom_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>

namespace {

QHBoxLayout* rowLayout(QWidget* w) {
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    return row;
}

// Writes the accent colours into the style sheet as fixed values, so it has to run again whenever
// the accent or the theme changes. HexArgb keeps the alpha part of each colour, which the plain
// name() would drop.
void paintPageNumber(QLabel* label) {
    const QColor accent = primaryColor();
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px;"
                                        " padding: 2px 10px; }")
                             .arg(accent.name(QColor::HexArgb),
                                  fluent::AccentColors::onAccent().name(QColor::HexArgb)));
}

}  // namespace

Pager::Pager(QList<int> sizes, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pager"));
    fluent::keepClearOfInfoBars(this);
    m_faces = new QStackedLayout(this);
    m_faces->setContentsMargins(0, 0, 0, 0);

    // The page sizes at the left, the range and the buttons at the right; under a narrow
    // list (a panel open) the second group goes to a row of its own.
    auto* pager = new fluent::TwoGroupRow(this);
    // Kept as a plain QWidget, which is all the stack needs to switch faces; the two groups of the
    // row are reached through the local pointer.
    m_pager = pager;
    QHBoxLayout* row = pager->lead();
    row->addWidget(fluent::plainLabel(QStringLiteral("Rows per page:"), m_pager));
    m_sizes = new fluent::ComboBox(m_pager);
    m_sizes->setObjectName(QStringLiteral("rowsPerPage"));
    // Each size is both the label and the value of its option: 25 would show as "25" and carry the
    // integer 25, which valueChosen hands back as a QVariant.
    for (int size : sizes) m_sizes->addOption(QString::number(size), size);
    row->addWidget(m_sizes);
    row = pager->tools();
    m_range = fluent::plainLabel({}, m_pager);
    m_range->setObjectName(QStringLiteral("pageRange"));
    row->addWidget(m_range);
    row->addSpacing(8);
    m_previous = new fluent::IconButton(Icon::ChevronLeft, m_pager);
    m_previous->setObjectName(QStringLiteral("previousPage"));
    m_previous->setToolTip(QStringLiteral("Previous page"));
    row->addWidget(m_previous);
    m_pageNumber = fluent::plainLabel(QStringLiteral("1"), m_pager);
    m_pageNumber->setObjectName(QStringLiteral("pageNumber"));
    m_pageNumber->setAlignment(Qt::AlignCenter);
    fluent::setTextStyle(m_pageNumber, fluent::TextStyle::BodyStrong);
    paintPageNumber(m_pageNumber);
    row->addWidget(m_pageNumber);
    m_next = new fluent::IconButton(Icon::ChevronRight, m_pager);
    m_next->setObjectName(QStringLiteral("nextPage"));
    m_next->setToolTip(QStringLiteral("Next page"));
    row->addWidget(m_next);

    m_results = new QWidget(this);
    auto* results = rowLayout(m_results);
    m_resultsText = fluent::plainLabel({}, m_results);
    m_resultsText->setObjectName(QStringLiteral("resultsText"));
    results->addWidget(m_resultsText);
    results->addStretch(1);
    m_clear = new fluent::Button(QString(), m_results);
    m_clear->setObjectName(QStringLiteral("clearResults"));
    results->addWidget(m_clear);

    m_faces->addWidget(m_pager);
    m_faces->addWidget(m_results);

    connect(m_sizes, &fluent::ComboBox::valueChosen, this,
            [this](const QVariant& v) { Q_EMIT rowsPerPageChosen(v.toInt()); });
    connect(m_previous, &QAbstractButton::clicked, this, &Pager::previousRequested);
    connect(m_next, &QAbstractButton::clicked, this, &Pager::nextRequested);
    connect(m_clear, &QAbstractButton::clicked, this, &Pager::clearRequested);
    // The label is the context object of both theme connections, so they end with it. The theme is
    // a shared instance that does not belong to the pager, and a call after the label's end would
    // paint a deleted widget.
    connect(&fluent::Theme::instance(), &fluent::Theme::accentChanged, m_pageNumber,
            [this] { paintPageNumber(m_pageNumber); });
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, m_pageNumber,
            [this] { paintPageNumber(m_pageNumber); });
}

void Pager::setState(const PagerState& state) {
    // Setting a state also leaves the results face. An owner that wants results on screen while it
    // refreshes the paging has to call showResults() after this, not before.
    m_state = state;
    m_faces->setCurrentWidget(m_pager);
    m_sizes->setValue(state.rowsPerPage);
    m_range->setText(state.rangeText());
    m_pageNumber->setText(QString::number(state.pageNumber));
    m_previous->setEnabled(state.canGoBack);
    m_next->setEnabled(state.canGoForward);
}

// Leaves m_state and the paging controls as they were, so state() still gives the last page state
// while results show.
void Pager::showResults(const QString& text, const QString& buttonText) {
    m_resultsText->setText(text);
    m_clear->setText(buttonText);
    m_faces->setCurrentWidget(m_results);
}

bool Pager::isShowingResults() const {
    return m_faces->currentWidget() == m_results;
}

// Gives the text last put in the label, whichever face is up; it is empty until the first
// setState().
QString Pager::rangeText() const {
    return m_range->text();
}
