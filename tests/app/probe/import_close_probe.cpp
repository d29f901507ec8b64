// The program's own start, with a clerk's import of one file: once the main window shows, the
// settings page is opened, "Import Database" pressed and the file picked in the open dialog;
// the window is closed once a line arrives on standard input. Once main has returned, the
// process holds on for a moment before it ends, for a test to see what the ending process
// still holds. It says on standard error when it picked the file ("picked"), closed the window
// ("closing") and reached the end of main ("ended").
//   import_close_probe <file to import>
#include "app/start_up.h"
#include "fluent/navigation_view.h"
#include "screens/shell/dashboard_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <unistd.h>

namespace {

constexpr int kSettingsItem = 12;

QString g_file;
int g_step = 0;

void say(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::fflush(stderr);
}

template <typename W>
W* shown(const QString& name = {}) {
    for (QWidget* w : QApplication::allWidgets()) {
        auto* found = qobject_cast<W*>(w);
        if (found && found->isVisible() && (name.isEmpty() || w->objectName() == name))
            return found;
    }
    return nullptr;
}

void closeWindows() {
    say("closing");
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowHandle())
            QCoreApplication::postEvent(w->windowHandle(), new QCloseEvent);
    }
}

// One step of the clerk's import each time the step before it is done.
void importStep(QTimer* timer) {
    switch (g_step) {
        case 0:
            if (auto* main = shown<DashboardScreen>()) {
                main->navigationView()->setSelectedIndex(kSettingsItem);
                ++g_step;
            }
            return;
        case 1:
            if (auto* button = shown<QAbstractButton>(QStringLiteral("importDatabaseButton"));
                button && button->isEnabled()) {
                button->click();
                ++g_step;
            }
            return;
        default:
            if (auto* dialog = shown<QFileDialog>()) {
                // As the clerk types the file's path in the name box and presses Enter.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!name)
                    return;
                name->setText(g_file);
                QMetaObject::invokeMethod(dialog, "accept");
                say("picked");
                timer->stop();
                auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
                QObject::connect(input, &QSocketNotifier::activated, input, [input] {
                    input->setEnabled(false);
                    closeWindows();
                });
            }
            return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    g_file = QString::fromLocal8Bit(argv[1]);
    // Run after main returns, once everything made after this point is gone.
    std::atexit([] {
        say("ended");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    });
    StartUpSteps steps;
    steps.started = [] {
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, timer, [timer] { importStep(timer); });
        timer->start(50);
    };
    // Only the program's own arguments reach the application object.
    int programArgc = 1;
    return runHalcyn(programArgc, argv, steps);
}
