/*
 * Keeps one replaceable time source for the process, with the system clock behind an empty one.
 * Scoped clocks save and restore the source, so nested ones must end in reverse order.
 */
#include "platform/clock.h"

#include <QDateTime>

namespace {
Clock::Source& currentSource() {
    static Clock::Source source;
    return source;
}
}  // namespace

Timestamp Clock::systemNow() {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return Timestamp::fromMicrosSinceEpoch(us);
}

Timestamp Clock::now() {
    const Source& s = currentSource();
    return s ? s() : systemNow();
}

void Clock::setSource(Source source) {
    currentSource() = std::move(source);
}

ScopedClock::ScopedClock(Clock::Source source) : m_previous(currentSource()) {
    Clock::setSource(std::move(source));
}

ScopedClock::ScopedClock(const Timestamp& fixed) : m_previous(currentSource()), m_fixed(fixed) {
    // Reads m_fixed through this on each call, so moving the clock shows in the next now().
    Clock::setSource([this] { return m_fixed; });
}

ScopedClock::~ScopedClock() {
    Clock::setSource(std::move(m_previous));
}
