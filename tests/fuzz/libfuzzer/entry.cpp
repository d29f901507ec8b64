// The libFuzzer driver of one fuzz case; HALCYN_FUZZ_CASE names it.

#include "fuzz_cases.h"
#include "fuzz_input.h"
#include "platform/process_setup.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    prepareProcess();
    // Nothing here may reach a real remote host, and the per-user folders stay inside.
    qputenv("HALCYN_REMOTE_HOST", "http://127.0.0.1:9");
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("LOCALAPPDATA", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    static QCoreApplication app(*argc, *argv);
    fuzz_cases::prepareCases();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        fuzz_cases::HALCYN_FUZZ_CASE(data, size);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz case failed: %s\n", e.what());
        std::abort();
    }
    return 0;
}
