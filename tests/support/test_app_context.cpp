#include "support/test_app_context.h"

#include "screens/shell/update_dialogs.h"
#include "support/fake_file_dialogs.h"
#include "support/fake_installer_platform.h"
#include "support/fake_system_theme.h"
#include "support/recording_launcher.h"
#include "support/recording_print_share_service.h"
#include "support/test_env.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

Timings TestAppContext::shortTimings() {
    Timings t;
    t.updateFetchDeadline = std::chrono::milliseconds(2'000);
    // Long enough to find a bar, short enough to wait for it to close.
    t.infoBarDuration = std::chrono::milliseconds(1'500);
    // The pages' tests find the ring as soon as a load starts; the delay has its own test.
    t.loadingRingDelay = std::chrono::milliseconds(0);
    t.quoteInterval = std::chrono::milliseconds(200);
    t.quoteFade = std::chrono::milliseconds(20);
    t.remoteReadSilence = std::chrono::milliseconds(3'000);
    return t;
}

TestAppContext::TestAppContext(const QString& folder, QString remoteHost,
                               const std::function<void(AppContext::Services&)>& configure) {
    AppContext::Services s;
    auto dialogs = std::make_unique<FakeFileDialogs>();
    fileDialogs = dialogs.get();
    s.fileDialogs = std::move(dialogs);
    auto l = std::make_unique<RecordingLauncher>();
    launcher = l.get();
    s.launcher = std::move(l);
    auto v = std::make_unique<FakeSignatureVerifier>();
    signatures = v.get();
    s.signatures = std::move(v);
    auto k = std::make_unique<FakeKnownFolders>();
    k->downloadsPath = QDir(folder).filePath(QStringLiteral("Downloads"));
    k->documentsPath = QDir(folder).filePath(QStringLiteral("Documents"));
    knownFolders = k.get();
    s.knownFolders = std::move(k);
    auto t = std::make_unique<FakeSystemTheme>();
    systemTheme = t.get();
    s.systemTheme = std::move(t);
    auto p = std::make_unique<RecordingPrintShareService>();
    printShare = p.get();
    s.printShare = std::move(p);
    s.remoteHost = std::move(remoteHost);
    s.preferencesFile = QDir(folder).filePath(QStringLiteral("preferences.ini"));
    s.updateUi = &UpdateDialogs::create;
    if (configure)
        configure(s);
    context = std::make_unique<AppContext>(std::move(s), shortTimings());
}

TestAppContext::~TestAppContext() {
    if (!context)
        return;
    // The program's network lives until it exits; a test's goes with its context, deleting
    // the replies still under way, and the tasks awaiting those would never end. They are let
    // finish first (a test's loopback server outlives its context or is gone and refuses).
    QNetworkAccessManager& network = context->network();
    waitUntil(
        [&] {
            const QList<QNetworkReply*> replies = network.findChildren<QNetworkReply*>();
            return std::all_of(replies.begin(), replies.end(),
                               [](const QNetworkReply* r) { return r->isFinished(); });
        },
        10'000);
}
