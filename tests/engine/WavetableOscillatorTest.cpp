/*
 * Tests for WavetableOscillator. Its waveform tables hold a triangle-like Fourier series of odd
 * harmonics, and the tests check them against that series computed in double. They also cover
 * which table a given frequency and sample rate select, and how the frequency is clamped to half
 * the rate. The per-sample slew limit and the phase wrap are checked as well. Several tests write
 * the public phase and lastOutput fields directly, which puts the oscillator in a known state
 * before a single getNextSample call is checked.
 */
#include "engine/WavetableOscillator.h"
#include "FloatCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using quillmere_test::ulpDistance;

// Used only for the reference series computed in double.
constexpr double pi = 3.141592653589793;

TEST (WavetableOscillator, HarmonicAmplitudesAreTheTriangleSeries)
{
    const WavetableOscillator osc;
    // Signs alternate over the odd harmonics, matching the 8/(k²π²)·(±1) series used in the
    // double-precision test below; each value must be within one float ulp.
    const float odd[][2] = { { 1, 0.81056947f },  { 3, -0.090063274f }, { 5, 0.032422777f },
                             { 7, -0.016542234f }, { 9, 0.01000703f },   { 11, -0.0066989213f },
                             { 13, 0.0047962689f }, { 15, -0.003602531f } };
    for (const auto& entry : odd)
    {
        const int k = (int) entry[0];
        EXPECT_LE (ulpDistance (osc.getHarmonicAmplitude (k), entry[1]), 1) << "harmonic " << k;
    }
    // k = 0 is included, so there is no DC term.
    for (int k = 0; k <= 16; k += 2)
        EXPECT_EQ (osc.getHarmonicAmplitude (k), 0.0f) << "harmonic " << k;
}

TEST (WavetableOscillator, TableEntries)
{
    const WavetableOscillator osc;

    // Index 512 is a quarter of the 2048-entry period, where the fundamental's sine peaks; table 1
    // holds only harmonic 1, so its value there equals that amplitude.
    EXPECT_LE (ulpDistance (osc.getTable (1)[512], 0.81056947f), 1);
    EXPECT_LE (ulpDistance (osc.getTable (16)[512], 0.9747025f), 1);

    for (int t = 1; t <= 16; ++t)
    {
        const float* table = osc.getTable (t);
        EXPECT_EQ (table[0], 0.0f) << "table " << t;
        // Index 1536 is three quarters of the period; odd harmonics of sines make it the negative
        // of index 512.
        EXPECT_LE (ulpDistance (table[1536], -table[512]), 1) << "table " << t;
    }

    // Even harmonics are zero, so table 2j repeats table 2j - 1 and table 16 repeats 15.
    for (int t = 2; t <= 16; t += 2)
        EXPECT_EQ (0, std::memcmp (osc.getTable (t), osc.getTable (t - 1), sizeof (float) * 2048)) << "table " << t;

    // Table 15 (a triangle with 8 partials) peaks at a quarter period.
    float peak = -1.0f;
    int peakIndex = -1;
    for (int n = 0; n < 2048; ++n)
        if (osc.getTable (15)[n] > peak)
            peak = osc.getTable (15)[n], peakIndex = n;
    EXPECT_EQ (peakIndex, 512);
    EXPECT_LE (ulpDistance (peak, 0.9747025f), 1);
}

TEST (WavetableOscillator, TablesMatchTheFourierSeriesInDouble)
{
    const WavetableOscillator osc;
    for (int t = 1; t <= 16; ++t)
    {
        double worst = 0.0;
        for (int n = 0; n < 2048; ++n)
        {
            double expected = 0.0;
            // Table t sums odd k up to t; ((k − 1) / 2) % 2 gives + for k = 1, 5, 9, 13 and − for
            // 3, 7, 11, 15.
            for (int k = 1; k <= t; k += 2)
                expected += 8.0 / (k * k * pi * pi) * (((k - 1) / 2) % 2 == 0 ? 1.0 : -1.0)
                            * std::sin (k * 2.0 * pi * n / 2048.0);
            worst = std::max (worst, std::abs (osc.getTable (t)[n] - expected));
        }
        EXPECT_LT (worst, 2e-6) << "table " << t;
    }
}

TEST (WavetableOscillator, ConstructionState)
{
    const WavetableOscillator osc;
    EXPECT_EQ (osc.phase, 0.0);
    EXPECT_EQ (osc.sampleRate, 48000.0f);
    EXPECT_LE (ulpDistance (osc.inverseSampleRate, 2.0833333e-5f), 1);
    EXPECT_EQ (osc.frequency, 100.0f);
    EXPECT_EQ (osc.lastOutput, 0.0f);
    // The increment is compared as frequency times the float inverse rate, so the float rounding
    // must match exactly.
    EXPECT_EQ (osc.phaseIncrement, 100.0f * (1.0f / 48000.0f));
}

struct TableChoiceCase
{
    float frequency;
    int table;
};

TEST (WavetableOscillator, TableChoiceAt192kHz)
{
    // Every case follows table = min(16, floor(96000 / f)): for example, 10000 Hz gives 9.6 and
    // therefore table 9, while 48001 Hz falls just below 2 and gives table 1.
    const TableChoiceCase cases[] = { { 20.0f, 16 },    { 6000.0f, 16 },  { 6001.0f, 15 }, { 6400.0f, 15 },
                                      { 6401.0f, 14 },  { 10000.0f, 9 },  { 32000.0f, 3 }, { 32001.0f, 2 },
                                      { 48000.0f, 2 },  { 48001.0f, 1 },  { 50000.0f, 1 }, { 96000.0f, 1 } };

    WavetableOscillator osc;
    osc.setSampleRate (192000.0f);
    for (const auto& c : cases)
    {
        osc.setFrequency (c.frequency);
        EXPECT_EQ (osc.getTableNumber(), c.table) << c.frequency << " Hz";

        // The sample itself comes from that table: read exactly at index 100, with the
        // slew reference placed on the expected value so the limit cannot interfere.
        const float expected = osc.getTable (c.table)[100];
        // 100/2048 puts the read exactly on entry 100.
        osc.phase = 100.0 / 2048.0;
        // With lastOutput already at the table value, the slew limit has no step to cap.
        osc.lastOutput = expected;
        EXPECT_EQ (osc.getNextSample(), expected) << c.frequency << " Hz";
    }
}

TEST (WavetableOscillator, FrequencyIsLimitedToHalfTheRate)
{
    WavetableOscillator osc;
    osc.setSampleRate (192000.0f);
    osc.setFrequency (100000.0f);
    EXPECT_EQ (osc.frequency, 96000.0f);
    // 96000 / 192000 = 0.5 cycle per sample.
    EXPECT_EQ (osc.phaseIncrement, 0.5f);

    osc.setFrequency (95999.0f);
    EXPECT_EQ (osc.frequency, 95999.0f);

    // A lower rate pulls the frequency down to its new half rate.
    osc.setFrequency (20000.0f);
    // setSampleRate re-clamps the stored frequency: 20000 exceeds the new half rate of 16000.
    osc.setSampleRate (32000.0f);
    EXPECT_EQ (osc.frequency, 16000.0f);
    EXPECT_EQ (osc.phaseIncrement, 0.5f);
    EXPECT_EQ (osc.inverseSampleRate, 1.0f / 32000.0f);

    // ... and leaves it alone when it is already low enough.
    osc.setFrequency (440.0f);
    osc.setSampleRate (48000.0f);
    EXPECT_EQ (osc.frequency, 440.0f);
    EXPECT_EQ (osc.phaseIncrement, (1.0f / 48000.0f) * 440.0f);
}

struct SlewCase
{
    float sampleRate;
    float frequency;
    double startPhase;
    float startOutput;
};

TEST (WavetableOscillator, SlewLimitSpreadsJumps)
{
    // Start far away from the waveform: the output walks towards it by at most
    // frequency * 0.001 per sample, then follows the table.
    const SlewCase cases[] = { { 48000.0f, 100.0f, 0.25, -1.0f },
                               { 48000.0f, 100.0f, 0.75, 1.0f },
                               { 192000.0f, 250.0f, 0.0, 0.9f },
                               { 192000.0f, 100.0f, 0.5, -0.7f } };

    for (const auto& c : cases)
    {
        WavetableOscillator osc;
        osc.setSampleRate (c.sampleRate);
        osc.setFrequency (c.frequency);
        osc.phase = c.startPhase;
        osc.lastOutput = c.startOutput;
        // The limit is computed in double and rounded to float: 0.1 at 100 Hz and 0.25 at 250 Hz.
        const float lim = (float) ((double) c.frequency * 0.001);

        // First step is exactly one limit towards the table value.
        const float first = osc.getNextSample();
        // Each case starts on the far side of its table value, so a negative start moves up by one
        // limit and a positive start moves down.
        EXPECT_EQ (first, c.startOutput < 0.0f ? c.startOutput + lim : c.startOutput - lim);

        float previous = first;
        int limitedSteps = 1;
        for (int i = 0; i < 400; ++i)
        {
            const float s = osc.getNextSample();
            // The relative slack of 1e-6 allows for float rounding in the subtraction.
            ASSERT_LE (std::abs (s - previous), lim * 1.000001f) << "sample " << i;
            if (std::abs (s - previous) >= lim * 0.999999f)
                ++limitedSteps;
            previous = s;
        }
        // It took several samples to arrive (a jump of ~1 at 0.1..0.25 per sample).
        EXPECT_GE (limitedSteps, 3);
        // The start is about 0.7 to 2 away from the waveform and moves at 0.1 to 0.25 per sample,
        // so the count must lie between 3 and 20.
        EXPECT_LE (limitedSteps, 20);
    }
}

TEST (WavetableOscillator, RendersTheBandLimitedTriangle)
{
    // Independent of the table layout: compare one second of output with the Fourier
    // series evaluated in double at the same phases.
    const float frequencies[] = { 55.0f, 1000.0f, 7000.0f, 30000.0f };
    for (const float f : frequencies)
    {
        WavetableOscillator osc;
        osc.setSampleRate (192000.0f);
        osc.setFrequency (f);
        // 55 Hz and 1000 Hz give 16 harmonics, 7000 Hz gives 13, and 30000 Hz gives 3, the same
        // choice as the table rule.
        int harmonics = std::min (16, (int) (96000.0 / f));
        double worst = 0.0;
        for (int i = 0; i < 192000; ++i)
        {
            // Phase is read before getNextSample, so the expected value is taken at the phase this
            // sample reads.
            const double ph = osc.phase;
            double expected = 0.0;
            for (int k = 1; k <= harmonics; k += 2)
                expected += 8.0 / (k * k * pi * pi) * (((k - 1) / 2) % 2 == 0 ? 1.0 : -1.0) * std::sin (k * 2.0 * pi * ph);
            const float s = osc.getNextSample();
            if (i > 10) // the first samples may still be slewing from 0
                worst = std::max (worst, std::abs (s - expected));
        }
        EXPECT_LT (worst, 2e-5) << f << " Hz";
    }
}

TEST (WavetableOscillator, PhaseStaysInRangeAndRunsContinuously)
{
    WavetableOscillator osc;
    osc.setSampleRate (192000.0f);
    const float frequencies[] = { 0.1f, 440.0f, 12345.6f, 95999.0f, 96000.0f, 1.0f };
    for (const float f : frequencies)
    {
        osc.setFrequency (f);
        const double before = osc.phase;
        osc.getNextSample();
        // One wrap is enough, since the clamped increment is at most 0.5; 96000 Hz reaches exactly
        // 0.5.
        double expected = before + (double) osc.phaseIncrement;
        if (expected >= 1.0)
            expected -= 1.0;
        EXPECT_EQ (osc.phase, expected);

        for (int i = 0; i < 100000; ++i)
        {
            osc.getNextSample();
            ASSERT_GE (osc.phase, 0.0);
            ASSERT_LT (osc.phase, 1.0);
        }
    }

    // A phase a hair below 1 rounds to position 2048, which must read index 0.
    osc.setFrequency (440.0f);
    // The largest double below 1.
    osc.phase = std::nextafter (1.0, 0.0);
    osc.lastOutput = 0.0f;
    // Entry 0 is 0 and lastOutput is 0, so the slew limit leaves the output at exactly 0.
    EXPECT_EQ (osc.getNextSample(), 0.0f);
}

TEST (WavetableOscillator, OscillatorsShareTablesButNotState)
{
    WavetableOscillator a, b;
    // The same pointer in both instances means the tables are shared rather than copied.
    EXPECT_EQ (a.getTable (1), b.getTable (1));

    a.setSampleRate (192000.0f);
    b.setSampleRate (48000.0f);
    a.setFrequency (300.0f);
    b.setFrequency (7000.0f);

    WavetableOscillator aAlone, bAlone;
    aAlone.setSampleRate (192000.0f);
    bAlone.setSampleRate (48000.0f);
    aAlone.setFrequency (300.0f);
    bAlone.setFrequency (7000.0f);

    for (int i = 0; i < 5000; ++i)
    {
        // Interleaved runs must match the separate runs sample for sample, so no phase or slew
        // state leaks between instances.
        ASSERT_EQ (a.getNextSample(), aAlone.getNextSample());
        ASSERT_EQ (b.getNextSample(), bAlone.getNextSample());
    }
    EXPECT_EQ (a.phase, aAlone.phase);
    EXPECT_EQ (b.lastOutput, bAlone.lastOutput);
}
} // namespace
