/*
 * Refills the box with the five years only when the clock's year differs from the remembered one,
 * then selects the given value.
 */
#include "components/year_list.h"

#include "fluent/combo_box.h"
#include "platform/clock.h"

#include <QString>

int currentYear() {
    return Clock::now().date().year();
}

void YearList::fill(fluent::ComboBox* box, int chosen) {
    const int year = currentYear();
    if (year != m_around) {
        m_around = year;
        box->clearOptions();
        for (int y = year - 2; y <= year + 2; ++y) box->addOption(QString::number(y), y);
    }
    box->setValue(chosen);
}
