#include "support/ui_test_helpers.h"

#include "platform/code_signature.h"
#include "platform/file_dialogs.h"
#include "platform/system_theme.h"
#include "support/fake_system_theme.h"
#include "utilities/custom_theme.h"

#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QTest>

namespace {
Timings shortTimings() {
    Timings t;
    t.updateFetchDeadline = std::chrono::milliseconds(2000);
    t.infoBarDuration = std::chrono::milliseconds(60'000);  // tests close bars themselves
    return t;
}
}  // namespace

TestAppContext::TestAppContext(const QString& remoteHost, const QString& downloadsFolder) {
    AppContext::Services s;
    auto launcher = std::make_unique<RecordingLauncher>();
    auto folders = std::make_unique<FakeKnownFolders>();
    if (!downloadsFolder.isEmpty())
        folders->downloadsPath = downloadsFolder;
    m_launcher = launcher.get();
    m_folders = folders.get();
    s.launcher = std::move(launcher);
    s.knownFolders = std::move(folders);
    s.signatures = createSystemCodeSignatureVerifier();
    s.systemTheme = std::make_unique<FakeSystemTheme>();
    s.remoteHost = remoteHost;
    m_context = std::make_unique<AppContext>(std::move(s), shortTimings());
}

QStringList visibleLabelTexts(const QWidget* root) {
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (label->isVisibleTo(root))
            texts.append(label->text());
    }
    return texts;
}

QStringList widgetNames(const QLayout* layout) {
    QStringList names;
    for (int i = 0; i < layout->count(); ++i) {
        if (QWidget* w = layout->itemAt(i)->widget())
            names.append(w->objectName());
    }
    return names;
}

void pressEscape(QWidget* widget) {
    QTest::keyClick(widget, Qt::Key_Escape);
}

void applyTestTheme(bool dark) {
    fluent::Theme::instance().apply(getCurrentTheme(QStringLiteral("Geist"), dark));
}

bool screenshotsWanted() {
    return !qEnvironmentVariableIsEmpty("HALCYN_SCREENSHOT_DIR");
}

void saveScreenshot(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("HALCYN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
