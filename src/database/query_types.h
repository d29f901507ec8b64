#pragma once

#include "platform/sql_value.h"

#include <QList>
#include <QMap>
#include <QString>

// The filters map of the filtered reads: keys "status", "month", "year",
// "category", "priority" and "searchQuery"; a null value adds no condition.
using FilterMap = QMap<QString, SqlValue>;

// One page of a page read with its totals.
template <typename T>
struct PageResult {
    QList<T> items;
    qint64 total = 0;
    int page = 1;
    int limit = 10;
    int totalPages = 0;
};

// Total divided by the page size, rounded up; 0 for an empty table.
int totalPagesFor(qint64 total, int limit);
