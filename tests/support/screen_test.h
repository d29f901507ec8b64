#pragma once

#include "support/test_app_context.h"
#include "support/test_env.h"

#include "database/database_helper.h"
#include "fluent/info_bar.h"
#include "platform/sqlite_database.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

// A window over a test app context for the screens' tests: bars stay until the
// test reads them, and a picture of a widget can be saved to be looked at.
class ScreenTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    DatabaseHelper& database() { return m_app->context->database(); }
    SqliteDatabase::Handle db();
    // "title: message" of every bar shown since the test began, oldest first.
    const QStringList& bars() const { return m_bars->shown; }
    // The newest of them, or empty.
    QString lastBar() const { return bars().isEmpty() ? QString() : bars().last(); }
    // A PNG of the widget under HALCYN_SCREENSHOT_DIR, when that is set.
    static void screenshot(QWidget* widget, const QString& name);
    // A small image file of that size and colour in the test's folder.
    QString writeImage(const QString& name, QSize size, QColor color = Qt::darkCyan) const;

    // Notes each bar as it is shown.
    class BarRecorder : public QObject {
    public:
        QStringList shown;
        bool eventFilter(QObject* watched, QEvent* event) override;
    };

    std::unique_ptr<BarRecorder> m_bars;
    std::unique_ptr<TestAppContext> m_app;
    std::unique_ptr<QWidget> m_window;
};
