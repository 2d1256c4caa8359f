/*
 * Sizes the splash strip's black cover for a stage counter.
 */
#include "shell/core/ProgressStrip.h"

#include <cmath>

#include "shell/core/StartupStages.h"

namespace zt {

CoverGeometry ProgressStrip::coverAt(int counter)
{
    // Counter 10: x = 640/47×10 ≈ 136.2, giving {136, 504}.
    const double x = static_cast<double>(Width) / StartupStages::Count * counter;
    if (x > Width)
        return {Width, 0};
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(Width - x))};
}

}  // namespace zt
