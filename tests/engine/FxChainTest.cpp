/*
 * Checks FxChain, a one-channel effect chain, through its public fields and process(), which reads
 * count input samples and writes count outputs. The staged reference near the end gives the order:
 * the high-pass filter, then the sine fold and tanh distortion, then a sample-and-hold rate
 * reduction, then the low and high shelves. Most tests make the three filters transparent so the
 * middle stages can be checked bit for bit, or within 4 ULPs against double references. The
 * reduction keeps reduxPhase and heldSample between calls; prepare and reset clear the filter
 * histories and the phase but keep heldSample and the shaping settings.
 */
#include "engine/FxChain.h"
#include "FloatCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using quillmere_test::ulpDistance;

// Deterministic input: a slow and a fast sine weighted 0.7 and 0.3, so no sample exceeds amplitude
// in magnitude (0.8 by default).
std::vector<float> testSignal (int count, float amplitude = 0.8f)
{
    std::vector<float> x ((size_t) count);
    for (int i = 0; i < count; ++i)
        x[(size_t) i] = amplitude * (0.7f * std::sin ((float) i * 0.013f) + 0.3f * std::sin ((float) i * 0.41f + 1.0f));
    return x;
}

// Makes the three filters pass their input unchanged, so the middle stages can be seen exactly.
void makeFiltersTransparent (FxChain& fx)
{
    // Only the coefficients change and no updateCoefficients call follows, so a later prepare
    // would bring back real filters; tests that call prepare must call this afterwards.
    for (auto* f : { &fx.highPassFilter, &fx.lowShelfFilter, &fx.highShelfFilter })
    {
        f->b0 = 1.0f;
        f->b1 = f->b2 = f->a1 = f->a2 = 0.0f;
    }
}

// Pins a new chain's defaults exactly; the shaping stages start off (fold and distortion 0,
// reduxStep 1), so a fresh chain is the three filters alone.
TEST (FxChain, ConstructionState)
{
    const FxChain fx;
    EXPECT_EQ (fx.sampleRate, 48000);
    EXPECT_EQ (fx.highPassFilter.type, (int) BiquadFilter::highPass);
    EXPECT_EQ (fx.highPassFilter.getQ(), 0.6f);
    EXPECT_EQ (fx.highPassFilter.cutoff, 10.0f);
    EXPECT_EQ (fx.highPassFilter.getSampleRate(), 48000.0f);
    EXPECT_EQ (fx.lowShelfFilter.type, (int) BiquadFilter::lowShelf);
    EXPECT_EQ (fx.lowShelfFilter.cutoff, 90.0f);
    EXPECT_EQ (fx.lowShelfFilter.getQ(), 0.707f);
    EXPECT_EQ (fx.lowShelfFilter.getGainDecibels(), 0.0f);
    EXPECT_EQ (fx.highShelfFilter.type, (int) BiquadFilter::highShelf);
    EXPECT_EQ (fx.highShelfFilter.cutoff, 4000.0f);
    EXPECT_EQ (fx.highShelfFilter.getQ(), 0.707f);
    EXPECT_EQ (fx.highShelfFilter.getGainDecibels(), 0.0f);
    EXPECT_EQ (fx.reduxPhase, 0.0f);
    EXPECT_EQ (fx.heldSample, 0.0f);
    EXPECT_EQ (fx.fold, 0.0f);
    EXPECT_EQ (fx.distortion, 0.0f);
    EXPECT_EQ (fx.reduxStep, 1.0f);
}

// A standalone filter set up like one in the chain; setSampleRate comes after type, cutoff and Q,
// the same order used where b0 and a1 are compared right after it.
BiquadFilter makeReference (int type, float cutoff, float q, float rate)
{
    BiquadFilter f;
    f.type = type;
    f.cutoff = cutoff;
    f.setQ (q);
    f.setGainDecibels (0.0f);
    f.setSampleRate (rate);
    return f;
}

TEST (FxChain, NeutralSettingsGiveTheHighPass)
{
    // Two rates, since the coefficients depend on the rate and prepare must carry it into all
    // three filters.
    for (const int rate : { 48000, 192000 })
    {
        SCOPED_TRACE (rate);
        FxChain fx;
        fx.prepare (rate);

        auto highPass = makeReference (BiquadFilter::highPass, 10.0f, 0.6f, (float) rate);
        auto highPassAlone = highPass;
        auto lowShelf = makeReference (BiquadFilter::lowShelf, 90.0f, 0.707f, (float) rate);
        auto highShelf = makeReference (BiquadFilter::highShelf, 4000.0f, 0.707f, (float) rate);

        const auto input = testSignal (8192);
        std::vector<float> output (input.size());
        // Fed in 1024-sample blocks, so the filter histories must carry over between calls for the
        // exact comparison to hold.
        for (size_t pos = 0; pos < input.size(); pos += 1024)
            fx.process (input.data() + pos, output.data() + pos, 1024);

        for (size_t i = 0; i < input.size(); ++i)
        {
            // Exactly the three filters in a row, with nothing in between...
            ASSERT_EQ (output[i], highShelf.processSample (lowShelf.processSample (highPass.processSample (input[i])))) << i;
            // ... and, the shelves being flat at 0 dB, the high-pass alone up to the
            // round-off of their recursions (poles within 0.3 % of z = 1 near DC).
            ASSERT_NEAR (output[i], highPassAlone.processSample (input[i]), 1e-3) << i;
        }
    }
}

TEST (FxChain, ReductionAtHalfRateHoldsEveryOtherSample)
{
    FxChain fx;
    makeFiltersTransparent (fx);
    // Trace with step 0.5: sample 0 brings the phase to 0.5 (below 1, so the held -0.25 comes
    // out), sample 1 to 1.0 (take 0.2, phase back to 0), sample 2 to 0.5 (hold 0.2), sample 3 to
    // 1.0 (take 0.4).
    fx.reduxStep = 0.5f;
    fx.heldSample = -0.25f; // h, kept by reset
    fx.reduxPhase = 0.7f;
    fx.reset();
    EXPECT_EQ (fx.heldSample, -0.25f);
    // Only the phase is zeroed, which is why the first output is the old held value.
    EXPECT_EQ (fx.reduxPhase, 0.0f);

    const float input[] = { 0.1f, 0.2f, 0.3f, 0.4f };
    float output[4];
    fx.process (input, output, 4);
    const float expected[] = { -0.25f, 0.2f, 0.2f, 0.4f };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (output[i], expected[i]) << i;
}

TEST (FxChain, ReductionPhaseCarriesAcrossCallsOfAnyLength)
{
    const auto input = testSignal (200);

    FxChain whole;
    makeFiltersTransparent (whole);
    // Step 0.25 sums to exactly 1.0 on the fourth sample in float, so the capture pattern checked
    // below has no drift.
    whole.reduxStep = 0.25f;
    std::vector<float> expected (input.size());
    whole.process (input.data(), expected.data(), (int) input.size());

    // Every fourth sample is taken: positions 3, 7, 11, ...
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ (expected[i], i < 3 ? 0.0f : input[(i + 1) / 4 * 4 - 1]) << i;

    FxChain pieces;
    makeFiltersTransparent (pieces);
    pieces.reduxStep = 0.25f;
    std::vector<float> output (input.size());
    // The lengths add up to 200 and include an empty call; the phase must survive every split for
    // the output to match the single call bit for bit.
    const int lengths[] = { 1, 2, 3, 5, 7, 11, 13, 17, 0, 19, 23, 29, 31, 39 };
    int position = 0;
    for (const int n : lengths)
    {
        pieces.process (input.data() + position, output.data() + position, n);
        position += n;
    }
    ASSERT_EQ (position, (int) input.size());
    EXPECT_EQ (0, std::memcmp (expected.data(), output.data(), sizeof (float) * output.size()));
}

// Step exactly 1 bypasses the stage: had it run, the phase 0.3 would pass 1 and heldSample would
// change, which the checks at the end rule out.
TEST (FxChain, ReductionAtFullRateIsOff)
{
    FxChain fx;
    fx.prepare (192000);
    // Comes after prepare, which recomputes the coefficients.
    makeFiltersTransparent (fx);
    fx.reduxStep = (float) (192000.0 / 192000.0);
    fx.heldSample = 0.5f;
    fx.reduxPhase = 0.3f;

    const auto input = testSignal (64);
    std::vector<float> output (input.size());
    fx.process (input.data(), output.data(), (int) input.size());
    EXPECT_EQ (0, std::memcmp (input.data(), output.data(), sizeof (float) * output.size()));
    EXPECT_EQ (fx.reduxPhase, 0.3f);
    EXPECT_EQ (fx.heldSample, 0.5f);
}

// One single-sample case: the settings, the input and a reference computed in double.
struct ShapeCase
{
    float fold, distortion, input;
    double expected;
};

TEST (FxChain, FoldAndDistortionCurves)
{
    // m1 is the fold factor at fold 1. The cases give the factors as fold² · 15 + 0.5 for the sine
    // and distortion² · 15 + 1 for tanh, e.g. fold 0.5 gives 4.25 and distortion 0.5 gives 4.75; a
    // setting of 0 turns a stage off instead, since sin(0.5 · 0.01) would not give back 0.01.
    const double m1 = 15.5;
    const ShapeCase cases[] = {
        { 0.0f, 0.0f, 0.01f, 0.01 },                                  // both off: unchanged
        { 0.001f, 0.0f, 0.01f, std::sin (0.01 * 0.500015) },          // tiny fold halves a quiet input
        { 0.001f, 0.0f, -0.002f, std::sin (-0.002 * 0.500015) },
        { 1.0f, 0.0f, 0.1f, std::sin (0.1 * m1) },                    // full fold
        { 1.0f, 0.0f, -0.3f, std::sin (-0.3 * m1) },
        { 0.5f, 0.0f, 0.25f, std::sin (0.25 * (0.25 * 15 + 0.5)) },
        { 0.0f, 1.0f, 0.1f, std::tanh (0.1 * 16.0) },                 // full distortion
        { 0.0f, 0.5f, -0.2f, std::tanh (-0.2 * (0.25 * 15 + 1)) },
        { 0.0f, 0.001f, 0.3f, std::tanh (0.3 * 1.000015) },
        { 1.0f, 1.0f, 0.1f, std::tanh (16.0 * std::sin (0.1 * m1)) }, // fold comes before distortion
        { 1.0f, 1.0f, 0.0f, 0.0 },                                    // silence stays silent
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "fold " << c.fold << ", distortion " << c.distortion << ", input " << c.input);
        FxChain fx;
        makeFiltersTransparent (fx);
        fx.fold = c.fold;
        fx.distortion = c.distortion;
        // Starts at 1 so an output the chain never wrote fails the case.
        float out = 1.0f;
        fx.process (&c.input, &out, 1);
        // Four ULPs leave room for the chain's float arithmetic against the double reference.
        EXPECT_LE (ulpDistance (out, (float) c.expected), 4) << out << " vs " << c.expected;
    }
}

TEST (FxChain, InPlaceAndLongBlocks)
{
    // With the shaping stages at work and with all of them off (the filters then share a loop).
    for (const bool shaping : { true, false })
    {
        SCOPED_TRACE (shaping ? "shaping" : "neutral");

        // updateCoefficients follows each filter change so the new cutoff and shelf gains take
        // effect in every chain alike.
        auto configure = [shaping] (FxChain& fx) {
            fx.prepare (192000);
            if (shaping)
            {
                fx.fold = 0.3f;
                fx.distortion = 0.6f;
                fx.reduxStep = 0.37f;
            }
            fx.highPassFilter.cutoff = 120.0f;
            fx.highPassFilter.updateCoefficients();
            fx.lowShelfFilter.setGainDecibels (6.0f);
            fx.lowShelfFilter.updateCoefficients();
            fx.highShelfFilter.setGainDecibels (-9.0f);
            fx.highShelfFilter.updateCoefficients();
        };

        const auto input = testSignal (3000);

        FxChain reference;
        configure (reference);
        std::vector<float> expected (input.size());
        // The 500-sample run is the reference that the in-place and the single-call runs must
        // match bit for bit.
        for (size_t pos = 0; pos < input.size(); pos += 500)
            reference.process (input.data() + pos, expected.data() + pos, 500);

        FxChain inPlace;
        configure (inPlace);
        // Input and output are the same buffer here, so the chain must read each sample before
        // overwriting it.
        auto buffer = input;
        for (size_t pos = 0; pos < input.size(); pos += 1000)
            inPlace.process (buffer.data() + pos, buffer.data() + pos, 1000);
        EXPECT_EQ (0, std::memcmp (expected.data(), buffer.data(), sizeof (float) * buffer.size()));

        // More than the working buffer in one call goes through in pieces, same result.
        FxChain longBlock;
        configure (longBlock);
        std::vector<float> output (input.size());
        longBlock.process (input.data(), output.data(), (int) input.size());
        EXPECT_EQ (0, std::memcmp (expected.data(), output.data(), sizeof (float) * output.size()));

        // Stage by stage over the whole block, as the chain is defined.
        auto highPass = reference.highPassFilter, lowShelf = reference.lowShelfFilter, highShelf = reference.highShelfFilter;
        for (auto* f : { &highPass, &lowShelf, &highShelf })
            f->reset();
        // The phase and held sample of a fresh chain.
        float phase = 0.0f, held = 0.0f;
        std::vector<float> staged (input.size());
        highPass.processBlock (input.data(), staged.data(), (int) staged.size());
        if (shaping)
            for (auto& s : staged)
            {
                // The precision steps must be the chain's own for the memcmp to pass: the factor
                // 0.3² · 15 + 0.5 = 1.85 is formed in float, the product in double, the sine in
                // float.
                s = std::sin ((float) ((double) s * ((double) (0.3f * 0.3f * 15.0f) + 0.5)));
                // Distortion factor 0.6² · 15 + 1 = 6.4.
                s = std::tanh (s * (0.6f * 0.6f * 15.0f + 1.0f));
                // With step 0.37 the first capture comes at the third sample (0.37, 0.74, 1.11),
                // after which the phase keeps the 0.11 remainder.
                phase += 0.37f;
                if (phase >= 1.0f)
                {
                    held = s;
                    phase -= 1.0f;
                }
                s = held;
            }
        lowShelf.processBlock (staged.data(), staged.data(), (int) staged.size());
        highShelf.processBlock (staged.data(), staged.data(), (int) staged.size());
        EXPECT_EQ (0, std::memcmp (expected.data(), staged.data(), sizeof (float) * staged.size()));
    }
}

TEST (FxChain, EmptyCallChangesNothing)
{
    FxChain fx;
    fx.reduxStep = 0.3f;
    fx.fold = 0.5f;
    const auto input = testSignal (10);
    std::vector<float> output (10);
    // Ten real samples first, so the filter and reduction state have moved off their defaults
    // before the snapshot.
    fx.process (input.data(), output.data(), 10);

    const float phase = fx.reduxPhase, held = fx.heldSample, x1 = fx.highPassFilter.x1, y1 = fx.highShelfFilter.y1;
    float untouched = 42.0f;
    // Zero and negative counts must return without writing the output or touching any state.
    fx.process (input.data(), &untouched, 0);
    fx.process (input.data(), &untouched, -5);
    EXPECT_EQ (untouched, 42.0f);
    EXPECT_EQ (fx.reduxPhase, phase);
    EXPECT_EQ (fx.heldSample, held);
    EXPECT_EQ (fx.highPassFilter.x1, x1);
    EXPECT_EQ (fx.highShelfFilter.y1, y1);
}

TEST (FxChain, PrepareAndResetClearFiltersAndPhaseOnly)
{
    FxChain fx;
    fx.fold = 0.2f;
    fx.distortion = 0.4f;
    fx.reduxStep = 0.3f;
    const auto input = testSignal (100);
    std::vector<float> output (100);
    fx.process (input.data(), output.data(), 100);
    const float held = fx.heldSample;
    // Checks the premise: after 100 samples at step 0.3 both reduction values have moved off zero.
    ASSERT_NE (held, 0.0f);
    ASSERT_NE (fx.reduxPhase, 0.0f);

    // At a new rate, prepare clears the filter histories and the phase while heldSample and the
    // shaping settings survive.
    fx.prepare (192000);
    EXPECT_EQ (fx.sampleRate, 192000);
    for (const auto* f : { &fx.highPassFilter, &fx.lowShelfFilter, &fx.highShelfFilter })
    {
        EXPECT_EQ (f->getSampleRate(), 192000.0f);
        EXPECT_EQ (f->x1 + f->x2 + f->y1 + f->y2, 0.0f);
    }
    EXPECT_EQ (fx.reduxPhase, 0.0f);
    EXPECT_EQ (fx.heldSample, held);
    EXPECT_EQ (fx.fold, 0.2f);
    EXPECT_EQ (fx.distortion, 0.4f);
    EXPECT_EQ (fx.reduxStep, 0.3f);

    // The prepared high-pass matches a fresh one at the new rate.
    BiquadFilter hp;
    hp.type = BiquadFilter::highPass;
    hp.setQ (0.6f);
    hp.cutoff = 10.0f;
    hp.setSampleRate (192000.0f);
    EXPECT_EQ (fx.highPassFilter.b0, hp.b0);
    EXPECT_EQ (fx.highPassFilter.a1, hp.a1);

    // Runs again so the filters hold fresh history for reset to clear.
    fx.process (input.data(), output.data(), 100);
    fx.reset();
    for (const auto* f : { &fx.highPassFilter, &fx.lowShelfFilter, &fx.highShelfFilter })
        EXPECT_EQ (f->x1 + f->x2 + f->y1 + f->y2, 0.0f);
    EXPECT_EQ (fx.reduxPhase, 0.0f);
    // reset, like prepare, leaves heldSample alone.
    EXPECT_NE (fx.heldSample, 0.0f);
}
} // namespace
