/*
 * Turns a school record, or its absence, into slip heading texts.
 */
#include "models/slip.h"

SlipSchool slipSchool(const SchoolModel* school) {
    if (!school)
        return {QStringLiteral("School Name"), {}};
    return {school->name, {school->address, QStringLiteral("Phone: ") + school->phone}};
}
