/*
 * Watches a widget's events for its first paint, then queues a callback and removes itself.
 */
#include "components/first_frame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {
class FirstFrameWatcher : public QObject {
public:
    FirstFrameWatcher(QWidget* widget, std::function<void()> callback)
        : QObject(widget), m_callback(std::move(callback)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        // Removed at once, because deleteLater() acts only later and a second paint before then
        // would queue the callback again, by now moved from.
        watched->removeEventFilter(this);
        // Queued: the paint ends and the frame is flushed before the callback starts.
        QTimer::singleShot(0, watched, std::move(m_callback));
        deleteLater();
        return false;
    }

private:
    std::function<void()> m_callback;
};
}  // namespace

void runAfterFirstFrame(QWidget* widget, std::function<void()> callback) {
    // The widget is the watcher's parent and deletes it if no paint ever comes.
    new FirstFrameWatcher(widget, std::move(callback));
}
