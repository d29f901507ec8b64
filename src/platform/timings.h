#pragma once

#include <chrono>
#include <cstdint>

// Durations the program waits for and sizes it takes from the network; tests
// shorten and shrink them.
struct Timings {
    // The whole response of the update document, body included.
    std::chrono::milliseconds updateFetchDeadline{10'000};
    // A notification bar closes by itself after this long.
    std::chrono::milliseconds infoBarDuration{3'000};
    // A list's reload over a shown result brings its progress ring only once it
    // has run this long; a quicker one leaves the rows in view until they change.
    std::chrono::milliseconds loadingRingDelay{200};
    // The set-up page's quotes: each stays this long after it begins to appear...
    std::chrono::milliseconds quoteInterval{5'000};
    // ...and fades in or out over this long.
    std::chrono::milliseconds quoteFade{800};
    // A read of a remote collection or a thumbnail fails once nothing has arrived
    // for this long; a slow body that keeps coming is not cut.
    std::chrono::milliseconds remoteReadSilence{30'000};
    // The largest bodies taken, in bytes; a read fails as soon as it passes its limit.
    std::int64_t collectionMaxBytes = std::int64_t{32} << 20;
    std::int64_t updateDocumentMaxBytes = std::int64_t{8} << 20;
    std::int64_t thumbnailMaxBytes = std::int64_t{16} << 20;
    std::int64_t installerMaxBytes = std::int64_t{2} << 30;
};
