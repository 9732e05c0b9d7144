/*
 * Unit tests for BiquadFilter. Filters are built by makeFilter, which sets type and cutoff
 * directly and Q, gain and sample rate through setters, then compared by their five coefficients
 * or by their magnitude response. Coefficients are checked bit for bit against each other, or to
 * six significant digits against listed figures. The tests cover the fastTan approximation, named
 * coefficient sets, gains at DC and Nyquist, and gain and Q clamping. They also check that gain
 * and Q setters leave coefficients untouched until updateCoefficients, and that reset and
 * setSampleRate clear state while updateCoefficients keeps it. Finally, they check that block
 * processing matches sample processing exactly, and that very low high-pass cutoffs at 192 kHz
 * stay stable.
 */
#include "engine/BiquadFilter.h"
#include "FloatCompare.h"
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using quillmere_test::ulpDistance;

// The five coefficients copied out of a filter so two filters can be compared as a whole.
struct Coefficients
{
    float b0, b1, b2, a1, a2;
    bool operator== (const Coefficients& o) const
    {
        // A byte comparison: two sets are equal only if each float has the same bit pattern, so
        // 0.0 and -0.0 differ.
        return std::memcmp (this, &o, sizeof *this) == 0;
    }
};

Coefficients coefficientsOf (const BiquadFilter& f) { return { f.b0, f.b1, f.b2, f.a1, f.a2 }; }

// setSampleRate comes last so the coefficients reflect the type, cutoff, Q and gain set before it;
// the later tests show that the Q and gain setters alone do not recompute them.
BiquadFilter makeFilter (int type, float cutoff, float q, float gainDb, float rate)
{
    BiquadFilter f;
    f.type = type;
    f.cutoff = cutoff;
    f.setQ (q);
    f.setGainDecibels (gainDb);
    f.setSampleRate (rate);
    return f;
}

// Figures given to six significant digits: compare to half a unit of the last digit.
void expectSixDigits (float actual, double expected, const char* what)
{
    // The tolerance is half a unit in the sixth significant digit. For -1.81532, floor (log10
    // 1.81532) is 0, giving ±5e-6; for 0.00391601 the exponent is -3, giving ±5e-9. An expected 0
    // must match exactly, and the 1.0001 factor keeps a value lying exactly on the boundary from
    // failing through double rounding.
    const double tolerance = expected == 0.0 ? 0.0 : 5e-6 * std::pow (10.0, std::floor (std::log10 (std::abs (expected))));
    EXPECT_NEAR (actual, expected, tolerance * 1.0001) << what;
}

TEST (BiquadFilter, FastTanApproximatesTangent)
{
    // fastTan (x) is compared with tan (pi x / 2). At 0.5 that is tan (pi / 4) = 1, and the
    // approximation must land within 1 ulp of 1.0000063.
    EXPECT_LE (ulpDistance (BiquadFilter::fastTan (0.5f), 1.0000063f), 1);
    EXPECT_EQ (BiquadFilter::fastTan (0.0f), 0.0f);

    // The sweep runs from -0.99 to 0.99 in steps of 0.001, stopping short of ±1 where the tangent
    // diverges. fastTan must be exactly odd at every point.
    for (int i = -990; i <= 990; ++i)
    {
        const float x = (float) i / 1000.0f;
        const double exact = std::tan (3.141592653589793 * x * 0.5);
        const double t = BiquadFilter::fastTan (x);
        EXPECT_EQ (BiquadFilter::fastTan (-x), -BiquadFilter::fastTan (x));
        if (x == 0.0f)
            continue;
        // Near the poles the tangent grows steeply, so beyond |x| = 0.5 the bound is looser, 3e-4.
        const double relative = std::abs (t / exact - 1.0);
        // The approximation's own error peaks at 1.16e-5 near x = 0.39.
        if (std::abs (x) <= 0.5f)
            ASSERT_LT (relative, 1.2e-5) << "x = " << x;
        else
            ASSERT_LT (relative, 3e-4) << "x = " << x;
    }
}

TEST (BiquadFilter, QuarterRateUsesTangentApproximation)
{
    // K^2 = b0(lowPass) / b0(highPass) since both share the norm.
    for (const float rate : { 48000.0f, 192000.0f })
    {
        const auto lp = makeFilter (BiquadFilter::lowPass, rate / 4.0f, 0.707f, 0.0f, rate);
        const auto hp = makeFilter (BiquadFilter::highPass, rate / 4.0f, 0.707f, 0.0f, rate);
        // At a cutoff of fs/4, the normalised argument is 0.5 for both sample rates, so K must
        // come out as fastTan (0.5), 1.0000063, and not the exact tangent 1.
        const double K = std::sqrt ((double) lp.b0 / (double) hp.b0);
        EXPECT_NEAR (K, 1.0000063, 2e-7) << rate;
    }
}

struct CoefficientCase
{
    const char* name;
    int type;
    float cutoff, q, rate;
    double b0, b1, b2, a1, a2;
};

TEST (BiquadFilter, NamedCoefficientCases)
{
    // For onePoleLowPass, b0 = 1 + a1 (0.122694 = 1 - 0.877306), which gives unity gain at DC.
    // Both one-pole types keep b2 and a2 at 0.
    const CoefficientCase cases[] = {
        { "lowPass 1 kHz", BiquadFilter::lowPass, 1000.0f, 0.707f, 48000.0f,
          0.00391601, 0.00783203, 0.00391601, -1.81532, 0.830984 },
        { "onePoleLowPass 1 kHz", BiquadFilter::onePoleLowPass, 1000.0f, 0.707f, 48000.0f,
          0.122694, 0.0, 0.0, -0.877306, 0.0 },
        { "onePoleHighPass 1 kHz", BiquadFilter::onePoleHighPass, 1000.0f, 0.707f, 48000.0f,
          -0.877306, 0.877306, 0.0, -0.877306, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto f = makeFilter (c.type, c.cutoff, c.q, 0.0f, c.rate);
        expectSixDigits (f.b0, c.b0, "b0");
        expectSixDigits (f.b1, c.b1, "b1");
        expectSixDigits (f.b2, c.b2, "b2");
        expectSixDigits (f.a1, c.a1, "a1");
        expectSixDigits (f.a2, c.a2, "a2");
    }

    const auto lp = makeFilter (BiquadFilter::lowPass, 1000.0f, 0.707f, 0.0f, 48000.0f);
    // The second-order low-pass numerator has the shape b0, 2·b0, b0, and this must hold exactly
    // in float.
    EXPECT_EQ (lp.b0, lp.b2);
    EXPECT_EQ (lp.b1, 2.0f * lp.b0);
    // At 1 kHz and 48 kHz, the argument is 2·1000/48000, about 0.0417; its fastTan is pinned to
    // within 2 ulp of the listed value.
    EXPECT_LE (ulpDistance (BiquadFilter::fastTan (2.0f * (1000.0f * (1.0f / 48000.0f))), 0.0655429f), 2);
}

TEST (BiquadFilter, DirectCurrentGain)
{
    const float cutoffs[] = { 10.0f, 90.0f, 1000.0f, 12000.0f, 40000.0f };
    for (const float fc : cutoffs)
    {
        SCOPED_TRACE (fc);
        // The sums agree up to the rounding of a1 (near -2) and a2 (near 1) to float.
        const auto lp = makeFilter (BiquadFilter::lowPass, fc, 0.707f, 0.0f, 192000.0f);
        // At DC, z = 1, so the gain is (b0 + b1 + b2) / (1 + a1 + a2). At 10 Hz and 192 kHz, the
        // denominator is tiny, which is why the magnitude check is guarded and its tolerance is
        // divided by aSum.
        const double bSum = (double) lp.b0 + lp.b1 + lp.b2, aSum = 1.0 + lp.a1 + lp.a2;
        EXPECT_NEAR (bSum, aSum, 2.4e-7);
        if (aSum > 1e-3)
        {
            EXPECT_NEAR (lp.getMagnitudeAt (0.0f), 1.0, 2.4e-7 / aSum);
        }

        const auto opl = makeFilter (BiquadFilter::onePoleLowPass, fc, 0.707f, 0.0f, 192000.0f);
        // The one-pole low-pass has unity DC gain at every tested cutoff, 40 kHz included.
        EXPECT_NEAR (opl.getMagnitudeAt (0.0f), 1.0, 1e-6);

        // These block DC exactly: their numerator sums to 0 in float.
        for (const int type : { (int) BiquadFilter::highPass, (int) BiquadFilter::bandPass, (int) BiquadFilter::onePoleHighPass })
        {
            const auto f = makeFilter (type, fc, 0.707f, 0.0f, 192000.0f);
            EXPECT_EQ (f.b0 + f.b1 + f.b2, 0.0f) << "type " << type;
            EXPECT_EQ (f.getMagnitudeAt (0.0f), 0.0) << "type " << type;
        }
    }
}

TEST (BiquadFilter, GainTypesAreFlatAtZeroDecibels)
{
    for (const int type : { (int) BiquadFilter::peak, (int) BiquadFilter::lowShelf, (int) BiquadFilter::highShelf })
        for (const float fc : { 90.0f, 1000.0f, 4000.0f, 15000.0f })
            for (const float q : { 0.3f, 0.707f, 4.0f })
            {
                SCOPED_TRACE (testing::Message() << "type " << type << " at " << fc << " Hz, q " << q);
                const auto f = makeFilter (type, fc, q, 0.0f, 48000.0f);
                // With 0 dB of gain, numerator and denominator coincide after normalisation: b1
                // equals a1, b2 equals a2, and b0 is within 1 ulp of 1, so the magnitude is 1 at
                // every frequency.
                EXPECT_LE (ulpDistance (f.b0, 1.0f), 1);
                EXPECT_EQ (f.b1, f.a1);
                EXPECT_EQ (f.b2, f.a2);
                for (const float hz : { 0.0f, 50.0f, 1000.0f, 10000.0f, 23000.0f })
                    EXPECT_NEAR (f.getMagnitudeAt (hz), 1.0, 1e-6) << hz << " Hz";
            }
}

struct GainCase
{
    bool linear;
    float input;
    float expectedDb;
    float expectedLinear;
};

TEST (BiquadFilter, GainSettersClampAndLeaveCoefficients)
{
    // Gain clamps to ±60 dB, which is linear 0.001 to 1000. A linear input at or below 0 lands on
    // the -60 dB floor. 6 dB is 10^(6/20) ≈ 1.9952623, and linear 10 is 20 dB.
    const GainCase cases[] = {
        { false, 100.0f, 60.0f, 1000.0f },  { false, -100.0f, -60.0f, 0.001f }, { false, 60.0f, 60.0f, 1000.0f },
        { false, 6.0f, 6.0f, 1.9952623f },  { false, 0.0f, 0.0f, 1.0f },        { true, 0.0f, -60.0f, 0.001f },
        { true, -3.0f, -60.0f, 0.001f },    { true, 5000.0f, 60.0f, 1000.0f },  { true, 10.0f, 20.0f, 10.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.linear ? "setGainLinear " : "setGainDecibels ") << c.input);
        auto f = makeFilter (BiquadFilter::peak, 1000.0f, 1.0f, 3.0f, 48000.0f);
        const auto before = coefficientsOf (f);

        if (c.linear)
            f.setGainLinear (c.input);
        else
            f.setGainDecibels (c.input);

        EXPECT_LE (ulpDistance (f.getGainDecibels(), c.expectedDb), 2);
        EXPECT_LE (ulpDistance (f.getGainLinear(), c.expectedLinear), 2);
        // Setting gain stores it but must leave the coefficients exactly as they were.
        EXPECT_TRUE (coefficientsOf (f) == before);

        f.updateCoefficients();
        const auto recomputed = makeFilter (BiquadFilter::peak, 1000.0f, 1.0f, f.getGainDecibels(), 48000.0f);
        // After updateCoefficients, the filter must match one built fresh at the clamped gain, bit
        // for bit.
        EXPECT_TRUE (coefficientsOf (f) == coefficientsOf (recomputed));
    }
}

TEST (BiquadFilter, QIsClampedAndTakesEffectOnUpdate)
{
    for (const float value : { 0.0f, -1.0f, -1000.0f, 0.0005f })
    {
        auto f = makeFilter (BiquadFilter::lowPass, 1000.0f, 0.707f, 0.0f, 48000.0f);
        const auto before = coefficientsOf (f);
        f.setQ (value);
        // Q has a floor of 0.001, so zero, negative and smaller positive values all read back as
        // 0.001.
        EXPECT_EQ (f.getQ(), 0.001f) << value;
        EXPECT_TRUE (coefficientsOf (f) == before);
        f.updateCoefficients();
        // The old coefficients were built at Q 0.707, so recomputing at the floor must change
        // them.
        EXPECT_FALSE (coefficientsOf (f) == before);
    }
    BiquadFilter f;
    f.setQ (0.0015f);
    // Values above the floor, such as 0.0015, are kept as given.
    EXPECT_EQ (f.getQ(), 0.0015f);
}

TEST (BiquadFilter, ShelvesIgnoreQ)
{
    for (const int type : { (int) BiquadFilter::lowShelf, (int) BiquadFilter::highShelf })
        for (const float gain : { -12.0f, 0.0f, 7.5f })
        {
            auto f = makeFilter (type, 90.0f, 0.707f, gain, 192000.0f);
            const auto before = coefficientsOf (f);
            f.setQ (5.0f);
            f.updateCoefficients();
            // Shelf coefficients must not depend on Q: after the update they are bit-identical to
            // those built at 0.707.
            EXPECT_TRUE (coefficientsOf (f) == before) << "type " << type << ", " << gain << " dB";
        }
}

TEST (BiquadFilter, ResetClearsStateOnly)
{
    auto f = makeFilter (BiquadFilter::lowPass, 3000.0f, 1.6f, 0.0f, 48000.0f);
    for (int i = 0; i < 100; ++i)
        f.processSample (std::sin ((float) i * 0.3f));
    const auto before = coefficientsOf (f);

    f.reset();
    EXPECT_TRUE (coefficientsOf (f) == before);
    // With zero state, one sample's output is b0 times the input alone, so this shows that x1, x2,
    // y1 and y2 are cleared while the coefficients are kept.
    EXPECT_EQ (f.processSample (0.37f), f.b0 * 0.37f);

    // setSampleRate clears too; updateCoefficients keeps a running filter running.
    f.processSample (0.5f);
    f.cutoff = 5000.0f;
    f.updateCoefficients();
    // A cutoff change through updateCoefficients leaves the history in place, so audio keeps
    // flowing without a restart.
    EXPECT_NE (f.x1, 0.0f);
    EXPECT_NE (f.y1, 0.0f);
    f.setSampleRate (48000.0f);
    EXPECT_EQ (f.x1, 0.0f);
    EXPECT_EQ (f.x2, 0.0f);
    EXPECT_EQ (f.y1, 0.0f);
    EXPECT_EQ (f.y2, 0.0f);
}

TEST (BiquadFilter, UnknownTypeKeepsCoefficients)
{
    for (const int badType : { 9, -1, 100 })
    {
        auto f = makeFilter (BiquadFilter::highShelf, 4000.0f, 0.707f, 6.0f, 48000.0f);
        const auto before = coefficientsOf (f);
        f.type = badType;
        f.cutoff = 100.0f;
        f.updateCoefficients();
        // An out-of-range type leaves the previous coefficients in place, even though the cutoff
        // changed.
        EXPECT_TRUE (coefficientsOf (f) == before) << badType;
    }
}

TEST (BiquadFilter, TwoArgumentConstructor)
{
    const BiquadFilter f (BiquadFilter::bandPass, 44100.0f);
    EXPECT_EQ (f.type, (int) BiquadFilter::bandPass);
    EXPECT_EQ (f.getSampleRate(), 44100.0f);
    EXPECT_EQ (f.inverseSampleRate, 1.0f / 44100.0f);
    // Defaults from the two-argument constructor: cutoff at a quarter of the sample rate, Q 0.5
    // and 0 dB of gain.
    EXPECT_EQ (f.cutoff, 11025.0f);
    EXPECT_EQ (f.getQ(), 0.5f);
    EXPECT_EQ (f.getGainDecibels(), 0.0f);
    EXPECT_EQ (f.getGainLinear(), 1.0f);
    EXPECT_EQ (f.x1 + f.x2 + f.y1 + f.y2, 0.0f);

    const auto same = makeFilter (BiquadFilter::bandPass, 11025.0f, 0.5f, 0.0f, 44100.0f);
    // The constructor must give exactly the coefficients that makeFilter produces from the same
    // settings.
    EXPECT_TRUE (coefficientsOf (f) == coefficientsOf (same));
    EXPECT_NEAR (f.getMagnitudeAt (11025.0f), 1.0, 1e-4); // band-pass peaks at 0 dB
}

struct MagnitudeCase
{
    int type;
    float gainDb;
    double atZero, atNyquist;
};

TEST (BiquadFilter, MagnitudeAtTheEnds)
{
    // Linear factor of a 12 dB change, used for the shelves' full gain.
    const double v12 = std::pow (10.0, 12.0 / 20.0); // 3.98
    const MagnitudeCase cases[] = {
        { BiquadFilter::lowShelf, 12.0f, v12, 1.0 },       { BiquadFilter::lowShelf, -12.0f, 1.0 / v12, 1.0 },
        { BiquadFilter::highShelf, 12.0f, 1.0, v12 },      { BiquadFilter::highShelf, -12.0f, 1.0, 1.0 / v12 },
        { BiquadFilter::peak, 12.0f, 1.0, 1.0 },           { BiquadFilter::peak, -12.0f, 1.0, 1.0 },
        { BiquadFilter::lowPass, 0.0f, 1.0, 0.0 },         { BiquadFilter::highPass, 0.0f, 0.0, 1.0 },
        { BiquadFilter::notch, 0.0f, 1.0, 1.0 },           { BiquadFilter::bandPass, 0.0f, 0.0, 0.0 },
    };
    // Shelves reach their full gain at their own end and 1 at the other end. Peaks are 1 at both
    // ends, and band-pass is 0 at both.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << ", " << c.gainDb << " dB");
        const auto f = makeFilter (c.type, 1000.0f, 0.707f, c.gainDb, 48000.0f);
        // The relative tolerance of 2e-4 plus an absolute 1e-6 still gives expected zeros a small
        // margin.
        EXPECT_NEAR (f.getMagnitudeAt (0.0f), c.atZero, 2e-4 * c.atZero + 1e-6);
        EXPECT_NEAR (f.getMagnitudeAt (24000.0f), c.atNyquist, 2e-4 * c.atNyquist + 1e-6);
    }
}

TEST (BiquadFilter, CutIsTheInverseOfBoost)
{
    for (const int type : { (int) BiquadFilter::peak, (int) BiquadFilter::lowShelf, (int) BiquadFilter::highShelf })
        for (const float gain : { 3.0f, 12.0f, 24.0f })
        {
            const auto boost = makeFilter (type, 2000.0f, 2.0f, gain, 48000.0f);
            const auto cut = makeFilter (type, 2000.0f, 2.0f, -gain, 48000.0f);
            // For each type and gain, boost times cut must be 1 at every tested frequency, cutoff
            // and both ends included.
            for (const float hz : { 0.0f, 300.0f, 1500.0f, 2000.0f, 2600.0f, 9000.0f, 24000.0f })
                EXPECT_NEAR (boost.getMagnitudeAt (hz) * cut.getMagnitudeAt (hz), 1.0, 1e-4)
                    << "type " << type << ", " << gain << " dB at " << hz << " Hz";
        }
}

TEST (BiquadFilter, ProcessBlockMatchesSampleLoopInPlace)
{
    std::vector<float> input (300);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = std::sin ((float) i * 0.05f) + 0.3f * std::sin ((float) i * 1.7f);

    auto bySample = makeFilter (BiquadFilter::peak, 1500.0f, 3.0f, -9.0f, 48000.0f);
    auto byBlock = bySample;
    auto inPlace = bySample;

    std::vector<float> expected (input.size()), out (input.size()), buffer = input;
    for (size_t i = 0; i < input.size(); ++i)
        expected[i] = bySample.processSample (input[i]);
    byBlock.processBlock (input.data(), out.data(), (int) input.size());
    // In-place processing split into blocks of 100 and 200 must carry the filter state across
    // calls, with input and output pointing at the same buffer.
    inPlace.processBlock (buffer.data(), buffer.data(), 100);
    inPlace.processBlock (buffer.data() + 100, buffer.data() + 100, 200);

    // The comparison is bit for bit, so block processing must do the same float operations in the
    // same order as processSample.
    EXPECT_EQ (0, std::memcmp (expected.data(), out.data(), sizeof (float) * out.size()));
    EXPECT_EQ (0, std::memcmp (expected.data(), buffer.data(), sizeof (float) * out.size()));
}
} // namespace

TEST (BiquadFilter, EffectsHighPassStaysStableAtItsLowestCutoffs)
{
    // Near 10 Hz at 192 kHz the poles sit within a few float steps of z = 1; rounding must
    // never leave one on or outside the unit circle.
    for (int i = 0; i <= 500; ++i)
    {
        // x runs from 0 to 0.05 in steps of 0.0001, and mapParameterValue (x, 39) turns each value
        // into a cutoff.
        const double x = i * 0.0001;
        BiquadFilter filter;
        filter.type = BiquadFilter::highPass;
        filter.setQ (0.6f);
        filter.cutoff = (float) mapParameterValue (x, 39);
        filter.setSampleRate (192000.0f);
        // These are two sides of the stability triangle for a second-order denominator: 1 + a1 +
        // a2 > 0 keeps a pole off z = 1, and a2 < 1 keeps the product of the poles inside the unit
        // circle.
        ASSERT_GT (1.0 + (double) filter.a1 + (double) filter.a2, 0.0) << "FxHiPass " << x;
        ASSERT_LT (filter.a2, 1.0f) << "FxHiPass " << x;
    }

    // A held step through the setting that used to overflow settles instead of growing.
    BiquadFilter filter;
    filter.type = BiquadFilter::highPass;
    filter.setQ (0.6f);
    filter.cutoff = (float) mapParameterValue (0.0021, 39);
    filter.setSampleRate (192000.0f);
    float peak = 0.0f;
    // Two million samples of constant 1.0 is about 10 seconds at 192 kHz. A stable high-pass lets
    // the step through at first and then decays, so the peak stays at or below 1.5 and the final
    // output falls under 0.05.
    for (int n = 0; n < 2000000; ++n)
        peak = std::max (peak, std::abs (filter.processSample (1.0f)));
    EXPECT_LE (peak, 1.5f);
    EXPECT_LT (std::abs (filter.processSample (1.0f)), 0.05f);
}
