/*
 * Lets the user pick a month and year for one student's fee challan, previews the slip, then
 * stores the challan or only saves and opens its PDF. m_generated decides the view:
 * generatePreview() sets it, back() clears it, and showSelection() redraws the pickers, notes and
 * footer from the members. Used months are read asynchronously, and a counter drops answers that a
 * later read has overtaken. The saving coroutines check after each wait that the dialog still
 * exists, and show their closing message on the parent widget, since the dialog has closed by
 * then.
 */
#include "components/fee_challan_dialog.h"

#include "components/first_frame.h"
#include "components/form_fields.h"
#include "components/slip_view.h"
#include "components/text_views.h"
#include "documents/fee_challan_slip.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/card.h"
#include "fluent/combo_box.h"
#include "fluent/default_button.h"
#include "fluent/info_bar.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "models/date_text.h"
#include "models/number_format.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "providers/fee_challan_provider.h"
#include "providers/school_provider.h"
#include "utilities/custom_theme.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QColor kUsedGrey = fluent::AccentColors::usedGrey();

// A note under the pickers: an optional icon and a text on a 10 % tint of
// `tone`, its border at 30 %.
fluent::Card* note(const char* name, const fluent::Glyph& icon, QLabel*& text, QWidget* parent) {
    auto* card = new fluent::Card(parent);
    card->setObjectName(QLatin1String(name));
    card->setPadding(10);
    auto* line = new QHBoxLayout();
    line->setSpacing(8);
    if (!icon.isNull()) {
        auto* view = new fluent::IconView(icon, 16, fluent::AccentColors::orange(), card);
        view->setObjectName(QStringLiteral("noteIcon"));
        line->addWidget(view, 0, Qt::AlignTop);
    }
    text = fluent::plainLabel({}, 13, 400, {}, card);
    text->setWordWrap(true);
    line->addWidget(text, 1);
    card->layout()->addLayout(line);
    // Hidden until showSelection() has a used month or a choice to show. The colour is not set
    // here: the code that builds the card calls tint() on it.
    card->hide();
    return card;
}

// Separate from note() because the selected note is coloured again whenever the accent changes,
// while the used note keeps its orange.
void tint(fluent::Card* card, const QColor& tone) {
    card->setBackgroundColor(fluent::withOpacity(tone, 0.1));
    card->setBorderColor(fluent::withOpacity(tone, 0.3));
}

fluent::Button* footerButton(fluent::Button* b, const QString& name) {
    b->setObjectName(name);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

// The records' addresses, which are compared but not followed, so storeChanged() may keep them
// after the records are gone. Two results are equal only when they hold the same objects in the
// same order.
QList<const void*> identities(const RecordList<FeeChallanModel>& list) {
    QList<const void*> out;
    out.reserve(list.size());
    for (const FeeChallanPtr& c : list) out.append(c.get());
    return out;
}

}  // namespace

// Builds both views and the whole footer before the first showSelection(), because that method
// touches all of them.
FeeChallanDialog::FeeChallanDialog(Services services, Timings timings, StudentModel student,
                                   QWidget* parent)
    : fluent::ContentDialog(parent, QStringLiteral("Generate Fee Challan")),
      m_services(services),
      m_timings(timings),
      m_store(services.store),
      m_student(std::move(student)),
      m_anchor(parent),
      m_selectedYear(Clock::now().date().year()) {
    setObjectName(QStringLiteral("feeChallanDialog"));
    setMaximumWidth(960);
    setContentWidth(480);
    QVBoxLayout* column = contentLayout();
    column->setSpacing(12);
    QLabel* name = addText(m_student.name);
    name->setObjectName(QStringLiteral("feeChallanStudent"));
    fluent::setTextColor(name, fluent::AccentColors::grey());

    m_views = new QStackedWidget(this);
    column->addWidget(m_views, 1);

    // The selection view.
    auto* selection = new QWidget(m_views);
    selection->setObjectName(QStringLiteral("challanSelection"));
    auto* pick = new QVBoxLayout(selection);
    pick->setContentsMargins(0, 0, 0, 0);
    pick->setSpacing(12);
    m_month = new fluent::ComboBox(selection);
    m_month->setObjectName(QStringLiteral("challanMonth"));
    m_month->setPlaceholder(QStringLiteral("Select Month"));
    for (const QString& month : date_text::monthNames()) m_month->addOption(month, month);
    m_month->setValue(QVariant());
    m_month->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_month, &fluent::ComboBox::valueChosen, this, &FeeChallanDialog::chooseMonth);
    // Left without options here: showSelection() fills them in, and the constructor calls it near
    // its end.
    m_year = new fluent::ComboBox(selection);
    m_year->setObjectName(QStringLiteral("challanYear"));
    m_year->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_year, &fluent::ComboBox::valueChosen, this, &FeeChallanDialog::chooseYear);
    auto* pickers = new QHBoxLayout();
    pickers->setSpacing(16);
    pickers->addWidget(labelAbove(QStringLiteral("Month:"), m_month, selection), 1);
    pickers->addWidget(labelAbove(QStringLiteral("Year:"), m_year, selection), 1);
    pick->addLayout(pickers);
    m_usedNote = note("usedNote", Icon::Warning, m_usedText, selection);
    tint(m_usedNote, fluent::AccentColors::orange());
    pick->addWidget(m_usedNote);
    m_selectedNote = note("selectedNote", {}, m_selectedText, selection);
    pick->addWidget(m_selectedNote);
    pick->addStretch(1);
    // This is page 0 and the preview, added next, is page 1. showSelection() switches by these
    // numbers, so the order of the two addWidget() calls matters.
    m_views->addWidget(selection);

    // The preview view: both copies side by side, scrolling.
    m_slip = new SlipView(Slip(), SlipView::Look::paper());
    m_previewArea = slipScrollArea(m_slip, m_views);
    m_previewArea->setObjectName(QStringLiteral("challanPreview"));
    m_views->addWidget(m_previewArea);

    m_cancel = addCancelButton();
    // None of these closes by itself: each closes only when its steps succeed.
    m_generate = footerButton(new fluent::FilledButton(QStringLiteral("Generate Preview")),
                              QStringLiteral("Generate Preview"));
    m_back = footerButton(new fluent::Button(QStringLiteral("Back")), QStringLiteral("Back"));
    m_print = footerButton(new fluent::Button(QStringLiteral("Print & Save")),
                           QStringLiteral("Print & Save"));
    m_save = footerButton(new fluent::FilledButton(QStringLiteral("Save & Generate")),
                          QStringLiteral("Save & Generate"));
    for (fluent::Button* b : {m_generate, m_back, m_print, m_save}) buttonLayout()->addWidget(b, 1);
    connect(m_generate, &QAbstractButton::clicked, this, &FeeChallanDialog::generatePreview);
    connect(m_back, &QAbstractButton::clicked, this, &FeeChallanDialog::back);
    // Printing and saving are coroutines, so the click hands their tasks to detach() and does not
    // wait for the result.
    connect(m_print, &QAbstractButton::clicked, this, [this] { detach(printAndSavePdf()); });
    connect(m_save, &QAbstractButton::clicked, this, [this] { detach(saveChallan()); });

    connect(&m_store, &Provider::changed, this, &FeeChallanDialog::storeChanged);
    // The slip names the school, so a change there rebuilds a preview that is showing. The
    // generated challan itself stays as it is.
    connect(&services.school, &Provider::changed, this, [this] {
        if (m_generated)
            showPreview();
    });
    // Only the selected note wears the accent. Without a chosen month it is hidden, and
    // showSelection() tints it once there is one.
    connect(&fluent::Theme::instance(), &fluent::Theme::accentChanged, this, [this] {
        if (m_selectedMonth)
            tint(m_selectedNote, primaryColor());
    });

    // The list as it stands counts as seen, since readUsedMonths() below already covers it. Only a
    // list of other records then starts a further read.
    m_seenChallans = identities(m_store.challans());
    showSelection();
    readUsedMonths();
    // The store's plain page replaces whatever it held; its notifications
    // read the used months again.
    runAfterFirstFrame(this, [this] { detach(m_store.loadChallans()); });
}

int FeeChallanDialog::barDuration() const {
    return int(m_timings.infoBarDuration.count());
}

// Refuses a used month here, because the list only greys it. With May chosen and March used,
// picking March leaves m_selectedMonth at May and puts the box back to May.
void FeeChallanDialog::chooseMonth(const QVariant& value) {
    const QString month = value.toString();
    if (!value.isValid() || m_used.contains(month)) {
        // Vetoed: the box shows the former choice again, or its placeholder.
        m_month->setValue(m_selectedMonth ? QVariant(*m_selectedMonth) : QVariant());
        return;
    }
    m_selectedMonth = month;
    showSelection();
}

void FeeChallanDialog::chooseYear(const QVariant& value) {
    if (!value.isValid())
        return;
    m_selectedYear = value.toInt();
    // A month that was free in the old year may be used in the new one, so the choice starts again
    // and the preview button stays disabled until a month is picked.
    m_selectedMonth.reset();
    m_month->setValue(QVariant());
    showSelection();
    readUsedMonths();
}

void FeeChallanDialog::storeChanged() {
    // Only a new list can change the used months; a failed read's own
    // notification must not start another read.
    QList<const void*> now = identities(m_store.challans());
    if (now == m_seenChallans)
        return;
    // Recorded before the read starts, so that a notification arriving during the read finds the
    // same list and stops at the check above.
    m_seenChallans = std::move(now);
    readUsedMonths();
}

void FeeChallanDialog::readUsedMonths() {
    // Each read carries its own number. If read 1 for 2025 is still out when the user picks 2026,
    // read 2 starts, and the answer to read 1 is dropped whenever it arrives because 1 no longer
    // equals m_reads.
    detach(readUsedMonthsTask(++m_reads, m_selectedYear));
}

QCoro::Task<> FeeChallanDialog::readUsedMonthsTask(quint64 read, qint64 year) {
    // The dialog may be destroyed during the wait. After it, self has to be tested before m_reads,
    // which is a member of the dialog.
    QPointer self(this);
    QCoro::Task<QStringList> reading =
        m_store.readUsedMonthsForStudent(m_student.id.value_or(0), year);
    const QStringList used = co_await std::move(reading);
    // A later read, or a change of year, supersedes this one.
    if (!self || read != m_reads)
        co_return;
    m_used = used;
    // Now equal to m_reads, which turns isReadingUsedMonths() false. A dropped read leaves this
    // alone, so the dialog still counts as reading until the latest answer is in.
    m_shownRead = read;
    showSelection();
}

// Redraws everything from the members, so a change of state sets its member first and then calls
// this. It serves the preview as well: showPreview() ends here once the slip is filled.
void FeeChallanDialog::showSelection() {
    const bool preview = m_generated.has_value();
    m_views->setCurrentIndex(preview ? 1 : 0);
    m_cancel->setVisible(!preview);
    m_generate->setVisible(!preview);
    m_back->setVisible(preview);
    m_print->setVisible(preview);
    m_save->setVisible(preview);
    // The default button moves with the view, so that it is not one of the buttons just hidden.
    fluent::setDefaultButton(this, preview ? m_save : m_generate);
    setContentWidth(preview ? 860 : 480);
    m_previewArea->setMinimumHeight(preview ? 360 : 0);

    // The year list is counted from today each time it is drawn.
    const int thisYear = Clock::now().date().year();
    m_year->clearOptions();
    // With 2025 as the current year the options run from 2023 to 2027. The value is set after the
    // refill, when there are options for it to match.
    for (int y = thisYear - 2; y <= thisYear + 2; ++y) m_year->addOption(QString::number(y), y);
    m_year->setValue(m_selectedYear);

    // The options were added in monthNames() order, so index i means the same month in both.
    // Unused months get an empty note and colour, which clears marks left from another year.
    for (int i = 0; i < m_month->count(); ++i) {
        const bool used = m_used.contains(date_text::monthNames().at(i));
        m_month->setOptionNote(i, used ? QStringLiteral("(Used)") : QString());
        m_month->setItemData(i, used ? QVariant(kUsedGrey) : QVariant(), Qt::ForegroundRole);
    }

    m_usedNote->setVisible(!m_used.isEmpty());
    m_usedText->setText(QStringLiteral("Used in ") + QString::number(m_selectedYear) +
                        QStringLiteral(": ") + m_used.join(QStringLiteral(", ")));
    m_selectedNote->setVisible(m_selectedMonth.has_value());
    // A student without a monthly fee is shown with a fee of zero, the same fallback
    // generatePreview() puts into the challan.
    if (m_selectedMonth) {
        tint(m_selectedNote, primaryColor());
        m_selectedText->setText(QStringLiteral("Selected: ") + *m_selectedMonth + u' ' +
                                QString::number(m_selectedYear) + QStringLiteral("\nFee: ") +
                                number_format::twoDecimals(m_student.monthlyFee.value_or(0.0)));
    }
    m_generate->setEnabled(m_selectedMonth.has_value());
}

// The button is disabled without a month, but the method is public, so it checks for itself. The
// challan is only held in m_generated; the store is asked to add it in saveChallan().
void FeeChallanDialog::generatePreview() {
    if (!m_selectedMonth)
        return;
    m_generated = FeeChallanModel::pendingFor(m_student.id.value_or(0), *m_selectedMonth,
                                              m_selectedYear, m_student.monthlyFee.value_or(0.0));
    showPreview();
}

// Needs m_generated to be set, as it dereferences it: generatePreview() has just set it, and the
// school handler tests it first. The slip is filled before the page is switched.
void FeeChallanDialog::showPreview() {
    const SchoolPtr& school = m_services.school.school();
    m_slip->setSlip(fee_challan_slip::slip(school.get(), *m_generated, &m_student,
                                           fee_challan_slip::Member::DialogScreen,
                                           Clock::now().date()));
    showSelection();
}

// Keeps the chosen month and year, so the pickers come back as the user left them.
void FeeChallanDialog::back() {
    m_generated.reset();
    showSelection();
}

// Stores the challan first and offers the PDF afterwards, so trouble with the file cannot cost the
// record.
QCoro::Task<> FeeChallanDialog::saveChallan() {
    if (!m_generated)
        co_return;
    QPointer self(this);
    // A copy, because back() can clear m_generated while the store is working, and the PDF and
    // message below must describe the challan that was stored.
    const FeeChallanModel challan = *m_generated;
    FeeChallanProvider& store = m_store;
    const int bar = barDuration();
    QCoro::Task<bool> adding = store.addChallan(challan);
    const bool stored = co_await std::move(adding);
    if (!self)
        co_return;
    if (!stored) {
        fluent::showInfoBar(
            this, QStringLiteral("Error"),
            QStringLiteral("Failed to generate challan: ") +
                store.error().value_or(QStringLiteral("the challan was not stored.")),
            fluent::InfoBarSeverity::Error, bar);
        // The dialog stays open on its preview, so the user can try again or go back.
        co_return;
    }
    const QString period = challan.monthYear();
    const SchoolPtr& school = m_services.school.school();
    const Slip slip =
        fee_challan_slip::slip(school.get(), challan, &m_student,
                               fee_challan_slip::Member::DialogPdf, Clock::now().date());
    // Set only when saveDocument() throws. The value it returns is not looked at, so any normal
    // return leads to the success message.
    std::optional<QString> pdfFailure;
    try {
        QCoro::Task<std::optional<QString>> saving =
            saveDocument(m_services.fileDialogs, m_services.launcher,
                         slipDocumentSave(slip, fee_challan_slip::kSaveTitle,
                                          fee_challan_slip::fileName(challan, &m_student), false));
        co_await std::move(saving);
    } catch (...) {
        pdfFailure = errorMessage(std::current_exception());
    }
    if (!self)
        co_return;
    // Taken into a local before close(), so nothing after it reads a member of the dialog. The
    // QPointer turns null if the parent goes away, and then no message is shown.
    QPointer<QWidget> anchor = m_anchor;
    close();
    if (!anchor)
        co_return;
    // Stored either way: a failed PDF is a warning, not a failed challan.
    if (pdfFailure)
        fluent::showInfoBar(
            anchor, QStringLiteral("Challan Generated"),
            QStringLiteral("Fee challan for ") + period +
                QStringLiteral(" has been generated, but its PDF could not be saved: ") +
                *pdfFailure,
            fluent::InfoBarSeverity::Warning, bar);
    else
        fluent::showInfoBar(anchor, QStringLiteral("Challan Generated"),
                            QStringLiteral("Fee challan for ") + period +
                                QStringLiteral(" has been generated successfully."),
                            fluent::InfoBarSeverity::Success, bar);
}

// Saves and opens the PDF without adding the challan to the store. m_generated is read only before
// the wait, so unlike saveChallan() this needs no copy of it.
QCoro::Task<> FeeChallanDialog::printAndSavePdf() {
    if (!m_generated)
        co_return;
    QPointer self(this);
    const int bar = barDuration();
    const SchoolPtr& school = m_services.school.school();
    const Slip slip =
        fee_challan_slip::slip(school.get(), *m_generated, &m_student,
                               fee_challan_slip::Member::DialogPdf, Clock::now().date());
    QCoro::Task<bool> saving = saveAndOpenSlip(
        m_services.fileDialogs, m_services.launcher, this,
        slipDocumentSave(slip, fee_challan_slip::kSaveTitle,
                         fee_challan_slip::fileName(*m_generated, &m_student), true),
        bar);
    const bool opened = co_await std::move(saving);
    // When the slip was not opened the dialog stays as it is, with the preview still showing.
    if (!self || !opened)
        co_return;
    QPointer<QWidget> anchor = m_anchor;
    close();
    if (anchor)
        showSlipOpened(anchor, bar);
}
