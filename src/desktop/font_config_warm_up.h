#pragma once

#include <future>

// Gets the fonts ready on threads of their own: reads the system's font configuration and
// maps the embedded font files into memory. Made first thing at start, it runs while the
// application object and the stores are made, so the first text set does not wait for it.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Ready once the configuration is read. The first font asked for must wait for it, or
    // the GUI thread would read the configuration a second time.
    std::shared_future<void> configured() const { return m_configured; }

private:
    std::shared_future<void> m_configured;
    std::future<void> m_mapped;
};
