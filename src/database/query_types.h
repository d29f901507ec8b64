#pragma once

#include "platform/sql_value.h"

#include <QHash>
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

// The name of each student that the rows of a read name, by the students row id, as that
// read found it: none for a student that is gone.
using StudentNames = QHash<qint64, QString>;

// Records of a read and the names of their students beside them.
template <typename List>
struct WithStudentNames {
    List records;
    StudentNames studentNames;
};
