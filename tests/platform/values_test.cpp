#include "platform/clock.h"
#include "platform/sql_value.h"
#include "platform/timestamp.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(RowTest, KeepsOrderAndStorageClass) {
    Row r{{"id", nullptr}, {"name", "x"}, {"fee", 1500.0}, {"n", 5}};
    r.set("name", "y");
    r.set("extra", "z");
    EXPECT_EQ(r.columns(), QStringList({"id", "name", "fee", "n", "extra"}));
    EXPECT_TRUE(r.value("id").isNull());
    EXPECT_TRUE(r.value("fee").isReal());
    EXPECT_TRUE(r.value("n").isInteger());
    EXPECT_NE(SqlValue(5), SqlValue(5.0));
    EXPECT_NE(SqlValue(5), SqlValue("5"));
    EXPECT_EQ(r.find("missing"), nullptr);
    EXPECT_TRUE(r.value("missing").isNull());
    // Lookups out of order still find every column.
    EXPECT_EQ(r.value("extra"), SqlValue("z"));
    EXPECT_EQ(r.value("id"), SqlValue());
    EXPECT_EQ(r.value("n"), SqlValue(5));
}

TEST(RowTest, FindsColumnsByNameInEveryEncoding) {
    // Columns whose names differ only past ASCII, or whose UTF-16 length is another name's
    // UTF-8 byte count: "\u00c3\u00a9" is two units, as "\u00e9" is two bytes in UTF-8.
    const Row r{{"id", 1},
                {QString::fromUtf8("\u00c3\u00a9"), 2},
                {QString::fromUtf8("\u00e9"), 3},
                {QString::fromUtf8("caf\u00e9"), 4},
                {"name", 5}};
    const struct {
        QAnyStringView name;
        std::optional<qint64> value;
    } lookups[] = {
        {"id", 1},
        {"\xc3\xa9", 3},  // UTF-8 of U+00E9, the column after the last one found
        {"\xc3\x83\xc2\xa9", 2},
        {QLatin1StringView("\xc3\xa9"), 2},  // Latin-1: the two code points
        {QLatin1StringView("caf\xe9"), 4},
        {u"name", 5},
        {"id", 1},
        {"iD", std::nullopt},
        {"nam", std::nullopt},
        {"caf\xc3\xa9", 4},
        {"caf\xc3", std::nullopt},
        {QLatin1StringView("name"), 5},
    };
    for (const auto& l : lookups) {
        SCOPED_TRACE(l.name.toString().toStdString());
        const SqlValue* v = r.find(l.name);
        ASSERT_EQ(v != nullptr, l.value.has_value());
        if (v) {
            EXPECT_EQ(*v, SqlValue(*l.value));
        }
    }
}

TEST(TimestampTest, IsoTextRoundTrips) {
    struct Case {
        const char* in;
        const char* out;  // nullptr: refused
    };
    const Case cases[] = {
        {"2024-03-05", "2024-03-05T00:00:00.000"},
        {"2024-03-05T10:30", "2024-03-05T10:30:00.000"},
        {"2024-03-05T10:30:45.123", "2024-03-05T10:30:45.123"},
        {"2024-03-05T10:30:45.123456", "2024-03-05T10:30:45.123456"},
        {"2024-03-05 10:30:45.1", "2024-03-05T10:30:45.100"},
        {"2024-03-05T10:30:45.1234567", "2024-03-05T10:30:45.123456"},
        {"20240305T103045", "2024-03-05T10:30:45.000"},
        {"2024-02-30", "2024-03-01T00:00:00.000"},
        {"not a date", nullptr},
        {"", nullptr},
        {"2024-3-5", nullptr},
        {" 2024-03-05", nullptr},
        {"-100000-01-01", "-100000-01-01T00:00:00.000"},
        {"200000-12-31T23:59", "200000-12-31T23:59:00.000"},
        // Microseconds since the epoch past 64 bits; carried into a seventh year digit.
        {"999999-12-31", nullptr},
        {"-300000-01-01", nullptr},
        {"999999-48-05T11:24", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        auto t = Timestamp::parse(QString::fromUtf8(c.in));
        if (!c.out) {
            EXPECT_FALSE(t.has_value());
            continue;
        }
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->toIsoString(), QString::fromUtf8(c.out));
        EXPECT_EQ(Timestamp::parse(t->toIsoString()), t);
    }
}

TEST(TimestampTest, ZonedTextBecomesLocal) {
    auto utc = Timestamp::parse("2024-03-05T10:30:00.000Z");
    auto offset = Timestamp::parse("2024-03-05T15:30:00+05:00");
    ASSERT_TRUE(utc && offset);
    EXPECT_EQ(*utc, *offset);
    EXPECT_EQ(utc->dateTime().timeSpec(), Qt::LocalTime);
    EXPECT_FALSE(utc->toIsoString().endsWith('Z'));
}

// Zones with summer time, with a half-hour change, with a summer time that ended, with a day
// skipped at the date line and with summer time paused for a month, zones whose summer time
// begins at midnight (a day without 00:00) and one whose clocks go back from 01:00 to 00:00,
// around their changes and at the ends of the years the program handles faster.
TEST(TimestampTest, LocalTimesAreQDateTimesInEveryZone) {
    const char* const zones[] = {
        "Europe/Berlin",     "Australia/Lord_Howe", "America/Sao_Paulo", "Pacific/Apia",
        "Africa/Casablanca", "America/New_York",    "Asia/Kolkata",      "UTC",
        "Asia/Karachi",      "Africa/Cairo",        "Asia/Beirut",       "America/Santiago",
        "America/Asuncion",  "America/Havana"};
    const QStringList days = {"1971-01-01", "40", "1985-10-30", "5",  "2008-05-29", "5",
                              "2008-10-30", "4",  "2009-04-13", "5",  "2011-12-20", "20",
                              "2018-01-01", "60", "2018-11-02", "5",  "2019-02-01", "40",
                              "2023-03-01", "60", "2023-09-20", "60", "2024-03-20", "20",
                              "2024-09-06", "5",  "2024-10-04", "16", "2024-10-20", "20",
                              "2025-03-07", "5",  "2025-03-28", "5",  "2025-04-23", "5",
                              "2025-09-05", "5",  "2025-10-24", "10", "2037-11-01", "61"};
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TZ", QString::fromLatin1(zone));
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(HALCYN_ZONE_PROBE), days);
        ASSERT_TRUE(probe.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
        EXPECT_EQ(probe.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.endsWith("0 differences\n")) << out.toStdString();
    }
}

TEST(ClockTest, ScopedClockPinsAndRestores) {
    const Timestamp fixed(QDate(2025, 1, 31), QTime(23, 59));
    {
        ScopedClock clock(fixed);
        EXPECT_EQ(Clock::now(), fixed);
        clock.advanceMSecs(60'000);
        EXPECT_EQ(Clock::now().date(), QDate(2025, 2, 1));
    }
    EXPECT_GT(Clock::now().date().year(), 2025);
}

}  // namespace
