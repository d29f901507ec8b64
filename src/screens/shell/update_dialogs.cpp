/*
 * Shows the dialogs of an update check, from the search itself to the offer to open the downloaded
 * file. Dialogs that ask or tell something are coroutines that wait for the user and return the
 * answer. Those that accompany running work open at once and give the caller a handle to update or
 * close them. A new dialog stands on the modal dialog already open, or else on the anchor's
 * window. If that window is gone nothing is shown: the questions return their declining answer at
 * once and the handles do nothing.
 */
#include "screens/shell/update_dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "components/text_views.h"
#include "fluent/accent_colors.h"
#include "fluent/button.h"
#include "fluent/card.h"
#include "fluent/content_dialog.h"
#include "fluent/plain_label.h"
#include "fluent/progress.h"
#include "fluent/theme.h"
#include "screens/shell/download_dialog.h"
#include "services/update_checker.h"

namespace {
using fluent::AccentColors;

// The neutral grey of the release notes box.
const QColor kNeutral = AccentColors::neutralGrey();

// Fill and border are the same colour at two opacities. A border opacity of 0 makes the border
// transparent, as in tintedBox(color, 0.1, 0, 8, parent), a pale box with no outline.
fluent::Card* tintedBox(const QColor& color, double fillOpacity, double borderOpacity, int radius,
                        QWidget* parent) {
    auto* box = new fluent::Card(parent);
    box->setBackgroundColor(fluent::withOpacity(color, fillOpacity));
    box->setBorderColor(borderOpacity > 0 ? fluent::withOpacity(color, borderOpacity)
                                          : QColor(Qt::transparent));
    box->setRadius(radius);
    return box;
}

// An icon and a line of text in one colour, side by side.
QHBoxLayout* iconLine(Icon glyph, const QString& text, const QColor& color, QWidget* parent,
                      const QString& objectName) {
    // The widgets get `parent` at once, but the row itself belongs to nobody until the caller adds
    // it to a layout.
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    row->addWidget(new fluent::IconView(glyph, 16, color, parent));
    auto* label = fluent::plainLabel(text, 14, 600, color, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return row;
}

QLabel* smallGreyLine(const QString& text, QWidget* parent, const QString& objectName) {
    auto* label = fluent::plainLabel(text, 12, 400, AccentColors::grey(), parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

// Closes its dialog only while that dialog is still open: Escape may have closed it, and
// another dialog may stand in its place by now.
template <typename Base, typename Dialog>
class DialogHandle : public Base {
public:
    // The dialog may be null, when there was no window to show it on. The handle's methods then do
    // nothing, so callers need not tell the cases apart.
    explicit DialogHandle(Dialog* dialog) : m_dialog(dialog) {}
    void close() override {
        // A closed dialog that deletes itself does so only later, from the event loop, so the
        // pointer can still be set for one that is already hidden. done is virtual, so calling it
        // through QDialog still runs the dialog's own version if it has one.
        if (m_dialog && m_dialog->isVisible())
            static_cast<QDialog*>(m_dialog.data())->done(QDialog::Rejected);
    }

protected:
    // Guarded, not owning: it turns null when the dialog is deleted, and destroying the handle
    // leaves an open dialog as it is.
    QPointer<Dialog> m_dialog;
};

class DownloadHandle : public DialogHandle<UpdateUi::DownloadView, DownloadDialog> {
public:
    using DialogHandle::DialogHandle;
    // Here it is enough that the dialog exists, visible or not. Progress that arrives after the
    // user closed it and it was deleted is dropped.
    void setProgress(const DownloadProgress& progress) override {
        if (m_dialog)
            m_dialog->setProgress(progress);
    }
    void setFailed(const QString& message) override {
        if (m_dialog)
            m_dialog->setFailed(message);
    }
};
}  // namespace

// Only the anchor's window is kept, so the anchor itself may go away before the dialogs are shown.
UpdateDialogs::UpdateDialogs(QWidget* anchor) : m_window(anchor ? anchor->window() : nullptr) {}

std::shared_ptr<UpdateUi> UpdateDialogs::create(QWidget* anchor) {
    return std::make_shared<UpdateDialogs>(anchor);
}

QWidget* UpdateDialogs::dialogParent() const {
    if (!m_window)
        return nullptr;
    // A window under an open modal dialog is blocked, and so would be a dialog placed beside that
    // modal one; as its child the new one can be used. The visibility test keeps a dialog that has
    // just closed from becoming the parent, since its deletion would take the new dialog with it.
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() ? modal : m_window.data();
}

// Returns null when there is no window left, which each caller has to check. The dialog deletes
// itself on closing, so callers neither delete it nor use the pointer once run() has returned.
fluent::ContentDialog* UpdateDialogs::newDialog(const QString& objectName) const {
    QWidget* parent = dialogParent();
    if (!parent)
        return nullptr;
    auto* dialog = new fluent::ContentDialog(parent);
    dialog->setObjectName(objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

// Does not wait: open() returns at once and the dialog stays up while the check runs, until the
// caller closes it through the handle. A handle is returned even if no dialog could be made.
std::unique_ptr<UpdateUi::ClosableView> UpdateDialogs::showChecking() {
    using Handle = DialogHandle<ClosableView, fluent::ContentDialog>;
    fluent::ContentDialog* dialog = newDialog(QStringLiteral("checkingDialog"));
    if (dialog) {
        dialog->setContentWidth(280);
        auto* row = new QHBoxLayout();
        row->setSpacing(16);
        row->addWidget(new fluent::ProgressRing(24, dialog));
        row->addWidget(
            fluent::plainLabel(QStringLiteral("Checking for updates..."), 14, 400, {}, dialog), 1);
        dialog->contentLayout()->addLayout(row);
        dialog->open();
    }
    return std::make_unique<Handle>(dialog);
}

QCoro::Task<> UpdateDialogs::showUpToDate() {
    fluent::ContentDialog* dialog = newDialog(QStringLiteral("upToDateDialog"));
    if (!dialog)
        co_return;
    dialog->setTitle(QStringLiteral("Up to Date"));
    dialog->setTitleIcon(Icon::CheckmarkCircle, AccentColors::green());
    dialog->addText(QStringLiteral("You are already using the latest version."));
    dialog->contentLayout()->addWidget(
        smallGreyLine(QStringLiteral("Current version: ") + UpdateChecker::currentVersion, dialog,
                      QStringLiteral("currentVersion")));
    dialog->addButton(QStringLiteral("OK"), QDialog::Accepted, true);
    co_await dialog->run();
}

// `info` and `visit` are taken by value, so they live in the coroutine's frame. References could
// outlive what they refer to while the dialog waits for the user.
QCoro::Task<UpdateUi::UpdateAnswer> UpdateDialogs::showUpdateAvailable(
    UpdateInfo info, std::function<void()> visit) {
    fluent::ContentDialog* dialog = newDialog(QStringLiteral("updateDialog"));
    if (!dialog)
        co_return UpdateAnswer::Dismissed;
    dialog->setTitle(QStringLiteral("Update Available"));
    dialog->setTitleIcon(Icon::ArrowSyncCircle, AccentColors::blue());
    dialog->setContentWidth(500);
    QVBoxLayout* content = dialog->contentLayout();
    content->setSpacing(12);

    fluent::Card* versions = tintedBox(AccentColors::blue(), 0.1, 0, 8, dialog);
    versions->layout()->addLayout(
        iconLine(Icon::Info,
                 QStringLiteral("Current: ") + UpdateChecker::currentVersion +
                     QStringLiteral(" → Latest: ") + info.version,
                 AccentColors::blue(), versions, QStringLiteral("versionLine")));
    content->addWidget(versions);

    // Without release notes the heading is left out along with the box, so it never stands over
    // nothing.
    if (!info.whatNew.isEmpty()) {
        auto* heading = fluent::plainLabel(QStringLiteral("What's New:"), 14, 600, {}, dialog);
        heading->setObjectName(QStringLiteral("whatsNewHeading"));
        content->addWidget(heading);
        fluent::Card* notes = tintedBox(kNeutral, 0.1, 0.3, 8, dialog);
        auto* text = fluent::plainLabel(info.whatNew, 14, 400, {}, notes);
        text->setObjectName(QStringLiteral("whatsNew"));
        text->setWordWrap(true);
        notes->layout()->addWidget(text);
        content->addWidget(notes);
    }

    if (info.isRequired) {
        fluent::Card* notice = tintedBox(AccentColors::orange(), 0.1, 0.3, 6, dialog);
        notice->layout()->addLayout(
            iconLine(Icon::Warning, QStringLiteral("This is a required update"),
                     AccentColors::orange(), notice, QStringLiteral("requiredNotice")));
        content->addWidget(notice);
    }

    // A required update is offered without "Later". Any result other than "Download" still returns
    // Dismissed, so what a refusal means is left to the caller.
    if (!info.isRequired)
        dialog->addButton(QStringLiteral("Later"), QDialog::Rejected);
    // "Visit" leaves the dialog open, so it is not one of the dialog's closing buttons;
    // "Download", added after it, brings the button bar up for both.
    auto* visitButton = new fluent::Button(Icon::Globe, QStringLiteral("Visit"), dialog);
    visitButton->setObjectName(QStringLiteral("Visit"));
    visitButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The function is copied into the handler, and the dialog as context ends the connection with
    // it. An empty std::function throws when called, hence the test.
    QObject::connect(visitButton, &QAbstractButton::clicked, dialog, [visit] {
        if (visit)
            visit();
    });
    dialog->buttonLayout()->addWidget(visitButton, 1);
    dialog->addButton(QStringLiteral("Download"), QDialog::Accepted, true);

    // The dialog may already be on its way to deletion here, so the answer is taken from the
    // result alone.
    const int result = co_await dialog->run();
    co_return result == QDialog::Accepted ? UpdateAnswer::Download : UpdateAnswer::Dismissed;
}

QCoro::Task<> UpdateDialogs::showError(QString message) {
    fluent::ContentDialog* dialog = newDialog(QStringLiteral("updateErrorDialog"));
    if (!dialog)
        co_return;
    dialog->setTitle(QStringLiteral("Update Check Failed"));
    dialog->setTitleIcon(Icon::ErrorCircle, AccentColors::red());
    dialog->addText(QStringLiteral("Unable to check for updates:"));
    fluent::Card* box = tintedBox(AccentColors::red(), 0.1, 0, 4, dialog);
    auto* text = fluent::plainLabel(message, 12, 400, {}, box);
    text->setObjectName(QStringLiteral("errorMessage"));
    text->setWordWrap(true);
    // Lets the user select the message with the mouse and copy it, for instance to pass it on.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->layout()->addWidget(text);
    dialog->contentLayout()->addWidget(box);
    dialog->addButton(QStringLiteral("OK"), QDialog::Accepted, true);
    co_await dialog->run();
}

// Like showChecking it opens the dialog without waiting and returns a handle in either case.
// DownloadDialog is a class of its own, so newDialog cannot make it and the deletion on closing is
// set here.
std::unique_ptr<UpdateUi::DownloadView> UpdateDialogs::showDownload() {
    DownloadDialog* dialog = nullptr;
    if (QWidget* parent = dialogParent()) {
        dialog = new DownloadDialog(parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    }
    return std::make_unique<DownloadHandle>(dialog);
}

QCoro::Task<UpdateUi::InstallAnswer> UpdateDialogs::showInstall(QString fileName) {
    fluent::ContentDialog* dialog = newDialog(QStringLiteral("installDialog"));
    // With no window to ask in, the answer is Later, so the downloaded file is not opened without
    // the user's consent.
    if (!dialog)
        co_return InstallAnswer::Later;
    dialog->setTitle(QStringLiteral("Install Update"));
    dialog->setTitleIcon(Icon::ArrowDownload, AccentColors::green());
    dialog->addText(QStringLiteral("The update has been downloaded successfully."))
        ->setAlignment(Qt::AlignCenter);
    QLabel* saved = smallGreyLine(QStringLiteral("File saved to: ") + fileName, dialog,
                                  QStringLiteral("savedFile"));
    saved->setAlignment(Qt::AlignCenter);
    dialog->contentLayout()->addWidget(saved);
    dialog->addButton(QStringLiteral("Later"), QDialog::Rejected);
    dialog->addButton(QStringLiteral("Open File"), QDialog::Accepted, true);
    // Only "Open File" gives Accepted; "Later" and any other way of closing lead to the same
    // answer.
    const int result = co_await dialog->run();
    co_return result == QDialog::Accepted ? InstallAnswer::OpenFile : InstallAnswer::Later;
}
