#pragma once

#include <cstddef>
#include <cstdint>

// The fuzz cases, each run on the bytes of one input by two drivers: the seeded loops of
// the test suite and the libFuzzer programs of `make fuzz`. A case throws FuzzFailure on a
// wrong result; a crash, a sanitizer report or a hang is a failure of its own.
namespace fuzz_cases {

// A row of random values for every column of each record, read by its fromMap.
void recordReading(const uint8_t* data, size_t size);
// A database file mutated from a whole school, offered to the database import.
void databaseImport(const uint8_t* data, size_t size);
// A mutated response of the remote document store: tutorials, legal documents, the update
// document.
void remoteDocument(const uint8_t* data, size_t size);
// Random rows of fields through the CSV writer and back through an independent reader.
void csvRoundTrip(const uint8_t* data, size_t size);

// Work a case needs once per process (a base database); the drivers call it before the
// first case and after the QCoreApplication exists.
void prepareCases();

}  // namespace fuzz_cases
