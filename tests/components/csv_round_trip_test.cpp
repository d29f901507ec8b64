// The CSV writer's text read back by an independent parser gives the same
// fields, for random fields drawn from the characters that need quoting.
#include <gtest/gtest.h>

#include "documents/csv_writer.h"
#include "support/csv_reader.h"
#include "support/qt_printers.h"

#include <QRandomGenerator>

namespace {

QString randomField(QRandomGenerator& rng) {
    static const QString alphabet = QStringLiteral(u"ab ,\"\r\n;\tzé日");
    QString out;
    const int length = int(rng.bounded(8));
    for (int i = 0; i < length; ++i) out += alphabet.at(rng.bounded(int(alphabet.size())));
    return out;
}

TEST(CsvRoundTrip, IndependentParserReadsTheSameFields) {
    QRandomGenerator rng(20261216);
    for (int round = 0; round < 200; ++round) {
        QList<QStringList> rows;
        CsvWriter csv;
        const int columns = 1 + int(rng.bounded(5));
        const int count = 1 + int(rng.bounded(6));
        for (int r = 0; r < count; ++r) {
            QStringList row;
            for (int c = 0; c < columns; ++c) row.append(randomField(rng));
            // A lone empty field is an empty line, which CSV cannot tell from no row.
            if (columns == 1 && row.first().isEmpty())
                row.first() = QStringLiteral("x");
            for (const QString& f : row) csv.field(f);
            csv.endRow();
            rows.append(row);
        }
        QString error;
        const auto parsed = csv_reader::parse(csv.toUtf8(), &error);
        ASSERT_TRUE(parsed) << error.toStdString() << " in round " << round;
        EXPECT_EQ(*parsed, rows) << "round " << round;
    }
}

// A U+FEFF that starts a field is its text, not a byte-order mark to drop.
TEST(CsvRoundTrip, AFieldStartingWithZeroWidthNoBreakSpaceKeepsIt) {
    CsvWriter csv;
    csv.addRow({QStringLiteral("Name"), QStringLiteral(u"\uFEFFAli")});
    const auto parsed = csv_reader::parse(csv.toUtf8());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, QList<QStringList>{QStringList({"Name", QStringLiteral(u"\uFEFFAli")})});
}

TEST(CsvRoundTrip, MalformedTextIsRefused) {
    EXPECT_FALSE(csv_reader::parse("a,\"unclosed\r\nb,c"));
    EXPECT_FALSE(csv_reader::parse("a,b\"c\"d"));
    const auto table = csv_reader::parseTable("Name,Roll\r\n\"A, B\",1\r\nC,2");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->column(QStringLiteral("Name")),
              QStringList({QStringLiteral("A, B"), QStringLiteral("C")}));
    EXPECT_EQ(table->rowWhere(QStringLiteral("Roll"), QStringLiteral("2")),
              QStringList({QStringLiteral("C"), QStringLiteral("2")}));
}

}  // namespace
