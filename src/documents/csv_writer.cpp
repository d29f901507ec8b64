/*
 * Builds the text by writing each separator in front of the field or row it precedes, as two flags
 * decide, so no trailing comma or line break has to be removed at the end.
 */
#include "documents/csv_writer.h"

bool CsvWriter::needsQuotes(QStringView value) {
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\r' || u == u'\n')
            return true;
    }
    return false;
}

CsvWriter& CsvWriter::field(QStringView value) {
    if (m_rowStarted)
        m_text.append(u',');
    else if (m_anyRow)
        m_text.append(QLatin1StringView("\r\n"));
    m_rowStarted = true;
    m_anyRow = true;
    if (!needsQuotes(value)) {
        m_text.append(value);
        return *this;
    }
    // Doubling the inner quotes turns a"b into "a""b".
    m_text.append(u'"');
    for (QChar c : value) {
        if (c == u'"')
            m_text.append(u'"');
        m_text.append(c);
    }
    m_text.append(u'"');
    return *this;
}

CsvWriter& CsvWriter::endRow() {
    // A row of no fields still counts as a row.
    if (!m_rowStarted && m_anyRow)
        m_text.append(QLatin1StringView("\r\n"));
    // Set even when an empty row comes first, so that the next field begins with CR LF.
    m_anyRow = true;
    m_rowStarted = false;
    return *this;
}

CsvWriter& CsvWriter::addRow(std::initializer_list<Field> fields) {
    for (const Field& f : fields) field(f);
    return endRow();
}
