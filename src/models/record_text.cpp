/*
 * Turns the "T" of the ISO text into a blank; a text without one stays unchanged.
 */
#include "models/record_text.h"

namespace record_text {

QString dateTime(const Timestamp& t) {
    QString s = t.toIsoString();
    const qsizetype at = s.indexOf(u'T');
    if (at >= 0)
        s[at] = u' ';
    return s;
}

}  // namespace record_text
