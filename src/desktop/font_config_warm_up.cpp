#include "desktop/font_config_warm_up.h"

#if defined(HALCYN_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

FontConfigWarmUp::FontConfigWarmUp() {
#if defined(HALCYN_FONTCONFIG)
    // fontconfig keeps the configuration of the first FcInit for the whole process, and
    // Qt's font database takes that one.
    m_done = std::async(std::launch::async, [] { FcInit(); });
#endif
}

FontConfigWarmUp::~FontConfigWarmUp() {
    wait();
}

void FontConfigWarmUp::wait() {
    if (m_done.valid())
        m_done.get();
}
