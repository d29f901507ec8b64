#include "platform/sql_order.h"

#include <QHash>
#include <QStringView>

#include <algorithm>
#include <cstring>

namespace sql_order {

namespace {

int storageRank(const SqlValue& v) {
    switch (v.type()) {
        case SqlValue::Type::Null:
            return 0;
        case SqlValue::Type::Integer:
        case SqlValue::Type::Real:
            return 1;
        case SqlValue::Type::Text:
            return 2;
        case SqlValue::Type::Blob:
            return 3;
    }
    return 0;
}

template <typename N>
int threeWay(N a, N b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

// Holds every 64-bit integer exactly, as SQLite's comparison of an integer with a real does.
long double wide(const SqlValue& v) {
    return v.isInteger() ? static_cast<long double>(v.integer()) : v.real();
}

// A UTF-16 code unit's place in code point order: the surrogates, which make the code points
// above U+FFFF, go after U+E000..U+FFFF. Stays within 16 bits.
quint16 rank(char16_t c) {
    if (c < 0xD800)
        return c;
    return quint16(c < 0xE000 ? c + 0x2000 : c - 0x800);
}

int compareText(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return int(rank(a[i].unicode())) - int(rank(b[i].unicode()));
    return threeWay(a.size(), b.size());
}

}  // namespace

int compare(const SqlValue& a, const SqlValue& b) {
    const int ra = storageRank(a);
    const int rb = storageRank(b);
    if (ra != rb)
        return ra - rb;
    switch (a.type()) {
        case SqlValue::Type::Null:
            return 0;
        case SqlValue::Type::Integer:
            if (b.isInteger())
                return threeWay(a.integer(), b.integer());
            return threeWay(wide(a), wide(b));
        case SqlValue::Type::Real:
            return threeWay(wide(a), wide(b));
        case SqlValue::Type::Text:
            return compareText(a.text(), b.text());
        case SqlValue::Type::Blob: {
            const QByteArray& x = a.bytes();
            const QByteArray& y = b.bytes();
            const int c =
                std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
            return c != 0 ? (c < 0 ? -1 : 1) : threeWay(x.size(), y.size());
        }
    }
    return 0;
}

QList<qsizetype> stableOrder(const std::vector<SqlValue>& keys, Direction direction) {
    const int sign = direction == Direction::Ascending ? 1 : -1;
    QList<qsizetype> out;
    out.reserve(qsizetype(keys.size()));
    const bool allText =
        std::all_of(keys.begin(), keys.end(), [](const SqlValue& v) { return v.isText(); });
    if (allText) {
        // Many rows share a value (a name, a date): the distinct texts are sorted, and the
        // places counted into them in their given order.
        QHash<QStringView, qsizetype> groupOf;
        std::vector<QStringView> texts;
        std::vector<qsizetype> group(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            const QStringView text = keys[i].text();
            const auto found = groupOf.constFind(text);
            if (found != groupOf.constEnd()) {
                group[i] = *found;
            } else {
                group[i] = qsizetype(texts.size());
                groupOf.insert(text, group[i]);
                texts.push_back(text);
            }
        }
        std::vector<qsizetype> sorted(texts.size());
        for (size_t g = 0; g < sorted.size(); ++g) sorted[g] = qsizetype(g);
        std::sort(sorted.begin(), sorted.end(), [&texts, sign](qsizetype a, qsizetype b) {
            return sign * compareText(texts[size_t(a)], texts[size_t(b)]) < 0;
        });
        // Where each group's places go next in the result.
        std::vector<qsizetype> count(texts.size(), 0);
        for (qsizetype g : group) ++count[size_t(g)];
        std::vector<qsizetype> next(texts.size());
        qsizetype at = 0;
        for (qsizetype g : sorted) {
            next[size_t(g)] = at;
            at += count[size_t(g)];
        }
        out.resize(qsizetype(keys.size()));
        for (size_t i = 0; i < keys.size(); ++i) out[next[size_t(group[i])]++] = qsizetype(i);
        return out;
    }
    for (size_t i = 0; i < keys.size(); ++i) out.append(qsizetype(i));
    std::stable_sort(out.begin(), out.end(), [&keys, sign](qsizetype a, qsizetype b) {
        return sign * compare(keys[size_t(a)], keys[size_t(b)]) < 0;
    });
    return out;
}

}  // namespace sql_order
