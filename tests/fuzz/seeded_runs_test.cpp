// The fuzz cases as a fixed, seeded number of random inputs per target. HALCYN_FUZZ_CASES
// sets the count of every target, HALCYN_FUZZ_SEED the first seed; a failing case prints the
// seed that replays it alone (HALCYN_FUZZ_SEED=<seed> HALCYN_FUZZ_CASES=1) and its input.

#include "fuzz_cases.h"
#include "fuzz_input.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <iostream>
#include <random>

namespace {

constexpr quint64 kDefaultSeed = 20261216;

quint64 envNumber(const char* name, quint64 fallback) {
    bool ok = false;
    const quint64 v = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? v : fallback;
}

// The bytes of one case: a few kilobytes at most, from a generator whose output the
// standard fixes, so a seed gives the same case everywhere.
QByteArray caseBytes(quint64 seed) {
    std::mt19937_64 generator(seed);
    QByteArray bytes(qsizetype(64 + generator() % 4032), Qt::Uninitialized);
    for (char& c : bytes) c = char(generator());
    return bytes;
}

void runSeeded(const char* target, void (*body)(const uint8_t*, size_t), quint64 defaultCases) {
    const quint64 cases = envNumber("HALCYN_FUZZ_CASES", defaultCases);
    const quint64 first = envNumber("HALCYN_FUZZ_SEED", kDefaultSeed);
    fuzz_cases::prepareCases();
    QElapsedTimer clock;
    clock.start();
    int failures = 0;
    quint64 ran = 0;
    // A few failures say enough; the rest of the run is left out.
    for (quint64 i = 0; i < cases && failures < 5; ++i, ++ran) {
        const quint64 seed = first + i;
        const QByteArray bytes = caseBytes(seed);
        try {
            body(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
        } catch (const std::exception& e) {
            ++failures;
            ADD_FAILURE() << target << " case with seed " << seed << ": " << e.what();
        }
    }
    std::cout << "[ fuzz     ] " << target << ": " << ran << " cases from seed " << first << " in "
              << clock.elapsed() << " ms (" << takeOutcomes().toStdString() << ")" << std::endl;
}

class SeededFuzz : public TempDirTest {};

TEST_F(SeededFuzz, RecordReaders) {
    runSeeded("record readers", &fuzz_cases::recordReading, 20000);
}

TEST_F(SeededFuzz, DatabaseImport) {
    runSeeded("database import", &fuzz_cases::databaseImport, 300);
}

TEST_F(SeededFuzz, RemoteDocuments) {
    runSeeded("remote documents", &fuzz_cases::remoteDocument, 10000);
}

TEST_F(SeededFuzz, CsvRoundTrip) {
    runSeeded("CSV round trip", &fuzz_cases::csvRoundTrip, 10000);
}

}  // namespace
