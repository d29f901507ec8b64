/*
 * Lays the set-up form and the quotes panel side by side and runs the save as a coroutine.
 * "Complete Setup" starts saveSchoolDetails(), which checks the fields, stores them through the
 * school provider and, on a reported error, asks whether to try again, stop or reset the database.
 * The provider's change signal drives the button's busy state apart from that flow. The page can
 * be deleted while a dialog or the store is awaited, so the save and the reset hold a QPointer to
 * it and look at that before using members again.
 */
#include "screens/shell/school_setup_screen.h"

#include "components/school_fields.h"
#include "context/app_context.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/card.h"
#include "fluent/content_dialog.h"
#include "fluent/default_button.h"
#include "fluent/info_bar.h"
#include "fluent/plain_label.h"
#include "fluent/theme.h"
#include "models/school_model.h"
#include "platform/async.h"
#include "providers/school_provider.h"
#include "screens/shell/educational_quotes_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {}  // namespace

SchoolSetupScreen::SchoolSetupScreen(AppContext& context, QWidget* parent)
    : fluent::Page(QStringLiteral("Welcome to Halcyn"), false, parent),
      m_context(context),
      m_school(context.schoolProvider()) {
    setObjectName(QStringLiteral("schoolSetupScreen"));
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    bodyLayout()->addLayout(row, 1);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("setupFormScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // buildForm() also sets m_fields and m_complete, so it must run before refreshBusy() below.
    // The scroll area takes ownership of the form, which is made without a parent.
    scroll->setWidget(buildForm());
    row->addWidget(scroll, 3);
    row->addSpacing(32);
    m_divider = new QFrame(this);
    m_divider->setObjectName(QStringLiteral("setupDivider"));
    m_divider->setFixedWidth(1);
    m_divider->setStyleSheet(
        QStringLiteral("background: %1;").arg(fluent::css(fluent::AccentColors::borderGrey())));
    row->addWidget(m_divider, 0, Qt::AlignTop);
    row->addSpacing(32);
    const Timings& t = context.timings();
    // The form and this panel share the width left by the divider and its gaps 3 to 2, as far as
    // their minimum widths allow: of 1065, 32 + 1 + 32 go first, leaving 600 and 400.
    row->addWidget(new EducationalQuotesWidget(t.quoteInterval, t.quoteFade, this), 2);

    connect(&m_school, &Provider::changed, this, &SchoolSetupScreen::refreshBusy);
    refreshBusy();
}

QWidget* SchoolSetupScreen::buildForm() {
    auto* holder = new QWidget();
    auto* outer = new QHBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* form = new QWidget(holder);
    form->setObjectName(QStringLiteral("setupForm"));
    form->setMaximumWidth(500);
    form->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addWidget(form, 1, Qt::AlignTop);
    // Past the form's maximum of 500 the spare width goes to this stretch, which keeps the form at
    // the left edge.
    outer->addStretch(0);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);

    auto* heading = fluent::wrappedLabel(QStringLiteral("Let's set up your school"), form);
    fluent::setTextStyle(heading, 28, 700);
    column->addWidget(heading);

    auto* card = new fluent::Card(form);
    card->setPadding(20);
    card->layout()->setSpacing(16);
    auto* cardTitle = fluent::wrappedLabel(QStringLiteral("Basic Information"), card);
    fluent::setTextStyle(cardTitle, fluent::TextStyle::Subtitle);
    card->layout()->addWidget(cardTitle);

    m_fields = new SchoolFields(m_context.fileDialogs(), m_context.images(), card);
    card->layout()->addWidget(m_fields);
    column->addWidget(card);

    m_complete = new fluent::FilledButton(QStringLiteral("Complete Setup"), form);
    m_complete->setObjectName(QStringLiteral("completeSetupButton"));
    connect(m_complete, &QAbstractButton::clicked, this, [this] { detach(saveSchoolDetails()); });
    column->addWidget(m_complete, 0, Qt::AlignRight);
    fluent::setDefaultButton(form, m_complete);
    column->addStretch(1);

    return holder;
}

// The divider's height comes from the window, not the page: a window 700 high gives 600, and one
// under 100 gives 0.
void SchoolSetupScreen::resizeEvent(QResizeEvent* e) {
    fluent::Page::resizeEvent(e);
    // As tall as the window less 100 units.
    m_divider->setFixedHeight(std::max(0, window()->height() - 100));
}

const std::optional<QString>& SchoolSetupScreen::logoPath() const {
    return m_fields->logoPath();
}

void SchoolSetupScreen::refreshBusy() {
    const bool busy = m_school.isLoading();
    m_complete->setEnabled(!busy);
    m_complete->setBusy(busy, QStringLiteral("Setting up..."));
}

QCoro::Task<> SchoolSetupScreen::saveSchoolDetails() {
    QPointer self(this);
    // The window is watched apart from the page, because the success dialog opens over it and it
    // too may go during the save.
    QPointer<QWidget> win = window();
    // Each "Retry" of the error dialog runs the whole save again, checks included.
    while (true) {
        if (!m_fields->validate())
            co_return;
        SchoolModel school;
        m_fields->writeTo(school);

        const bool saved = co_await m_school.saveSchool(school);
        if (!self || !win)
            co_return;
        if (saved) {
            co_await fluent::ContentDialog::inform(
                win, QStringLiteral("Success"),
                QStringLiteral("School setup completed successfully!"), QStringLiteral("Continue"));
            co_return;
        }
        // A save that neither succeeded nor left an error ends quietly, as there is no message for
        // the dialog to show.
        if (!m_school.error())
            co_return;
        // The message is passed by value: the called coroutine keeps its own copy while the dialog
        // is open, whatever becomes of the provider's error.
        const std::optional<bool> retry = co_await askAfterFailedSave(*m_school.error());
        if (!self)
            co_return;
        // An empty answer means "Reset Database", not "Cancel". The save is not repeated after the
        // reset: the user presses "Complete Setup" again.
        if (!retry) {
            co_await resetDatabase();
            co_return;
        }
        if (!*retry)
            co_return;
    }
}

QCoro::Task<std::optional<bool>> SchoolSetupScreen::askAfterFailedSave(QString error) {
    // Must differ from QDialog::Rejected (0) and QDialog::Accepted (1), or the reset could not be
    // told from the other answers.
    constexpr int kReset = 2;
    QPointer<fluent::ContentDialog> dialog =
        new fluent::ContentDialog(window(), QStringLiteral("Database Error"));
    dialog->setObjectName(QStringLiteral("databaseErrorDialog"));
    dialog->addText(QStringLiteral("Failed to save school details:"));
    QLabel* detail = dialog->addText(error);
    detail->setObjectName(QStringLiteral("databaseErrorText"));
    fluent::setTextStyle(detail, 14, 500);
    dialog->addText(
        QStringLiteral("This usually happens due to database permission issues. You can try:"));
    dialog->addText(QStringLiteral("• Running the application as administrator"));
    dialog->addText(QStringLiteral("• Resetting the database (will clear all data)"));
    dialog->addText(QStringLiteral("• Restarting the application"));
    dialog->addCancelButton();
    dialog->addButton(QStringLiteral("Reset Database"), kReset);
    dialog->addActionButton(QStringLiteral("Retry"));
    const int answer = co_await dialog->run();
    // The dialog may have been deleted with its parent while it ran, and the QPointer is then
    // null. No member of the page is used after the await, so checking the page can be left to the
    // caller.
    if (dialog)
        dialog->deleteLater();
    if (answer == kReset)
        co_return std::nullopt;
    // Accepted stands for "Retry"; any result other than that and kReset counts as a cancel.
    co_return answer == QDialog::Accepted;
}

QCoro::Task<> SchoolSetupScreen::resetDatabase() {
    QPointer self(this);
    const bool yes = co_await fluent::ContentDialog::confirm(
        window(), QStringLiteral("Reset Database"),
        QStringLiteral("This will delete all existing data and create a fresh database. Are you "
                       "sure you want to continue?"),
        QStringLiteral("Reset"));
    // The reset deletes all data, so it does not begin before this answer is a yes.
    if (!yes || !self)
        co_return;
    const bool reset = co_await m_school.resetDatabaseAndRetry();
    if (!self)
        co_return;
    // Success is reported without saving anything; a failure that left no error shows no bar at
    // all.
    if (reset) {
        fluent::showInfoBar(this, QStringLiteral("Database Reset"),
                            QStringLiteral("Database has been reset successfully. You can now try "
                                           "setting up your school again."),
                            fluent::InfoBarSeverity::Success);
    } else if (m_school.error()) {
        fluent::showInfoBar(this, QStringLiteral("Reset Failed"), *m_school.error(),
                            fluent::InfoBarSeverity::Error);
    }
}
