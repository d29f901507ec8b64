#pragma once

#include <chrono>

// Durations the program waits for; tests shorten them.
struct Timings {
    // The whole response of the update document, body included.
    std::chrono::milliseconds updateFetchDeadline{10'000};
};
