#pragma once

#include <cstdint>

// Linear congruential noise in [-1, 1]. Cheap and fully deterministic, so every engine
// produces the same sequence from the same seed.
class NoiseGenerator
{
public:
    uint32_t state = 0;
    uint32_t multiplier = 22695477u;
    uint32_t increment = 1u;
    float outputScale = 1.0f / 2147483648.0f; // 2^-31

    float getNextSample() noexcept
    {
        state = (multiplier * state + increment) & 0x7fffffffu;
        return (static_cast<float> (state) * outputScale) * 2.0f - 1.0f;
    }
};
