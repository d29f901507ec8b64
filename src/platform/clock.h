#pragma once

#include "platform/timestamp.h"

#include <functional>

// The program's clock. Everything that reads "now" asks it, so tests can pin
// the time. The system clock serves until a test (or the app context) installs
// another source; ScopedClock puts the previous one back when it ends.
class Clock {
public:
    using Source = std::function<Timestamp()>;

    static Timestamp now();
    static Timestamp systemNow();
    // Installs a source; an empty one restores the system clock.
    static void setSource(Source source);
};

class ScopedClock {
public:
    explicit ScopedClock(Clock::Source source);
    // A clock that stands still at the given time until moved.
    explicit ScopedClock(const Timestamp& fixed);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

    void set(const Timestamp& t) { m_fixed = t; }
    void advanceMSecs(qint64 ms) { m_fixed = m_fixed.addMSecs(ms); }

private:
    Clock::Source m_previous;
    Timestamp m_fixed;
};
