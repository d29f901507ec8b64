/*
 * Turns PDF bytes into values a test can compare, by running command-line tools on them, and
 * searches laid-out documents for their text steps. pageTexts and pageSizes both go through run
 * and parse what it returns. layoutOnPages and render produce the layouts and bytes to examine,
 * while savePictures writes files for a person to look at.
 */
#include "support/pdf_readback.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace pdf_readback {
namespace {

// The tools read a named file, which lives until this returns, after the process has ended. A tool
// that is missing, takes over 60 seconds or exits with an error adds a test failure and gives an
// empty string, so the caller carries on with no output.
QString run(const QString& program, QStringList args, const QByteArray& pdf) {
    QTemporaryFile file;
    if (!file.open()) {
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    file.write(pdf);
    // Without this the tool could read a file that lacks the bytes still in the buffer.
    file.flush();
    args << file.fileName();
    // pdftotext takes its output name after the input, and "-" means standard output; pdfinfo
    // prints there anyway.
    if (program == QLatin1String("pdftotext"))
        args << QStringLiteral("-");
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

QStringList pageTexts(const QByteArray& pdf) {
    QStringList pages =
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")}, pdf)
            .split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

std::vector<QSizeF> pageSizes(const QByteArray& pdf) {
    const QString info = run(
        QStringLiteral("pdfinfo"),
        {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("100000")},
        pdf);
    // The page range makes pdfinfo print a numbered line per page: "Page    1 size: 595.28 x
    // 841.89 pts" becomes QSizeF(595.28, 841.89).
    static const QRegularExpression re(
        QStringLiteral(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)"));
    std::vector<QSizeF> sizes;
    for (auto it = re.globalMatch(info); it.hasNext();) {
        const auto m = it.next();
        sizes.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

std::vector<pdf::DrawOp> textOps(const pdf::LaidOutPage& page) {
    std::vector<pdf::DrawOp> out;
    for (pdf::DrawOp& op : page.ops())
        if (op.kind == pdf::DrawOp::Kind::Text)
            out.push_back(std::move(op));
    return out;
}

// The step's whole text has to be equal, not just contain `text`. The page index counts from 0 and
// is left untouched when nothing matches.
std::optional<pdf::DrawOp> findText(const pdf::LaidOutDocument& doc, const QString& text,
                                    int* pageIndex) {
    for (size_t p = 0; p < doc.pages.size(); ++p)
        for (const pdf::DrawOp& op : textOps(doc.pages[p]))
            if (op.text == text) {
                if (pageIndex)
                    *pageIndex = int(p);
                return op;
            }
    return std::nullopt;
}

pdf::LaidOutDocument layoutOnPages(const pdf::PageFormat& format, pdf::Block block) {
    pdf::Document doc(pdf::CharacterSet::WinAnsi);
    doc.addSection(format).add(std::move(block));
    return doc.layout();
}

QByteArray render(const pdf::Document& doc) {
    return doc.toPdf({.compress = false});
}

void savePictures(const QByteArray& pdf, const QString& name) {
    const QString dir = qEnvironmentVariable("HALCYN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath(name + QStringLiteral(".pdf"));
    QFile out(file);
    // A failed open ends the function here, before the picture tool runs.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(pdf);
    // Closed first, so that pdftoppm finds the complete file.
    out.close();
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), file,
                       QDir(dir).filePath(name)});
}

}  // namespace pdf_readback
