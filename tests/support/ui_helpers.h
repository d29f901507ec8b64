#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

class QAbstractButton;
class QWidget;
namespace fluent {
class ComboBox;
class ContentDialog;
}  // namespace fluent

// Helpers for page tests that meet the kit's dialogs and notification bars.
namespace ui {

// The open modal dialog of the kit, waiting for it to show; null when none shows in time.
fluent::ContentDialog* waitForDialog(int timeoutMs = 10000);
// Clicks the button named `button` ("Delete", "Cancel", an objectName) of the open dialog.
// False when no dialog or no such visible button.
bool answerDialog(const QString& button);
// The title and the text lines shown in `dialog` (the open one, waited for, when null),
// empty ones left out.
QStringList dialogTexts(fluent::ContentDialog* dialog = nullptr);
// Escape on the open dialog: its "no".
bool dismissDialog();
// Closes whatever kit dialogs are still open.
void closeDialogs();

struct Bar {
    QString title;
    QString message;
    int severity = 0;  // fluent::InfoBarSeverity
};
// The first notification bar titled `title`, waiting for one to show.
std::optional<Bar> waitForBar(const QString& title, int timeoutMs = 10000);
// The bars shown now, in any window.
QList<Bar> bars();

// Picks the item that reads `text`, which the box must offer.
void choose(fluent::ComboBox* box, const QString& text);

// A control of a form by its objectName, and how often Return pressed in it clicks a button.
struct EnterCase {
    const char* name;
    int clicks;
};
// Activates the window of `form`, then presses Return in each named control in turn (a
// kit text box: in its editor) and expects `button` clicked as often as the case says.
void expectClicksOnEnter(QWidget* form, QAbstractButton* button,
                         std::initializer_list<EnterCase> cases);

// Turns the mouse wheel over the middle of `over` by `notches` (down when positive), as the
// window system delivers it: to the widget under the pointer, then to its parents while they
// ignore it, focusing as the widgets' focus policies say. True when a widget took it.
bool turnWheel(QWidget* over, int notches);

// Runs the event loop until a turn of it brings `root` and what it holds no layout request,
// move, resize or queued call: its layouts, and what they queue (a dialog fitting itself to
// its content), have settled, however slowly the machine runs them. False when they keep
// changing past the time.
bool waitForLayouts(QWidget* root, int timeoutMs = 5000);

// Saves a picture of the widget as <name>.png in HALCYN_SCREENSHOT_DIR when that is set.
void saveScreenshot(QWidget* widget, const QString& name);

// How far apart two colours are: the sum of their channels' differences.
int colorDistance(const QColor& a, const QColor& b);
// The colour a text is drawn in, read off the window's picture where `widget` lies: the pixel
// farthest from the ground at its top-left corner.
QColor drawnTextColor(QWidget* widget);

}  // namespace ui
