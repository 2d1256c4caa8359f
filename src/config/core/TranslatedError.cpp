/*
 * Returns the Russian form of an error text, and records the original in the event log only when
 * the translation changed it.
 */
#include "config/core/TranslatedError.h"

#include "common/SystemErrorText.h"
#include "config/core/EventRecorder.h"

namespace zt {

std::string TranslatedError::shown(EventRecorder& events, const std::string& original)
{
    const std::string russian = SystemErrorText::russian(original);
    if (russian != original)
        events.sendlog(RecordPrefix + original);
    return russian;
}

}  // namespace zt
