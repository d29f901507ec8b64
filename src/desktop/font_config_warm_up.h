#pragma once

#include <future>

// Reads the system's font configuration on a thread of its own. Made first thing at start,
// it runs while the application object and the stores are made, so the first text set does
// not wait for it. Does nothing where the build has no fontconfig.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Returns once the configuration is read; call before the first font is asked for, or
    // the GUI thread would read it a second time.
    void wait();

private:
    std::future<void> m_done;
};
