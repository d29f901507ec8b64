/*
 * Draws a Slip as cards side by side and saves it as a PDF. The helpers build each card from
 * nested SlipBox widgets and labels, with its colours worked out first in a Colours value. A new
 * slip, theme or accent goes through SlipView::rebuild(), which deletes the cards and makes new
 * ones, so no pointer to a widget inside a card may be kept across it. SlipPreviewDialog joins the
 * two halves: its stores replace the slip in the view, and its print button saves the slip the
 * view then holds.
 */
#include "components/slip_view.h"

#include "components/dialog_title.h"
#include "components/text_views.h"
#include "documents/slip_pdf.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/default_button.h"
#include "fluent/info_bar.h"
#include "fluent/plain_label.h"
#include "fluent/status_tone.h"
#include "fluent/theme.h"
#include "platform/async.h"
#include "platform/errors.h"
#include "providers/provider.h"
#include "utilities/custom_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

using fluent::AccentColors;

constexpr int kCopyGap = 16;
constexpr int kSectionGap = 8;
// No slip text on screen is drawn below this, whatever its printed size.
constexpr int kReadablePx = 11;

// These are set once as the program loads and do not follow the theme.
const QColor kPaperCard = AccentColors::paper();
const QColor kPaperHeaderRow = AccentColors::paperHeaderGrey();
const QColor kDarkText = AccentColors::paperText();

// Rounds first, then applies the minimum: 12.6 gives 13, while 8.4 rounds to 8 and is raised to
// 11.
int px(double size) {
    return std::max(int(std::lround(size)), kReadablePx);
}

// A rounded box with a fill and a border, holding a layout.
class SlipBox : public QWidget {
public:
    // An invalid colour means that part is not painted, so {} serves as "no fill" or "no border".
    SlipBox(QColor fill, QColor border, int radius, QWidget* parent)
        : QWidget(parent), m_fill(std::move(fill)), m_border(std::move(border)), m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (m_radius == 0 && !m_border.isValid()) {
            // A rule or a row: square, and as thin as one pixel.
            if (m_fill.isValid())
                p.fillRect(rect(), m_fill);
            return;
        }
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset centres the 1-pixel pen inside the widget: in a box 100 wide the
        // path runs from 0.5 to 99.5 and the stroke covers 0 to 100. Without it the outer half of
        // the border would be cut off.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(r, m_radius, m_radius);
        if (m_fill.isValid())
            p.fillPath(path, m_fill);
        if (m_border.isValid()) {
            p.setPen(QPen(m_border, 1));
            p.drawPath(path);
        }
    }

private:
    QColor m_fill;
    QColor m_border;
    int m_radius;
};

// Everything the copies of one drawing take from the look and the theme.
struct Colours {
    QColor card, border, rule, text, headerRow, totalRow;
    bool darkCard = false;

    // Dark text on a light ground, the card's text otherwise.
    QColor textOn(const QColor& fill) const {
        // A translucent fill is judged by how it looks over the card, not by its own colour: black
        // at 10 % over a white card has a lightness of about 0.9, so it gets dark text.
        const QColor ground = fill.isValid() ? fluent::composite(fill, card) : card;
        return ground.lightnessF() > 0.6 ? kDarkText : text;
    }
    // A fixed status colour as text on its tint over the card.
    QColor tone(const QColor& c, const QColor& fill) const {
        // The tint is laid over the card first, so the tone is chosen against the ground the text
        // really stands on.
        return fluent::statusTone(c, fluent::ToneUse::Text, darkCard,
                                  fluent::composite(fill, card));
    }
};

Colours coloursFor(const SlipView::Look& look) {
    Colours c;
    c.card = look.themedCard ? AppColors::getCardColor() : kPaperCard;
    c.border = look.themedCard ? AppColors::getBorderColor() : AccentColors::borderGrey();
    // Reads c.border, so it must come after it. With a paper card both choices give the same grey.
    c.rule = look.themedRules ? c.border : AccentColors::borderGrey();
    // A paper card counts as light even while the theme is dark.
    c.darkCard = look.themedCard && fluent::Theme::instance().isDark();
    c.text = look.themedCard ? AppColors::getTextColor() : kDarkText;
    c.headerRow = look.themedHeaderRow ? AppColors::getSecondaryCardColor() : kPaperHeaderRow;
    c.totalRow = look.themedTotalRow ? AppColors::getHeaderColor()
                                     : fluent::withOpacity(primaryColor(), 0.1);
    return c;
}

// Takes a printed size and passes it through px(), so callers need not apply the minimum
// themselves. The label wraps unless the caller turns that off.
QLabel* slipLabel(const QString& text, double size, int weight, const QColor& color,
                  QWidget* parent, bool italic = false) {
    QLabel* l = fluent::plainLabel(text, px(size), weight, color, parent);
    l->setWordWrap(true);
    if (italic) {
        QFont f = l->font();
        f.setItalic(true);
        l->setFont(f);
    }
    return l;
}

// A shrunk box centred on its line.
void addCentred(QVBoxLayout* column, QWidget* box) {
    auto* line = new QHBoxLayout();
    line->setContentsMargins(0, 0, 0, 0);
    // Equal stretches on both sides take up the spare width, so the box is not widened to fill the
    // line.
    line->addStretch(1);
    line->addWidget(box);
    line->addStretch(1);
    column->addLayout(line);
}

QWidget* rule(const QColor& color, QWidget* parent) {
    // Radius 0 and no border select the plain fill in SlipBox::paintEvent(). The rounded path
    // would be inset by half a pixel at top and bottom, which leaves a widget 1 high with no
    // height to fill.
    auto* r = new SlipBox(color, {}, 0, parent);
    r->setObjectName(QStringLiteral("slipRule"));
    r->setFixedHeight(1);
    return r;
}

QWidget* badge(const QString& text, double size, int weight, const QColor& textColour,
               const QColor& fill, const QColor& border, QMargins padding, QWidget* parent) {
    auto* box = new SlipBox(fill, border, 4, parent);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(padding);
    QLabel* label = slipLabel(text, size, weight, textColour, box);
    // slipLabel() turns wrapping on; a badge keeps its text on one line and takes its width from
    // it.
    label->setWordWrap(false);
    l->addWidget(label);
    return box;
}

// Each line is a layout of its own, so only the fixed label width makes the values start at the
// same place from line to line.
QWidget* lineColumn(const QList<SlipLine>& lines, const SlipSizes& z, const Colours& c,
                    QWidget* parent) {
    auto* column = new QWidget(parent);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    // The gap is cut to a whole number, not rounded, and is at least 2: 3.7 gives 3, and 1.5 gives
    // 1, raised to 2.
    v->setSpacing(std::max(int(z.lineGap), 2));
    for (const SlipLine& line : lines) {
        auto* h = new QHBoxLayout();
        h->setSpacing(4);
        QLabel* label = slipLabel(line.label, z.lines, 500, AccentColors::grey(), column);
        // The printed width, also where the text is drawn above its printed size.
        label->setFixedWidth(int(std::lround(z.labelWidth)));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        h->addWidget(label, 0, Qt::AlignTop);
        h->addWidget(slipLabel(line.value, z.lines, 400, c.text, column), 1, Qt::AlignTop);
        v->addLayout(h);
    }
    // Takes the spare height when the other column is longer, so the rows stay together at the
    // top.
    v->addStretch(1);
    return column;
}

// With an invalid fill the row paints nothing and the card shows through; textOn() then picks the
// text colour for the bare card.
QWidget* amountRow(const SlipAmount& a, const SlipSizes& z, int weight, const QColor& fill,
                   const Colours& c, QWidget* parent) {
    auto* row = new SlipBox(fill, {}, 0, parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(8, 6, 8, 6);
    const QColor text = c.textOn(fill);
    h->addWidget(slipLabel(a.description, z.table, weight, text, row), 2);
    QLabel* amount = slipLabel(a.amount, z.table, weight, text, row);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(amount, 1);
    return row;
}

// The heading and the total are built by amountRow() like the amounts between them, so all share
// the same margins and column proportions.
QWidget* amountsBox(const Slip& slip, const Colours& c, QWidget* parent) {
    auto* box = new SlipBox({}, c.rule, 4, parent);
    box->setObjectName(QStringLiteral("slipAmounts"));
    auto* v = new QVBoxLayout(box);
    // Child rows paint over their parent, so this margin keeps their fills off the 1-pixel border.
    v->setContentsMargins(1, 1, 1, 1);
    v->setSpacing(0);
    const SlipSizes& z = slip.sizes;
    v->addWidget(amountRow({QStringLiteral("Description"), QStringLiteral("Amount")}, z, 600,
                           c.headerRow, c, box));
    bool first = true;
    for (const SlipAmount& a : slip.amounts) {
        if (!first)
            v->addWidget(rule(c.rule, box));
        first = false;
        v->addWidget(amountRow(a, z, 400, {}, c, box));
    }
    // This rule does not depend on the loop. Two amounts give heading, amount, rule, amount, rule,
    // total; no amounts give heading, rule, total.
    v->addWidget(rule(c.rule, box));
    v->addWidget(amountRow(slip.total, z, 700, c.totalRow, c, box));
    return box;
}

}  // namespace

SlipView::SlipView(Slip slip, Look look, QWidget* parent)
    : QWidget(parent), m_slip(std::move(slip)), m_look(look), m_row(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("slipView"));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(kCopyGap);
    connect(&fluent::Theme::instance(), &fluent::Theme::changed, this, &SlipView::rebuild);
    connect(&fluent::Theme::instance(), &fluent::Theme::accentChanged, this, &SlipView::rebuild);
    // Comes last because it fills m_row, which the initialiser list has already created and
    // installed as this widget's layout.
    rebuild();
}

void SlipView::setSlip(Slip slip) {
    m_slip = std::move(slip);
    rebuild();
}

void SlipView::rebuild() {
    // takeAt() hands the item over to the caller, and deleting a layout item does not delete its
    // widget, so both are deleted here. The loop ends when takeAt() returns null for the empty
    // layout.
    while (QLayoutItem* item = m_row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // A slip without copies still shows one card, built without a copy label.
    if (m_slip.copies.isEmpty()) {
        m_row->addWidget(buildCopy(nullptr), 1);
        return;
    }
    for (const SlipCopy& copy : m_slip.copies) m_row->addWidget(buildCopy(&copy), 1);
}

// `copy` may be null, which leaves out the label badge and its part of the object name. It points
// into m_slip and is used only during this call, so replacing the slip later leaves no stale
// pointer in the card.
QWidget* SlipView::buildCopy(const SlipCopy* copy) {
    const Colours c = coloursFor(m_look);
    const SlipSizes& z = m_slip.sizes;
    auto* card = new SlipBox(c.card, c.border, 8, this);
    card->setObjectName(copy ? QStringLiteral("slipCopy:") + copy->label
                             : QStringLiteral("slipCopy"));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(0);

    if (copy) {
        // The plain tone draws the badge's border and, at 10 %, its fill; the text uses the
        // version that c.tone() adjusts to that fill.
        const QColor tone =
            copy->tone == SlipCopy::Tone::Red ? AccentColors::red() : AccentColors::blue();
        const QColor tint = fluent::withOpacity(tone, 0.1);
        addCentred(v, badge(copy->label, z.lines + 2, 700, c.tone(tone, tint), tint, tone,
                            QMargins(12, 4, 12, 4), card));
        v->addSpacing(kSectionGap);
    }
    // Two less than the printed size, and still subject to the minimum in px(): 18 gives 16, but
    // 12 gives 11.
    v->addWidget(slipLabel(m_slip.school.name, z.schoolName - 2, 600, c.text, card));
    for (const QString& line : m_slip.school.lines)
        v->addWidget(slipLabel(line, z.schoolLines, 400, AccentColors::grey(), card));
    v->addSpacing(kSectionGap);
    v->addWidget(rule(c.rule, card));
    v->addSpacing(kSectionGap);
    addCentred(v, badge(m_slip.band, z.band, 600, AccentColors::onAccent(), primaryColor(), {},
                        QMargins(14, 4, 14, 4), card));
    v->addSpacing(kSectionGap);

    auto* columns = new QHBoxLayout();
    columns->setSpacing(12);
    columns->addWidget(lineColumn(m_slip.left, z, c, card), 1);
    columns->addWidget(lineColumn(m_slip.right, z, c, card), 1);
    v->addLayout(columns);
    v->addSpacing(kSectionGap);
    v->addWidget(rule(c.rule, card));
    v->addSpacing(kSectionGap);
    v->addWidget(slipLabel(m_slip.amountsHeading, z.heading, 700, c.text, card));
    v->addSpacing(kSectionGap / 2);
    v->addWidget(amountsBox(m_slip, c, card));
    if (m_slip.paid) {
        v->addSpacing(kSectionGap);
        const QColor green = AccentColors::green();
        const QColor tint = fluent::withOpacity(green, 0.1);
        addCentred(v, badge(QStringLiteral("PAID"), z.heading + 2, 700, c.tone(green, tint), tint,
                            green, QMargins(20, 4, 20, 4), card));
    }
    v->addSpacing(kSectionGap);
    v->addWidget(slipLabel(m_slip.note, z.note, 400, AccentColors::grey(), card, true));
    // Keeps the content at the top when the card is taller than it needs, as beside a longer copy.
    v->addStretch(1);
    return card;
}

QScrollArea* slipScrollArea(SlipView* view, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    // Lets the view follow the area's width, which is what makes its labels wrap.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setMaximumHeight(400);
    area->viewport()->setAutoFillBackground(false);
    // The area takes ownership of the view. setWidget() also turns on the view's background fill,
    // so the call that turns it off must come after this one.
    area->setWidget(view);
    view->setAutoFillBackground(false);
    return area;
}

DocumentSave slipDocumentSave(const Slip& slip, const QString& saveTitle,
                              const QString& suggestedName, bool open) {
    // The lambda holds its own copy of the slip, so a redraw or a closed preview cannot change or
    // destroy the data while the PDF is being built.
    return {saveTitle, suggestedName, QStringLiteral("pdf"),
            [slip] { return slip_pdf::bytes(slip); }, open};
}

// Turns every exception from the save into an error bar and false, so the awaiting caller needs no
// handler. The dialogs and launcher are held by reference and must outlive the save.
QCoro::Task<bool> saveAndOpenSlip(FileDialogs& dialogs, Launcher& launcher, QWidget* anchor,
                                  DocumentSave save, int barDurationMs) {
    // The anchor may be destroyed while the save is awaited; the guard then becomes null and no
    // bar is shown.
    QPointer guard(anchor);
    std::optional<QString> path;
    try {
        path = co_await saveDocument(dialogs, launcher, std::move(save));
    } catch (...) {
        if (guard)
            fluent::showInfoBar(guard, QStringLiteral("Error"),
                                QStringLiteral("Failed to save or open PDF: ") +
                                    errorMessage(std::current_exception()),
                                fluent::InfoBarSeverity::Error, barDurationMs);
        co_return false;
    }
    // No path means the user cancelled. A finished save also gives false when the anchor is gone,
    // since the caller then has no dialog left to close.
    co_return path.has_value() && guard;
}

void showSlipOpened(QWidget* anchor, int barDurationMs) {
    fluent::showInfoBar(anchor, QStringLiteral("PDF Saved & Opened"),
                        QStringLiteral("PDF has been saved and opened for printing."),
                        fluent::InfoBarSeverity::Success, barDurationMs);
}

// m_view is built from m_setup.make(), so m_setup must stay declared before m_view in the class:
// members are initialised in declaration order.
SlipPreviewDialog::SlipPreviewDialog(Setup setup, QWidget* page)
    : fluent::ContentDialog(page),
      m_setup(std::move(setup)),
      m_page(page),
      m_view(new SlipView(m_setup.make(), m_setup.look)) {
    // Decided once, from the slip as it is at opening; later redraws change neither the width nor
    // the scroll policy.
    const bool twoCopies = m_view->slip().copies.size() > 1;
    setObjectName(QStringLiteral("slipPreviewDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMaximumWidth(960);
    setContentWidth(twoCopies ? 860 : 520);
    addClosingTitle(this, QStringLiteral("Print Preview"));

    QScrollArea* area = slipScrollArea(m_view, this);
    area->setObjectName(QStringLiteral("previewScroll"));
    // One copy wraps to any width the dialog gives it; only two side by side may
    // need to scroll sideways.
    if (!twoCopies)
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setMinimumHeight(360);
    contentLayout()->addWidget(area, 1);

    // Makes the whole slip again from the stores' current state. With the dialog as context
    // object, the connection ends when the dialog is destroyed.
    for (Provider* store : std::as_const(m_setup.stores))
        connect(store, &Provider::changed, this, [this] { m_view->setSlip(m_setup.make()); });

    addCancelButton(QStringLiteral("Close"));
    // Not a closing button: a cancelled or failed save keeps the preview open.
    auto* print = new fluent::FilledButton(QStringLiteral("Print & Save"));
    print->setObjectName(QStringLiteral("Print & Save"));
    print->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttonLayout()->addWidget(print, 1);
    connect(print, &QAbstractButton::clicked, this, [this] { detach(printAndSave()); });
    fluent::setDefaultButton(this, print);
}

// Saves the slip now in the view, under a name computed at this moment. The dialog may be closed
// and destroyed during the wait, so no member is touched after it until `self` has been checked.
QCoro::Task<> SlipPreviewDialog::printAndSave() {
    QPointer self(this);
    const int bar = m_setup.barDurationMs;
    QCoro::Task<bool> saving = saveAndOpenSlip(
        *m_setup.dialogs, *m_setup.launcher, this,
        slipDocumentSave(m_view->slip(), m_setup.saveTitle, m_setup.suggestedName(), true), bar);
    const bool opened = co_await std::move(saving);
    if (!self || !opened)
        co_return;
    // Copied to a local because close() leads to the dialog's deletion, after which m_page must
    // not be read.
    QPointer<QWidget> page = m_page;
    close();
    if (page)
        showSlipOpened(page, bar);
}
