#pragma once

#include <cmath>
#include <limits>

// Replaces every infinite or NaN sample by 0 and tells whether there was one. Finite samples
// are left exactly as they are.
inline bool replaceNonFiniteWithZero (float* samples, int count) noexcept
{
    int found = 0;

    for (int i = 0; i < count; ++i)
    {
        const bool finite = std::fabs (samples[i]) <= std::numeric_limits<float>::max();
        found |= finite ? 0 : 1;
        samples[i] = finite ? samples[i] : 0.0f;
    }

    return found != 0;
}
