#include "desktop/font_config_warm_up.h"

#include "fluent/theme.h"

#if defined(HALCYN_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

FontConfigWarmUp::FontConfigWarmUp() {
#if defined(HALCYN_FONTCONFIG)
    // fontconfig keeps the configuration of the first FcInit for the whole process, and
    // Qt's font database takes that one.
    m_configured = std::async(std::launch::async, [] { FcInit(); }).share();
#endif
    // Nothing waits for this one: a page not yet mapped is only mapped by its first reader.
    m_mapped = std::async(std::launch::async, &fluent::touchEmbeddedFonts);
}

FontConfigWarmUp::~FontConfigWarmUp() {
    if (m_configured.valid())
        m_configured.wait();
    if (m_mapped.valid())
        m_mapped.get();
}
