#include "platform/sql_value.h"

#include <optional>
#include <type_traits>

SqlValue SqlValue::blob(const QByteArray& b) {
    SqlValue v;
    v.m_v = b;
    return v;
}

double SqlValue::toDouble() const {
    if (isInteger())
        return double(integer());
    if (isReal())
        return real();
    return 0.0;
}

qint64 SqlValue::toInteger() const {
    if (isInteger())
        return integer();
    if (isReal())
        return qint64(real());
    return 0;
}

QString SqlValue::toDisplayString() const {
    switch (type()) {
        case Type::Null:
            return QStringLiteral("null");
        case Type::Integer:
            return QString::number(integer());
        case Type::Real:
            return QString::number(real(), 'g', 17);
        case Type::Text:
            return text();
        case Type::Blob:
            return QStringLiteral("<%1 bytes>").arg(bytes().size());
    }
    return {};
}

Row::Row(std::initializer_list<std::pair<QString, SqlValue>> items) {
    m_columns.reserve(qsizetype(items.size()));
    m_values.reserve(qsizetype(items.size()));
    for (const auto& [k, v] : items) set(k, v);
}

namespace {
// A name given as UTF-8 that is plain ASCII (the records' own names are), as Latin-1: compared
// with a column name without decoding, and by its size first. Sets `sized` when the name's
// size is its length in UTF-16.
QAnyStringView comparable(QAnyStringView name, bool& sized) {
    return name.visit([&sized](auto view) -> QAnyStringView {
        sized = true;
        if constexpr (std::is_same_v<decltype(view), QUtf8StringView>) {
            const char* p = reinterpret_cast<const char*>(view.data());
            for (qsizetype i = 0; i < view.size(); ++i) {
                if (static_cast<unsigned char>(p[i]) >= 0x80) {
                    sized = false;
                    return view;
                }
            }
            return QLatin1StringView(p, view.size());
        } else {
            return view;
        }
    });
}

// Whether the column is named `name`, told without decoding when it can be: none when `name`
// is UTF-8 with a byte beyond ASCII, which only a decoding comparison tells.
std::optional<bool> sameName(const QString& column, QAnyStringView name) {
    return name.visit([&column](auto view) -> std::optional<bool> {
        if constexpr (std::is_same_v<decltype(view), QStringView>) {
            return column == view;
        } else {
            if (column.size() != view.size())
                return std::is_same_v<decltype(view), QLatin1StringView> ? std::optional(false)
                                                                         : std::nullopt;
            const QChar* c = column.constData();
            const auto* p = reinterpret_cast<const unsigned char*>(view.data());
            for (qsizetype i = 0; i < view.size(); ++i) {
                if constexpr (std::is_same_v<decltype(view), QUtf8StringView>) {
                    if (p[i] >= 0x80)
                        return std::nullopt;
                }
                if (c[i].unicode() != p[i])
                    return false;
            }
            return true;
        }
    });
}
}  // namespace

int Row::indexOf(QAnyStringView column) const {
    const int n = int(m_columns.size());
    if (n == 0)
        return -1;
    int h = m_hint < n ? m_hint : 0;
    // A record reads its columns in the row's order: the column after the last one read.
    const std::optional<bool> atHint = sameName(m_columns.at(h), column);
    if (atHint == true) {
        m_hint = h + 1;
        return h;
    }
    bool sized = false;
    const QAnyStringView name = comparable(column, sized);
    // A column told apart already is not compared again.
    for (int i = atHint ? 1 : 0; i < n; ++i) {
        const int j = h + i < n ? h + i : h + i - n;
        const QString& c = m_columns.at(j);
        if (sized && c.size() != name.size())
            continue;
        if (QAnyStringView::equal(c, name)) {
            m_hint = j + 1;
            return j;
        }
    }
    return -1;
}

void Row::set(const QString& column, const SqlValue& value) {
    const int i = indexOf(column);
    if (i >= 0) {
        m_values[i] = value;
    } else {
        m_columns.append(column);
        m_values.append(value);
    }
}

const SqlValue* Row::find(QAnyStringView column) const {
    const int i = indexOf(column);
    return i >= 0 ? &m_values.at(i) : nullptr;
}

SqlValue Row::value(const QString& column) const {
    const SqlValue* v = find(column);
    return v ? *v : SqlValue();
}

void Row::remove(const QString& column) {
    const int i = indexOf(column);
    if (i < 0)
        return;
    m_columns.removeAt(i);
    m_values.removeAt(i);
    m_hint = 0;
}
