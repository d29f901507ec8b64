/*
 * Converts an exam paper to and from its database row and makes edited copies of it. fromMap reads
 * the id, duration and marks with RowReader's exact integer readers, unlike the event and expense
 * models, and the descriptive extras as optional texts. toMap writes the same columns back, with
 * absent optionals passed through SqlValue::from. copyWith starts from a full copy, so what
 * Changes doesn't offer carries over untouched.
 */
#include "models/exam_model.h"

#include "models/record_status.h"
#include "models/row_reader.h"

ExamModel ExamModel::fromMap(const Row& row) {
    const RowReader r(row);
    return {
        .id = r.optionalExactInteger("id"),
        .name = r.text("name"),
        .subjectId = r.text("subject_id"),
        .subjectName = r.text("subject_name"),
        .classId = r.text("class_id"),
        .className = r.text("class_name"),
        .examDate = r.date("exam_date"),
        .startTime = r.text("start_time"),
        .endTime = r.text("end_time"),
        .duration = r.exactInteger("duration", 0),
        .totalMarks = r.exactInteger("total_marks", 0),
        .room = r.optionalText("room"),
        .invigilator = r.optionalText("invigilator"),
        .instructions = r.optionalText("instructions"),
        .status = r.text("status", record_status::kUpcoming),
        .createdAt = r.date("created_at"),
        .updatedAt = r.date("updated_at"),
    };
}

Row ExamModel::toMap() const {
    return {
        {"id", SqlValue::from(id)},
        {"name", name},
        {"subject_id", subjectId},
        {"subject_name", subjectName},
        {"class_id", classId},
        {"class_name", className},
        {"exam_date", record_value::date("exam_date", examDate)},
        {"start_time", startTime},
        {"end_time", endTime},
        {"duration", duration},
        {"total_marks", totalMarks},
        {"room", SqlValue::from(room)},
        {"invigilator", SqlValue::from(invigilator)},
        {"instructions", SqlValue::from(instructions)},
        {"status", status},
        {"created_at", record_value::date("created_at", createdAt)},
        {"updated_at", record_value::date("updated_at", updatedAt)},
    };
}

ExamModel ExamModel::copyWith(const Changes& c) const {
    ExamModel copy = *this;
    // The id is itself optional, so an absent change means "keep"; a copy can gain or replace an
    // id this way but can't lose one.
    if (c.id)
        copy.id = c.id;
    copy.name = c.name.value_or(name);
    copy.subjectId = c.subjectId.value_or(subjectId);
    copy.subjectName = c.subjectName.value_or(subjectName);
    copy.examDate = c.examDate.value_or(examDate);
    copy.startTime = c.startTime.value_or(startTime);
    copy.endTime = c.endTime.value_or(endTime);
    // Duration is not worked out from the times: passing a new endTime alone leaves the old
    // minutes in place, so a caller passes both.
    copy.duration = c.duration.value_or(duration);
    copy.status = c.status.value_or(status);
    copy.updatedAt = c.updatedAt.value_or(updatedAt);
    return copy;
}
