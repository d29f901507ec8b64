#include "platform/sql_value.h"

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

int Row::indexOf(const QString& column) const {
    const int n = int(m_columns.size());
    if (n == 0)
        return -1;
    int h = m_hint < n ? m_hint : 0;
    for (int i = 0; i < n; ++i) {
        const int j = (h + i) % n;
        if (m_columns.at(j) == column) {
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

const SqlValue* Row::find(const QString& column) const {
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
