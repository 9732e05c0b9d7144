// Checks on rendered notes at 192 kHz, one run per synthesis mode.

#include "VoiceEngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace quillmere_test;

namespace
{
const char* const modeLetters[] = { "A", "B", "C", "D", "E", "F" };

double modeValue (int mode)
{
    return (mode + 0.5) / 5.999;
}

std::vector<float> renderNote (int mode, int note, std::vector<std::pair<int, double>> settings, int numSamples,
                               float* decayMs = nullptr)
{
    settings.insert (settings.begin(), { 0, modeValue (mode) });
    auto engine = makeEngine (settings);
    EXPECT_EQ (engine->mode, mode);
    engine->startNote (note, 1.0f);
    if (decayMs != nullptr)
        *decayMs = engine->ampEnvelope.decayMs;
    return renderSamples (*engine, numSamples).left;
}

// Mode E at its default modulation and feedback is close to chaotic: its pitch and level
// wander from window to window. Measurements use its smallest amounts.
std::vector<std::pair<int, double>> measurable (int mode, std::vector<std::pair<int, double>> settings)
{
    if (mode == 4)
        settings.insert (settings.end(), { { 21, 0.0 }, { 22, 0.0 } });
    return settings;
}

double decibels (double ratio)
{
    return 20.0 * std::log10 (ratio);
}

} // namespace

class VoiceEngineSound : public ::testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P (Modes, VoiceEngineSound, ::testing::Range (0, 6),
                          [] (const auto& p) { return std::string ("Mode") + modeLetters[p.param]; });

TEST_P (VoiceEngineSound, StartsAtTheNoteStart)
{
    const int mode = GetParam();
    auto engine = makeEngine ({ { 0, modeValue (mode) } });

    const auto before = renderSamples (*engine, 2048);
    for (const float v : before.left)
        ASSERT_EQ (v, 0.0f);

    engine->startNote (60, 1.0f);
    const auto note = renderSamples (*engine, msToSamples (50)).left;

    float peak = 0.0f;
    for (const float v : note)
        peak = std::max (peak, std::abs (v));
    ASSERT_GT (peak, 0.01f);

    EXPECT_NE (note[1], 0.0f);
    const auto firstLoud = std::find_if (note.begin(), note.end(), [&] (float v) { return std::abs (v) > 0.25f * peak; });
    EXPECT_LT (firstLoud - note.begin(), msToSamples (3)) << "mode " << modeLetters[mode];
}

// Modes A to E: mode F has no pitch.
class VoiceEngineTone : public ::testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P (Modes, VoiceEngineTone, ::testing::Range (0, 5),
                          [] (const auto& p) { return std::string ("Mode") + modeLetters[p.param]; });

TEST_P (VoiceEngineTone, PitchFollowsTheNoteAndTheSweep)
{
    const int mode = GetParam();

    // Keyboard tracking on, no random pitch, a slow upward sweep of about an octave.
    const auto common = measurable (mode, { { 14, 1.0 }, { 10, 0.0 }, { 6, 0.0 }, { 4, 1.0 }, { 2, 1.0 } });
    auto withSweep = common;
    withSweep.push_back ({ 5, 0.647 });

    const int early = msToSamples (5), late = msToSamples (2000), window = msToSamples (40);
    const int length = late + window;

    const auto c4 = renderNote (mode, 60, common, length);
    const auto c5 = renderNote (mode, 72, common, length);
    const auto swept = renderNote (mode, 60, withSweep, length);

    // The sweep predicted from the pitch envelope's own law (soft attack, 4,740 ms decay).
    auto probe = makeEngine (withSweep);
    const double range = probe->sweepRange;
    ASSERT_NEAR (range, 12.0, 0.5);
    DecayEnvelope pitch = probe->pitchEnvelope;
    pitch.trigger();
    auto sweepRatio = [&] (int skip) {
        double sum = 0.0;
        for (int i = 0; i < skip; ++i)
            pitch.getNextSample();
        for (int i = 0; i < window; ++i)
            sum += std::pow (2.0, (1.0 - pitch.getNextSample()) * range / 12.0);
        return sum / window;
    };
    const double expectedEarly = sweepRatio (early);
    const double expectedLate = sweepRatio (late - early - window);

    const double fEarly = dominantFrequency (c4, early, window);
    const double fLate = dominantFrequency (c4, late, window);
    ASSERT_GT (fEarly, 50.0);

    const std::string where = std::string ("mode ") + modeLetters[mode];
    const double tolerance = mode == 4 ? 0.05 : 0.03;
    EXPECT_NEAR (dominantFrequency (c5, early, window) / fEarly, 2.0, 2.0 * tolerance) << where;
    EXPECT_NEAR (dominantFrequency (c5, late, window) / fLate, 2.0, 2.0 * tolerance) << where;
    EXPECT_NEAR (dominantFrequency (swept, early, window) / fEarly, expectedEarly, expectedEarly * tolerance) << where;
    EXPECT_NEAR (dominantFrequency (swept, late, window) / fLate, expectedLate, expectedLate * tolerance) << where;

    if (mode == 0)
    {
        // One oscillator: the measured pitch is the note's. Tune 0.5 puts note 60 at 73.8.
        const double expected = 440.0 * std::pow (2.0, (73.8 - 69.0) / 12.0);
        EXPECT_NEAR (fEarly, expected, expected * 0.005);
        EXPECT_NEAR (fLate, expected, expected * 0.005);
    }
}

TEST_P (VoiceEngineSound, DecaysBySixtyDecibelsOverTheDecayTime)
{
    // Width 0 keeps the filter from opening with the level, so the sound itself only scales.
    const int mode = GetParam();
    const auto settings = measurable (mode, { { 3, 0.0 } });
    float decayMs = 0.0f;
    renderNote (mode, 60, settings, 1, &decayMs);
    const int t = msToSamples (decayMs);
    const int start = msToSamples (20), window = msToSamples (40);
    const auto note = renderNote (mode, 60, settings, start + 2 * t + window);

    const double first = decibels (rms (note, start, window) / rms (note, start + t, window));
    const double second = decibels (rms (note, start + t, window) / rms (note, start + 2 * t, window));

    // Noise (F) varies from window to window; in mode D the pitch falls with the level for
    // most of the first decay time, and the filter shapes that.
    const double tolerance[] = { 0.5, 0.5, 0.5, 0.5, 0.5, 1.5 };
    const std::string where = std::string ("mode ") + modeLetters[mode];
    if (mode != 3)
    {
        EXPECT_NEAR (first, 60.0, tolerance[mode]) << where;
    }
    EXPECT_NEAR (second, 60.0, tolerance[mode]) << where;
}

TEST_P (VoiceEngineSound, OnlyModeFSoundsTheNoise)
{
    // Two engines whose noise generators start apart: in mode F their notes have nothing in
    // common; in the other modes the noise only enters through the -60 dB noise mix.
    const int mode = GetParam();
    auto a = makeEngine ({ { 0, modeValue (mode) } });
    auto b = makeEngine ({ { 0, modeValue (mode) } });
    b->noiseSource.state = 12345;
    a->startNote (60, 1.0f);
    b->startNote (60, 1.0f);
    const auto x = renderSamples (*a, msToSamples (30)).left;
    const auto y = renderSamples (*b, msToSamples (30)).left;

    const double r = correlation (x, y, msToSamples (5), msToSamples (25));
    if (mode == 5)
    {
        EXPECT_LT (std::abs (r), 0.2);
    }
    else
    {
        EXPECT_GT (r, 0.999) << "mode " << modeLetters[mode];
    }
}

TEST_P (VoiceEngineSound, StaysFiniteForEveryParameterAtItsEnds)
{
    const int mode = GetParam();
    auto engine = makeEngine ({ { 0, modeValue (mode) } });
    const int length = msToSamples (40);

    auto check = [&] (const std::string& what) {
        for (const int note : { 0, 60, 127, 163 })
        {
            engine->startNote (note, 1.0f);
            const auto out = renderSamples (*engine, length);
            for (int i = 0; i < length; ++i)
                if (! std::isfinite (out.left[(size_t) i]) || ! std::isfinite (out.right[(size_t) i]))
                {
                    ADD_FAILURE() << what << ", note " << note << ", sample " << i;
                    return false;
                }
        }
        return true;
    };

    for (int index = 1; index < VoiceEngine::numParameters; ++index)
    {
        if (isArpeggiatorIndex (index))
            continue;
        for (const double x : { 0.0, 0.5, 1.0 })
        {
            engine->setParameter (index, x);
            if (! check ("index " + std::to_string (index) + " at " + std::to_string (x)))
                return;
        }
        engine->setParameter (index, parameterDefaults[index]);
    }

    for (const double x : { 0.0, 1.0 })
    {
        for (int index = 1; index < VoiceEngine::numParameters; ++index)
            if (! isArpeggiatorIndex (index))
                engine->setParameter (index, x);
        if (! check ("every parameter at " + std::to_string (x)))
            return;
    }
}
