/*
 * Feeds the slot rule in timetable_rules from the two providers: the slots, the classes, and
 * whether every class was read.
 */
#include "screens/timetable/timetable_slots.h"

#include "providers/class_provider.h"
#include "providers/timetable_provider.h"

timetable_rules::SlotList slotsInForce(const TimetableProvider& timetable,
                                       const ClassProvider& classes) {
    return timetable_rules::slotsInForce(timetable.slots(), classes.allClasses(),
                                         classes.allClassesRead());
}
