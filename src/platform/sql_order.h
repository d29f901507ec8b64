#pragma once

#include "platform/sql_value.h"

#include <QList>

#include <vector>

// SQLite's order of values in ORDER BY under the binary collation, for lists sorted here
// rather than by SQLite's sorter.
namespace sql_order {

// Negative, zero or positive as `a` sorts before, with or after `b`: null, then numbers by
// value, then texts by code point (the byte order of their UTF-8), then blobs by byte.
int compare(const SqlValue& a, const SqlValue& b);

enum class Direction { Ascending, Descending };

// The places of `keys` in that order, equal keys in their given order (as SQLite's sorter
// leaves rows of equal keys, in the order they came to it).
QList<qsizetype> stableOrder(const std::vector<SqlValue>& keys,
                             Direction direction = Direction::Ascending);

}  // namespace sql_order
