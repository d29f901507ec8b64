// The order of class names: numbers by value, the rest by code unit, never two different
// names equal; the same order in SQL through the collation every connection has.
#include "platform/natural_order.h"
#include "platform/sqlite_database.h"
#include "support/test_env.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(NaturalOrderTest, NumbersCompareByValueAndTheRestByCodeUnit) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"2", "10"},
        {"9", "10"},
        {"Grade 2", "Grade 10"},
        {"Grade 10", "Grade 10A"},
        {"Grade 2B", "Grade 10A"},
        {"10", "Grade 1"},
        // A number beyond 64 bits still compares by value.
        {"99999999999999999999", "100000000000000000000"},
        // Equal values: the text tells them apart, the leading zero first.
        {"02", "2"},
        {"Class 007", "Class 7"},
        {"2", "2A"},
        // Outside numbers, code units: upper case before lower, ASCII before the rest.
        {"B", "a"},
        {"Nursery", "Prep"},
        {"Zebra", "\u00c9cole"},
        {"", "1"},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.before);
        const QString b = QString::fromUtf8(c.after);
        SCOPED_TRACE(a.toStdString() + " < " + b.toStdString());
        EXPECT_LT(natural_order::compare(a, b), 0);
        EXPECT_GT(natural_order::compare(b, a), 0);
        EXPECT_EQ(natural_order::compare(a, a), 0);
        EXPECT_TRUE(natural_order::less(a, b));
        EXPECT_FALSE(natural_order::less(b, a));
    }
}

TEST(NaturalOrderTest, AListOfClassNamesSortsAsAClerkCounts) {
    QStringList names{"12", "Grade 10", "1", "Nursery", "10", "Grade 2", "2", "11", "KG"};
    std::sort(names.begin(), names.end(), natural_order::less);
    EXPECT_EQ(names,
              (QStringList{"1", "2", "10", "11", "12", "Grade 2", "Grade 10", "KG", "Nursery"}));
}

class NaturalCollationTest : public TempDirTest {};

TEST_F(NaturalCollationTest, AConnectionOrdersByIt) {
    SqliteDatabase::Handle db = await(SqliteDatabase::open(path("order.db"), OpenOptions{}));
    await(db->execute(QStringLiteral("CREATE TABLE t (name TEXT)")));
    for (const char* name : {"Grade 10", "10", "2", "Grade 2", "1", "02", "\u00c9cole", "B", "a"})
        await(db->execute(QStringLiteral("INSERT INTO t (name) VALUES (?)"),
                          {QString::fromUtf8(name)}));
    QStringList read;
    for (const Row& r : await(db->rawQuery(
             QStringLiteral("SELECT name FROM t ORDER BY name COLLATE NATURAL_ORDER"))))
        read.append(r.value(QStringLiteral("name")).toDisplayString());
    EXPECT_EQ(read, (QStringList{"1", "02", "2", "10", "B", "Grade 2", "Grade 10", "a",
                                 QString::fromUtf8("\u00c9cole")}));
    await(db->close());
}

}  // namespace
