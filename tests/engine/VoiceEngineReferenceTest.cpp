// The engine against a plain, step-by-step model of the voice: the same operations on the same
// values in the same order, written out once per sample without any hoisting. Outputs and the
// running state must agree to the bit.

#include "VoiceEngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace quillmere_test;

namespace
{
// Gives lo or hi for values beyond them; a NaN fails both comparisons and comes back unchanged.
float clampTo (float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Equal-tempered pitch with note 69 at 440 Hz, so note 57 gives 220 Hz. The scale step and the
// power are in float so the rounding matches the engine bit for bit.
float frequencyOfNote (float k)
{
    return std::pow (2.0f, (k - 69.0f) * 0.083333336f) * 440.0f;
}

// Retunes the oscillator before each sample, so its frequency follows the pitch computed for that
// sample.
float oscillatorAt (WavetableOscillator& osc, float k)
{
    osc.setFrequency (frequencyOfNote (k));
    return osc.getNextSample();
}

// Mirrors startNote. One random draw always becomes the held value, even with sample-and-hold off,
// so the random sequences of engine and model stay in step. Decay, held value and current LFO
// combine into a control clamped to 0..1 that sets the time: d = 1 gives 99 / 99 × 8000 + 70 =
// 8070 ms, or 4570 ms in mode 5. The LFO phase restarts only with retrigger on.
void modelNoteStart (VoiceEngine& e, int note, float velocity)
{
    const float r = e.randomSource.getNextSample();
    e.sampleHoldValue = r;
    const float sh = e.sampleHoldOn ? r : 0.0f;
    const float d = clampTo (e.decay + sh * e.shDecayAmount + e.lfoValue * e.lfoDecayAmount, 0.0f, 1.0f);
    e.clickEnvelope.trigger();
    const float scale = e.mode == 5 ? 4500.0f : 8000.0f;
    e.ampEnvelope.setDecayMs ((std::pow (10.0f, 2.0f * d) - 1.0f) * 0.01010101f * scale + 70.0f);
    e.ampEnvelope.trigger();
    e.pitchEnvelope.trigger();
    if (e.retriggerLfo)
        e.lfoPhaseSource.phase = 0.0;
    e.velocity = velocity;
    e.noteOffset = (float) (note - 60);
    e.meterLevel = 1.0f;
}

void modelRender (VoiceEngine& e, float* left, float* right, int numSamples)
{
    if (numSamples > 1024)
        return;

    float work[1024] = {};
    const double level = (double) e.meterLevel.load() - (double) numSamples * 0.00004;
    e.meterLevel = level < 0.0 ? 0.0f : (float) level;

    for (int i = 0; i < numSamples; ++i)
    {
        const float p = e.pitchEnvelope.getNextSample();
        // The sweep grows from 0 toward 1 as the pitch envelope falls from 1, and is negated when
        // sweeping down.
        const float s = e.sweepUp ? 1.0f - p : -(1.0f - p);

        double ph = e.lfoPhaseSource.phase;
        float lfo;
        // The value comes from the phase before its step: the triangle is 2·ph rising and then
        // −2·(ph − 1) falling, mapped to −1..1, and the square is −1 in the first half of the
        // period. A phase of 0 thus gives −1 for either shape.
        if (e.lfoTriangle)
            lfo = (float) (ph < 0.5 ? 2.0 * ph : (ph - 1.0) * -2.0) * 2.0f - 1.0f;
        else
            lfo = ph < 0.5 ? -1.0f : 1.0f;
        // One subtraction keeps the phase in [0, 1) only while the increment stays below 1.
        ph = ph + (double) e.lfoPhaseSource.phaseIncrement;
        if (ph >= 1.0)
            ph = ph - 1.0;
        e.lfoPhaseSource.phase = ph;
        e.lfoValue = lfo;
        // The raw lfoValue drives pitch, cutoff and decay; the smoothed lfoOutput is only stored.
        e.lfoOutput = e.lfoSmoother.processSample (lfo);

        const float sh = e.sampleHoldOn ? e.sampleHoldValue : 0.0f;

        // Pitch in notes, summed in double in this exact order so rounding matches: tune gives 0.2
        // × 123 = 24.6 up to 123, then note offset, bend, sweep, LFO up to ±20.5 and held value up
        // to ±24. Tune 0 alone gives 24.6, about 33.86 Hz.
        double sum = ((double) e.tune * 0.8 + 0.2) * 123.0;
        sum = sum + (double) (e.noteOffset * e.notePitchAmount);
        sum = sum + (double) (e.pitchBendRange * e.pitchBend);
        sum = sum + (double) (s * e.sweepRange);
        sum = sum + (double) lfo * 20.5 * (double) e.lfoDepth;
        sum = sum + (double) (sh * 24.0f * e.shPitchAmount);
        const float n = clampTo ((float) sum, 0.0f, 127.0f);

        const float a = e.ampEnvelope.getNextSample();
        const float c = e.clickEnvelope.getNextSample();
        const float w = e.noiseSource.getNextSample();

        // Level: the velocity curve (10^(2v) − 1) / 99 (1 at v = 1, about 0.0909 at 0.5) weighted
        // by noteVelocityAmount, plus velocityLevel weighted by the rest, times the amp envelope.
        const float amp = ((std::pow (10.0f, 2.0f * e.velocity) - 1.0f) * 0.01010101f * e.noteVelocityAmount
                           + (1.0f - e.noteVelocityAmount) * e.velocityLevel)
                        * a;

        // span is how far the envelope can open the filter: 6000 for the oscillator modes and 2500
        // in mode 5, which plays noise alone.
        float u = 0.0f, span = 6000.0f;
        // Mode 1 lets osc1 bend osc2's pitch by modB, mode 2 mixes the two, and mode 3 lets the
        // level drive both pitches through egD. Mode 4 also feeds osc2's previous output back into
        // its own pitch.
        switch (e.mode)
        {
            case 0: u = oscillatorAt (e.osc1, n); break;
            case 1:
            {
                const float s1 = oscillatorAt (e.osc1, n);
                u = oscillatorAt (e.osc2, s1 * e.modB + (n + e.freqB));
                break;
            }
            case 2:
            {
                const float s1 = oscillatorAt (e.osc1, n);
                u = s1 * 0.5f + oscillatorAt (e.osc2, n + e.freqC);
                break;
            }
            case 3:
            {
                const float s1 = oscillatorAt (e.osc1, amp * e.egD + n);
                u = s1 + oscillatorAt (e.osc2, (n + e.freqD) + amp * e.egD);
                break;
            }
            case 4:
            {
                const float s1 = oscillatorAt (e.osc1, n);
                const float s2 = oscillatorAt (e.osc2, s1 * e.modE + (n + e.freqE) + e.feedbackE * e.lastOutputE);
                e.lastOutputE = s2;
                u = s2;
                break;
            }
            default:
                u = w;
                span = 2500.0f;
                break;
        }

        // The noise mix is skipped in mode 5. The click adds noise × 100, clamped to ±1 and shaped
        // by the click envelope, only when the attack is not soft.
        if (e.mode != 5)
            u = u + w * e.noiseGain;
        if (! e.ampEnvelope.softAttack)
            u = u + clampTo (100.0f * w, -1.0f, 1.0f) * c;

        // m clamps to 0..1, so k = (10^(3m) − 1) / 999 runs 0..1. Cutoff is k · amp^1.5 · span +
        // 1.5 × the note's frequency + 80 Hz, capped at 18500. With width 0, note 127 gives
        // 12543.855 × 1.5 + 80 = 18895.78, which is capped.
        const float m = clampTo (sh * e.shFilterAmount + e.width + e.lfoFilterAmount * e.lfoValue, 0.0f, 1.0f);
        const float k = (std::pow (10.0f, 3.0f * m) - 1.0f) * 0.001001001f;
        float fc = (float) ((double) (k * (std::sqrt (amp) * amp * span)) + (double) frequencyOfNote (n) * 1.5 + 80.0);
        fc = std::min (fc, 18500.0f);

        // Coefficients change only on samples 0, 4, 8… counted from the start of each call, so
        // output depends on how a block is split; mainFilter2 sits 5% above mainFilter1.
        if (i % 4 == 0)
        {
            e.mainFilter1.cutoff = fc;
            e.mainFilter2.cutoff = (float) ((double) fc * 1.05);
            e.mainFilter1.updateCoefficients();
            e.mainFilter2.updateCoefficients();
        }

        // A pair past 8192 (or not finite) is running away: it and the output stage start again
        // from silence.
        float v = e.mainFilter1.processSample (u);
        // Written as a negated ≤ so a NaN also counts as running away.
        if (! (std::fabs (v) <= 8192.0f))
        {
            v = 0.0f;
            e.mainFilter1.reset();
            e.mainFilter2.reset();
            e.outputLowPass.reset();
        }

        const float y = e.mainFilter2.processSample (v);
        work[i] = e.outputLowPass.processSample (y * amp);
    }

    // The delay writes both channels from the one mono block, the only place left and right can
    // part.
    e.fx.process (work, work, numSamples);
    for (int i = 0; i < numSamples; ++i)
        work[i] = work[i] * e.outputGain;
    e.delay.process (work, left, right, numSamples);
}

// Compares internal state that equal outputs could still hide: phases, feedback memory, filter and
// envelope state, cutoffs, held value and noise state.
void expectSameVoiceState (const VoiceEngine& a, const VoiceEngine& b, const std::string& where)
{
    EXPECT_EQ (a.osc1.phase, b.osc1.phase) << where;
    EXPECT_EQ (a.osc2.phase, b.osc2.phase) << where;
    EXPECT_EQ (a.osc1.lastOutput, b.osc1.lastOutput) << where;
    EXPECT_EQ (a.osc2.lastOutput, b.osc2.lastOutput) << where;
    EXPECT_EQ (a.lfoPhaseSource.phase, b.lfoPhaseSource.phase) << where;
    EXPECT_EQ (a.lfoValue, b.lfoValue) << where;
    EXPECT_EQ (a.lfoOutput.load(), b.lfoOutput.load()) << where;
    EXPECT_EQ (a.meterLevel.load(), b.meterLevel.load()) << where;
    EXPECT_EQ (a.lastOutputE, b.lastOutputE) << where;
    EXPECT_EQ (a.mainFilter1.cutoff, b.mainFilter1.cutoff) << where;
    EXPECT_EQ (a.mainFilter2.cutoff, b.mainFilter2.cutoff) << where;
    EXPECT_EQ (a.mainFilter2.y1, b.mainFilter2.y1) << where;
    EXPECT_EQ (a.outputLowPass.y1, b.outputLowPass.y1) << where;
    EXPECT_EQ (a.ampEnvelope.output, b.ampEnvelope.output) << where;
    EXPECT_EQ (a.ampEnvelope.decayMs, b.ampEnvelope.decayMs) << where;
    EXPECT_EQ (a.sampleHoldValue, b.sampleHoldValue) << where;
    EXPECT_EQ (a.noiseSource.state, b.noiseSource.state) << where;
}
} // namespace

// Random settings, notes, pitch-wheel moves and parameter changes between calls of random
// lengths (1 to 1,024, and 0), in every mode with both attacks, LFO shapes and sweep directions.
TEST (VoiceEngineReference, RendersBitForBitLikeThePlainModel)
{
    // A fixed seed, so every run repeats the same events and settings.
    std::mt19937 rng (20261212);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    auto pick = [&] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); };

    for (int run = 0; run < 24; ++run)
    {
        std::vector<std::pair<int, double>> settings;
        for (int i = 0; i < VoiceEngine::numParameters; ++i)
            if (! isArpeggiatorIndex (i))
                settings.push_back ({ i, (double) (float) unit (rng) });
        settings[0].second = (run % 6 + 0.5) / 5.999; // every mode four times
        // Click off for runs with run % 12 below 6 and on for the rest, so each mode is run with
        // both attacks.
        settings.push_back ({ 50, run % 12 < 6 ? 0.0 : 1.0 });

        // The engine number, 1 to 4, changes the random start state (see the first held value per
        // engine in the render test).
        auto engine = makeEngine (settings, run % 4 + 1);
        // The model is a real engine driven only by modelNoteStart and modelRender, so both begin
        // from identical state.
        auto model = makeEngine (settings, run % 4 + 1);
        const std::string where = "run " + std::to_string (run) + " mode " + std::to_string (engine->mode);

        std::vector<float> l1 (1024), r1 (1024), l2 (1024), r2 (1024);
        float peak = 0.0f;
        for (int call = 0; call < 120; ++call)
        {
            // The first call always starts a note. After that, events 0, 1 and 2 (each one in ten)
            // start a note, change a parameter or move the bend, and the rest change nothing.
            const int event = call == 0 ? 0 : pick (0, 9);
            if (event == 0)
            {
                const int note = pick (0, 163);
                const float velocity = (float) unit (rng);
                engine->startNote (note, velocity);
                modelNoteStart (*model, note, velocity);
            }
            else if (event == 1)
            {
                // Index 0 is never picked, so the mode chosen for the run holds.
                const int index = pick (1, VoiceEngine::numParameters - 1); // mode stays
                const double x = (double) (float) unit (rng);
                engine->setParameter (index, x);
                model->setParameter (index, x);
            }
            else if (event == 2)
            {
                engine->pitchBend = model->pitchBend = (float) (2.0 * unit (rng) - 1.0);
            }

            // 1024 samples on every 40th call, otherwise 0 when the call number is a multiple of
            // 17, else 1 to 64. The odd sizes shift the four-sample cutoff grid between calls.
            const int count = call % 40 == 39 ? 1024 : (call % 17 == 0 ? 0 : pick (1, 64));
            engine->render (l1.data(), r1.data(), count);
            modelRender (*model, l2.data(), r2.data(), count);

            // memcmp compares the raw bytes, so even 0 against −0 fails.
            ASSERT_EQ (0, std::memcmp (l1.data(), l2.data(), sizeof (float) * (size_t) count)) << where << " call " << call;
            ASSERT_EQ (0, std::memcmp (r1.data(), r2.data(), sizeof (float) * (size_t) count)) << where << " call " << call;
            for (int i = 0; i < count; ++i)
                peak = std::max (peak, std::abs (l1[(size_t) i]));
        }
        EXPECT_GT (peak, 1e-6f) << where; // not a comparison of silences
        expectSameVoiceState (*engine, *model, where);
    }
}

// Every mapped field to the bit, over a grid of values, from the literal law of each row.
TEST (VoiceEngineReference, ParameterFieldsFollowTheirLawsToTheBit)
{
    using Read = float (*) (const VoiceEngine&);
    using Law = float (*) (double x, double m, const VoiceEngine&);
    struct Row
    {
        int index;
        Read read;
        Law law;
    };

    auto modeAmount = [] (double x, double k) { return (float) ((double) std::pow (2.0f, (float) (2.0 * x - 1.0)) * k); };
// Each row pairs a reader that returns the field as float with a law built from raw x, the mapped
// value m = mapParameterValue(x, index) and the engine; the casts to void silence unused-parameter
// warnings.
#define ROW(i, field, expr) { i, [] (const VoiceEngine& e) { return (float) (e.field); }, [] (double x, double m, const VoiceEngine& e) { (void) x; (void) m; (void) e; return (float) (expr); } }
    const Row rows[] = {
        ROW (0, mode, (int) m),
        ROW (1, tune, m),
        ROW (2, ampEnvelope.decayMs, (std::pow (10.0f, 2.0f * (e.sampleHoldValue * e.shDecayAmount + e.decay)) - 1.0f) * 0.01010101f * 3500.0f + 70.0f),
        ROW (4, pitchEnvelope.decayMs, (std::pow (10.0f, (float) m) - 1.0f) * 0.11111111f * 4550.0f + 190.0f),
        ROW (5, sweepRange, (double) ((std::pow (2.0f, 5.0f * (float) x) - 1.0f) * 0.032258064f) * 44.5),
        ROW (7, lfoPhaseSource.frequency, (float) m * e.lfoSpeedMultiplier),
        ROW (8, lfoDepth, (std::pow (2.0f, 4.0f * (float) x) - 1.0f) * 0.06666667f),
        ROW (11, outputGain, std::pow (10.0f, (float) m * 0.05f)),
        ROW (29, noiseGain, std::pow (10.0f, (float) m * 0.05f)),
        ROW (38, fx.reduxStep, m / 192000.0),
        ROW (39, fx.highPassFilter.cutoff, m),
        ROW (40, fx.lowShelfFilter.getGainDecibels(), m),
        ROW (45, delay.filterLeft.cutoff, m),
    };
#undef ROW

    // Sample-and-hold on with a decay amount of 0.6 gives the decay law a held term, and the LFO
    // multiplier is set to 10 for the frequency law.
    auto engine = makeEngine ({ { 10, 1.0 }, { 24, 0.6 }, { 28, 1.0 } });
    engine->startNote (60, 1.0f); // a sample-and-hold value for the Decay law
    ASSERT_NE (engine->sampleHoldValue, 0.0f);

    for (const double x : { 0.0, 0.0001, 0.1234, 0.29, 0.4999, 0.5, 0.7071, 0.8335, 0.9999, 1.0 })
    {
        // x is rounded to float first, as the engine stores parameters as floats.
        const double xf = (double) (float) x;
        for (const auto& row : rows)
        {
            engine->setParameter (row.index, xf);
            EXPECT_EQ (row.read (*engine), row.law (xf, mapParameterValue (xf, row.index), *engine))
                << "index " << row.index << " at " << x;
        }

        // Indices 15 to 22 follow 2^(2x − 1) × k, running from k / 2 at x = 0 to 2k at 1, as in
        // the 9.9, 19.8 and 39.6 row for freqB. modE (j = 6) is built in float times 27 instead,
        // so its entry here is unused.
        const double k[] = { 19.8, 37.92, 19.8, 6.528, 21.6, 18.88, 0.0, 33.55 };
        const float* fields[] = { &engine->freqB, &engine->modB, &engine->freqC, &engine->freqD,
                                  &engine->egD, &engine->freqE, &engine->modE, &engine->feedbackE };
        for (int j = 0; j < 8; ++j)
        {
            engine->setParameter (15 + j, xf);
            const float expected = j == 6 ? std::pow (2.0f, (float) (2.0 * xf - 1.0)) * 27.0f : modeAmount (xf, k[j]);
            EXPECT_EQ (*fields[j], expected) << "index " << 15 + j << " at " << x;
        }

        // Filter rows recompute their coefficients at once.
        for (const auto* f : { &engine->fx.highPassFilter, &engine->fx.lowShelfFilter, &engine->delay.filterLeft, &engine->delay.filterRight })
        {
            // A copy recomputed from its own fields must give the same coefficients, so
            // setParameter left none stale.
            auto fresh = *f;
            fresh.updateCoefficients();
            EXPECT_EQ (f->b0, fresh.b0) << x;
            EXPECT_EQ (f->a1, fresh.a1) << x;
        }
    }
}
