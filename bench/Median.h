#pragma once
// The median of a benchmark's timings (the upper middle one for an even count).

#include <algorithm>
#include <vector>

namespace zt::bench {

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace zt::bench
