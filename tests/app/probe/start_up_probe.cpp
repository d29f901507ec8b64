// The program's own start, with what a test adds at its two points: a wait before the
// application object (so that the start-up helper is at work first) and a close of the window,
// as a user's close arrives, once it has shown for a while.
//   start_up_probe <milliseconds before the application object> <milliseconds before the close>
#include "app/start_up.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    const int delayMs = argc > 1 ? std::atoi(argv[1]) : 0;
    const int closeMs = argc > 2 ? std::atoi(argv[2]) : 0;
    StartUpSteps steps;
    steps.beforeApplication = [delayMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    };
    steps.started = [closeMs] {
        QTimer::singleShot(closeMs, [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && w->windowHandle())
                    QCoreApplication::postEvent(w->windowHandle(), new QCloseEvent);
            }
        });
    };
    // Only the program's own arguments reach the application object.
    int programArgc = 1;
    return runHalcyn(programArgc, argv, steps);
}
