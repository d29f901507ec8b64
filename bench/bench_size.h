#pragma once

// The size a benchmark program runs at. Without arguments (make bench) it measures at its
// full sizes and applies its targets. With "--tiny" (CI's `bench` tests) it runs the same
// measuring code over the smallest inputs and checks only that it runs and that ours and the
// baseline agree on what they produce; no time or ratio target applies, since that build may
// be a Debug one.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace bench {

namespace detail {
inline bool& tinyFlag() {
    static bool tiny = false;
    return tiny;
}
inline int& disagreements() {
    static int count = 0;
    return count;
}
}  // namespace detail

// First thing in main: takes "--tiny" out of the arguments (so Google Benchmark never sees
// it) and says whether it was there; tiny() says it from then on.
inline bool takeTinyArgument(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tiny") == 0)
            detail::tinyFlag() = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return detail::tinyFlag();
}

inline bool tiny() {
    return detail::tinyFlag();
}

// The full size, or the tiny one under "--tiny".
template <typename T>
inline T sized(T full, T small) {
    return tiny() ? small : full;
}

// Takes "--tiny", then hands the rest to Google Benchmark; at tiny size a benchmark that sets
// no time or count of its own runs for a hundredth of a second.
inline void initialize(int& argc, char** argv) {
    takeTinyArgument(argc, argv);
    static char minTime[] = "--benchmark_min_time=0.01";
    std::vector<char*> args(argv, argv + argc);
    if (tiny())
        args.push_back(minTime);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
}

// Records a disagreement between what ours and the baseline produced (rows, pages, groups).
inline void expectSame(const char* what, long long ours, long long baseline) {
    if (ours == baseline)
        return;
    std::fprintf(stderr, "%s: ours %lld, baseline %lld\n", what, ours, baseline);
    ++detail::disagreements();
}

// Records a check that failed (a run that produced nothing, a target missed).
inline void expect(bool ok, const char* what) {
    if (ok)
        return;
    std::fprintf(stderr, "failed: %s\n", what);
    ++detail::disagreements();
}

// What main returns: 1 when any check failed, else 0.
inline int finish() {
    std::fflush(stdout);
    return detail::disagreements() ? 1 : 0;
}

}  // namespace bench
