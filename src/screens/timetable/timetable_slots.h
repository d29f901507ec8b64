#pragma once

#include "rules/timetable_rules.h"

class ClassProvider;
class TimetableProvider;

// The slots that the timetable page and its dialogs lay out and test for clashes: those of a
// stored class, once every class has been read; every slot while they have not (see
// timetable_rules::slotsInForce).
timetable_rules::SlotList slotsInForce(const TimetableProvider& timetable,
                                       const ClassProvider& classes);
