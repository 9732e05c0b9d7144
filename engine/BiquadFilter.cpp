/*
 * Turns a filter type, cutoff, Q, gain and sample rate into the coefficients b0, b1, b2, a1 and a2
 * of one section whose leading denominator term is 1, and evaluates that section's magnitude
 * response. setGainDecibels, setGainLinear and setQ only store and clamp their values, so
 * updateCoefficients must run afterwards before the coefficients reflect them. The constructor and
 * setSampleRate call updateCoefficients themselves.
 */
#include "BiquadFilter.h"

#include <algorithm>
#include <cmath>

namespace
{
// These are the coefficients of the rational expression that fastTan evaluates.
constexpr double tanC0 = 0.31583526;
constexpr double tanC1 = 0.0187108;
constexpr double tanC2 = 1.27365776;
} // namespace

// With a = 1 - x squared the result is (c0 - c1 a + c2 / a) x, computed in double; the c2 / a term
// grows without bound as x nears 1 or -1.
float BiquadFilter::fastTan (float x) noexcept
{
    const double a = (double) (1.0f - x * x);
    return (float) ((tanC0 - tanC1 * a + tanC2 / a) * (double) x);
}

// Defaults to a cutoff at a quarter of the rate (12000 Hz at 48000), Q 0.5 and unity gain, and
// computes the coefficients at once so that a new filter already has valid ones.
BiquadFilter::BiquadFilter (int filterType, float rate) noexcept
    : sampleRate (rate),
      inverseSampleRate (1.0f / rate),
      gainDecibels (0.0f),
      q (0.5f),
      gainLinear (1.0f),
      type (filterType),
      cutoff (rate * 0.25f)
{
    updateCoefficients();
}

void BiquadFilter::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    inverseSampleRate = 1.0f / rate;
    reset();
    updateCoefficients();
}

void BiquadFilter::setGainDecibels (float dB) noexcept
{
    // The gain is limited to plus or minus 60 dB; 6 dB gives a linear gain of about 1.995.
    gainDecibels = std::clamp (dB, -60.0f, 60.0f);
    gainLinear = std::pow (10.0f, gainDecibels / 20.0f);
}

void BiquadFilter::setGainLinear (float gain) noexcept
{
    // The linear range 0.001 to 1000 is the same plus or minus 60 dB, so the two forms stay
    // consistent.
    gainLinear = std::clamp (gain, 0.001f, 1000.0f);
    gainDecibels = 20.0f * std::log10 (gainLinear);
}

void BiquadFilter::setQ (float value) noexcept
{
    // A floor above zero keeps the K / q terms below finite.
    q = std::max (0.001f, value);
}

void BiquadFilter::updateCoefficients() noexcept
{
    // Any other type leaves the previous coefficients untouched.
    if (type < onePoleLowPass || type > highShelf)
        return;

    const float w = cutoff * inverseSampleRate;

    // The engine retunes its main pair every few samples, so the one-pole types skip the
    // tangent and only the gain types pay for V and r; the values used are the same.
    if (type == onePoleLowPass || type == onePoleHighPass)
    {
        // At 1000 Hz and a rate of 48000 Hz, w is about 0.0208 and p about 0.877; the low-pass
        // then has b0 0.123 and a1 -0.877, which gives a DC gain of exactly 1.
        const float p = std::exp ((float) (-2.0 * 3.141592653589793 * (double) w));
        if (type == onePoleLowPass)
        {
            b0 = 1.0f - p;
            b1 = 0.0f;
        }
        else
        {
            b0 = -p;
            b1 = p;
        }
        b2 = 0.0f;
        a1 = -p;
        a2 = 0.0f;
        return;
    }

    const float K = fastTan (2.0f * w);
    const float K2 = K * K;
    const float s2 = 1.4142135f;
    const bool gainType = type == peak || type == lowShelf || type == highShelf;
    // V is the linear size of the gain whatever its sign. The boost and cut branches below swap
    // numerator and denominator, so a cut of g dB is the exact reciprocal of a boost of g dB.
    const float V = gainType ? std::pow (10.0f, std::fabs (gainDecibels) / 20.0f) : 1.0f;
    const float r = gainType ? std::sqrt (2.0f * V) : 0.0f;
    const bool boost = gainDecibels >= 0.0f;

    switch (type)
    {
        case lowPass:
        case highPass:
        case bandPass:
        case notch:
        {
            const float n = 1.0f / (1.0f + K / q + K2);
            a1 = 2.0f * (K2 - 1.0f) * n;
            a2 = (1.0f - K / q + K2) * n;

            if (type == lowPass)
            {
                b0 = K2 * n;
                b1 = 2.0f * b0;
                b2 = b0;
            }
            else if (type == highPass)
            {
                b0 = n;
                b1 = -2.0f * n;
                b2 = n;
            }
            else if (type == bandPass)
            {
                b0 = K / q * n;
                b1 = 0.0f;
                b2 = -b0;
            }
            else
            {
                b0 = (1.0f + K2) * n;
                b1 = 2.0f * (K2 - 1.0f) * n;
                b2 = b0;
                // In the notch, a1 takes the same value as b1, since both equal 2 (K2 - 1) n.
                a1 = b1;
            }
            break;
        }

        case peak:
        {
            if (boost)
            {
                const float n = 1.0f / (1.0f + K / q + K2);
                b0 = (1.0f + V * K / q + K2) * n;
                b1 = 2.0f * (K2 - 1.0f) * n;
                b2 = (1.0f - V * K / q + K2) * n;
                a1 = b1;
                a2 = (1.0f - K / q + K2) * n;
            }
            else
            {
                const float n = 1.0f / (1.0f + V * K / q + K2);
                b0 = (1.0f + K / q + K2) * n;
                b1 = 2.0f * (K2 - 1.0f) * n;
                b2 = (1.0f - K / q + K2) * n;
                a1 = b1;
                a2 = (1.0f - V * K / q + K2) * n;
            }
            break;
        }

        case lowShelf:
        {
            if (boost)
            {
                const float n = 1.0f / (1.0f + s2 * K + K2);
                b0 = (1.0f + r * K + V * K2) * n;
                b1 = 2.0f * (V * K2 - 1.0f) * n;
                b2 = (1.0f - r * K + V * K2) * n;
                a1 = 2.0f * (K2 - 1.0f) * n;
                a2 = (1.0f - s2 * K + K2) * n;
            }
            else
            {
                const float n = 1.0f / (1.0f + r * K + V * K2);
                b0 = (1.0f + s2 * K + K2) * n;
                b1 = 2.0f * (K2 - 1.0f) * n;
                b2 = (1.0f - s2 * K + K2) * n;
                a1 = 2.0f * (V * K2 - 1.0f) * n;
                a2 = (1.0f - r * K + V * K2) * n;
            }
            break;
        }

        case highShelf:
        {
            if (boost)
            {
                const float n = 1.0f / (1.0f + s2 * K + K2);
                b0 = (V + r * K + K2) * n;
                b1 = 2.0f * (K2 - V) * n;
                b2 = (V - r * K + K2) * n;
                a1 = 2.0f * (K2 - 1.0f) * n;
                a2 = (1.0f - s2 * K + K2) * n;
            }
            else
            {
                const float n = 1.0f / (V + r * K + K2);
                b0 = (1.0f + s2 * K + K2) * n;
                b1 = 2.0f * (K2 - 1.0f) * n;
                b2 = (1.0f - s2 * K + K2) * n;
                a1 = 2.0f * (K2 - V) * n;
                a2 = (V - r * K + K2) * n;
            }
            break;
        }

        default:
            break;
    }

    // In single precision a very low cutoff (the effects high-pass near 10 Hz at 192 kHz) can
    // round a pole onto or past z = 1, and the filter then grows until it overflows. Raise a2
    // by the smallest steps until 1 + a1 + a2 > 0 (both floats summed exactly in double), which
    // puts the pole back inside the unit circle; every stable setting is left bit-identical.
    for (int step = 0; step < 64 && ! (1.0 + (double) a1 + (double) a2 > 0.0); ++step)
        a2 = std::nextafter (a2, 1.0f);
}

double BiquadFilter::getMagnitudeAt (float frequency) const noexcept
{
    // phi is sin squared of pi f over the rate, and N / D is the squared magnitude written in
    // terms of phi; at f = 0 it reduces to (bSum / aSum) squared, the square of the DC gain.
    const float s = std::sin (3.14159265f * frequency / sampleRate);
    const double phi = (double) (s * s);

    const double B0 = b0, B1 = b1, B2 = b2, A1 = a1, A2 = a2;
    const double bSum = B0 + B1 + B2;
    const double aSum = 1.0 + A1 + A2;
    const double N = bSum * bSum - 4.0 * (B0 * B1 + 4.0 * B0 * B2 + B1 * B2) * phi
                     + 16.0 * B0 * B2 * (phi * phi);
    const double D = aSum * aSum - 4.0 * (A1 + 4.0 * A2 + A1 * A2) * phi
                     + 16.0 * A2 * (phi * phi);
    return (double) std::sqrt ((float) (N / D));
}
