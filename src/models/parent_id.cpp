/*
 * Formats the id in base 10; the field width is a minimum, so longer ids keep every digit.
 */
#include "models/parent_id.h"

QString parentIdText(qint64 id) {
    return QStringLiteral("P-%1").arg(id, 4, 10, QChar(u'0'));
}
