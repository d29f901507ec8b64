#pragma once

#include <chrono>

// Durations the program waits for; tests shorten them.
struct Timings {
    // The whole response of the update document, body included.
    std::chrono::milliseconds updateFetchDeadline{10'000};
    // A notification bar closes by itself after this long.
    std::chrono::milliseconds infoBarDuration{3'000};
    // The set-up page's quotes: each stays this long after it begins to appear...
    std::chrono::milliseconds quoteInterval{5'000};
    // ...and fades in or out over this long.
    std::chrono::milliseconds quoteFade{800};
};
