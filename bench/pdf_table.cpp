// A 5,000-row, 6-column report table through the layout engine, built as the people reports
// build theirs (the report frame's cells, heading row and stripes: cells wrap within their
// row, the heading row once), against the same drawing written with bare libharu calls: the
// engine's lines of text, fills and borders, taken from its layout ahead of the timing, one
// call each. A third of the names and every fifth email are longer than their column, so
// they wrap at a word or at a character. At --tiny, 50 rows, each side once, and the checks
// that both wrote the same pages, that every row and its wrapped lines were drawn, and that
// the heading row was drawn once.

#include "bench_support.h"
#include "documents/report_frame.h"
#include "pdf/document.h"
#include "raw_pdf.h"

#include <benchmark/benchmark.h>
#include <hpdf.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

int rowCount() {
    return bench::sized(5000, 50);
}
constexpr int kCols = 6;
const char* const kHeadings[kCols] = {"S.No", "Student ID", "Name", "Email", "Roll", "Gender"};

const std::vector<std::array<QString, kCols>>& rows() {
    static const auto data = [] {
        std::vector<std::array<QString, kCols>> out;
        out.reserve(size_t(rowCount()));
        for (int r = 0; r < rowCount(); ++r) {
            QString name = QStringLiteral("Student Name Number %1 of Class %2").arg(r).arg(r % 12);
            if (r % 3 == 0)
                name += QStringLiteral(" with a Family Name of Several Words");
            // Every fifth address has no break the column could use before its end.
            const QString email =
                r % 5 == 0
                    ? QStringLiteral("student.number.%1@green-valley-grammar.example.org").arg(r)
                    : QStringLiteral("s%1@school.example").arg(r);
            out.push_back({QString::number(r + 1),
                           QStringLiteral("%1").arg(100000 + r * 7 % 900000), name, email,
                           QString::number(r % 40 + 1),
                           r % 2 ? QStringLiteral("Female") : QStringLiteral("Male")});
        }
        return out;
    }();
    return data;
}

pdf::Document buildDocument() {
    pdf::Document doc(pdf::CharacterSet::Latin1);
    auto& section = doc.addSection(report_frame::pageFormat());
    pdf::Table table = report_frame::table(
        {pdf::TableColumn::fixed(40), pdf::TableColumn::fixed(60), pdf::TableColumn::flex(),
         pdf::TableColumn::fixed(110), pdf::TableColumn::fixed(40), pdf::TableColumn::fixed(50)});
    table.header(report_frame::headingRow(
        {QString::fromLatin1(kHeadings[0]), QString::fromLatin1(kHeadings[1]),
         QString::fromLatin1(kHeadings[2]), QString::fromLatin1(kHeadings[3]),
         QString::fromLatin1(kHeadings[4]), QString::fromLatin1(kHeadings[5])}));
    qsizetype i = 0;
    for (const auto& r : rows()) {
        QList<pdf::TableCell> cells;
        for (const QString& text : r) cells.append(report_frame::tableCell(text));
        table.addRow(report_frame::stripedRow(std::move(cells), i++));
    }
    section.add(std::move(table));
    return doc;
}

std::vector<bench::RawPage> enginePages() {
    return bench::rawPages(buildDocument().layout());
}

void BM_LayoutEngine(benchmark::State& state) {
    rows();
    for (auto _ : state) {
        QByteArray pdf = buildDocument().toPdf();
        benchmark::DoNotOptimize(pdf.data());
    }
}

void BM_RawLibharu(benchmark::State& state) {
    const std::vector<bench::RawPage> pages = enginePages();
    for (auto _ : state) {
        QByteArray pdf = bench::writeRaw(pages);
        benchmark::DoNotOptimize(pdf.data());
    }
}

// Both sides wrote the same pages; the engine drew every row, more lines than rows where the
// long names and emails wrap, and the heading row only once.
void checkAgreement() {
    const std::vector<bench::RawPage> pages = enginePages();
    int serials = 0, bodyLines = 0, headings = 0;
    for (const bench::RawPage& p : pages) {
        for (size_t k = 0; k < p.ops.size(); ++k) {
            const pdf::DrawOp& op = p.ops[k];
            if (op.kind != pdf::DrawOp::Kind::Text)
                continue;
            if (op.font == pdf::Font::HelveticaBold) {
                headings += p.text[k] == kHeadings[1];
                continue;
            }
            ++bodyLines;
            serials += op.rect.left() < report_frame::pageFormat().margins.left + 40;
        }
    }
    bench::expectSame("pdf_table body rows", serials, rowCount());
    // Each row has six cells; a third of the names and a fifth of the emails take more lines.
    bench::expect(bodyLines > kCols * rowCount() + rowCount() / 3, "pdf_table wrapped lines");
    bench::expectSame("pdf_table heading rows", headings, 1);
    bench::expectSame("pdf_table pages", bench::pageObjects(buildDocument().toPdf()),
                      bench::pageObjects(bench::writeRaw(pages)));
}

// Keeps the mean real time of every run, for the summary line.
class Recorder : public benchmark::ConsoleReporter {
public:
    Recorder() : ConsoleReporter(OO_Tabular) {}  // uncoloured, as bench::RatioReporter
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                ms[r.run_name.function_name] = r.GetAdjustedRealTime();  // in the run's unit (ms)
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms;
};

}  // namespace

int main(int argc, char** argv) {
    bench::takeTinyArgument(argc, argv);
    bench::initialize(argc, argv);
    for (auto [name, body] : {std::pair{"BM_LayoutEngine", &BM_LayoutEngine},
                              std::pair{"BM_RawLibharu", &BM_RawLibharu}}) {
        auto* b = benchmark::RegisterBenchmark(name, body)->Unit(benchmark::kMillisecond);
        if (bench::tiny())
            b->Iterations(1);
        else
            b->MinTime(2.0);
    }
    checkAgreement();
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    const double ours = recorder.ms["BM_LayoutEngine"];
    const double raw = recorder.ms["BM_RawLibharu"];
    if (ours <= 0 || raw <= 0)
        return bench::finish();  // filtered out
    std::printf("pdf_table %dx%d: %.1f ms vs %.1f ms ratio %.2f\n", rowCount(), kCols, ours, raw,
                ours / raw);
    bench::expectWithinFloor("pdf_table", ours, raw, 1.5);
    return bench::finish();
}
