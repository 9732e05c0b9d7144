#include <gtest/gtest.h>

#include "ProcessorHarness.h"
#include "ProgramWideTestHome.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

using namespace processor_harness;

namespace
{
    struct FilterRunaway : ::testing::Test
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
    };

    using Settings = std::vector<std::pair<const char*, float>>;

    // What a stretch of blocks put out: its peak, whether every sample was finite, and a hash of
    // every sample's bits.
    struct Stretch
    {
        float peak = 0.0f;
        bool finite = true;
        std::uint64_t hash = 1469598103934665603ull;

        void add (const juce::AudioBuffer<float>& buffer)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                for (int c = 0; c < 2; ++c)
                {
                    const float x = buffer.getSample (c, i);
                    finite = finite && std::isfinite (x);
                    peak = std::max (peak, std::abs (x));
                    std::uint32_t bits;
                    std::memcpy (&bits, &x, sizeof bits);
                    hash = (hash ^ bits) * 1099511628211ull;
                }
        }
    };

    // Plays samples in blocks of blockSize; each event goes into the block that holds its
    // position, counted from the start.
    Stretch play (Harness& h, int blockSize, int samples, const std::vector<Event>& events)
    {
        Stretch s;
        for (int done = 0; done < samples; done += blockSize)
        {
            const int length = std::min (blockSize, samples - done);
            std::vector<Event> inBlock;
            for (const auto& e : events)
                if (e.position >= done && e.position < done + length)
                    inBlock.push_back ({ e.position - done, e.message });

            h.process (length, inBlock);
            s.add (h.buffer);
        }
        return s;
    }

    // Whole blocks of 512 at 48 kHz, the events in the first.
    Stretch play (Harness& h, double seconds, const std::vector<Event>& firstBlockEvents = {})
    {
        constexpr int blockSize = 512;
        return play (h, blockSize, (int) (48000.0 * seconds) / blockSize * blockSize, firstBlockEvents);
    }

    // A runaway is cut off once its first stage passes the bound, so a burst stays far below this.
    const float plus80dBFS = std::pow (10.0f, 80.0f / 20.0f);
}

TEST_F (FilterRunaway, FastModulationOfTheFilterNeverRunsAway)
{
    // The LFO at ten times its speed on the cutoff or the pitch, on low notes: the main filter
    // pair used to gain energy on every cycle, up to infinity (and NaN for good after it).
    struct Case { const char* what; Settings settings; int note; };

    const Case cases[] = {
        { "cutoff, note 0", { { "Width", 0.0f }, { "LfoSpeed", 1.0f }, { "Lfo10x", 1.0f }, { "MatrixLfoFilter", 1.0f }, { "NotePitch", 1.0f } }, 0 },
        { "cutoff, note 24", { { "Width", 0.0f }, { "LfoSpeed", 0.7f }, { "Lfo10x", 1.0f }, { "MatrixLfoFilter", 1.0f }, { "NotePitch", 1.0f } }, 24 },
        { "cutoff, note 45", { { "Width", 0.0f }, { "LfoSpeed", 1.0f }, { "Lfo10x", 1.0f }, { "MatrixLfoFilter", 1.0f }, { "NotePitch", 1.0f } }, 45 },
        { "pitch, note 45", { { "SweepRange", 0.5f }, { "LfoSpeed", 1.0f }, { "LfoDepth", 1.0f }, { "Lfo10x", 1.0f } }, 45 },
        { "pitch, square LFO, note 29", { { "LfoWaveform", 0.0f }, { "LfoSpeed", 1.0f }, { "LfoDepth", 0.95f }, { "Lfo10x", 1.0f }, { "NotePitch", 1.0f } }, 29 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Harness h;
        for (auto [id, value] : c.settings)
            h.set (id, value);

        const auto held = play (h, 2.5, { { 0, noteOn (c.note) } });
        EXPECT_TRUE (held.finite);
        EXPECT_LT (held.peak, plus80dBFS);

        // A later note still sounds (a voice left with an infinite state would give NaN).
        const auto later = play (h, 0.5, { { 0, noteOff (c.note) }, { 0, noteOn (60) } });
        EXPECT_TRUE (later.finite);
        EXPECT_LT (later.peak, plus80dBFS);
        EXPECT_GT (later.peak, 0.01f);
    }
}

TEST_F (FilterRunaway, ARetuningTransientIsNotTakenForARunaway)
{
    // A high note followed by a low one, or Tune at the top on the lowest note: the cutoff falls a
    // long way in one step while the pair still rings at the high pitch. Its first stage peaks at
    // 45.8 and 17.7 and settles, and the sound keeps the bits it had before the pair was guarded.
    struct Case
    {
        const char* what;
        double rate;
        int blockSize;
        Settings settings;
        std::vector<Event> notes;
        int samples;
        std::uint64_t hash;
    };

    const Case cases[] = {
        { "note 127, then note 0", 48000.0, 512, { { "ArpActive", 0.0f }, { "Mode", 0.6f }, { "NotePitch", 1.0f } },
          { { 4800, noteOn (127, 127) }, { 24000, noteOn (0, 127) } }, 48000, 0xab2a0b7d57799051ull },
        { "Tune at the top, note 0", 88200.0, 64, { { "Tune", 1.0f }, { "NotePitch", 0.9999f } },
          { { 61439, noteOn (0, 117) } }, 264600, 0x8ae2768d611a1d23ull },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Harness h (c.rate, c.blockSize);
        for (auto [id, value] : c.settings)
            h.set (id, value);

        const auto s = play (h, c.blockSize, c.samples, c.notes);
        EXPECT_TRUE (s.finite);
        EXPECT_EQ (s.hash, c.hash);
    }
}

TEST_F (FilterRunaway, LoudStableSoundIsNotLimited)
{
    // +6 dB output, +12 dB shelves after full distortion, four voices and a delay at 0 dB
    // feedback: above +27 dBFS, and the same bits as before the pair was guarded.
    Harness h;
    for (auto [id, value] : Settings { { "Output", 1.0f }, { "FxDistort", 1.0f }, { "FxLow", 1.0f }, { "FxHigh", 1.0f },
                                       { "PolyMode", 1.0f }, { "ArpActive", 0.0f }, { "Decay", 0.8f }, { "DelayFb", 1.0f },
                                       { "DelayMix", 1.0f }, { "DelayLeft", 0.3f }, { "DelayRight", 0.3f } })
        h.set (id, value);

    const auto s = play (h, 3.0, { { 0, noteOn (36) }, { 0, noteOn (43) }, { 0, noteOn (48) }, { 0, noteOn (55) } });
    EXPECT_TRUE (s.finite);
    EXPECT_GT (s.peak, std::pow (10.0f, 27.0f / 20.0f));
    EXPECT_EQ (s.hash, 0x2b30b827864a29a7ull);
}

TEST_F (FilterRunaway, ANonFiniteValueNeverLeavesAndWhatHeldItRecovers)
{
    // Whatever still produced an infinity or a NaN: it reaches neither the effects nor the delay
    // line nor the host, and the instance plays on by itself.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case { const char* where; std::function<void (QuillmereAudioProcessor&)> inject; };

    const Case cases[] = {
        { "main filter", [=] (QuillmereAudioProcessor& p) { p.engines[0].mainFilter1.y1 = nan; } },
        { "output low-pass", [=] (QuillmereAudioProcessor& p) { p.engines[0].outputLowPass.y1 = inf; } },
        { "effects", [=] (QuillmereAudioProcessor& p) { p.engines[0].fx.highShelfFilter.y2 = -inf; } },
        { "decimator ring", [=] (QuillmereAudioProcessor& p)
          {
              auto& d = p.decimatorLeft;
              std::fill (d.outputRing.get(), d.outputRing.get() + FirDecimator::ringSize, nan);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        Harness h;
        for (auto [id, value] : Settings { { "ArpActive", 0.0f }, { "DelayMix", 0.5f }, { "DelayLeft", 0.05f },
                                           { "DelayRight", 0.1f }, { "DelayFb", 0.9f } })
            h.set (id, value);

        play (h, 0.2, { { 0, noteOn (60) } });
        c.inject (*h);
        const auto after = play (h, 0.5);
        EXPECT_TRUE (after.finite);

        const auto& delay = h->engines[0].delay;
        for (const float* line : { delay.lineLeft.get(), delay.lineRight.get() })
            EXPECT_TRUE (std::all_of (line, line + delay.lineLength, [] (float x) { return std::isfinite (x); }));

        const auto later = play (h, 0.3, { { 0, noteOff (60) }, { 0, noteOn (62) } });
        EXPECT_TRUE (later.finite);
        EXPECT_GT (later.peak, 0.1f);
    }
}
