#pragma once

#include <functional>

// What a run of the program may be given to do at two points of its start, beyond the
// program's own work: before the application object is made, and once the window is
// started, before the event loop runs. The program itself gives nothing; a test gives a delay
// (so that the start-up helper is the first at work) or a close of the window.
struct StartUpSteps {
    std::function<void()> beforeApplication;
    std::function<void()> started;
};

// The whole run of the program, from the application object to the event loop's end; gives
// the exit code.
int runHalcyn(int argc, char** argv, const StartUpSteps& steps = {});
