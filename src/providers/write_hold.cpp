/*
 * Switches the hold, setting the flag before emitting so slots see it.
 */
#include "providers/write_hold.h"

void WriteHold::hold() {
    if (m_held)
        return;
    m_held = true;
    Q_EMIT held();
}

void WriteHold::release() {
    if (!m_held)
        return;
    m_held = false;
    Q_EMIT released();
}
