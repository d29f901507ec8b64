// The order of values that SQLite's ORDER BY gives under the binary collation, made without
// SQLite: each list here is also stored and read back sorted by SQLite, which must agree.
#include "platform/sql_order.h"
#include "platform/sqlite_database.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

class SqlOrderTest : public TempDirTest {
protected:
    // The places of `values` as "ORDER BY v <direction>" returns their rows, which are stored
    // in that order (so equal values come back in it: SQLite's sorter keeps it).
    QList<qsizetype> sqliteOrder(const std::vector<SqlValue>& values, bool descending) {
        SqliteDatabase::Handle db = await(SqliteDatabase::open(path("order.db"), OpenOptions{}));
        await(db->execute(QStringLiteral("DROP TABLE IF EXISTS t")));
        await(db->execute(QStringLiteral("CREATE TABLE t (place INTEGER, v)")));
        for (size_t i = 0; i < values.size(); ++i)
            await(db->execute(QStringLiteral("INSERT INTO t (place, v) VALUES (?, ?)"),
                              {qint64(i), values[i]}));
        QList<qsizetype> out;
        const QString sql = QStringLiteral("SELECT place FROM t ORDER BY v ") +
                            (descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
        for (const Row& r : await(db->rawQuery(sql))) out.append(r.valueAt(0).toInteger());
        await(db->close());
        return out;
    }

    void expectSqliteOrder(const std::vector<SqlValue>& values) {
        EXPECT_EQ(sql_order::stableOrder(values), sqliteOrder(values, false)) << "ascending";
        EXPECT_EQ(sql_order::stableOrder(values, sql_order::Direction::Descending),
                  sqliteOrder(values, true))
            << "descending";
    }
};

SqlValue text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

TEST_F(SqlOrderTest, TextsByCodePointWithEqualTextsInTheirOrder) {
    // Upper case before lower, a prefix before what extends it, the code points above U+FFFF
    // (surrogate pairs in UTF-16) after U+E000..U+FFFF as in UTF-8, and many equal names.
    expectSqliteOrder({text("b"), text("Ahmed Ahmed"), text("B"), text("a"), text(""),
                       text("Ahmed Ahmed"), text("\u00e9cole"), text("\U0001F600"), text("\uFFFD"),
                       text("\uE000"), text("ab"), text("Ahmed Ahmed"), text("Ahmed Bront\u00eb"),
                       text("a"), text("\U0001F600x"), text("Ahmed Ahmedi"), text("Ahmed Ahme"),
                       text("b")});
}

TEST_F(SqlOrderTest, TextsSharingALongPrefixByCodePoint) {
    // A month's timestamps: they share their year and month, and many share the next eight
    // units too; equal ones keep their order. Latin-1 alone, then with wider code units.
    const std::vector<SqlValue> stamps = {text("2025-12-01T10:00:00.000"),
                                          text("2025-12-01T10:00:00.001"),
                                          text("2025-12-01T09:59:59.999"),
                                          text("2025-12-01T10:00:00"),
                                          text("2025-12-0"),
                                          text("2025-12-01T10:00:00.000"),
                                          text("2025-12-01T10:00:01.000"),
                                          text("2025-12-\u00e91T10:00"),
                                          text("2025-12-01T10:00:00.000"),
                                          text("2025-12-01T10:00:00.000Zb"),
                                          text("2025-12-01T10:00:00.000Za")};
    expectSqliteOrder(stamps);
    std::vector<SqlValue> wider = stamps;
    for (const char* t : {"2025-12-\uFFFD", "2025-12-01T10:00:00.00\u4e2d", "2025-12-\uE000",
                          "2025-12-01T10:00:00.00\u4e2d"})
        wider.push_back(text(t));
    expectSqliteOrder(wider);
}

TEST_F(SqlOrderTest, LongTextsAlikeInTheirFirstUnits) {
    // Texts alike in their first 32 units and more, differing after them or only in length,
    // among repeated names and texts wholly alike.
    const QString alike = QStringLiteral("Muhammad Abdullah Khan Niazi of Lahore Cantt");
    std::vector<SqlValue> values;
    for (const QString& t : QStringList{
             alike + u'b', alike, alike + u'a', alike.left(33), alike.left(32), alike.left(31),
             alike + u'a', QStringLiteral("Ali"), alike.left(32) + u'\u00e9', alike + u'b',
             QStringLiteral("Ali"), alike.left(33), alike, alike.left(32) + QStringLiteral("Z")})
        values.push_back(SqlValue(t));
    expectSqliteOrder(values);
    // Sharing more than half of their first units.
    std::vector<SqlValue> sharing;
    std::copy_if(values.begin(), values.end(), std::back_inserter(sharing),
                 [](const SqlValue& v) { return v.text().size() > 30; });
    expectSqliteOrder(sharing);
    std::vector<SqlValue> wider = values;
    wider.push_back(SqlValue(alike.left(20) + QStringLiteral("\u4e2d")));
    wider.push_back(SqlValue(alike + QStringLiteral("\u4e2d")));
    wider.push_back(SqlValue(alike + QStringLiteral("\u4e2d")));
    expectSqliteOrder(wider);
}

TEST_F(SqlOrderTest, ListsInOrderAlreadyOrNearly) {
    // Rows often come in order (read in the order asked, or made at one instant): each list
    // is in one direction's order already, in the other's reversed, or out at its end alone.
    const std::vector<std::vector<SqlValue>> lists = {
        {text("2025-01-01"), text("2025-01-02"), text("2025-01-02"), text("2025-02-01")},
        {text("2025-12-01T09:00:00.000"), text("2025-12-01T09:00:00.000"),
         text("2025-12-01T09:00:00.000")},
        {text("a"), text("b"), text("c"), text("d"), text("a")},
        {SqlValue(), SqlValue(qint64(1)), SqlValue(1.0), SqlValue(2.5), text("x")},
        {SqlValue(qint64(3)), SqlValue(qint64(3)), SqlValue(qint64(2)), SqlValue(qint64(4))},
    };
    for (const std::vector<SqlValue>& values : lists) {
        SCOPED_TRACE(values.front().toDisplayString().toStdString());
        expectSqliteOrder(values);
    }
}

TEST_F(SqlOrderTest, StorageClassesThenValues) {
    // Null first, numbers by value whatever their kind (an integer beyond a double's
    // precision too), texts, then blobs by byte.
    expectSqliteOrder({text("10"), SqlValue(qint64(10)), SqlValue(9.5), SqlValue(),
                       SqlValue::blob(QByteArray("\x01", 1)), SqlValue(qint64(-3)),
                       SqlValue(qint64(9007199254740993LL)), SqlValue(9007199254740992.0),
                       SqlValue(), SqlValue::blob(QByteArray()), SqlValue(10.0), text("9"),
                       SqlValue::blob(QByteArray("\x00\x02", 2)), SqlValue(qint64(10))});
}

TEST_F(SqlOrderTest, CompareSaysWhichComesFirst) {
    const struct {
        SqlValue before;
        SqlValue after;
    } cases[] = {
        {SqlValue(), SqlValue(qint64(-1))},
        {SqlValue(qint64(2)), SqlValue(2.5)},
        {SqlValue(1e300), text("")},
        {text("\uFFFF"), text("\U00010000")},
        {text("Z"), text("a")},
        {text("abc"), SqlValue::blob(QByteArray("a"))},
        {SqlValue::blob(QByteArray("a")), SqlValue::blob(QByteArray("ab"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.toDisplayString().toStdString() + " < " +
                     c.after.toDisplayString().toStdString());
        EXPECT_LT(sql_order::compare(c.before, c.after), 0);
        EXPECT_GT(sql_order::compare(c.after, c.before), 0);
        EXPECT_EQ(sql_order::compare(c.before, c.before), 0);
    }
    EXPECT_EQ(sql_order::compare(SqlValue(qint64(3)), SqlValue(3.0)), 0);
}

}  // namespace
