/*
 * Checks how VoiceEngine::setParameter maps a normalised value at each parameter index onto the
 * engine's fields, using the helpers and engineRate from VoiceEngineTestSupport. Tests cover each
 * mapped field at 0, 0.5 and 1, the mode and toggle thresholds, and the lowest gains. They also
 * cover how LFO speed and multiplier combine, the decay law on a sounding note, delay sync, and
 * indices that leave the voice alone. The last two check what prepare re-derives and the state of
 * a freshly built engine. Tests on the shared engine set every index they read first, since
 * earlier tests leave their values behind.
 */
#include "VoiceEngineTestSupport.h"

#include "engine/SyncDivision.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace quillmere_test;

namespace
{
// Built on first use and then kept, so every test that calls it sees the values set by the tests
// before it.
VoiceEngine& sharedEngine()
{
    static auto engine = makeEngine();
    return *engine;
}
} // namespace

// Each row: index, what to read back, and the values at x = 0, 0.5 and 1.
TEST (VoiceEngineParameters, RangesOfTheMappedFields)
{
    // read returns the field as a double, so bool, int and float fields fit one table; a tolerance
    // of 0 demands the exact value.
    struct Row
    {
        int index;
        const char* what;
        std::function<double (VoiceEngine&)> read;
        double at0, atHalf, at1, tolerance;
    };

    // Gains follow 10^(m × 0.05) with m the mapped value (see the reference test), so 0.001 and
    // 1.99526 at the ends mean m = -60 and 6. Mode is a step value: x = 0.5 gives mode 2 of 0..5.
    const Row rows[] = {
        { 0, "mode", [] (VoiceEngine& e) { return e.mode; }, 0, 2, 5, 0 },
        { 1, "tune", [] (VoiceEngine& e) { return e.tune; }, 0, 0.5, 1, 0 },
        { 3, "width", [] (VoiceEngine& e) { return e.width; }, 0, 0.5, 1, 0 },
        { 4, "sweep ms", [] (VoiceEngine& e) { return e.pitchEnvelope.decayMs; }, 190, 606.96, 4740, 0.01 },
        { 5, "sweepRange", [] (VoiceEngine& e) { return e.sweepRange; }, 0, 6.6848, 44.5, 1e-4 },
        { 7, "lfoSpeedHz", [] (VoiceEngine& e) { return e.lfoSpeedHz; }, 0.1, 10.08, 50, 0.005 },
        { 8, "lfoDepth", [] (VoiceEngine& e) { return e.lfoDepth; }, 0, 0.2, 1, 1e-6 },
        { 11, "outputGain", [] (VoiceEngine& e) { return e.outputGain; }, 0.001, 0.14125, 1.99526, 1e-5 },
        { 12, "velocityLevel", [] (VoiceEngine& e) { return e.velocityLevel; }, 0, 0.5, 1, 0 },
        { 13, "noteVelocityAmount", [] (VoiceEngine& e) { return e.noteVelocityAmount; }, 0, 0.5, 1, 0 },
        { 14, "notePitchAmount", [] (VoiceEngine& e) { return e.notePitchAmount; }, 0, 0.5, 1, 0 },
        { 15, "freqB", [] (VoiceEngine& e) { return e.freqB; }, 9.9, 19.8, 39.6, 1e-5 },
        { 16, "modB", [] (VoiceEngine& e) { return e.modB; }, 18.96, 37.92, 75.84, 1e-5 },
        { 17, "freqC", [] (VoiceEngine& e) { return e.freqC; }, 9.9, 19.8, 39.6, 1e-5 },
        { 18, "freqD", [] (VoiceEngine& e) { return e.freqD; }, 3.264, 6.528, 13.056, 1e-5 },
        { 19, "egD", [] (VoiceEngine& e) { return e.egD; }, 10.8, 21.6, 43.2, 1e-5 },
        { 20, "freqE", [] (VoiceEngine& e) { return e.freqE; }, 9.44, 18.88, 37.76, 1e-5 },
        { 21, "modE", [] (VoiceEngine& e) { return e.modE; }, 13.5, 27, 54, 1e-5 },
        { 22, "feedbackE", [] (VoiceEngine& e) { return e.feedbackE; }, 16.775, 33.55, 67.1, 1e-5 },
        { 23, "shFilterAmount", [] (VoiceEngine& e) { return e.shFilterAmount; }, 0, 0.5, 1, 0 },
        { 24, "shDecayAmount", [] (VoiceEngine& e) { return e.shDecayAmount; }, 0, 0.5, 1, 0 },
        { 25, "shPitchAmount", [] (VoiceEngine& e) { return e.shPitchAmount; }, 0, 0.5, 1, 0 },
        { 26, "lfoFilterAmount", [] (VoiceEngine& e) { return e.lfoFilterAmount; }, 0, 0.5, 1, 0 },
        { 27, "lfoDecayAmount", [] (VoiceEngine& e) { return e.lfoDecayAmount; }, 0, 0.5, 1, 0 },
        { 29, "noiseGain", [] (VoiceEngine& e) { return e.noiseGain; }, 0.001, 0.14125, 1.99526, 1e-5 },
        { 30, "pitchBendRange", [] (VoiceEngine& e) { return e.pitchBendRange; }, 0, 12, 24, 0 },
        { 36, "fold", [] (VoiceEngine& e) { return e.fx.fold; }, 0, 0.5, 1, 0 },
        { 37, "distortion", [] (VoiceEngine& e) { return e.fx.distortion; }, 0, 0.5, 1, 0 },
        { 38, "reduxStep", [] (VoiceEngine& e) { return e.fx.reduxStep; }, 0.0052083, 0.035702, 1.0, 1e-6 },
        { 39, "hi-pass Hz", [] (VoiceEngine& e) { return e.fx.highPassFilter.cutoff; }, 10, 45.4545, 400, 1e-3 },
        { 40, "low shelf dB", [] (VoiceEngine& e) { return e.fx.lowShelfFilter.getGainDecibels(); }, -12, 0, 12, 0 },
        { 41, "high shelf dB", [] (VoiceEngine& e) { return e.fx.highShelfFilter.getGainDecibels(); }, -12, 0, 12, 0 },
        { 44, "feedback dB", [] (VoiceEngine& e) { return e.delay.feedbackDecibels; }, -30, -15, 0, 0 },
        { 45, "delay filter Hz", [] (VoiceEngine& e) { return e.delay.filterRight.cutoff; }, 400, 1818.18, 16000, 0.01 },
        { 46, "delay mix", [] (VoiceEngine& e) { return e.delay.mix; }, 0, 0.5, 1, 0 },
    };

    // A fresh engine keeps the shared one's values out of this table. Each row is set to 0, 0.5
    // and 1 in turn, and the raw value must also be stored as a float in parameterValues at that
    // index.
    auto engine = makeEngine();
    for (const auto& row : rows)
    {
        const double expected[] = { row.at0, row.atHalf, row.at1 };
        const double xs[] = { 0.0, 0.5, 1.0 };
        for (int k = 0; k < 3; ++k)
        {
            engine->setParameter (row.index, xs[k]);
            EXPECT_NEAR (row.read (*engine), expected[k], row.tolerance) << row.what << " at x = " << xs[k];
            EXPECT_EQ (engine->parameterValues[row.index], (float) xs[k]);
        }
    }
    // The shared engine must run at engineRate, the rate the other expectations assume.
    EXPECT_EQ (sharedEngine().sampleRate, engineRate);
}

TEST (VoiceEngineParameters, ModeThresholds)
{
    auto& engine = sharedEngine();
    const std::pair<double, int> cases[] = { { 0.0, 0 }, { 0.1666, 0 }, { 0.1667, 1 }, { 0.8333, 4 }, { 0.8335, 5 }, { 1.0, 5 } };
    for (const auto& [x, mode] : cases)
    {
        engine.setParameter (0, x);
        EXPECT_EQ (engine.mode, mode) << x;
    }
}

// Indices 11 and 29 (outputGain and noiseGain) bottom out at 0.001, which is 60 dB down and not
// silence. Already x = 0.0001 gives 0.01, so the curve climbs 20 dB within the first
// ten-thousandth of the range.
TEST (VoiceEngineParameters, GainsAreNeverSilentAtZero)
{
    auto& engine = sharedEngine();
    for (const int index : { 11, 29 })
    {
        auto gain = [&] { return index == 11 ? engine.outputGain : engine.noiseGain; };
        engine.setParameter (index, 0.0);
        EXPECT_FLOAT_EQ (gain(), 0.001f);
        engine.setParameter (index, 0.0001);
        EXPECT_NEAR (gain(), 0.01, 0.0001);
    }
}

TEST (VoiceEngineParameters, TogglesUseTheirOwnThresholds)
{
    auto& e = sharedEngine();
    struct Toggle
    {
        int index;
        // For index 50 the read is true only when both the amp and pitch envelopes have left soft
        // attack.
        std::function<bool()> read;
        bool at03, atHalf, at07;
    };
    const Toggle toggles[] = {
        { 6, [&] { return e.sweepUp; }, true, false, false },
        { 9, [&] { return e.lfoTriangle; }, false, true, true },
        { 10, [&] { return e.sampleHoldOn; }, false, true, true },
        { 28, [&] { return e.lfoSpeedMultiplier == 10.0f; }, false, false, true },
        { 47, [&] { return e.delay.syncEnabled.load(); }, false, true, true },
        { 49, [&] { return e.retriggerLfo; }, false, true, true },
        { 50, [&] { return ! e.ampEnvelope.softAttack && ! e.pitchEnvelope.softAttack; }, false, true, true },
    };

    for (const auto& t : toggles)
    {
        e.setParameter (t.index, 0.3);
        EXPECT_EQ (t.read(), t.at03) << "index " << t.index << " at 0.3";
        e.setParameter (t.index, 0.5);
        EXPECT_EQ (t.read(), t.atHalf) << "index " << t.index << " at 0.5";
        e.setParameter (t.index, 0.7);
        EXPECT_EQ (t.read(), t.at07) << "index " << t.index << " at 0.7";
        e.setParameter (t.index, 0.4999);
        EXPECT_EQ (t.read(), t.at03) << "index " << t.index << " at 0.4999";
    }
    EXPECT_TRUE (e.pitchEnvelope.softAttack); // ClickMode at 0.4999 is soft again
}

// The LFO frequency is lfoSpeedHz times 1 or 10, chosen by index 28, and changing either index
// recomputes it from both. For example, 50 Hz × 10 = 500 Hz, with a phase increment of 500 /
// engineRate per sample.
TEST (VoiceEngineParameters, LfoRateKeepsSpeedAndMultiplierApart)
{
    auto engine = makeEngine ({ { 7, 0.5 } });
    const float base = engine->lfoSpeedHz;
    EXPECT_EQ (engine->lfoPhaseSource.frequency, base);

    engine->setParameter (28, 1.0);
    EXPECT_EQ (engine->lfoPhaseSource.frequency, 10.0f * base);

    engine->setParameter (7, 1.0); // 50 Hz, still ten-fold
    EXPECT_FLOAT_EQ (engine->lfoPhaseSource.frequency, 500.0f);
    EXPECT_FLOAT_EQ (engine->lfoPhaseSource.phaseIncrement, 500.0f / engineRate);

    engine->setParameter (28, 0.5); // exactly 0.5: base rate
    EXPECT_FLOAT_EQ (engine->lfoPhaseSource.frequency, 50.0f);
}

// Index 2 on a note already sounding sets the decay by (10^(2d) − 1) / 99 × 3500 + 70 ms: d = 0
// gives 70, d = 0.5 gives 9 / 99 × 3500 + 70 = 388.18, and d = 1 gives 3570. The envelope's
// coefficient must equal what a fresh DecayEnvelope computes for the same time, so the change
// reaches the running note at once.
TEST (VoiceEngineParameters, DecayChangesTheSoundingNoteByItsOwnLaw)
{
    // Sample-and-hold off, so the held value plays no part in the first three cases.
    auto engine = makeEngine ({ { 10, 0.0 } });
    engine->startNote (60, 1.0f);

    const std::pair<double, float> cases[] = { { 0.0, 70.0f }, { 0.5, 388.18f }, { 1.0, 3570.0f } };
    for (const auto& [x, ms] : cases)
    {
        engine->setParameter (2, x);
        EXPECT_NEAR (engine->ampEnvelope.decayMs, ms, 0.01) << x;
        DecayEnvelope reference;
        reference.setSampleRate ((float) engineRate);
        reference.setDecayMs (engine->ampEnvelope.decayMs);
        EXPECT_EQ (engine->ampEnvelope.coefficient, reference.coefficient);
    }

    // With sample-and-hold on, the held value scales the control (no limit to 0..1).
    engine->setParameter (10, 1.0);
    engine->setParameter (24, 1.0);
    engine->setParameter (2, 0.0);
    const float sh = engine->sampleHoldValue; // about -0.98: below the plain minimum
    // The same law with d = held value × 1 + Decay 0. A negative d makes 10^(2d) fall below 1, so
    // the time falls under 70 ms.
    const float expected = (std::pow (10.0f, 2.0f * sh) - 1.0f) * 0.01010101f * 3500.0f + 70.0f;
    EXPECT_EQ (engine->ampEnvelope.decayMs, expected);
    EXPECT_LT (engine->ampEnvelope.decayMs, 70.0f);
}

// Index 42 at 0.5 gives a free left time of 15748 samples. Sync on replaces both times with the
// lengths of SyncDivision(0.4) and SyncDivision(0.2) at 130 bpm, and sync off must bring back both
// free times.
TEST (VoiceEngineParameters, DelaySyncRederivesBothTimes)
{
    auto engine = makeEngine ({ { 42, 0.5 }, { 43, 0.25 } });
    EXPECT_EQ (engine->delay.delayLeft, 15748);
    const int freeRight = engine->delay.delayRight;

    engine->setParameter (47, 1.0);
    const int syncedLeft = (int) SyncDivision (0.4f).getLengthInSamples (engineRate, 130);
    const int syncedRight = (int) SyncDivision (0.2f).getLengthInSamples (engineRate, 130);
    EXPECT_EQ (engine->delay.delayLeft, syncedLeft);
    EXPECT_EQ (engine->delay.delayRight, syncedRight);

    engine->setParameter (47, 0.0);
    EXPECT_EQ (engine->delay.delayLeft, 15748);
    EXPECT_EQ (engine->delay.delayRight, freeRight);

    // A time of 0 keeps the previous length.
    engine->setParameter (42, 0.0);
    EXPECT_EQ (engine->delay.delayLeft, 15748);
}

// Indices 31–35 and 48 only store their value, and -1 and 51 must not change parameterValues at
// all. After all of these calls, b must still render the same 4096 samples as the untouched engine
// a.
TEST (VoiceEngineParameters, ArpeggiatorIndicesAndOutOfRangeIndicesChangeNothingElse)
{
    auto a = makeEngine();
    auto b = makeEngine();

    for (const int index : { 31, 32, 33, 34, 35, 48 })
    {
        b->setParameter (index, 0.77);
        EXPECT_EQ (b->parameterValues[index], 0.77f);
    }
    // A snapshot of every stored value, compared byte for byte after the out-of-range calls.
    float before[VoiceEngine::numParameters];
    std::memcpy (before, b->parameterValues, sizeof (before));
    b->setParameter (-1, 0.3);
    b->setParameter (51, 0.3);
    EXPECT_EQ (std::memcmp (before, b->parameterValues, sizeof (before)), 0);

    a->startNote (60, 1.0f);
    b->startNote (60, 1.0f);
    const auto outA = renderSamples (*a, 4096);
    const auto outB = renderSamples (*b, 4096);
    EXPECT_EQ (outA.left, outB.left);
    EXPECT_EQ (outA.right, outB.right);
}

TEST (VoiceEngineParameters, PrepareReappliesStoredValuesInIndexOrder)
{
    // ClickMode stored at 0.5 survives prepare: click on, no soft attack.
    auto clicky = makeEngine ({ { 50, 0.5 } });
    EXPECT_FALSE (clicky->ampEnvelope.softAttack);
    EXPECT_FALSE (clicky->pitchEnvelope.softAttack);
    EXPECT_FALSE (clicky->clickEnvelope.softAttack);
    EXPECT_EQ (clicky->clickEnvelope.decayMs, 10.0f);

    // Values pushed at the construction rate are re-derived for the new rate: the redux step
    // and the delay lengths depend on it.
    auto engine = std::make_unique<VoiceEngine> (2);
    // Before prepare the engine runs at its built rate of 48000 Hz, so the redux step is four
    // times its value at engineRate; it scales with 1 / sampleRate.
    engine->setParameter (38, 0.5);
    engine->setParameter (42, 0.5);
    engine->setParameter (47, 1.0);
    EXPECT_NEAR (engine->fx.reduxStep, 0.035702f * 4.0f, 1e-5);
    engine->prepare (engineRate);
    EXPECT_NEAR (engine->fx.reduxStep, 0.035702f, 1e-6);
    EXPECT_TRUE (engine->delay.syncEnabled.load());
    EXPECT_EQ (engine->delay.delayLeft, (int) SyncDivision (0.4f).getLengthInSamples (engineRate, 130));
    EXPECT_EQ (engine->sampleRate, engineRate);
    EXPECT_EQ (engine->osc1.sampleRate, (float) engineRate);
    // mainFilter1 is expected at twice the engine rate, unlike the oscillator and the envelopes.
    EXPECT_EQ (engine->mainFilter1.getSampleRate(), 2.0f * engineRate);
    EXPECT_EQ (engine->ampEnvelope.sampleRate, (float) engineRate);
}

// An engine that is built but not prepared runs at 48 kHz, stores 0 for every index, and already
// holds what x = 0 maps to: 190 ms sweep, 70 ms decay, 0.001 gain, redux step 1000 / 48000. Its
// start states are fixed too: randomSource equals the constructor argument 3, and noiseSource is
// 0.
TEST (VoiceEngineParameters, FreshEngineHoldsTheValuesOfANormalisedZero)
{
    auto engine = std::make_unique<VoiceEngine> (3);
    EXPECT_EQ (engine->sampleRate, 48000);
    EXPECT_EQ (engine->mode, 0);
    EXPECT_FLOAT_EQ (engine->outputGain, 0.001f);
    EXPECT_FLOAT_EQ (engine->pitchEnvelope.decayMs, 190.0f);
    EXPECT_FLOAT_EQ (engine->ampEnvelope.decayMs, 70.0f);
    EXPECT_NEAR (engine->fx.reduxStep, 1000.0 / 48000.0, 1e-7);
    EXPECT_TRUE (engine->sweepUp);
    EXPECT_TRUE (engine->ampEnvelope.softAttack);
    EXPECT_EQ (engine->noteOffset, 20.0f);
    EXPECT_EQ (engine->randomSource.state, 3u);
    EXPECT_EQ (engine->noiseSource.state, 0u);
    EXPECT_EQ (engine->mainFilter1.type, (int) BiquadFilter::lowPass);
    EXPECT_EQ (engine->mainFilter2.type, (int) BiquadFilter::onePoleLowPass);
    EXPECT_EQ (engine->mainFilter1.getQ(), 1.6f);
    EXPECT_EQ (engine->lfoSmoother.getQ(), 0.707f);
    EXPECT_EQ (engine->outputLowPass.cutoff, 19000.0f);
    for (const float v : engine->parameterValues)
        EXPECT_EQ (v, 0.0f);
}
