#include "support/screen_test.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QVBoxLayout>

#include "database/database_helper.h"
#include "support/ui_test_helpers.h"

void ScreenTest::SetUp() {
    TempDirTest::SetUp();
    // The program always runs in its theme; its font sizes every page. Without this a test
    // laid out in Qt's default font alone, and in the kit's after any test that set a theme.
    applyTestTheme(false);
    fluent::InfoBar::setDefaultDurationMs(60'000);
    m_bars = std::make_unique<BarRecorder>();
    qApp->installEventFilter(m_bars.get());
    m_app = std::make_unique<TestAppContext>(path());
    m_window = std::make_unique<QWidget>();
    m_window->resize(560, 980);
    new QVBoxLayout(m_window.get());
}

void ScreenTest::TearDown() {
    m_window.reset();
    m_app.reset();
    qApp->removeEventFilter(m_bars.get());
    m_bars.reset();
    TempDirTest::TearDown();
}

SqliteDatabase::Handle ScreenTest::db() {
    return await(database().database());
}

bool ScreenTest::BarRecorder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        if (auto* bar = qobject_cast<fluent::InfoBar*>(watched))
            shown.append(bar->title() + QStringLiteral(": ") + bar->message());
    }
    return false;
}

void ScreenTest::screenshot(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("HALCYN_SCREENSHOT_DIR");
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(dir);
    widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

QString ScreenTest::writeImage(const QString& name, QSize size, QColor color) const {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString file = path(name);
    image.save(file);
    return file;
}
