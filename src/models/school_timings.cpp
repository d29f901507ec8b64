/*
 * Moves the school day between a row and the struct, taking fallbacks for missing columns from the
 * struct's own member defaults.
 */
#include "models/school_timings.h"

#include "models/row_reader.h"

SchoolTimings SchoolTimings::fromMap(const Row& row) {
    const RowReader r(row);
    // Keeps the fallbacks in one place: a row without "start_time" gives "8:00", as a new object
    // has.
    const SchoolTimings defaults;
    return {
        .id = r.optionalExactInteger("id"),
        .startTime = r.text("start_time", defaults.startTime),
        .endTime = r.text("end_time", defaults.endTime),
        .breakTimes = r.list("break_times"),
        .bellTimes = r.list("bell_times"),
        .periodDuration = r.exactInteger("period_duration", defaults.periodDuration),
        .breakDuration = r.exactInteger("break_duration", defaults.breakDuration),
    };
}

Row SchoolTimings::toMap() const {
    // A time in either list must hold no comma, since reading splits there: "10:00,12:00" would
    // return as two entries.
    return {
        {"id", SqlValue::from(id)},
        {"start_time", startTime},
        {"end_time", endTime},
        {"break_times", record_value::list(breakTimes)},
        {"bell_times", record_value::list(bellTimes)},
        {"period_duration", periodDuration},
        {"break_duration", breakDuration},
    };
}
