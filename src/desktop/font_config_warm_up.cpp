#include "desktop/font_config_warm_up.h"

#if defined(HALCYN_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

FontConfigWarmUp::FontConfigWarmUp() {
    m_thread = std::thread([job = m_job.get_future()]() mutable {
#if defined(HALCYN_FONTCONFIG)
        // fontconfig keeps the configuration of the first FcInit for the whole process, and
        // Qt's font database takes that one: the fonts' job must not run before it.
        FcInit();
#endif
        if (const std::function<void()> next = job.get())
            next();
    });
}

FontConfigWarmUp::~FontConfigWarmUp() {
    thenRun({});
    m_thread.join();
}

void FontConfigWarmUp::thenRun(std::function<void()> job) {
    if (m_jobGiven)
        return;
    m_jobGiven = true;
    m_job.set_value(std::move(job));
}
