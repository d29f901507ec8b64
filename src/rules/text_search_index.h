#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <initializer_list>

// The searchable texts of many records in one buffer, so that a keystroke's
// search over 100,000 records is one scan instead of a test per field. Fields
// are stored as given (callers lower-case what their rule lower-cases) and a
// match never spans two fields. Records are numbered in the order added.
class TextSearchIndex {
public:
    void clear();
    void reserve(qsizetype records, qsizetype bytes);
    qsizetype size() const { return m_starts.size(); }

    void addRecord(std::initializer_list<QStringView> fields);
    void addRecord(const QList<QString>& fields);
    // Adds record `index` of `other` as it stands there (unchanged records keep
    // their text across a rebuild without being encoded again).
    void copyRecord(const TextSearchIndex& other, qsizetype index);

    // The records having a field that contains `needle`, ascending. An empty
    // needle gives every record; a needle holding U+0000, which separates the
    // fields here, gives none (test such a needle field by field).
    QList<qsizetype> find(QStringView needle) const;

private:
    template <typename Fields>
    void add(const Fields& fields);

    QByteArray m_text;          // UTF-8; each field ends with '\0'
    QList<qsizetype> m_starts;  // where each record's first field starts
};
