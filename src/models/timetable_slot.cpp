/*
 * Maps a timetable slot to and from a database row and makes changed copies of it. Reading goes
 * through one RowReader, whose call for each column decides whether a value may be absent. Both
 * directions spell out the same column names, so a renamed or added column must be changed in
 * both.
 */
#include "models/timetable_slot.h"

#include "models/row_reader.h"

TimetableSlot TimetableSlot::fromMap(const Row& row) {
    const RowReader r(row);
    // Designated initializers must follow the order in which the struct declares its fields, so
    // reordering the struct breaks this list.
    return {
        .id = r.optionalExactInteger("id"),
        .timetableId = r.exactInteger("timetable_id"),
        .classId = r.requiredText("class_id"),
        .className = r.requiredText("class_name"),
        .startTime = r.optionalText("start_time"),
        .endTime = r.optionalText("end_time"),
        .timeSlot = r.requiredText("time_slot"),
        .subjectName = r.optionalText("subject_name"),
        .teacherId = r.optionalText("teacher_id"),
        .teacherName = r.optionalText("teacher_name"),
        .room = r.optionalText("room"),
        .isBreak = r.flag("is_break"),
        .breakType = r.optionalText("break_type"),
        .duration = r.optionalExactInteger("duration"),
    };
}

Row TimetableSlot::toMap() const {
    return {
        {"id", SqlValue::from(id)},
        {"timetable_id", timetableId},
        {"class_id", classId},
        {"class_name", className},
        {"start_time", SqlValue::from(startTime)},
        {"end_time", SqlValue::from(endTime)},
        {"time_slot", timeSlot},
        {"subject_name", SqlValue::from(subjectName)},
        {"teacher_id", SqlValue::from(teacherId)},
        {"teacher_name", SqlValue::from(teacherName)},
        {"room", SqlValue::from(room)},
        {"is_break", record_value::flag(isBreak)},
        {"break_type", SqlValue::from(breakType)},
        {"duration", SqlValue::from(duration)},
    };
}

TimetableSlot TimetableSlot::copyWith(const Changes& c) const {
    TimetableSlot copy = *this;
    // Tests for presence, not value: an id of 0 or an empty text still replaces the old one.
    if (c.id)
        copy.id = c.id;
    if (c.startTime)
        copy.startTime = c.startTime;
    if (c.endTime)
        copy.endTime = c.endTime;
    // Dereferenced because the slot's own label is a plain text and cannot be absent.
    if (c.timeSlot)
        copy.timeSlot = *c.timeSlot;
    if (c.breakType)
        copy.breakType = c.breakType;
    if (c.duration)
        copy.duration = c.duration;
    return copy;
}
