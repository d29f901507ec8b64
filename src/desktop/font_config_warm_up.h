#pragma once

#include <functional>
#include <future>
#include <thread>

// Gets the fonts ready on a thread of its own: reads the system's font configuration, then
// runs the one job handed to it for after that (the embedded fonts' loading). Made first
// thing at start, it runs while the application object and the stores are made, so the
// first text set does not wait for it. A thread started costs the GUI thread a good part
// of a millisecond where memory is virtualised: one serves both steps.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Runs `job` on the thread once the configuration is read; the first job given only.
    void thenRun(std::function<void()> job);

private:
    std::promise<std::function<void()>> m_job;
    bool m_jobGiven = false;
    std::thread m_thread;
};
