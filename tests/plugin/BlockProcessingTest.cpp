#include <gtest/gtest.h>

#include "ProcessorHarness.h"
#include "ProgramWideTestHome.h"
#include "SteadyTone.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace processor_harness;

namespace
{
    struct BlockProcessing : ::testing::Test
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
    };

    // Engine 0's note-activity value is 1 at a note start and falls by 4e-5 per sample it
    // renders, so it tells how many internal samples were rendered since the note started.
    int samplesSinceNoteStart (QuillmereAudioProcessor& p)
    {
        return (int) std::lround ((1.0 - (double) p.engines[0].meterLevel.load()) / 0.00004);
    }

    int internalSamplesWritten (QuillmereAudioProcessor& p)
    {
        return p.decimatorLeft.writeIndex - FirDecimator::numTaps;
    }

    // The first sample-and-hold value engine 1 draws: a second note start would draw another.
    constexpr float firstSampleHoldOfEngine0 = -0.9788632f;
}

TEST_F (BlockProcessing, InternalSampleCountsPerBlock)
{
    struct Case { double rate; int first; int second; };

    for (auto c : { Case { 48000.0, 2049, 2048 }, Case { 44100.0, 2230, 2229 }, Case { 96000.0, 1025, 1024 },
                    Case { 192000.0, 513, 512 } })
    {
        SCOPED_TRACE (c.rate);
        Harness h (c.rate);
        h.process (512);
        EXPECT_EQ (internalSamplesWritten (*h), c.first);
        h.process (512);
        EXPECT_EQ (internalSamplesWritten (*h), c.first + c.second);

        // After every block the decimators hold more than 0 and at most 1 unread sample.
        const double unread = h->decimatorLeft.writeIndex - h->decimatorLeft.readPosition;
        EXPECT_GT (unread, 0.0);
        EXPECT_LE (unread, 1.0);
    }
}

TEST_F (BlockProcessing, NoteOnsetsFallOnTheFirstChunkWhosePositionReachesTheEvent)
{
    // Arpeggiator off: a note starts at the start of the first chunk whose host position is
    // at or past the event. 48 kHz: chunks of 16 host samples (positions 16 ... 512, then 512
    // again for the one-sample chunk). 44.1 kHz: positions 14, 28, ..., 476, then 488 for the
    // last chunk of 54 samples.
    struct Case { double rate; int position; int startSample; };

    const Case cases[] = {
        { 48000.0, 0, 0 },      { 48000.0, 1, 0 },       { 48000.0, 16, 0 },     { 48000.0, 17, 64 },
        { 48000.0, 32, 64 },    { 48000.0, 33, 128 },    { 48000.0, 496, 1920 }, { 48000.0, 497, 1984 },
        { 48000.0, 511, 1984 },
        { 44100.0, 0, 0 },      { 44100.0, 14, 0 },      { 44100.0, 15, 64 },    { 44100.0, 406, 1792 },
        { 44100.0, 407, 1856 }, { 44100.0, 420, 1856 },  { 44100.0, 421, 1920 }, { 44100.0, 476, 2112 },
        { 44100.0, 477, 2176 }, { 44100.0, 488, 2176 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, event at " + juce::String (c.position));
        Harness h (c.rate);
        h.set ("ArpActive", 0.0f);
        h.process (512, { { c.position, noteOn (60) } });

        const int total = internalSamplesWritten (*h);
        EXPECT_EQ (samplesSinceNoteStart (*h), total - c.startSample);
        EXPECT_FLOAT_EQ (h->engines[0].sampleHoldValue, firstSampleHoldOfEngine0); // started once
    }
}

TEST_F (BlockProcessing, EventsAfterTheLastChunkPositionActFromTheNextBlock)
{
    for (int position : { 489, 500, 511 })
    {
        SCOPED_TRACE (position);
        Harness h (44100.0);
        h.set ("ArpActive", 0.0f);
        h.process (512, { { position, noteOn (60) } });
        EXPECT_EQ (h->engines[0].meterLevel.load(), 0.0f);
        EXPECT_TRUE (h.midi.isEmpty());

        const int before = internalSamplesWritten (*h);
        h.process (512);
        EXPECT_EQ (samplesSinceNoteStart (*h), internalSamplesWritten (*h) - before);
    }
}

TEST_F (BlockProcessing, SteadyStateBlocksAt48kHzKeepChunksOf16HostSamples)
{
    Harness h (48000.0);
    h.set ("ArpActive", 0.0f);
    h.process (512);

    for (auto c : { std::pair { 0, 0 }, std::pair { 16, 0 }, std::pair { 17, 64 }, std::pair { 511, 1984 } })
    {
        SCOPED_TRACE (c.first);
        const int before = internalSamplesWritten (*h);
        h.process (512, { { c.first, noteOn (60) } });
        EXPECT_EQ (internalSamplesWritten (*h) - before, 2048);
        EXPECT_EQ (samplesSinceNoteStart (*h), 2048 - c.second);
        h.process (512, { { 0, noteOff (60) } });
    }
}

TEST_F (BlockProcessing, NoteOffUpToTheSameChunkPositionSuppressesTheNote)
{
    struct Case { int on; int off; bool plays; };

    for (auto c : { Case { 0, 0, false }, Case { 17, 32, false }, Case { 17, 33, true }, Case { 16, 17, true } })
    {
        SCOPED_TRACE (juce::String (c.on) + " -> " + juce::String (c.off));
        Harness h (48000.0);
        h.set ("ArpActive", 0.0f);
        h.process (512, { { c.on, noteOn (60) }, { c.off, noteOff (60) } });
        EXPECT_EQ (h->engines[0].meterLevel.load() > 0.0f, c.plays);
        EXPECT_TRUE (h->arpeggiator.heldNotes.empty());
    }
}

TEST_F (BlockProcessing, HeldNotesKeepTheirFirstVelocityAndTheStepFollowsReleases)
{
    Harness h (48000.0);
    h.set ("ArpActive", 1.0f);
    h.set ("ArpSync", 0.0f);
    h.set ("ArpSpeed", 1.0f); // about a second per step: no step moves during the test
    auto& arp = h->arpeggiator;

    h.process (512, { { 0, noteOn (60, 127) }, { 0, noteOn (62, 64) }, { 0, noteOn (64, 32) } });
    h.process (512, { { 0, noteOn (60, 10) } }); // already held: nothing changes
    ASSERT_EQ (arp.heldNotes.size(), 3u);
    EXPECT_FLOAT_EQ (arp.heldNotes[0].velocity, 1.0f);

    // Releasing the current note: the step stays where it was, now on the note that followed.
    arp.stepIndex = 1;
    h.process (512, { { 0, noteOff (62) } });
    ASSERT_EQ (arp.heldNotes.size(), 2u);
    EXPECT_EQ (arp.stepIndex, 1);
    EXPECT_EQ (arp.heldNotes[1].note, 64);

    // Releasing a note before the current one keeps pointing at the same note.
    h.process (512, { { 0, noteOn (67) } });
    arp.stepIndex = 2; // note 67
    h.process (512, { { 0, noteOff (60) } });
    EXPECT_EQ (arp.stepIndex, 1);
    EXPECT_EQ (arp.heldNotes[(size_t) arp.stepIndex].note, 67);

    // Releasing the current last note falls back to the new last one.
    h.process (512, { { 0, noteOff (67) } });
    EXPECT_EQ (arp.stepIndex, 0);

    // A note that is not held changes nothing.
    h.process (512, { { 0, noteOff (100) } });
    EXPECT_EQ (arp.heldNotes.size(), 1u);

    // Releasing the last held note ends the run.
    arp.repeatIndex = 1;
    arp.octaveIndex = 1;
    h.process (512, { { 0, noteOff (64) } });
    EXPECT_TRUE (arp.heldNotes.empty());
    EXPECT_EQ (arp.stepIndex, 0);
    EXPECT_EQ (arp.repeatIndex, 0);
    EXPECT_EQ (arp.octaveIndex, 0);
    EXPECT_EQ (arp.countdown, 0);
    EXPECT_FALSE (arp.running);
}

TEST_F (BlockProcessing, PitchWheelReachesEveryEngineFromAnyChannel)
{
    // (v - 8192) * 0.000122085 is formed in double and stored as float: at 3 and 4 the same
    // product in single precision would land one step off.
    struct Case { int value; int channel; float bend; };

    Harness h (48000.0);

    for (auto c : { Case { 0, 1, -1.0001203f }, Case { 3, 2, -0.999754071f }, Case { 4, 9, -0.999632001f },
                    Case { 8192, 5, 0.0f }, Case { 16383, 16, 0.9999982f } })
    {
        SCOPED_TRACE (c.value);
        h.process (64, { { 10, juce::MidiMessage::pitchWheel (c.channel, c.value) } });

        for (auto& engine : h->engines)
            EXPECT_EQ (engine.pitchBend, c.bend);
    }
}

TEST_F (BlockProcessing, NoteVelocityIsJucesFloatVelocity)
{
    // The velocity byte times the float reciprocal of 127 (MidiMessage::getFloatVelocity); at 9
    // a float division by 127 would give 0.0708661452 instead.
    struct Case { int velocity; float expected; };

    for (auto c : { Case { 127, 1.0f }, Case { 64, 0.503937006f }, Case { 9, 0.0708661377f }, Case { 1, 0.00787401572f } })
    {
        SCOPED_TRACE (c.velocity);
        Harness h (48000.0);
        h.set ("ArpActive", 0.0f);
        h.process (64, { { 0, noteOn (60, c.velocity) } });
        EXPECT_EQ (h->engines[0].velocity, c.expected);
    }
}

TEST_F (BlockProcessing, TempoFollowsThePlayHead)
{
    Harness h (48000.0);
    auto& arp = h->arpeggiator;
    auto& delay = h->engines[0].delay;

    // Defaults: arpeggiator synced at 1/4D; construction tempos 120 and 130.
    EXPECT_EQ (arp.bpm, 120.0f);
    EXPECT_EQ (delay.bpm, 130.0f);
    EXPECT_EQ (arp.stepLength, 144000);

    // No position: nothing changes.
    h.playHead.mode = TestPlayHead::Mode::noPosition;
    h.process (512);
    EXPECT_EQ (arp.bpm, 120.0f);
    EXPECT_EQ (delay.bpm, 130.0f);

    // No play head at all: the same.
    h->setPlayHead (nullptr);
    h.process (512);
    EXPECT_EQ (delay.bpm, 130.0f);
    h->setPlayHead (&h.playHead);

    // A position without tempo counts as 120: the delays follow, the arpeggiator already has it.
    h.playHead.mode = TestPlayHead::Mode::withoutTempo;
    h.process (512);
    EXPECT_EQ (arp.bpm, 120.0f);
    for (auto& engine : h->engines)
        EXPECT_EQ (engine.delay.bpm, 120.0f);

    // Synced delay times follow a change (1/8D at 120: 72,000 samples; at 150: 57,600).
    h.set ("DelaySync", 1.0f);
    h.process (512);
    EXPECT_EQ (delay.delayLeft, 72000);

    h.playHead.mode = TestPlayHead::Mode::withTempo;
    h.playHead.bpm = 150.0;
    h.process (512);
    EXPECT_EQ (arp.bpm, 150.0f);
    EXPECT_EQ (arp.stepLength, 115200);
    for (auto& engine : h->engines)
    {
        EXPECT_EQ (engine.delay.bpm, 150.0f);
        EXPECT_EQ (engine.delay.delayLeft, 57600);
    }

    // 120.5 differs from 120 as a float and is stored, though the lengths use whole bpm.
    h.playHead.bpm = 120.5;
    h.process (512);
    EXPECT_EQ (arp.bpm, 120.5f);
    EXPECT_EQ (delay.bpm, 120.5f);
    EXPECT_EQ (arp.stepLength, 144000);
}

TEST_F (BlockProcessing, UnusableTemposNeverReachTheAudio)
{
    const double tempos[] = { 0.0, -120.0, 0.5, std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(), 1.0e300, 5.0e6 };

    for (double bpm : tempos)
    {
        SCOPED_TRACE (bpm);
        Harness h (48000.0);
        h.set ("DelaySync", 1.0f);
        h.set ("DelayMix", 1.0f);
        h.set ("DelayFb", 1.0f);
        h.set ("ArpSpeed", 0.0f);
        h.playHead.bpm = bpm;

        h.process (512, { { 0, noteOn (60) }, { 0, noteOn (67) } });

        for (int block = 0; block < 40; ++block)
        {
            h.process (512);
            ASSERT_TRUE (h.allFinite());
            ASSERT_LT (h.peak(), 100.0f);
        }

        EXPECT_GE (h->arpeggiator.stepLength, 0);
        for (auto& engine : h->engines)
        {
            EXPECT_GE (engine.delay.delayLeft, 1);
            EXPECT_LE (engine.delay.delayLeft, 10 * 192000);
            EXPECT_GE (engine.delay.delayRight, 1);
            EXPECT_LE (engine.delay.delayRight, 10 * 192000);
            EXPECT_TRUE (std::isfinite (engine.delay.feedbackGainRight));
        }
    }
}

TEST_F (BlockProcessing, MonoModeRendersEngineZeroAloneAndPolyResumesTheOthers)
{
    Harness h (48000.0);
    h.set ("ArpActive", 0.0f);
    h.set ("PolyMode", 1.0f);
    h.process (512, { { 0, noteOn (48) }, { 0, noteOn (55) }, { 0, noteOn (60) }, { 0, noteOn (64) } });

    for (auto& engine : h->engines)
        EXPECT_GT (engine.meterLevel.load(), 0.9f);

    h.set ("PolyMode", 0.0f);
    const float meter1 = h->engines[1].meterLevel.load();
    const float meter0 = h->engines[0].meterLevel.load();
    h.process (512);
    EXPECT_EQ (h->engines[1].meterLevel.load(), meter1); // not rendered: its state stands still
    EXPECT_LT (h->engines[0].meterLevel.load(), meter0);

    h.set ("PolyMode", 1.0f);
    h.process (512);
    EXPECT_LT (h->engines[1].meterLevel.load(), meter1);
}

TEST_F (BlockProcessing, EmptyBlockRendersAtMostOneInternalSample)
{
    Harness h (48000.0);
    h.process (0);
    EXPECT_EQ (internalSamplesWritten (*h), 1);
    h.process (0);
    EXPECT_EQ (internalSamplesWritten (*h), 1);
    h.process (512);
    EXPECT_EQ (internalSamplesWritten (*h), 1 + 2048);
    EXPECT_TRUE (h.allFinite());
}

TEST_F (BlockProcessing, BlocksBeyondTheRenderCapacityRenderCompletely)
{
    // Above 32,767 samples at 48 kHz (30,105 at 44.1 kHz) a block needs more internal samples
    // than the render buffers hold. Such a block must sound like the same span in small blocks.
    struct Case { double rate; int blockSize; };

    for (auto c : { Case { 48000.0, 100000 }, Case { 44100.0, 65536 }, Case { 96000.0, 200000 },
                    Case { 192000.0, 300000 }, Case { 48000.0, 32767 } })
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, " + juce::String (c.blockSize));

        auto renderSpan = [&c] (int blockSize)
        {
            Harness h (c.rate, blockSize);
            h.set ("ArpActive", 0.0f);
            h.set ("Decay", 1.0f);
            juce::AudioBuffer<float> out (2, c.blockSize);
            for (int done = 0; done < c.blockSize; done += blockSize)
            {
                const int n = juce::jmin (blockSize, c.blockSize - done);
                h.process (n, done == 0 ? std::vector<Event> { { 0, noteOn (60) } } : std::vector<Event> {});
                for (int ch = 0; ch < 2; ++ch)
                    out.copyFrom (ch, done, h.buffer, ch, 0, n);
            }
            return out;
        };

        const auto whole = renderSpan (c.blockSize);
        const auto small = renderSpan (512);

        // The last quarter still sounds (nothing was left silent) and matches closely: only
        // where the chunks fall differs.
        const int tail = c.blockSize * 3 / 4;
        EXPECT_GT (whole.getMagnitude (0, tail, c.blockSize - tail), 0.01f);

        float maxDifference = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.blockSize; ++i)
                maxDifference = juce::jmax (maxDifference, std::abs (whole.getSample (ch, i) - small.getSample (ch, i)));

        EXPECT_LT (maxDifference, 0.05f * juce::jmax (0.01f, small.getMagnitude (0, c.blockSize)));
    }
}

TEST_F (BlockProcessing, EveryRateAndBlockSizeDeliversTheToneOnTime)
{
    // Fixed block sizes, or sizes that change from call to call (cycled), that once read ahead
    // of what was rendered: the read position landing a rounding error past the written count
    // (a dropout of a whole ring, then a lag), or, above 192 kHz, a read weighting a sample not
    // yet rendered (single wrong samples). Each render must be exactly the tone's output.
    struct Case { double rate; std::vector<int> blockSizes; };

    const Case cases[] = {
        { 44100.0, { 441 } },  { 44100.0, { 1470 } }, { 44100.0, { 512 } },  { 88200.0, { 882 } },
        { 176400.0, { 141 } }, { 22050.0, { 7 } },   { 352800.0, { 1 } },   { 352800.0, { 512 } },
        { 768000.0, { 7 } },   { 48000.0, { 1 } },    { 192000.0, { 333 } },
        { 44100.0, { 49, 2048, 1, 441, 97 } },         { 768000.0, { 7, 1, 300, 2048, 13 } },
    };

    for (const auto& c : cases)
    {
        juce::String sizes;
        for (int n : c.blockSizes)
            sizes << n << " ";
        SCOPED_TRACE (juce::String (c.rate) + " Hz, blocks of " + sizes);

        const int total = (int) (c.rate * 0.5);
        const auto expected = steady_tone::expected (c.rate, total);
        const auto played = steady_tone::render (c.rate, total, [&c] (int block)
                                                 { return c.blockSizes[(size_t) block % c.blockSizes.size()]; });

        ASSERT_GT (*std::max_element (expected.begin(), expected.end()), 0.1f);
        const auto mismatch = std::mismatch (expected.begin(), expected.end(), played.begin());
        EXPECT_TRUE (mismatch.first == expected.end())
            << "first difference at sample " << (mismatch.first - expected.begin()) << ": "
            << *mismatch.second << " where " << *mismatch.first << " belongs";
    }
}

TEST_F (BlockProcessing, ExtremeHostRatesStayWithinTheBuffers)
{
    // Below about 2.9 Hz the ratio is held at 65,535 internal samples per host sample; far
    // above 192 kHz one internal sample spans many host samples.
    for (double rate : { 1.0, 2.93, 384000.0, 1.0e6 })
    {
        SCOPED_TRACE (rate);
        const int blockSize = rate < 10.0 ? 8 : 256;
        Harness h (rate, blockSize);
        h.set ("ArpActive", 0.0f);
        h.process (blockSize, { { 0, noteOn (60) } });

        for (int block = 0; block < 3; ++block)
        {
            h.process (block == 1 ? 3 : blockSize);
            EXPECT_TRUE (h.allFinite());

            // Every block is read out completely, leaving more than 0 and at most 1 unread;
            // above 192 kHz the last read's neighbour is rendered too, which can leave up to
            // 2 - step.
            const double unread = h->decimatorLeft.unreadSamples();
            EXPECT_GT (unread, 0.0);
            EXPECT_LE (unread, rate > 192000.0 ? 2.0 - 192000.0 / rate : 1.0);
        }
    }
}

namespace
{
    // Two processors built alike: one driven through processBlock, the other stepped by hand.
    struct TwinProcessors
    {
        explicit TwinProcessors (std::initializer_list<std::pair<const char*, float>> settings)
        {
            // Before the host prepares them, changes reach the engines at once.
            for (auto* p : { &played, &reference })
                for (auto [id, value] : settings)
                    p->parameters.getParameter (id)->setValueNotifyingHost (value);
        }

        QuillmereAudioProcessor played;
        QuillmereAudioProcessor reference;
    };
}

TEST_F (BlockProcessing, RenderChunkSumsTheActiveEnginesInOrder)
{
    // Mono renders engine 0 alone; poly renders all four, added to the zeroed chunk in engine
    // order. The reference renders the same engines one by one and adds them up the same way.
    for (bool poly : { false, true })
    {
        SCOPED_TRACE (poly ? "poly" : "mono");
        TwinProcessors twins { { "PolyMode", poly ? 1.0f : 0.0f }, { "DelayMix", 0.6f }, { "DelayLeft", 0.1f } };

        for (auto* p : { &twins.played, &twins.reference })
            for (int e = 0; e < QuillmereAudioProcessor::numEngines; ++e)
                p->triggerNote (e, 45 + 7 * e, 0.9f);

        for (int count : { 64, 17, 64, 1 })
        {
            float left[64], right[64];
            std::fill (std::begin (left), std::end (left), std::numeric_limits<float>::quiet_NaN());
            std::fill (std::begin (right), std::end (right), std::numeric_limits<float>::quiet_NaN());
            twins.played.renderChunk (left, right, count);

            float expectedLeft[64] {}, expectedRight[64] {};
            twins.reference.arpeggiator.process (count);
            for (int e = 0; e < (poly ? 4 : 1); ++e)
            {
                float l[64], r[64];
                twins.reference.engines[e].render (l, r, count);
                for (int i = 0; i < count; ++i)
                {
                    expectedLeft[i] += l[i];
                    expectedRight[i] += r[i];
                }
            }

            for (int i = 0; i < count; ++i)
            {
                ASSERT_EQ (left[i], expectedLeft[i]) << "sample " << i;
                ASSERT_EQ (right[i], expectedRight[i]) << "sample " << i;
            }
        }

        // Engines that do not render keep their state: in mono their note activity stands at 1.
        for (int e = 1; e < 4; ++e)
            EXPECT_EQ (twins.played.engines[e].meterLevel.load() == 1.0f, ! poly) << e;
    }
}

TEST_F (BlockProcessing, BlocksAreTheDecimatedChunksReadOutAtTheHostRate)
{
    // The whole block path against a reference stepped by hand: count the internal samples
    // from what the left decimator holds unread, render them in chunks of 64, push them into
    // the decimators and read each channel out at the oversampling ratio.
    for (double rate : { 48000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        // Unequal delay times so that left and right differ.
        TwinProcessors twins { { "ArpActive", 0.0f }, { "DelayMix", 1.0f }, { "DelayLeft", 0.05f },
                               { "DelayRight", 0.6f }, { "Decay", 0.8f } };
        auto& played = twins.played;
        auto& reference = twins.reference;
        played.prepareToPlay (rate, 512);
        reference.prepareToPlay (rate, 512);

        std::vector<float> bufferLeft (4096), bufferRight (4096);
        std::vector<float> outLeft (512), outRight (512);
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;

        for (int b = 0; b < 4; ++b)
        {
            SCOPED_TRACE (b);
            midi.clear();
            if (b == 0)
            {
                midi.addEvent (noteOn (50, 100), 0);
                reference.arpeggiator.heldNotes.push_back ({ 50, noteOn (50, 100).getFloatVelocity() });
            }
            played.processBlock (block, midi);

            auto& decimator = reference.decimatorLeft;
            double w = decimator.writeIndex;
            const double r = decimator.readPosition;
            if (r > w)
                w += FirDecimator::ringSize;
            int needed = (int) (512.0 * reference.oversamplingRatio - (w - r) + 1.0);

            int sum = 0;
            while (needed > 0)
            {
                const int count = juce::jmin (needed, 64);
                reference.renderChunk (bufferLeft.data() + sum, bufferRight.data() + sum, count);
                needed -= count;
                sum += count;
            }

            reference.decimatorLeft.pushSamples (bufferLeft.data(), sum);
            reference.decimatorRight.pushSamples (bufferRight.data(), sum);
            reference.decimatorLeft.readSamples (reference.oversamplingRatio, 512, outLeft.data());
            reference.decimatorRight.readSamples (reference.oversamplingRatio, 512, outRight.data());

            float difference = 0.0f;
            for (int i = 0; i < 512; ++i)
            {
                difference = juce::jmax (difference, std::abs (block.getSample (0, i) - outLeft[(size_t) i]));
                difference = juce::jmax (difference, std::abs (block.getSample (1, i) - outRight[(size_t) i]));
            }
            EXPECT_EQ (difference, 0.0f);
        }

        EXPECT_GT (block.getMagnitude (0, 0, 512), 0.0f);
        EXPECT_NE (block.getSample (0, 300), block.getSample (1, 300));
    }
}
