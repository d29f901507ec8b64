/*
 * Asks the user for a path through coroutines: each method sets up a window-modal QFileDialog,
 * opens it without blocking and awaits runDialog, which yields the chosen path, or an empty
 * optional on cancel. runDialog also disposes of the dialog, so the methods leave it alone after
 * the await.
 */
#include "desktop/native_file_dialogs.h"

#include "fluent/content_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QStandardPaths>

namespace {

// Uses the anchor's top-level window, as the anchor may be a nested widget. Without an anchor or
// an active window the result is null and the dialog has no parent.
QWidget* dialogParent(QWidget* anchor) {
    if (anchor)
        return anchor->window();
    return QApplication::activeWindow();
}

// The parent window can destroy the dialog during the wait; the QPointer is then null and the path
// stays empty.
QCoro::Task<std::optional<QString>> runDialog(QPointer<QFileDialog> dialog) {
    const int result = co_await fluent::awaitFinished(dialog.data());
    std::optional<QString> path;
    if (dialog && result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        path = dialog->selectedFiles().first();
    if (dialog)
        dialog->deleteLater();
    co_return path;
}

}  // namespace

void NativeFileDialogs::setAnchor(QWidget* anchor) {
    m_anchor = anchor;
}

QCoro::Task<std::optional<QString>> NativeFileDialogs::saveFile(QString title,
                                                                QString suggestedName,
                                                                QString extension) {
    auto* dialog = new QFileDialog(dialogParent(m_anchor), title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("*.") + extension);
    // Completes a name typed without a suffix: "report" with extension "pdf" becomes "report.pdf".
    // The extension comes without its dot, which the filter above adds.
    dialog->setDefaultSuffix(extension);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog->selectFile(suggestedName);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    std::optional<QString> path = co_await runDialog(dialog);
    co_return path;
}

QCoro::Task<std::optional<QString>> NativeFileDialogs::openFile(QString title, QString extension) {
    auto* dialog = new QFileDialog(dialogParent(m_anchor), title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Limits the choice to one existing file, so the first selected entry is the whole selection.
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("*.") + extension);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    std::optional<QString> path = co_await runDialog(dialog);
    co_return path;
}

QCoro::Task<std::optional<QString>> NativeFileDialogs::openImage(QString title) {
    auto* dialog = new QFileDialog(dialogParent(m_anchor), title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    std::optional<QString> path = co_await runDialog(dialog);
    co_return path;
}
