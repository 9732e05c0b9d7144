/*
 * Checks that a triggered DecayEnvelope falls by 60 dB over its decay time, that its coefficient
 * depends on the rate and time but not on which was set first, and how the soft attack rises until
 * it meets the decaying value and then follows it. It also checks the NoiseGenerator's first
 * states from zero and that its output spans -1 to 1 with a mean near zero. The tests read the
 * public fields value, output, coefficient and state next to getNextSample.
 */
#include "engine/DecayEnvelope.h"
#include "engine/NoiseGenerator.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (DecayEnvelope, FallsBySixtyDecibelsOverItsDecayTime)
{
    for (const float ms : { 10.0f, 797.27f, 8070.0f })
    {
        DecayEnvelope env;
        env.softAttack = false;
        env.setSampleRate (192000.0f);
        env.setDecayMs (ms);
        env.trigger();

        // The decay time in samples: 10 ms at 192 kHz gives 1920 multiplications, after which
        // value should sit at 0.001 (-60 dB) within 2 %.
        const int samples = (int) std::lround (ms * 0.001 * 192000.0);
        for (int i = 0; i < samples; ++i)
            env.getNextSample();

        EXPECT_NEAR (env.value, 0.001f, 0.001f * 0.02f) << ms << " ms";
    }
}

TEST (DecayEnvelope, CoefficientFollowsRateAndTimeInEitherOrder)
{
    DecayEnvelope a;
    a.setSampleRate (192000.0f);
    a.setDecayMs (10.0f);

    DecayEnvelope b;
    b.setDecayMs (10.0f);
    b.setSampleRate (192000.0f);

    EXPECT_EQ (a.coefficient, b.coefficient);
    // Exact equality holds only if the envelope uses this same float expression: -60 dB spread
    // over the decay samples, turned into a per-sample amplitude factor.
    EXPECT_EQ (a.coefficient, std::pow (10.0f, (-60.0f / ((10.0f / 1000.0f) * 192000.0f)) * 0.05f));
    EXPECT_EQ (DecayEnvelope {}.coefficient, 0.9f); // untouched until a time or rate is set
}

TEST (DecayEnvelope, SoftAttackReachesFullLevelAfter347Samples)
{
    DecayEnvelope env;
    env.setSampleRate (192000.0f);
    // So many samples make the per-sample step so small that the power rounds to 1.0f.
    env.setDecayMs (1.0e9f); // a coefficient of exactly 1: the value holds at 1
    ASSERT_EQ (env.coefficient, 1.0f);

    env.trigger();
    int firstFull = 0;
    float previous = 0.0f;
    // Stops at the first output equal to 1; every output before it must rise strictly.
    for (int i = 1; i <= 400 && firstFull == 0; ++i)
    {
        const float out = env.getNextSample();
        EXPECT_GT (out, previous);
        previous = out;
        if (out == 1.0f)
            firstFull = i;
    }
    EXPECT_EQ (firstFull, 347);
    EXPECT_EQ (env.getNextSample(), 1.0f);
}

TEST (DecayEnvelope, SoftAttackMeetsADecayingValueEarlierAndThenFollowsIt)
{
    DecayEnvelope env;
    env.setSampleRate (192000.0f);
    env.setDecayMs (5.0f);
    env.trigger();

    int met = 0;
    for (int i = 1; i <= 347; ++i)
    {
        const float valueBefore = env.value;
        const float out = env.getNextSample();
        EXPECT_LE (out, valueBefore);
        // Records the first sample at which the rising attack reaches the decaying value.
        if (out == valueBefore && met == 0)
            met = i;
    }
    EXPECT_GT (met, 0);
    EXPECT_LT (met, 347);

    // From then on the output is the value of the sample, before the multiplication.
    const float v = env.value;
    EXPECT_EQ (env.getNextSample(), v);
    EXPECT_EQ (env.value, v * env.coefficient);
}

TEST (DecayEnvelope, HardAttackJumpsAndTriggerKeepsTheOutput)
{
    DecayEnvelope env;
    env.softAttack = false;
    env.setSampleRate (192000.0f);
    env.setDecayMs (100.0f);
    env.trigger();
    EXPECT_EQ (env.output, 0.0f);
    EXPECT_EQ (env.getNextSample(), 1.0f);
    EXPECT_EQ (env.output, 1.0f);

    // A soft retrigger rises from the level the previous note left.
    env.softAttack = true;
    for (int i = 0; i < 1000; ++i)
        env.getNextSample();
    const float left = env.output;
    env.trigger();
    EXPECT_EQ (env.output, left);
    // The first soft step from the level left is left * 1.002 + 0.002.
    EXPECT_FLOAT_EQ (env.getNextSample(), (float) ((double) left * 1.002 + 0.002));
}

TEST (NoiseGenerator, FirstValuesAndStatesFromZero)
{
    NoiseGenerator noise;
    EXPECT_EQ (noise.getNextSample(), -1.0f);
    EXPECT_EQ (noise.state, 1u);
    // From 0 the states go 1, then 22695478 = 1 * 22695477 + 1, so each successor is state *
    // 22695477 + 1, kept below 2^31.
    EXPECT_EQ (noise.getNextSample(), -0.9788632f);
    EXPECT_EQ (noise.state, 22695478u);
    EXPECT_EQ (noise.getNextSample(), -0.99202603f);
    EXPECT_EQ (noise.state, 8561967u);
}

TEST (NoiseGenerator, StaysWithinRangeAndReachesExactlyOneAtTheTopState)
{
    // Choose the previous state whose successor is 2^31 - 1: the largest value.
    uint32_t inverse = 1; // multiplicative inverse of the multiplier modulo 2^32 (Newton)
    const uint32_t m = 22695477u;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - m * inverse;
    ASSERT_EQ (m * inverse, 1u);

    NoiseGenerator noise;
    // Removes the + 1 and the multiplication; masking to 31 bits suffices because the low 31 bits
    // of the product depend only on the low 31 bits of the state.
    noise.state = (inverse * (0x7fffffffu - 1u)) & 0x7fffffffu;
    EXPECT_EQ (noise.getNextSample(), 1.0f);
    EXPECT_EQ (noise.state, 0x7fffffffu);

    float lowest = 0.0f, highest = 0.0f;
    double sum = 0.0;
    // 2^20 samples, enough to pass near both ends and bring the mean within 0.01 of zero.
    constexpr int count = 1 << 20;
    for (int i = 0; i < count; ++i)
    {
        const float w = noise.getNextSample();
        ASSERT_LT (noise.state, 0x80000000u);
        lowest = std::min (lowest, w);
        highest = std::max (highest, w);
        sum += w;
    }
    EXPECT_GE (lowest, -1.0f);
    EXPECT_LE (highest, 1.0f);
    EXPECT_LT (lowest, -0.999f);
    EXPECT_GT (highest, 0.999f);
    EXPECT_NEAR (sum / count, 0.0, 0.01);
}
