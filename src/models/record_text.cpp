#include "models/record_text.h"

#include <QLocale>

#include <cmath>

namespace record_text {

QString number(double v) {
    QString s = QString::number(v, 'f', QLocale::FloatingPointShortest);
    if (std::isfinite(v) && !s.contains(u'.'))
        s += QStringLiteral(".0");
    return s;
}

QString dateTime(const Timestamp& t) {
    QString s = t.toIsoString();
    const qsizetype at = s.indexOf(u'T');
    if (at >= 0)
        s[at] = u' ';
    return s;
}

}  // namespace record_text
