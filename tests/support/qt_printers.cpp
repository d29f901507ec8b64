/*
 * Writes Qt values and SqlValue to a stream for gtest's failure messages, with lists going through
 * the string overload.
 */
#include "support/qt_printers.h"

#include "platform/sql_value.h"

void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[';
    for (qsizetype i = 0; i < l.size(); ++i) {
        if (i)
            *os << ", ";
        PrintTo(l[i], os);
    }
    *os << ']';
}

// The size is that of the whole array, though only the first 200 bytes are shown.
void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << "bytes(" << b.size() << ") \"" << b.left(200).toStdString() << '"';
}

void PrintTo(const SqlValue& v, std::ostream* os) {
    // Indexed by the value's type, so the order must match that enum.
    static const char* const kinds[] = {"null", "integer", "real", "text", "blob"};
    *os << kinds[int(v.type())] << '(' << v.toDisplayString().toStdString() << ')';
}

void PrintTo(const QUrl& u, std::ostream* os) {
    *os << u.toString().toStdString();
}
