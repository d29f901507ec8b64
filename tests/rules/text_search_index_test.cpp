// The search index: substring matches within one field, records in order.
#include <gtest/gtest.h>

#include "rules/text_search_index.h"
#include "support/qt_printers.h"

namespace {

// Records are numbered from 0 in the order they are added. The record without fields keeps its
// place as number 2, so the last one is found as 3.
TextSearchIndex sample() {
    TextSearchIndex index;
    index.addRecord({u"abc khan", u"100200", u"", u"10", u"a"});
    index.addRecord({u"zoë çelik", u"", u"0300-1234567"});
    index.addRecord({});
    index.addRecord({u"khan", u"ab"});
    return index;
}

// An empty needle lists every record, even the one without fields; any other needle must lie whole
// inside a single field.
TEST(TextSearchIndex, FindsRecordsWithAFieldHoldingTheText) {
    const TextSearchIndex index = sample();
    struct Case {
        QString needle;
        QList<qsizetype> records;
    };
    // A null character is an ordinary one-character needle, not an empty one. It matches nothing,
    // also right after "ab", although record 3 has a field that ends there.
    const QChar nul(u'\0');
    const Case cases[] = {
        {QStringLiteral("khan"), {0, 3}},
        {QStringLiteral("a"), {0, 3}},  // a record that matches twice is listed once
        {QStringLiteral(u"ë ç"), {1}},
        {QStringLiteral(u"ç"), {1}},
        {QStringLiteral("0300-"), {1}},
        {QStringLiteral("khan1"), {}},  // would span two fields
        {QStringLiteral("n100"), {}},
        {QStringLiteral("10"), {0}},
        {QStringLiteral("z"), {1}},
        {QString(), {0, 1, 2, 3}},
        {QString(nul), {}},
        {QStringLiteral("ab") + nul, {}},
        {QStringLiteral("KHAN"), {}},  // stored as given: callers lower-case
    };
    for (const Case& c : cases)
        EXPECT_EQ(index.find(c.needle), c.records) << c.needle.toStdString();
}

// A copy takes the next number in the new index, not its old one: original 3 becomes 0, the added
// pupil 1 and original 1 becomes 2.
TEST(TextSearchIndex, CopiedRecordsSearchAsTheOriginals) {
    const TextSearchIndex original = sample();
    TextSearchIndex rebuilt;
    rebuilt.copyRecord(original, 3);
    rebuilt.addRecord({u"new pupil"});
    rebuilt.copyRecord(original, 1);
    ASSERT_EQ(rebuilt.size(), 3);
    EXPECT_EQ(rebuilt.find(u"khan"), (QList<qsizetype>{0}));
    EXPECT_EQ(rebuilt.find(u"pupil"), (QList<qsizetype>{1}));
    EXPECT_EQ(rebuilt.find(u"çelik"), (QList<qsizetype>{2}));
    // "ab" is the second field of the copied record, so this shows that the copy brings more than
    // the first field.
    EXPECT_EQ(rebuilt.find(u"ab"), (QList<qsizetype>{0}));
}

}  // namespace
