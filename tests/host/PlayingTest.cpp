// The built bundle, loaded as a host loads it, played at common host rates and block sizes.

#include <gtest/gtest.h>

#include "TestHost.h"
#include "../../processor/ParameterTable.h"

#include <cmath>
#include <map>

namespace
{
    // One host configuration that the whole suite runs under: a sample rate and a block size.
    struct Setting
    {
        double rate;
        int blockSize;
    };

    // Without it gtest prints the raw bytes of a Setting, padding included.
    void PrintTo (const Setting& s, std::ostream* os) { *os << s.rate << " Hz, block " << s.blockSize; }

    // Gives each instantiation a readable name. For example, 44100 Hz with block 512 becomes
    // "44100Hz_512". The rate is truncated to an integer.
    std::string settingName (const ::testing::TestParamInfo<Setting>& info)
    {
        return std::to_string ((int) info.param.rate) + "Hz_" + std::to_string (info.param.blockSize);
    }

    // Pitch of note n with "NotePitch" at 1 and the other pitch sources off: the engine's base
    // note at "Tune" 0.5 is 73.8, one semitone per key from note 60.
    double noteFrequency (int note)
    {
        // Worked example: note 60 gives 440 * 2^((73.8 - 69) / 12) = 440 * 2^0.4, about 580.6 Hz.
        // Note 72 doubles that.
        return 440.0 * std::pow (2.0, (73.8 + (note - 60) - 69.0) / 12.0);
    }

    // Magnitude of one frequency in a Hann-windowed stretch of the left channel, per sample.
    double magnitudeAt (const juce::AudioBuffer<float>& audio, double rate, double frequency, int start, int length)
    {
        // Phase step per sample of the probed frequency. The loop correlates the windowed signal
        // with a complex exponential at this one frequency, like a single DFT bin placed anywhere.
        const double w = 2.0 * juce::MathConstants<double>::pi * frequency / rate;
        double re = 0.0, im = 0.0;

        for (int i = 0; i < length; ++i)
        {
            // The Hann weight runs from 0 at both ends to 1 in the middle, which limits leakage
            // from the other notes of a chord. The length must be at least 2.
            const double hann = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (length - 1));
            const double x = audio.getSample (0, start + i) * hann;
            re += x * std::cos (w * i);
            im -= x * std::sin (w * i);
        }

        // Dividing by the length keeps levels comparable across rates, whose stretches hold
        // different sample counts.
        return std::sqrt (re * re + im * im) / length;
    }

    // The fundamental, from the first strong peak of the normalised autocorrelation.
    double estimatePitch (const juce::AudioBuffer<float>& audio, double rate, int start, int length)
    {
        const auto* x = audio.getReadPointer (0, start);
        // The lags cover pitches from 3000 Hz down to 150 Hz. At 48 kHz that is lags 16 to 320.
        const int minLag = (int) (rate / 3000.0), maxLag = (int) (rate / 150.0);
        // Two extra slots make r[maxLag + 1] exist for the right-neighbour test at maxLag.
        std::vector<double> r ((size_t) maxLag + 2, 0.0);

        for (int lag = minLag; lag <= maxLag + 1; ++lag)
        {
            double sum = 0.0, e0 = 0.0, e1 = 0.0;
            // Only the overlap is summed, so it shrinks as the lag grows. Normalising by the
            // energies of both parts keeps that from favouring short lags.
            for (int i = 0; i + lag < length; ++i)
            {
                sum += (double) x[i] * x[i + lag];
                e0 += (double) x[i] * x[i];
                e1 += (double) x[i + lag] * x[i + lag];
            }
            // The tiny constant keeps a silent stretch from dividing by zero. Such a lag gets 0.
            r[(size_t) lag] = sum / std::sqrt (e0 * e1 + 1.0e-30);
        }

        // The highest correlation anywhere in the range, lag maxLag + 1 included.
        const double best = *std::max_element (r.begin() + minLag, r.end());

        for (int lag = minLag + 1; lag <= maxLag; ++lag)
        {
            // Takes the first local maximum within 90 % of the best, which is the shortest period.
            // A peak at twice the period (an octave below) is therefore not chosen, even when it
            // is slightly higher.
            if (r[(size_t) lag] >= 0.9 * best && r[(size_t) lag] >= r[(size_t) lag - 1] && r[(size_t) lag] >= r[(size_t) lag + 1])
            {
                // Parabolic refinement around the peak.
                const double a = r[(size_t) lag - 1], b = r[(size_t) lag], c = r[(size_t) lag + 1];
                // The vertex of the parabola through the three points gives a fractional lag. For
                // example, a = 0.8, b = 1 and c = 0.9 give 0.5 * -0.1 / -0.3, about 0.167, so the
                // pitch is rate / (lag + 0.167).
                const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
                return rate / (lag + offset);
            }
        }

        // 0 when no peak qualifies, which fails any ratio check against an expected pitch.
        return 0.0;
    }

    // Note-on on channel 1 at velocity 100.
    juce::MidiMessage on (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }

    // Each parameterised test loads a fresh instance at its own rate and block size, while one
    // Session lives for the whole suite.
    class Playing : public ::testing::TestWithParam<Setting>
    {
    protected:
        static inline std::unique_ptr<testhost::Session> session;

        static void SetUpTestSuite() { session = std::make_unique<testhost::Session>(); }
        static void TearDownTestSuite() { session.reset(); }

        void SetUp() override
        {
            // Loading per test, rather than per suite, keeps the parameter changes made by set()
            // from reaching the next test.
            plugin = testhost::load (QUILLMERE_VST3_BUNDLE, GetParam().rate, GetParam().blockSize);
            ASSERT_TRUE (plugin) << plugin.error;
            // Prepared right away, so render() can be called without further setup.
            plugin.instance->prepareToPlay (GetParam().rate, GetParam().blockSize);
            // A running play head at 120 BPM, so the instance sees a host tempo.
            playHead.mode = testhost::PlayHead::Mode::withTempo;
            playHead.bpm = 120.0;
        }

        void TearDown() override
        {
            // Only a loaded instance is released. Resetting an empty pointer does nothing.
            if (plugin)
                plugin.instance->releaseResources();
            plugin.instance.reset();
        }

        void set (const char* id, float value)
        {
            auto* parameter = testhost::findParameter (*plugin.instance, id);
            ASSERT_NE (parameter, nullptr) << id;
            // Goes through the host-facing parameter with notification, as host automation would.
            parameter->setValueNotifyingHost (value);
        }

        juce::AudioBuffer<float> render (double seconds, std::vector<testhost::TimedMidi> events = {})
        {
            // The sample count is truncated. Event positions count from the start of this render,
            // which is fed in blocks of the test's block size.
            return testhost::render (*plugin.instance, (int) (seconds * GetParam().rate), std::move (events),
                                     { GetParam().blockSize, &playHead });
        }

        int samples (double seconds) const { return (int) (seconds * GetParam().rate); }

        testhost::Loaded plugin;
        testhost::PlayHead playHead;
    };
}

TEST_P (Playing, SilentUntilTheFirstNoteWhichSoundsWithinAChunk)
{
    set ("ArpActive", 0.0f);

    // 4096 starts a block at every block size, so the note is handled before its first chunk.
    const int notePosition = 4096;
    const auto audio = render (0.3, { { notePosition, on (60) } });
    // The ratio of 192 kHz to the host rate: 4.0 at 48 kHz, about 4.354 at 44.1 kHz and 2.0 at 96
    // kHz.
    const double ratio = 192000.0 / GetParam().rate;

    // Everything before the note must be exact digital silence.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < notePosition; ++i)
            ASSERT_EQ (audio.getSample (ch, i), 0.0f) << "channel " << ch << " sample " << i;

    int first = -1;
    for (int i = notePosition; i < audio.getNumSamples() && first < 0; ++i)
        if (audio.getSample (0, i) != 0.0f)
            first = i;

    // One chunk of 64 internal samples plus the decimation filter's 42 samples of delay.
    const int latest = notePosition + (int) std::ceil ((64.0 + 42.0) / ratio) + 2;
    // At 48 kHz the bound is 4096 + ceil(106 / 4) + 2 = 4125. At 96 kHz it is 4096 + 53 + 2 =
    // 4151.
    ASSERT_GE (first, notePosition);
    EXPECT_LE (first, latest);
    // The first 0.1 s after the note must peak above 0.05, so the note is more than a few stray
    // nonzero samples.
    EXPECT_GT (audio.getMagnitude (0, notePosition, samples (0.1)), 0.05f);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (ch, i)));
}

TEST_P (Playing, PitchFollowsTheNote)
{
    set ("ArpActive", 0.0f);
    set ("NotePitch", 1.0f);
    set ("MatrixShPitch", 0.0f);
    set ("SampleAndHold", 0.0f);
    set ("Decay", 1.0f);
    set ("DelayMix", 0.0f);

    // Notes at 0 s, 0.5 s and 0.75 s, with no note-offs in between. Each new note takes over from
    // the one before.
    const auto audio = render (1.0, { { 0, on (60) }, { samples (0.5), on (72) }, { samples (0.75), on (53) } });

    struct Window { double start; int note; };
    // Each window starts after its note and lasts 0.15 s, ending before the next note: 0.1–0.25 s,
    // 0.55–0.7 s and 0.8–0.95 s.
    for (auto w : { Window { 0.1, 60 }, Window { 0.55, 72 }, Window { 0.8, 53 } })
    {
        SCOPED_TRACE (w.note);
        const double pitch = estimatePitch (audio, GetParam().rate, samples (w.start), samples (0.15));
        // The tolerance is 1 %, about a sixth of a semitone.
        EXPECT_NEAR (pitch / noteFrequency (w.note), 1.0, 0.01) << pitch;
    }
}

TEST_P (Playing, PolyModeSoundsUpToFourNotesAtOnce)
{
    set ("ArpActive", 0.0f);
    set ("NotePitch", 1.0f);
    set ("MatrixShPitch", 0.0f);
    set ("SampleAndHold", 0.0f);
    set ("Decay", 1.0f);
    set ("DelayMix", 0.0f);

    const int notes[] = { 48, 55, 62, 69 };
    const double rate = GetParam().rate;

    // Measures the level at each chord note and at note 76, the fifth note played later, over 0.2
    // s from the given start.
    auto levels = [&] (const juce::AudioBuffer<float>& audio, double start)
    {
        std::map<int, double> m;
        for (int note : { 48, 55, 62, 69, 76 })
            m[note] = magnitudeAt (audio, rate, noteFrequency (note), samples (start), samples (0.2));
        return m;
    };

    // Mono: each note restarts the one engine, so only the last is left.
    {
        std::vector<testhost::TimedMidi> chord;
        for (int n : notes)
            chord.push_back ({ 0, on (n) });
        chord.push_back ({ samples (0.4), juce::MidiMessage::allNotesOff (1) });
        // Note 69 came last. Each earlier note must stay below a tenth of its level.
        const auto mono = levels (render (0.4, chord), 0.1);
        for (int n : { 48, 55, 62 })
            EXPECT_LT (mono.at (n), 0.1 * mono.at (69)) << n;
    }

    // Poly mode is switched on in the same instance, after the mono render.
    set ("PolyMode", 1.0f);
    std::vector<testhost::TimedMidi> events;
    for (int n : notes)
        events.push_back ({ samples (0.1), on (n) });
    // A fifth note takes the engine of the oldest.
    events.push_back ({ samples (0.5), on (76) });

    const auto audio = render (0.9, events);
    // The window from 0.2 s to 0.4 s holds all four notes. Each must reach a tenth of the loudest,
    // so none was dropped.
    const auto four = levels (audio, 0.2);
    const double loudest = std::max ({ four.at (48), four.at (55), four.at (62), four.at (69) });
    for (int n : notes)
        EXPECT_GT (four.at (n), 0.1 * loudest) << n;

    const auto afterFifth = levels (audio, 0.6);
    // From 0.6 s, note 48, the oldest, must fall below a tenth of its earlier level. The other
    // three and the new note 76 must stay above 5 % of the earlier loudest.
    EXPECT_LT (afterFifth.at (48), 0.1 * four.at (48));
    for (int n : { 55, 62, 69, 76 })
        EXPECT_GT (afterFifth.at (n), 0.05 * loudest) << n;
}

TEST_P (Playing, EveryParameterAtZeroAndOneGivesFiniteSaneOutput)
{
    // A low and a high note, with the pitch wheel at both ends.
    const std::vector<testhost::TimedMidi> events {
        { 0, on (24) }, { 0, on (84) }, { samples (0.03), juce::MidiMessage::pitchWheel (1, 16383) },
        { samples (0.06), juce::MidiMessage::pitchWheel (1, 0) }, { samples (0.06), on (127) },
        { samples (0.09), juce::MidiMessage::noteOff (1, 24) }, { samples (0.09), juce::MidiMessage::noteOff (1, 84) },
        { samples (0.09), juce::MidiMessage::noteOff (1, 127) }
    };

    // Each parameter is driven to both ends in turn, then returned to its table default before the
    // next parameter is tried.
    for (int i = 0; i < numParameters; ++i)
    {
        for (float value : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (juce::String (parameterIds[i]) + " = " + juce::String (value));
            set (parameterIds[i], value);
            // The instance is never reset between renders, so state from the previous render
            // carries into this one.
            const auto audio = render (0.12, events);

            for (int ch = 0; ch < 2; ++ch)
                for (int s = 0; s < audio.getNumSamples(); ++s)
                    ASSERT_TRUE (std::isfinite (audio.getSample (ch, s))) << "sample " << s;

            // The three-argument form: getMagnitude (start, count) spans every channel.
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_LT (audio.getMagnitude (ch, 0, audio.getNumSamples()), 32.0f) << "channel " << ch;
        }

        set (parameterIds[i], parameterDefaults[i]);
    }
}

// Twelve settings: three rates times four block sizes, from single-sample blocks up to 4096.
INSTANTIATE_TEST_SUITE_P (Rates, Playing,
                          ::testing::Values (Setting { 44100.0, 1 }, Setting { 44100.0, 64 }, Setting { 44100.0, 512 },
                                             Setting { 44100.0, 4096 }, Setting { 48000.0, 1 }, Setting { 48000.0, 64 },
                                             Setting { 48000.0, 512 }, Setting { 48000.0, 4096 }, Setting { 96000.0, 1 },
                                             Setting { 96000.0, 64 }, Setting { 96000.0, 512 }, Setting { 96000.0, 4096 }),
                          settingName);
