#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <variant>

// One value as SQLite stores it: the storage class is kept, so a reader can
// tell the integer 5 from the real 5.0 and from the text "5".
class SqlValue {
public:
    enum class Type { Null, Integer, Real, Text, Blob };

    SqlValue() = default;
    SqlValue(std::nullptr_t) {}
    SqlValue(int v) : m_v(qint64(v)) {}
    SqlValue(qint64 v) : m_v(v) {}
    SqlValue(double v) : m_v(v) {}
    SqlValue(const QString& v) : m_v(v) {}
    SqlValue(const char* v) : m_v(QString::fromUtf8(v)) {}
    SqlValue(bool) = delete;  // flags are written as 1 or 0 by the records

    static SqlValue blob(const QByteArray& b);
    template <typename T>
    static SqlValue from(const std::optional<T>& v) {
        return v ? SqlValue(*v) : SqlValue();
    }

    Type type() const { return Type(m_v.index()); }
    bool isNull() const { return m_v.index() == 0; }
    bool isInteger() const { return m_v.index() == 1; }
    bool isReal() const { return m_v.index() == 2; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isText() const { return m_v.index() == 3; }

    // Exact accessors: valid only for the matching type.
    qint64 integer() const { return std::get<qint64>(m_v); }
    double real() const { return std::get<double>(m_v); }
    const QString& text() const { return std::get<QString>(m_v); }
    const QByteArray& bytes() const { return std::get<QByteArray>(m_v); }

    // A number of either kind as a double (0 when not a number).
    double toDouble() const;
    // A number of either kind as an integer, a real truncated toward zero (0 when not a number).
    qint64 toInteger() const;
    // For diagnostics and display only: never used to read a record field.
    QString toDisplayString() const;

    bool operator==(const SqlValue& o) const = default;

private:
    std::variant<std::monostate, qint64, double, QString, QByteArray> m_v;
};

// An ordered row: column names in table or select order, each with its value.
// Rows read from one statement share their column list.
class Row {
public:
    Row() = default;
    Row(QStringList columns, QList<SqlValue> values)
        : m_columns(std::move(columns)), m_values(std::move(values)) {}
    Row(std::initializer_list<std::pair<QString, SqlValue>> items);

    // Sets the value of a column, appending the column when it is new.
    void set(const QString& column, const SqlValue& value);
    bool contains(const QString& column) const { return indexOf(column) >= 0; }
    // The value, or nullptr when the column is missing.
    const SqlValue* find(QAnyStringView column) const;
    // The value, or null when the column is missing.
    SqlValue value(const QString& column) const;
    void remove(const QString& column);

    int size() const { return int(m_values.size()); }
    bool isEmpty() const { return m_values.isEmpty(); }
    const QStringList& columns() const { return m_columns; }
    const QList<SqlValue>& values() const { return m_values; }
    const QString& columnAt(int i) const { return m_columns.at(i); }
    const SqlValue& valueAt(int i) const { return m_values.at(i); }

    bool operator==(const Row& o) const {
        return m_columns == o.m_columns && m_values == o.m_values;
    }

private:
    int indexOf(QAnyStringView column) const;

    QStringList m_columns;
    QList<SqlValue> m_values;
    // Records read their columns in table order, so the next lookup usually
    // hits the slot after the last one.
    mutable int m_hint = 0;
};

using Rows = QList<Row>;
using SqlArgs = QList<SqlValue>;
