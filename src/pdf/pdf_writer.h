#pragma once

#include "pdf/laid_out.h"

#include <QByteArray>
#include <QFuture>

namespace pdf {

struct WriteOptions {
    // Deflate page streams; tests turn it off to read the operators.
    bool compress = true;
};

// Writes laid-out pages as a PDF with the base-14 Helvetica faces in WinAnsi
// encoding. Runs on any thread. Throws AppException when libharu fails.
QByteArray writePdf(const LaidOutDocument& document, const WriteOptions& options = {});

// writePdf() on the thread pool; a failure is rethrown where the future is awaited.
QFuture<QByteArray> writePdfInBackground(LaidOutDocument document, WriteOptions options = {});

}  // namespace pdf
