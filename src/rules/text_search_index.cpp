/*
 * Finds records by scanning one byte buffer that holds all their fields end to end. m_starts keeps
 * the offset of each record's first field, in rising order, and both ways of adding a record
 * append that offset before its text. find turns the offset of a match back into a record number,
 * then skips to the next record, so each record is listed once however often it matches.
 */
#include "rules/text_search_index.h"

#include <cstring>
#include <string_view>

namespace {

// The first occurrence of `needle` in [from, end), or null.
const char* findBytes(const char* from, const char* end, const QByteArray& needle) {
#if defined(__GLIBC__)
    return static_cast<const char*>(
        memmem(from, size_t(end - from), needle.constData(), size_t(needle.size())));
#else
    const std::string_view hay(from, size_t(end - from));
    const size_t at = hay.find(std::string_view(needle.constData(), size_t(needle.size())));
    return at == std::string_view::npos ? nullptr : from + at;
#endif
}

}  // namespace

void TextSearchIndex::clear() {
    m_text.clear();
    m_starts.clear();
}

void TextSearchIndex::reserve(qsizetype records, qsizetype bytes) {
    m_starts.reserve(records);
    m_text.reserve(bytes);
}

template <typename Fields>
void TextSearchIndex::add(const Fields& fields) {
    // Taken before the fields go in, so it points at the first of them.
    m_starts.append(m_text.size());
    for (QStringView f : fields) {
        m_text.append(f.toUtf8());
        // The last field is closed as well, which keeps a match from running into the next record.
        m_text.append('\0');
    }
}

void TextSearchIndex::addRecord(std::initializer_list<QStringView> fields) {
    add(fields);
}

void TextSearchIndex::addRecord(const QList<QString>& fields) {
    add(fields);
}

void TextSearchIndex::copyRecord(const TextSearchIndex& other, qsizetype index) {
    const qsizetype begin = other.m_starts.at(index);
    // The last record has no following start and ends with the buffer. The copied bytes include
    // the separators, so none are added.
    const qsizetype end =
        index + 1 < other.m_starts.size() ? other.m_starts.at(index + 1) : other.m_text.size();
    m_starts.append(m_text.size());
    m_text.append(other.m_text.constData() + begin, end - begin);
}

QList<qsizetype> TextSearchIndex::find(QStringView needle) const {
    QList<qsizetype> out;
    if (needle.isEmpty()) {
        out.reserve(size());
        for (qsizetype i = 0; i < size(); ++i) out.append(i);
        return out;
    }
    // Such a needle could match across a separator, joining two fields.
    if (needle.contains(QChar(u'\0')))
        return out;
    const QByteArray bytes = needle.toUtf8();
    const char* const base = m_text.constData();
    const char* const end = base + m_text.size();
    const char* at = base;
    qsizetype record = 0;
    // With starts 0, 10 and 25, a match at offset 12 moves record on to 1, and the search resumes
    // at 25. The record number only grows, so the walk over m_starts is made once per search.
    while ((at = findBytes(at, end, bytes)) != nullptr) {
        // Matches come in order, so the record is found by walking on.
        const qsizetype offset = at - base;
        while (record + 1 < m_starts.size() && m_starts.at(record + 1) <= offset) ++record;
        out.append(record);
        // The last record has matched, so there is nothing further to scan.
        if (record + 1 >= m_starts.size())
            break;
        at = base + m_starts.at(record + 1);
    }
    return out;
}
