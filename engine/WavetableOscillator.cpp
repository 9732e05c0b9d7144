/*
 * Builds the triangle wave's harmonic amplitudes and its sixteen cumulative tables once, shares
 * them through a function-local static, and keeps each oscillator's frequency at or below half its
 * sample rate.
 */
#include "WavetableOscillator.h"

#include <cmath>

namespace
{
WavetableOscillator::Tables buildTables()
{
    WavetableOscillator::Tables t {};

    constexpr double piSquared = 9.869604401089358;
    for (int k = 1; k <= 15; k += 2)
    {
        // Only odd harmonics get amplitudes, 8/(k²π²), positive for k = 1, 5, 9, 13 and negative
        // for 3, 7, 11, 15. Even indices stay zero, so table 2 repeats table 1.
        const double sign = (((k - 1) / 2) % 2 == 0) ? 1.0 : -1.0;
        t.harmonicAmplitudes[k] = (float) (8.0 / ((double) k * piSquared * (double) k) * sign);
    }

    constexpr double twoPi = 2.0 * 3.141592653589793;
    for (int n = 0; n < WavetableOscillator::tableSize; ++n)
    {
        const float x = (float) ((double) n * (1.0 / 2048.0) * twoPi);

        // Table t is the running sum up to harmonic t, accumulated in ascending order.
        float sum = 0.0f;
        for (int k = 1; k <= WavetableOscillator::numTables; ++k)
        {
            sum += std::sin ((float) k * x) * t.harmonicAmplitudes[k];
            t.tables[k - 1][n] = sum;
        }
    }

    return t;
}
} // namespace

const WavetableOscillator::Tables& WavetableOscillator::getTables()
{
    static const Tables tables = buildTables();
    return tables;
}

WavetableOscillator::WavetableOscillator()
    : sharedTables (&getTables())
{
    if ((double) frequency >= (double) sampleRate * 0.5)
        frequency = (float) ((double) sampleRate * 0.5);
    phaseIncrement = frequency * inverseSampleRate;
}

void WavetableOscillator::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    inverseSampleRate = 1.0f / rate;
    // A lower rate may put the stored frequency above the new Nyquist, so it is clamped before the
    // increment is recomputed.
    if ((double) frequency >= (double) rate * 0.5)
        frequency = (float) ((double) rate * 0.5);
    phaseIncrement = inverseSampleRate * frequency;
}
