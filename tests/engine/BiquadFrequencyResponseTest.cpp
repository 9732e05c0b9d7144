#include "engine/BiquadFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Measures the magnitude of rendered sines and compares it with getMagnitudeAt, for the
// filter settings the engine uses. The measurement knows nothing of the coefficient formulas.
namespace
{
constexpr double pi = 3.141592653589793;

// The filter's difference equation evaluated in double with its (float) coefficients: free
// of the round-off of the single-precision recursion, so it shows the response that the
// coefficients stand for.
struct DoubleRecursion
{
    explicit DoubleRecursion (const BiquadFilter& f) : b0 (f.b0), b1 (f.b1), b2 (f.b2), a1 (f.a1), a2 (f.a2), cutoff (f.cutoff) {}
    double processSample (double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    double b0, b1, b2, a1, a2;
    float cutoff;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Least-squares fit of a * sin + b * cos at the test frequency, after the filter has settled.
template <typename Filter>
double measureGain (Filter filter, double frequency, double rate)
{
    const double w = 2.0 * pi * frequency / rate;

    // Settle for at least 40 periods of the lower of signal and cutoff frequency.
    const double slowest = std::min (frequency, (double) filter.cutoff);
    const int settle = (int) std::min (3.0 * rate, 40.0 * rate / slowest) + 1000;
    const int measure = (int) std::min (2.0 * rate, std::max (20000.0, 20.0 * rate / frequency));

    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (int i = 0; i < settle + measure; ++i)
    {
        const double s = std::sin (w * i), c = std::cos (w * i);
        const double y = filter.processSample ((float) s);
        if (i >= settle)
        {
            ss += s * s;
            cc += c * c;
            sc += s * c;
            ys += y * s;
            yc += y * c;
        }
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    return std::sqrt (a * a + b * b);
}

struct ResponseCase
{
    const char* name;
    int type;
    float cutoff, q, gainDb, rate;
    double floatTolerance = 2e-3;
};

// With poles within 3e-4 of z = 1 (cutoffs of 10 to 15 Hz at 192 kHz) the round-off of the
// single-precision recursion itself shifts the response by up to 2 %; the double recursion
// still has to match closely.
constexpr double nearUnitCircle = 3e-2;

class BiquadFrequencyResponse : public testing::TestWithParam<ResponseCase>
{
};

TEST_P (BiquadFrequencyResponse, RenderedSinesMatchMagnitude)
{
    const auto& c = GetParam();
    BiquadFilter f;
    f.type = c.type;
    f.cutoff = c.cutoff;
    f.setQ (c.q);
    f.setGainDecibels (c.gainDb);
    f.setSampleRate (c.rate);

    const double ratios[] = { 0.1, 0.25, 0.5, 0.8, 1.0, 1.25, 2.0, 4.0, 10.0 };
    for (const double ratio : ratios)
    {
        const double hz = c.cutoff * ratio;
        if (hz < 5.0 || hz > 0.45 * c.rate)
            continue;
        const double expected = f.getMagnitudeAt ((float) hz);
        f.reset();
        const double measured = measureGain (f, hz, c.rate);
        const double measuredExact = measureGain (DoubleRecursion (f), hz, c.rate);
        EXPECT_NEAR (measuredExact, expected, 1e-4 * expected + 1e-6) << hz << " Hz, double recursion";
        EXPECT_NEAR (measured, expected, c.floatTolerance * expected + 2e-5) << hz << " Hz, float";
    }
}

// Main pair (designed at twice the engine rate), LFO smoother, output low-pass, delay
// feedback low-passes, effects high-pass and shelves.
INSTANTIATE_TEST_SUITE_P (
    EngineSettings,
    BiquadFrequencyResponse,
    testing::Values (ResponseCase { "mainFilter1_low", BiquadFilter::lowPass, 400.0f, 1.6f, 0.0f, 384000.0f },
                     ResponseCase { "mainFilter1_mid", BiquadFilter::lowPass, 4000.0f, 1.6f, 0.0f, 384000.0f },
                     ResponseCase { "mainFilter1_top", BiquadFilter::lowPass, 18500.0f, 1.6f, 0.0f, 384000.0f },
                     ResponseCase { "mainFilter2_mid", BiquadFilter::onePoleLowPass, 4200.0f, 1.6f, 0.0f, 384000.0f },
                     ResponseCase { "mainFilter2_top", BiquadFilter::onePoleLowPass, 19425.0f, 1.6f, 0.0f, 384000.0f },
                     ResponseCase { "lfoSmoother", BiquadFilter::lowPass, 15.0f, 0.707f, 0.0f, 192000.0f, nearUnitCircle },
                     ResponseCase { "outputLowPass", BiquadFilter::lowPass, 19000.0f, 1.0f, 0.0f, 192000.0f },
                     ResponseCase { "outputLowPass48k", BiquadFilter::lowPass, 19000.0f, 1.0f, 0.0f, 48000.0f },
                     ResponseCase { "delayLowPassLow", BiquadFilter::lowPass, 400.0f, 0.6f, 0.0f, 192000.0f },
                     ResponseCase { "delayLowPassHigh", BiquadFilter::lowPass, 16000.0f, 0.6f, 0.0f, 192000.0f },
                     ResponseCase { "fxHighPassLow", BiquadFilter::highPass, 10.0f, 0.6f, 0.0f, 192000.0f, nearUnitCircle },
                     ResponseCase { "fxHighPassHigh", BiquadFilter::highPass, 400.0f, 0.6f, 0.0f, 192000.0f },
                     ResponseCase { "fxLowShelfBoost", BiquadFilter::lowShelf, 90.0f, 0.707f, 12.0f, 192000.0f },
                     ResponseCase { "fxLowShelfCut", BiquadFilter::lowShelf, 90.0f, 0.707f, -12.0f, 192000.0f },
                     ResponseCase { "fxHighShelfBoost", BiquadFilter::highShelf, 4000.0f, 0.707f, 12.0f, 192000.0f },
                     ResponseCase { "fxHighShelfCut", BiquadFilter::highShelf, 4000.0f, 0.707f, -12.0f, 192000.0f }),
    [] (const testing::TestParamInfo<ResponseCase>& param) { return std::string (param.param.name); });

// Properties of the analogue prototypes, independent of the coefficient formulas: the
// two-pole filters have magnitude Q at the cutoff; a shelf of linear gain V boosts its
// corner by sqrt ((1 + V^2) / 2) and a cut is the inverse of that.
TEST (BiquadFrequencyResponse, PrototypeValuesAtCutoff)
{
    for (const float q : { 0.6f, 0.707f, 1.0f, 1.6f })
        for (const int type : { (int) BiquadFilter::lowPass, (int) BiquadFilter::highPass })
        {
            BiquadFilter f;
            f.type = type;
            f.cutoff = 2000.0f;
            f.setQ (q);
            f.setSampleRate (192000.0f);
            EXPECT_NEAR (f.getMagnitudeAt (2000.0f), q, 1e-4 * q) << "type " << type << ", q " << q;
        }

    for (const int type : { (int) BiquadFilter::lowShelf, (int) BiquadFilter::highShelf })
        for (const float gain : { -12.0f, 6.0f, 12.0f })
        {
            BiquadFilter f;
            f.type = type;
            f.cutoff = 4000.0f;
            f.setGainDecibels (gain);
            f.setSampleRate (192000.0f);
            const double v = std::pow (10.0, std::abs (gain) / 20.0);
            const double corner = std::sqrt ((1.0 + v * v) / 2.0);
            const double expected = gain >= 0.0f ? corner : 1.0 / corner;
            EXPECT_NEAR (f.getMagnitudeAt (4000.0f), expected, 1e-4 * expected) << "type " << type << ", " << gain << " dB";
        }
}
} // namespace
