// A 5,000-row, 5-column report table through the layout engine, against the
// same text written with bare libharu calls (one TextOut per cell, no layout,
// pages broken at the rows the engine chose). At --tiny, 50 rows, each side once, and the
// check that both wrote every row on the same number of pages.

#include "bench_size.h"
#include "pdf/document.h"

#include <benchmark/benchmark.h>
#include <hpdf.h>

#include <QByteArray>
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
constexpr int kCols = 5;
constexpr double kMargin = 20;
const pdf::EdgeInsets kPadding = pdf::EdgeInsets::symmetric(4, 6);
const pdf::TextStyle kBody{.size = 8};
const std::vector<pdf::TableColumn> kColumns = {
    pdf::TableColumn::fixed(40), pdf::TableColumn::fixed(70), pdf::TableColumn::flex(),
    pdf::TableColumn::fixed(40), pdf::TableColumn::fixed(60)};

const std::vector<std::array<QString, kCols>>& rows() {
    static const auto data = [] {
        std::vector<std::array<QString, kCols>> out;
        out.reserve(size_t(rowCount()));
        for (int r = 0; r < rowCount(); ++r)
            out.push_back({QString::number(r + 1),
                           QStringLiteral("%1").arg(100000 + r * 7 % 900000),
                           QStringLiteral("Student Name Number %1 of Class %2").arg(r).arg(r % 12),
                           QString::number(r % 40 + 1),
                           r % 2 ? QStringLiteral("Female") : QStringLiteral("Male")});
        return out;
    }();
    return data;
}

pdf::Document buildDocument() {
    pdf::Document doc(pdf::CharacterSet::Latin1);
    auto& section = doc.addSection(
        pdf::PageFormat::a4(pdf::Orientation::Portrait, pdf::EdgeInsets::all(kMargin)));
    pdf::Table table(kColumns);
    table.border(0.5, 0xFFBDBDBD).cellPadding(kPadding).repeatHeader();
    table.header(pdf::TableRow{"S.No", "Student ID", "Name", "Roll", "Gender"}
                     .fill(0xFFBBDEFB)
                     .style({.font = pdf::Font::HelveticaBold, .size = 9, .color = 0xFF1565C0}));
    int i = 0;
    for (const auto& r : rows())
        table.addRow(pdf::TableRow{r[0], r[1], r[2], r[3], r[4]}
                         .fill(i++ % 2 ? 0xFFFAFAFA : pdf::kWhite)
                         .style(kBody)
                         .maxLines(1));
    section.add(std::move(table));
    return doc;
}

// Body rows on each page of the engine's layout.
std::vector<int> rowsPerPage() {
    const pdf::LaidOutDocument laid = buildDocument().layout();
    std::vector<int> counts;
    for (const pdf::LaidOutPage& page : laid.pages) {
        int n = 0;
        for (const pdf::DrawOp& op : page.ops())
            if (op.kind == pdf::DrawOp::Kind::Text && op.rect.left() < kMargin + 40 &&
                op.font == pdf::Font::Helvetica)
                ++n;
        counts.push_back(n);
    }
    return counts;
}

QByteArray writeRaw(const std::vector<std::array<std::string, kCols>>& text,
                    const std::vector<int>& perPage) {
    HPDF_Doc doc = HPDF_New(nullptr, nullptr);
    HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
    HPDF_Font font = HPDF_GetFont(doc, "Helvetica", "WinAnsiEncoding");
    const double width = pdf::mm(210), height = pdf::mm(297);
    const double rowH = kPadding.vertical() + kBody.lineAdvance();
    double colX[kCols];
    {
        const double flexW = width - 2 * kMargin - 40 - 70 - 40 - 60;
        const double widths[kCols] = {40, 70, flexW, 40, 60};
        double x = kMargin;
        for (int c = 0; c < kCols; ++c) {
            colX[c] = x + kPadding.left;
            x += widths[c];
        }
    }
    size_t row = 0;
    for (int n : perPage) {
        HPDF_Page page = HPDF_AddPage(doc);
        HPDF_Page_SetWidth(page, HPDF_REAL(width));
        HPDF_Page_SetHeight(page, HPDF_REAL(height));
        HPDF_Page_BeginText(page);
        HPDF_Page_SetFontAndSize(page, font, HPDF_REAL(kBody.size));
        double y = height - kMargin - rowH;
        for (int k = 0; k < n && row < text.size(); ++k, ++row, y -= rowH)
            for (int c = 0; c < kCols; ++c)
                HPDF_Page_TextOut(page, HPDF_REAL(colX[c]), HPDF_REAL(y + kPadding.bottom),
                                  text[row][size_t(c)].c_str());
        HPDF_Page_EndText(page);
    }
    HPDF_SaveToStream(doc);
    QByteArray out(qsizetype(HPDF_GetStreamSize(doc)), Qt::Uninitialized);
    HPDF_UINT32 size = HPDF_UINT32(out.size());
    HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(out.data()), &size);
    HPDF_Free(doc);
    return out;
}

// The rows as the bare calls take them.
std::vector<std::array<std::string, kCols>> latinRows() {
    std::vector<std::array<std::string, kCols>> text;
    for (const auto& r : rows()) {
        std::array<std::string, kCols> t;
        for (int c = 0; c < kCols; ++c) t[size_t(c)] = r[size_t(c)].toLatin1().toStdString();
        text.push_back(std::move(t));
    }
    return text;
}

void BM_LayoutEngine(benchmark::State& state) {
    rows();
    for (auto _ : state) {
        QByteArray pdf = buildDocument().toPdf();
        benchmark::DoNotOptimize(pdf.data());
    }
}

void BM_RawLibharu(benchmark::State& state) {
    const std::vector<int> perPage = rowsPerPage();
    const std::vector<std::array<std::string, kCols>> text = latinRows();
    for (auto _ : state) {
        QByteArray pdf = writeRaw(text, perPage);
        benchmark::DoNotOptimize(pdf.data());
    }
}

// The pages of a written file, counted from its page objects.
int pageObjects(const QByteArray& pdf) {
    int pages = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0;
         at = pdf.indexOf("/Type /Page", at + 1))
        pages += pdf.mid(at + 11, 1) != "s";
    return pages;
}

// Both sides wrote every row, on as many pages.
void checkAgreement() {
    const std::vector<int> perPage = rowsPerPage();
    int drawn = 0;
    for (int n : perPage) drawn += n;
    bench::expectSame("pdf_table body rows", drawn, rowCount());
    const std::vector<std::array<std::string, kCols>> text = latinRows();
    bench::expectSame("pdf_table pages", pageObjects(buildDocument().toPdf()),
                      pageObjects(writeRaw(text, perPage)));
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
    const double ratio = ours / raw;
    std::printf("pdf_table %dx%d: %.1f ms vs %.1f ms ratio %.2f\n", rowCount(), kCols, ours, raw,
                ratio);
    if (!bench::tiny() && (ours >= 1000 || ratio > 2.0)) {
        std::printf("pdf_table: over budget (under 1000 ms and at most 2x raw)\n");
        return 1;
    }
    return bench::finish();
}
