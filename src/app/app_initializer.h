#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class AppContext;
class QLabel;
class QVBoxLayout;
class SchoolProvider;

// The home view: loads the school after the first frame and shows what the school store's
// state asks for: the loading view and the error view for the loads it started itself (at
// start and on "Retry"), else the set-up page while no school exists and the main window
// once one does. The shown view changes only when its kind does; a main window stays.
class AppInitializer : public QWidget {
    Q_OBJECT
public:
    enum class View { Loading, Error, Setup, Main };

    explicit AppInitializer(AppContext& context, QWidget* parent = nullptr);

    View currentView() const { return m_view; }
    QWidget* currentWidget() const { return m_current; }

Q_SIGNALS:
    // A new view replaced the one shown before.
    void viewChanged(AppInitializer::View view);

private:
    QCoro::Task<> initializeApp();
    void retry();
    View chooseView() const;
    // Changes to the school store arrive in bursts (clearError, then the load's first
    // notification): one refresh per event-loop turn.
    void scheduleRefresh();
    void refresh();
    QWidget* buildLoadingView();
    QWidget* buildErrorView();

    AppContext& m_context;
    SchoolProvider& m_school;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_current;
    View m_view = View::Loading;
    bool m_ownLoadRunning = true;  // the first load starts after the first frame
    bool m_refreshPending = false;
    std::optional<QString> m_ownLoadError;
};
