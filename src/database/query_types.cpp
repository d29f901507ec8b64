/*
 * Works out page counts: 21 rows at 10 make 3.
 */
#include "database/query_types.h"

#include <cmath>

int totalPagesFor(qint64 total, int limit) {
    if (limit <= 0 || total <= 0)
        return 0;
    return int(std::ceil(double(total) / double(limit)));
}
