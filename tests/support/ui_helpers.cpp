/*
 * Finds the kit's dialogs and bars among the application's top-level widgets, drives them and form
 * controls with synthetic input, and reads colours off grabbed pictures. Functions that wait for a
 * dialog or a bar repeat their scan through waitUntil until it succeeds or time runs out.
 * Answering or dismissing a dialog goes through waitForDialog, so a test may call either before
 * the dialog has shown. waitForLayouts works differently: it watches the events under a widget and
 * returns once a turn of the event loop brings none that count.
 */
#include "support/ui_helpers.h"

#include "fluent/combo_box.h"
#include "fluent/content_dialog.h"
#include "fluent/info_bar.h"
#include "fluent/text_box.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace ui {
namespace {

// The scan doesn't stop at the first match: with several dialogs visible, the last one in
// topLevelWidgets() is returned, and Qt promises no order for that list.
fluent::ContentDialog* openDialog() {
    fluent::ContentDialog* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<fluent::ContentDialog*>(w);
        if (d && d->isVisible())
            found = d;
    }
    return found;
}

}  // namespace

fluent::ContentDialog* waitForDialog(int timeoutMs) {
    fluent::ContentDialog* dialog = nullptr;
    // The assignment inside the predicate keeps the result of the latest scan, so after a timeout
    // the dialog is null.
    waitUntil([&] { return (dialog = openDialog()) != nullptr; }, timeoutMs);
    return dialog;
}

bool answerDialog(const QString& button) {
    fluent::ContentDialog* dialog = waitForDialog();
    if (!dialog)
        return false;
    auto* b = dialog->findChild<QAbstractButton*>(button);
    // click() does nothing on a disabled button, so without this check the function would report
    // an answer that was never given.
    if (!b || !b->isVisible() || !b->isEnabled())
        return false;
    b->click();
    return true;
}

// Waits only when given null, and returns an empty list when no dialog comes. isVisibleTo() asks
// whether the label is hidden within the dialog, so it doesn't depend on the dialog itself being
// on screen.
QStringList dialogTexts(fluent::ContentDialog* dialog) {
    QStringList out;
    if (fluent::ContentDialog* d = dialog ? dialog : waitForDialog())
        for (const QLabel* l : d->findChildren<QLabel*>())
            if (!l->text().isEmpty() && l->isVisibleTo(d))
                out << l->text();
    return out;
}

void choose(fluent::ComboBox* box, const QString& text) {
    // A failed ASSERT returns from this function only; the calling test goes on with the failure
    // recorded.
    ASSERT_GE(box->findText(text), 0) << text.toStdString();
    box->choose(box->findText(text));
}

void expectClicksOnEnter(QWidget* form, QAbstractButton* button,
                         std::initializer_list<EnterCase> cases) {
    // Focus and the signals that follow it depend on an active window, so the window is activated
    // and waited for before any key is sent.
    form->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->window()));
    for (const EnterCase& c : cases) {
        QWidget* target = form->findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_TRUE(target) << c.name;
        // The kit's text box wraps an editor, and that inner widget is the one that takes the
        // focus and the key.
        if (auto* box = qobject_cast<fluent::TextFormBox*>(target))
            target = box->editor();
        // A new spy for each case starts its count at zero, so clicks from earlier controls don't
        // carry over. A case with 0 clicks checks that Return in that control leaves the button
        // alone.
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(clicks.count(), c.clicks) << c.name;
    }
}

// True means that Escape was sent to a dialog, not that the dialog has closed.
bool dismissDialog() {
    fluent::ContentDialog* dialog = waitForDialog();
    if (!dialog)
        return false;
    QTest::keyClick(dialog, Qt::Key_Escape);
    return true;
}

void closeDialogs() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<fluent::ContentDialog*>(w); d && d->isVisible())
            d->reject();
    // Runs what the rejections queued before the caller goes on.
    QCoreApplication::processEvents();
}

// Each entry holds the values as they were at the time of the call, not a pointer to the bar.
QList<Bar> bars() {
    QList<Bar> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        for (auto* b : w->findChildren<fluent::InfoBar*>())
            out.append({b->title(), b->message(), int(b->severity())});
    return out;
}

std::optional<Bar> waitForBar(const QString& title, int timeoutMs) {
    std::optional<Bar> found;
    waitUntil(
        [&] {
            for (const Bar& b : bars())
                if (b.title == title)
                    found = b;
            return found.has_value();
        },
        timeoutMs);
    return found;
}

bool turnWheel(QWidget* over, int notches) {
    QWidget* window = over->window();
    const QPoint inWindow = over->mapTo(window, over->rect().center());
    // childAt() finds the deepest child at that point, which may be a child of the widget or
    // something lying over it, just as the pointer would.
    QWidget* target = window->childAt(inWindow);
    if (!target)
        target = window;
    const QPoint local = target->mapFrom(window, inWindow);
    // One notch is 120 units of angle delta, and a negative delta scrolls down: 2 notches give
    // -240.
    QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(),
                      QPoint(0, -notches * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Only a spontaneous wheel goes on to the parents and moves the focus; sendEvent() would
    // make it a program's own.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(target, &wheel);
    return wheel.isAccepted();
}

void saveScreenshot(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("HALCYN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // Creates the folder with its parents, since save() doesn't create folders.
    QDir().mkpath(dir);
    widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Alpha is left out, so the result runs from 0 to 765. For example, (255, 0, 0) and (250, 10, 0)
// are 5 + 10 + 0 = 15 apart.
int colorDistance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

QColor drawnTextColor(QWidget* widget) {
    QWidget* window = widget->window();
    // The window is grabbed rather than the widget, so that a background painted by a parent is in
    // the picture too.
    const QImage image =
        window->grab(QRect(widget->mapTo(window, QPoint()), widget->size())).toImage();
    // The corner pixel must belong to the ground. Where every pixel has that colour, the ground
    // itself is returned.
    const QColor ground = image.pixelColor(0, 0);
    QColor farthest = ground;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (colorDistance(image.pixelColor(x, y), ground) > colorDistance(farthest, ground))
                farthest = image.pixelColor(x, y);
    return farthest;
}

namespace {

// Counts the events under a root that a layout pass sends or posts.
class LayoutActivity : public QObject {
public:
    explicit LayoutActivity(QObject* root) : m_root(root) {}
    int events = 0;

protected:
    // Returns false on every path, so the filter only observes and delivery goes on unchanged.
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
            case QEvent::LayoutRequest:
            case QEvent::Move:
            case QEvent::Resize:
            // A MetaCall event is a queued signal or invokeMethod() call reaching its receiver.
            case QEvent::MetaCall:
                // Walks up from the receiver, so the root itself and its descendants at any depth
                // count, each event once.
                for (const QObject* o = watched; o; o = o->parent()) {
                    if (o == m_root) {
                        ++events;
                        break;
                    }
                }
                break;
            default:
                break;
        }
        return false;
    }

private:
    QObject* m_root;
};

}  // namespace

bool waitForLayouts(QWidget* root, int timeoutMs) {
    LayoutActivity activity(root);
    // A filter on the application sees the events of its widgets, including those created under
    // the root during the wait.
    qApp->installEventFilter(&activity);
    const QDeadlineTimer deadline(timeoutMs);
    bool settled = false;
    while (!settled && !deadline.hasExpired()) {
        activity.events = 0;
        QCoreApplication::processEvents();
        // processEvents() leaves deferred deletes in the queue, so they are sent here, and what
        // they send directly still counts for this turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // One turn without a counted event is enough. With a timeout of 0 the loop body never runs
        // and the result is false.
        settled = activity.events == 0;
    }
    qApp->removeEventFilter(&activity);
    return settled;
}

}  // namespace ui
