/*
 * Each dialog call appends its line to `events` and finishes at once, so an update flow runs to
 * its end without a window or a click. The views handed out write into the ScriptedUpdateUi that
 * made them, which must therefore outlive them. Both fall silent once closed, so a second close()
 * adds no second line.
 */
#include "support/scripted_update_ui.h"

namespace {
class RecordedChecking : public UpdateUi::ClosableView {
public:
    explicit RecordedChecking(QStringList& events) : m_events(events) {}
    void close() override {
        if (m_open)
            m_events.append(QStringLiteral("checking closed"));
        m_open = false;
    }

private:
    QStringList& m_events;
    bool m_open = true;
};

class RecordedDownload : public UpdateUi::DownloadView {
public:
    // With `open` false the view starts out closed, and progress, failure and close() leave no
    // trace.
    RecordedDownload(ScriptedUpdateUi& ui, bool open) : m_ui(ui), m_open(open) {}
    void setProgress(const DownloadProgress& p) override {
        if (m_open)
            m_ui.progress.append(p);
    }
    void setFailed(const QString& message) override {
        if (m_open)
            m_ui.events.append(QStringLiteral("download failed: ") + message);
    }
    void close() override {
        if (m_open)
            m_ui.events.append(QStringLiteral("download closed"));
        m_open = false;
    }

private:
    ScriptedUpdateUi& m_ui;
    bool m_open;
};
}  // namespace

std::unique_ptr<UpdateUi::ClosableView> ScriptedUpdateUi::showChecking() {
    events.append(QStringLiteral("checking"));
    return std::make_unique<RecordedChecking>(events);
}

QCoro::Task<> ScriptedUpdateUi::showUpToDate() {
    events.append(QStringLiteral("up to date"));
    co_return;
}

QCoro::Task<UpdateUi::UpdateAnswer> ScriptedUpdateUi::showUpdateAvailable(
    UpdateInfo info, std::function<void()> visit) {
    events.append(QStringLiteral("update ") + info.version);
    shownUpdate = info;
    if (pressVisit) {
        events.append(QStringLiteral("visit"));
        visit();
    }
    // Read only after `visit` has returned, so a callback that changes `updateAnswer` still
    // decides the answer.
    co_return updateAnswer;
}

QCoro::Task<> ScriptedUpdateUi::showError(QString message) {
    events.append(QStringLiteral("error: ") + message);
    co_return;
}

std::unique_ptr<UpdateUi::DownloadView> ScriptedUpdateUi::showDownload() {
    events.append(QStringLiteral("download"));
    if (escapeDownload)
        events.append(QStringLiteral("download escaped"));
    // With `escapeDownload` set the events read "download", "download escaped", and no "download
    // closed" or "download failed" can follow from this view.
    return std::make_unique<RecordedDownload>(*this, !escapeDownload);
}

QCoro::Task<UpdateUi::InstallAnswer> ScriptedUpdateUi::showInstall(QString fileName) {
    events.append(QStringLiteral("install ") + fileName);
    co_return installAnswer;
}
