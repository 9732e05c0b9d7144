/*
 * Checks what startNote and render do to a VoiceEngine: the held value and decay time set at a
 * note start, the state a note start leaves alone, and how the meter falls. It also covers silence
 * before the first note, calls over 1024 samples, the four-sample cutoff grid, and the pitch and
 * cutoff limits. The rest cover LFO shapes, retrigger and smoothing, reset, the click burst, the
 * noise mix and where stereo comes from. Engines come from makeEngine with index/value settings,
 * and audio from renderSamples in the given chunk sizes.
 */
#include "VoiceEngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace quillmere_test;

TEST (VoiceEngineNoteStart, FirstSampleAndHoldValueOfEachEngine)
{
    // Each engine number must give its own fixed first held value, compared to the bit.
    const float expected[] = { -0.9788632f, -0.95772636f, -0.9365896f, -0.9154528f };
    for (int number = 1; number <= 4; ++number)
    {
        auto engine = makeEngine ({}, number);
        engine->startNote (60, 1.0f);
        EXPECT_EQ (engine->sampleHoldValue, expected[number - 1]) << "engine " << number;
    }
}

// At a note start the scale is 8000 ms, or 4500 in mode 5 (x = 1). Decay 0.5 gives 9 / 99 × 8000 +
// 70 = 797.27 ms and 9 / 99 × 4500 + 70 = 479.09 ms, and the ends give 70 and 8070 or 4570.
TEST (VoiceEngineNoteStart, DecayTimeAtTheNoteStart)
{
    struct Case
    {
        double decay;
        double mode;
        float ms;
    };
    const Case cases[] = { { 0.5, 0.0, 797.27f }, { 0.5, 1.0, 479.09f }, { 0.0, 0.0, 70.0f },
                           { 1.0, 0.0, 8070.0f }, { 1.0, 1.0, 4570.0f }, { 0.0, 1.0, 70.0f } };

    for (const auto& c : cases)
    {
        auto engine = makeEngine ({ { 2, c.decay }, { 0, c.mode } });
        engine->startNote (60, 1.0f);
        EXPECT_NEAR (engine->ampEnvelope.decayMs, c.ms, 0.01) << "decay " << c.decay << " mode " << c.mode;
    }
}

TEST (VoiceEngineNoteStart, ModulatedDecayControlIsLimited)
{
    // LFO at -1 (square, first half of its period) pulls Decay 0 below 0: limited to 70 ms.
    auto low = makeEngine ({ { 2, 0.0 }, { 9, 0.0 }, { 27, 1.0 } });
    float l, r;
    // One rendered sample puts the square LFO's first value, −1, into lfoValue before the note
    // starts.
    low->render (&l, &r, 1);
    ASSERT_EQ (low->lfoValue, -1.0f);
    low->startNote (60, 1.0f);
    EXPECT_FLOAT_EQ (low->ampEnvelope.decayMs, 70.0f);

    // The LFO at +1 pushing Decay 1 above 1: limited to 8,070 ms.
    auto high = makeEngine ({ { 2, 1.0 }, { 27, 1.0 } });
    // Set by hand; startNote reads lfoValue as it stands.
    high->lfoValue = 1.0f;
    high->startNote (60, 1.0f);
    EXPECT_FLOAT_EQ (high->ampEnvelope.decayMs, 8070.0f);

    // The plain law of the Decay control: the note start uses its own, the next change the other.
    high->setParameter (2, 1.0);
    // Decay 1 through setParameter gives 99 / 99 × 3500 + 70, not 8070.
    EXPECT_FLOAT_EQ (high->ampEnvelope.decayMs, 3570.0f);
}

// After 777 samples a second note sets each envelope's value back to 1 and stores note − 60 (163
// gives 103), the velocity and a meter of 1. The oscillator phase, filter state, amp envelope
// output and, with retrigger off, the LFO phase must stay as they were.
TEST (VoiceEngineNoteStart, StoresNoteAndTouchesNoSignalState)
{
    auto engine = makeEngine();
    engine->startNote (60, 1.0f);
    renderSamples (*engine, 777);

    const double phase1 = engine->osc1.phase, lfoPhase = engine->lfoPhaseSource.phase;
    const float ampOut = engine->ampEnvelope.output, filterState = engine->mainFilter1.y1;

    engine->startNote (127 + 36, 0.25f);
    EXPECT_EQ (engine->noteOffset, 103.0f);
    EXPECT_EQ (engine->velocity, 0.25f);
    EXPECT_EQ (engine->meterLevel.load(), 1.0f);
    EXPECT_EQ (engine->ampEnvelope.value, 1.0f);
    EXPECT_EQ (engine->pitchEnvelope.value, 1.0f);
    EXPECT_EQ (engine->clickEnvelope.value, 1.0f);
    EXPECT_EQ (engine->ampEnvelope.output, ampOut);
    EXPECT_EQ (engine->osc1.phase, phase1);
    EXPECT_EQ (engine->lfoPhaseSource.phase, lfoPhase); // RetriggerLfo off by default
    EXPECT_EQ (engine->mainFilter1.y1, filterState);
    EXPECT_EQ (engine->clickEnvelope.decayMs, 10.0f);
}

// Each render lowers the meter by 0.00004 per sample. 1000 samples give 0.96, an empty call leaves
// it alone, and 25000 samples give exactly 0, whether they come in calls of 1000 or 64.
TEST (VoiceEngineRender, MeterLevelFallsAfterANoteStart)
{
    auto engine = makeEngine();
    std::vector<float> l (1024), r (1024);

    engine->startNote (60, 1.0f);
    engine->render (l.data(), r.data(), 1000);
    EXPECT_EQ (engine->meterLevel.load(), 0.96f);

    engine->render (l.data(), r.data(), 0);
    EXPECT_EQ (engine->meterLevel.load(), 0.96f);

    engine->startNote (60, 1.0f);
    renderSamples (*engine, 25000, 1000);
    EXPECT_EQ (engine->meterLevel.load(), 0.0f);
    renderSamples (*engine, 64);
    EXPECT_EQ (engine->meterLevel.load(), 0.0f);

    engine->startNote (60, 1.0f);
    renderSamples (*engine, 25000 + 64, 64);
    EXPECT_EQ (engine->meterLevel.load(), 0.0f);
}

// Both an unprepared engine and a prepared one must output exact zeros until a note starts.
TEST (VoiceEngineRender, SilentUntilTheFirstNote)
{
    auto built = std::make_unique<VoiceEngine> (1);
    auto prepared = makeEngine();
    for (auto* engine : { built.get(), prepared.get() })
    {
        const auto out = renderSamples (*engine, 4096);
        for (size_t i = 0; i < out.left.size(); ++i)
        {
            ASSERT_EQ (out.left[i], 0.0f) << i;
            ASSERT_EQ (out.right[i], 0.0f) << i;
        }
    }
}

// A 1025-sample call must leave both buffers as filled and advance nothing, so engine a then
// renders exactly like b, which never got the call, meter included.
TEST (VoiceEngineRender, OversizedCallRendersNothingAndAdvancesNothing)
{
    auto a = makeEngine();
    auto b = makeEngine();
    a->startNote (60, 1.0f);
    b->startNote (60, 1.0f);
    renderSamples (*a, 300);
    renderSamples (*b, 300);

    std::vector<float> l (1025, 123.0f), r (1025, -321.0f);
    a->render (l.data(), r.data(), 1025);
    EXPECT_TRUE (std::all_of (l.begin(), l.end(), [] (float v) { return v == 123.0f; }));
    EXPECT_TRUE (std::all_of (r.begin(), r.end(), [] (float v) { return v == -321.0f; }));

    const auto outA = renderSamples (*a, 1024, 1024);
    const auto outB = renderSamples (*b, 1024, 1024);
    EXPECT_EQ (outA.left, outB.left);
    EXPECT_EQ (outA.right, outB.right);
    EXPECT_EQ (a->meterLevel.load(), b->meterLevel.load());
}

// With decay, sweep, LFO to filter and a fast LFO all moving the cutoff, chunks of 4 and 32 keep
// the updates on samples 0, 4, 8… of the whole stream and match chunks of 64. Chunks of 3 shift
// the grid and must change the output.
TEST (VoiceEngineRender, CutoffUpdatesOnEveryFourthSampleOfACall)
{
    // A moving cutoff (decay, sweep, LFO to filter) makes the update positions audible.
    const std::vector<std::pair<int, double>> settings = { { 2, 0.2 }, { 5, 0.6 }, { 26, 0.5 }, { 7, 1.0 } };

    auto renderIn = [&] (int chunk) {
        auto engine = makeEngine (settings);
        engine->startNote (60, 1.0f);
        return renderSamples (*engine, 64 * 40, chunk).left;
    };

    const auto whole = renderIn (64);
    EXPECT_EQ (whole, renderIn (4));
    EXPECT_EQ (whole, renderIn (32));
    EXPECT_NE (whole, renderIn (3));
}

TEST (VoiceEngineRender, NoteAndCutoffLimits)
{
    // Highest note: limited to 127 (12,543.855 Hz); with width 0 the cutoff formula gives
    // 18,895.78 Hz, limited to 18,500 Hz.
    auto high = makeEngine ({ { 1, 1.0 }, { 14, 1.0 }, { 10, 0.0 }, { 3, 0.0 } });
    // Tune 1 gives 123, and note 127 adds an offset of 67 at full note pitch, so the sum of 190 is
    // clamped to 127.
    high->startNote (127, 1.0f);
    renderSamples (*high, 1);
    EXPECT_FLOAT_EQ (high->osc1.frequency, 12543.855f);
    EXPECT_EQ (high->mainFilter1.cutoff, 18500.0f);
    EXPECT_EQ (high->mainFilter2.cutoff, (float) (18500.0 * 1.05));

    // Every term at its minimum: limited to 0 (8.1758 Hz).
    auto low = makeEngine ({ { 1, 0.0 }, { 14, 1.0 }, { 10, 0.0 }, { 3, 0.0 } });
    // Tune 0 gives 24.6 and note 0 subtracts 60, so the sum of −35.4 is clamped to 0.
    low->startNote (0, 1.0f);
    renderSamples (*low, 1);
    EXPECT_FLOAT_EQ (low->osc1.frequency, 8.175799f);
    EXPECT_FLOAT_EQ (low->mainFilter1.cutoff, (float) (8.175799 * 1.5 + 80.0));

    // Base pitch of the Tune control alone: 33.86, 580.58 and 9,956.06 Hz.
    const std::pair<double, float> tunes[] = { { 0.0, 33.86f }, { 0.5, 580.58f }, { 1.0, 9956.06f } };
    for (const auto& [x, hz] : tunes)
    {
        auto engine = makeEngine ({ { 1, x }, { 10, 0.0 } });
        engine->startNote (60, 1.0f);
        renderSamples (*engine, 1);
        EXPECT_NEAR (engine->osc1.frequency, hz, 0.005) << x;
    }
}

TEST (VoiceEngineRender, LfoShapesAndRetrigger)
{
    // 50 Hz ten-fold: a period of 384 samples.
    auto square = makeEngine ({ { 7, 1.0 }, { 28, 1.0 }, { 9, 0.0 } });
    auto triangle = makeEngine ({ { 7, 1.0 }, { 28, 1.0 }, { 9, 1.0 } });
    // 1 / 384 of a cycle per sample: the square flips after 192 samples and the triangle peaks at
    // phase 0.5.
    const double increment = (double) triangle->lfoPhaseSource.phaseIncrement;
    ASSERT_NEAR (increment, 1.0 / 384.0, 1e-9);

    float l, r;
    int negatives = 0;
    float peak = -2.0f;
    for (int i = 0; i < 384; ++i)
    {
        square->render (&l, &r, 1);
        triangle->render (&l, &r, 1);
        const float expectedSquare = i * increment < 0.5 ? -1.0f : 1.0f;
        // Samples within 1e-6 of the half period are not checked, since the summed phase may round
        // to either side there.
        if (std::abs (i * increment - 0.5) > 1e-6)
        {
            EXPECT_EQ (square->lfoValue, expectedSquare) << i;
        }
        negatives += square->lfoValue < 0.0f ? 1 : 0;

        const double phase = i * increment;
        const double expectedTriangle = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        EXPECT_NEAR (triangle->lfoValue, expectedTriangle, 1e-5) << i;
        peak = std::max (peak, triangle->lfoValue);
        if (i == 0)
        {
            EXPECT_EQ (triangle->lfoValue, -1.0f);
        }
    }
    EXPECT_NEAR (negatives, 192, 1);
    EXPECT_NEAR (peak, 1.0f, 1e-5);

    // Retrigger restarts the phase at each note start; free running keeps it.
    auto retrig = makeEngine ({ { 7, 1.0 }, { 28, 1.0 }, { 49, 1.0 } });
    auto free = makeEngine ({ { 7, 1.0 }, { 28, 1.0 }, { 49, 0.0 } });
    for (auto* e : { retrig.get(), free.get() })
    {
        // After 1000 free-running samples, a note start and one more sample: with retrigger the
        // LFO reads phase 0, giving −1, and ends one increment on. Free running reaches 1001
        // increments, wrapped to 0..1.
        renderSamples (*e, 1000);
        e->startNote (60, 1.0f);
        e->render (&l, &r, 1);
    }
    EXPECT_EQ (retrig->lfoValue, -1.0f);
    EXPECT_FLOAT_EQ ((float) retrig->lfoPhaseSource.phase, (float) increment);
    EXPECT_NEAR (free->lfoPhaseSource.phase, std::fmod (1001 * increment, 1.0), 1e-9);
}

TEST (VoiceEngineRender, LfoOutputIsTheSmoothedLfo)
{
    // 0.1 Hz square: -1 for five seconds. The 15 Hz smoother settles on it, at the DC gain
    // its single-precision coefficients give (about 0.81 at 192 kHz).
    auto engine = makeEngine ({ { 7, 0.0 }, { 9, 0.0 } });
    EXPECT_EQ (engine->lfoOutput.load(), 0.0f);
    renderSamples (*engine, 64);
    const float early = engine->lfoOutput.load();
    EXPECT_LT (early, 0.0f);
    EXPECT_GT (early, -0.01f);

    const auto& f = engine->lfoSmoother;
    // The smoother's gain for a constant input, from its coefficients; a steady −1 settles at
    // minus this value.
    const double dcGain = ((double) f.b0 + f.b1 + f.b2) / (1.0 + (double) f.a1 + f.a2);
    renderSamples (*engine, engineRate / 2);
    EXPECT_NEAR (engine->lfoOutput.load(), -dcGain, 0.01);
    // lfoOutput must hold the smoother's latest output exactly.
    EXPECT_EQ (engine->lfoOutput.load(), f.y1);
}

// Mix 1, feedback 0 dB and the longest decay fill the delay. Reset clears oscillator phase and the
// amp envelope's value at once, but the envelope output drops only on the next rendered sample.
TEST (VoiceEngineRender, ResetStopsTheVoiceButNotTheDelay)
{
    auto engine = makeEngine ({ { 46, 1.0 }, { 44, 1.0 }, { 2, 1.0 } });
    engine->startNote (60, 1.0f);
    renderSamples (*engine, 20000);
    engine->reset();

    EXPECT_EQ (engine->osc1.phase, 0.0);
    EXPECT_EQ (engine->ampEnvelope.value, 0.0f);
    EXPECT_GT (engine->ampEnvelope.output, 0.0f); // kept until the next sample

    float l, r;
    engine->render (&l, &r, 1);
    EXPECT_EQ (engine->ampEnvelope.output, 0.0f);

    // 82 ms echoes of the note keep coming.
    const auto tail = renderSamples (*engine, msToSamples (200));
    EXPECT_GT (rms (tail.left, 0, (int) tail.left.size()), 1e-3);
    EXPECT_GT (rms (tail.right, 0, (int) tail.right.size()), 1e-3);

    // A note start after the reset rises softly from an output of 0.
    engine->startNote (60, 1.0f);
    engine->render (&l, &r, 1);
    // From an output of 0, the soft attack's first step is 0.002.
    EXPECT_FLOAT_EQ (engine->ampEnvelope.output, 0.002f);
}

TEST (VoiceEngineRender, ClickIsABurstOfNoiseAfterEachNoteStart)
{
    for (int mode = 0; mode < 6; ++mode)
    {
        // (mode + 0.5) / 5.999 lands in the middle of each mode's band, as in the reference test.
        const double modeX = (mode + 0.5) / 5.999;
        auto soft = makeEngine ({ { 0, modeX }, { 50, 0.0 } });
        auto click = makeEngine ({ { 0, modeX }, { 50, 1.0 } });
        soft->startNote (60, 1.0f);
        click->startNote (60, 1.0f);
        const auto a = renderSamples (*soft, msToSamples (30)).left;
        const auto b = renderSamples (*click, msToSamples (30)).left;

        // The first difference of the two notes' difference: the broadband click, without the
        // slow ring of the effects' 10 Hz high-pass.
        std::vector<float> diff (a.size(), 0.0f);
        for (size_t i = 1; i < a.size(); ++i)
            diff[i] = (b[i] - a[i]) - (b[i - 1] - a[i - 1]);

        // RMS over the first 5 ms against RMS over 10 ms starting at 20 ms.
        const double burst = rms (diff, 0, msToSamples (5));
        const double after = rms (diff, msToSamples (20), msToSamples (10));
        EXPECT_GT (burst, 1e-4) << "mode " << mode;

        // In mode D the envelope also drives the pitch, so the soft attack bends the two notes
        // apart for good; elsewhere only the 10 ms burst differs.
        EXPECT_LT (after, burst * (mode == 3 ? 0.5 : 0.01)) << "mode " << mode;
    }
}

// At x = 0 (mode 0) the noise gain must change the output. At x = 1 (mode 5) it must not, because
// that mode plays the noise without the noise gain.
TEST (VoiceEngineRender, NoiseMixIsNotAddedInModeF)
{
    for (const auto& [mode, differs] : { std::pair { 0.0, true }, std::pair { 1.0, false } })
    {
        auto quiet = makeEngine ({ { 0, mode }, { 29, 0.0 } });
        auto loud = makeEngine ({ { 0, mode }, { 29, 1.0 } });
        quiet->startNote (60, 1.0f);
        loud->startNote (60, 1.0f);
        const auto a = renderSamples (*quiet, 4096).left;
        const auto b = renderSamples (*loud, 4096).left;
        EXPECT_EQ (a != b, differs) << "mode " << mode;
    }
}

// With delay mix 0, left and right must be identical; with mix 1 and index 43 at 0.9, they must
// differ.
TEST (VoiceEngineRender, LeftAndRightDifferOnlyThroughTheDelay)
{
    auto dry = makeEngine ({ { 0, 0.5 }, { 46, 0.0 } });
    dry->startNote (60, 1.0f);
    const auto a = renderSamples (*dry, 20000);
    EXPECT_EQ (a.left, a.right);

    auto wet = makeEngine ({ { 0, 0.5 }, { 46, 1.0 }, { 43, 0.9 } });
    wet->startNote (60, 1.0f);
    const auto b = renderSamples (*wet, 20000);
    EXPECT_NE (b.left, b.right);
}
