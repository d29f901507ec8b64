#pragma once

#include <QString>
#include <QtGlobal>

// A small deterministic generator (splitmix64). The standard distributions
// differ between library versions; this gives the same sequence everywhere.
namespace dbgen {

class RandomSource {
public:
    // A separate stream per table, so the rows of one table do not change
    // when the options of another do.
    RandomSource(quint64 seed, const char* stream) : m_state(seed) {
        for (const char* p = stream; *p; ++p) m_state = (m_state ^ quint8(*p)) * 0x100000001B3ull;
        next();
    }

    quint64 next() {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= result < n (n > 0).
    qint64 below(qint64 n) { return qint64(next() % quint64(n)); }
    // lo <= result <= hi.
    qint64 between(qint64 lo, qint64 hi) { return lo + below(hi - lo + 1); }
    bool chance(double p) { return double(next() >> 11) * (1.0 / 9007199254740992.0) < p; }

    template <typename List>
    const auto& pick(const List& list) {
        return list[below(qint64(list.size()))];
    }

    // `n` random decimal digits.
    QString digits(int n) {
        QString s(n, QLatin1Char('0'));
        for (int i = 0; i < n; ++i) s[i] = QChar(u'0' + char16_t(below(10)));
        return s;
    }

private:
    quint64 m_state;
};

}  // namespace dbgen
