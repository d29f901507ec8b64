#include "platform/sql_order.h"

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

// How many of the first `most` code units of `a` begin `b` too.
qsizetype sharedPrefix(QStringView a, QStringView b, qsizetype most) {
    const qsizetype n = std::min({most, a.size(), b.size()});
    return std::mismatch(a.begin(), a.begin() + n, b.begin()).first - a.begin();
}

// The first code units of `text` from `from` on, packed into two numbers that order as
// compareText orders those units (a text that ends pads with zeros): sixteen of 8 bits when
// every unit of every text compared is below U+0100, else eight of 16 in code point order.
struct Leading {
    quint64 high = 0;
    quint64 low = 0;
    bool operator==(const Leading&) const = default;
    bool operator<(const Leading& o) const { return high != o.high ? high < o.high : low < o.low; }
};

Leading leadingUnits(QStringView text, qsizetype from, bool narrow) {
    const int bits = narrow ? 8 : 16;
    const int perWord = 64 / bits;
    Leading key;
    for (int i = 0; i < 2 * perWord; ++i) {
        const qsizetype at = from + i;
        quint64& word = i < perWord ? key.high : key.low;
        word = (word << bits) | (at < text.size() ? rank(text[at].unicode()) : 0);
    }
    return key;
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
    // Rows often come in order already (made at one instant, or read in the order asked).
    const auto inOrder = [sign](const SqlValue& a, const SqlValue& b) {
        return sign * compare(a, b) < 0;
    };
    if (std::is_sorted(keys.begin(), keys.end(), inOrder)) {
        for (size_t i = 0; i < keys.size(); ++i) out.append(qsizetype(i));
        return out;
    }
    const bool allText =
        std::all_of(keys.begin(), keys.end(), [](const SqlValue& v) { return v.isText(); });
    if (allText) {
        // Each text's first units are copied side by side, once: the comparisons read them
        // there rather than from each text's own place in memory, which most of them never
        // reach again. A text is compared first by numbers made of its units after the prefix
        // that every text shares (a month's dates share their year and month), then by its
        // place; a run of equal numbers (names repeat) is in order as it stands unless its
        // texts differ further on, when it is sorted by them, stably.
        constexpr qsizetype kHead = 32;
        constexpr qsizetype kMostShared = kHead - 16;
        const size_t n = keys.size();
        std::vector<char16_t> heads(n * size_t(kHead), u'\0');
        std::vector<qsizetype> lengths(n);
        bool narrow = true;
        for (size_t i = 0; i < n; ++i) {
            const QStringView t = keys[i].text();
            lengths[i] = t.size();
            std::copy_n(t.utf16(), std::min(t.size(), kHead), heads.data() + i * size_t(kHead));
            narrow = narrow &&
                     std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() < 0x100; });
        }
        const auto head = [&](size_t i) {
            return QStringView(heads.data() + i * size_t(kHead), std::min(lengths[i], kHead));
        };
        qsizetype shared = n == 0 ? 0 : std::min(head(0).size(), kMostShared);
        for (size_t i = 1; i < n && shared > 0; ++i)
            shared = sharedPrefix(head(0), head(i), shared);
        struct Entry {
            Leading key;
            qsizetype place;
        };
        std::vector<Entry> entries(n);
        for (size_t i = 0; i < n; ++i)
            entries[i] = {leadingUnits(head(i), shared, narrow), qsizetype(i)};
        std::sort(entries.begin(), entries.end(), [sign](const Entry& a, const Entry& b) {
            if (!(a.key == b.key))
                return (sign > 0) == (a.key < b.key);
            return a.place < b.place;
        });
        // Two texts of equal numbers compared from the prefix on: by their first units while
        // both have them, the whole texts past those.
        const auto compareRest = [&](const Entry& a, const Entry& b) {
            const size_t x = size_t(a.place), y = size_t(b.place);
            const int c = compareText(head(x).sliced(shared), head(y).sliced(shared));
            // Equal heads of a text longer than its head are both whole heads.
            if (c != 0 || std::max(lengths[x], lengths[y]) <= kHead)
                return c;
            return compareText(QStringView(keys[x].text()).sliced(kHead),
                               QStringView(keys[y].text()).sliced(kHead));
        };
        for (auto run = entries.begin(); run != entries.end();) {
            const auto end = std::find_if(run + 1, entries.end(),
                                          [&run](const Entry& e) { return !(e.key == run->key); });
            if (std::any_of(run + 1, end, [&](const Entry& e) { return compareRest(e, *run); }))
                std::stable_sort(run, end, [&](const Entry& a, const Entry& b) {
                    return sign * compareRest(a, b) < 0;
                });
            run = end;
        }
        for (const Entry& e : entries) out.append(e.place);
        return out;
    }
    for (size_t i = 0; i < keys.size(); ++i) out.append(qsizetype(i));
    const auto before = [&keys, sign](qsizetype a, qsizetype b) {
        return sign * compare(keys[size_t(a)], keys[size_t(b)]) < 0;
    };
    std::stable_sort(out.begin(), out.end(), before);
    return out;
}

}  // namespace sql_order
