#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QPointer>

#include "fluent/fluent_icon.h"

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace fluent {

class Button;

// Waits until the dialog finishes and gives its result code; QDialog::Rejected when it is
// destroyed first. Resumes from the event loop, never inside the dialog's own signal.
QCoro::Task<int> awaitFinished(QDialog* dialog);

// A modal dialog in the kit's look: a title (with an optional icon), content, and a row of
// buttons sharing the width; without a title or without buttons that row takes no space. It
// is modal to its parent's window and shows a smoke layer over it; Enter presses its filled
// button (see setDefaultButton), Escape closes it with QDialog::Rejected ("no"); a click
// outside does nothing. It opens centred over its parent's window, inside that window's
// screen, and then stands still, so its buttons stay under the pointer: a dialog with a
// button of its own that does work while it stays open keeps room for a notification bar
// from the start; content that grows makes it taller with its top where it is (moved only as
// far as keeps it on the screen), and content that shrinks leaves it as it is. What does not
// fit the screen's height scrolls between the title and the buttons, which never leave the
// screen. Open it with ask() or run(), never exec().
class ContentDialog : public QDialog {
    Q_OBJECT
public:
    explicit ContentDialog(QWidget* parent, const QString& title = {});
    ~ContentDialog() override;

    void setTitle(const QString& title);
    void setTitleIcon(const Glyph& glyph, const QColor& color);
    // A plain-text body line (word-wrapped); may be called more than once.
    QLabel* addText(const QString& text);
    // The content column between the title and the buttons.
    QVBoxLayout* contentLayout() const { return m_content; }
    void setContentWidth(int width);

    // A button that closes the dialog with `result`; in the order added. objectName is the
    // text unless set otherwise.
    Button* addButton(const QString& text, int result, bool filled = false);
    // "Cancel" (plain, Rejected) and a filled action button (Accepted).
    Button* addCancelButton(const QString& text = QStringLiteral("Cancel"));
    Button* addActionButton(const QString& text);
    QHBoxLayout* buttonLayout() const { return m_buttons; }

    // Opens the dialog and waits for its result code (Rejected when dismissed or destroyed).
    QCoro::Task<int> run();
    // Same, true only for Accepted.
    QCoro::Task<bool> ask();

    // A question with "Cancel" and a filled action button; true when the action was chosen.
    static QCoro::Task<bool> confirm(QWidget* parent, QString title, QString text,
                                     QString actionText);
    // A message with one filled button that closes it.
    static QCoro::Task<> inform(QWidget* parent, QString title, QString text,
                                QString buttonText = QStringLiteral("OK"));

    // The content's and the buttons' own sizes, whether the content scrolls or not.
    QSize sizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void done(int result) override;

private:
    void showSmoke();
    void hideSmoke();
    // Sizes the dialog to its content within the screen: when it opens, centred over its
    // parent's window; later only larger, as told in the class comment.
    void fitToScreen();
    void queueFit();

    QScrollArea* m_scroll;
    QWidget* m_body;
    bool m_fitQueued = false;
    bool m_placed = false;
    int m_leastWidth = 0;  // the content width asked for, margins included
    QLabel* m_title;
    IconView* m_icon;
    QVBoxLayout* m_content;
    QHBoxLayout* m_buttons;
    QWidget* m_footer;
    // The buttons that close the dialog (addButton()); the bar holds others of its own.
    QList<QPointer<QWidget>> m_closing;
    QPointer<QWidget> m_smoke;
};

}  // namespace fluent
