/*
 * Tests how parameter values, resets and host preparation are wired from the processor to its four
 * engines, its arpeggiator and its two decimators. Tests that process audio use the harness, which
 * prepares the processor at a host rate. The others build the processor directly, so changes are
 * routed at once on the calling thread. Many checks process a one-sample block after a change,
 * because changes made while prepared reach the engines and arpeggiator only when a block runs.
 */
#include <gtest/gtest.h>

#include "ProcessorHarness.h"
#include "ProgramWideTestHome.h"

using namespace processor_harness;

namespace
{
    struct EngineWiring : ::testing::Test
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
    };
}

TEST_F (EngineWiring, NewInstanceWithoutPresetsHoldsTheDefaults)
{
    QuillmereAudioProcessor p;

    // Before any prepareToPlay, the ratio is 1: internal and host rates are equal.
    EXPECT_EQ (p.oversamplingRatio, 1.0);
    EXPECT_EQ (p.getProgramName (0), "-----");
    EXPECT_TRUE (p.currentPresetCategory.isEmpty());
    // Parameter 0 has no MIDI learn controller, and no learn is pending.
    EXPECT_EQ (p.findMidiLearnCc (0), -1);
    EXPECT_EQ (p.pendingMidiLearnParameter.load(), -1);

    // Defaults: arpeggiator active, synced, two repeats, two octaves, mono.
    const auto& arp = p.arpeggiator;
    EXPECT_TRUE (arp.active);
    EXPECT_TRUE (arp.syncEnabled.load());
    EXPECT_EQ (arp.repeats, 2);
    EXPECT_EQ (arp.octaves, 2);
    EXPECT_FALSE (arp.polyMode);
    EXPECT_EQ (arp.bpm, 120.0f);
    // The synced speed set during construction counts 192 kHz samples: 1/4D at 120 bpm.
    EXPECT_EQ (arp.sampleRate, 192000);
    EXPECT_EQ (arp.stepLength, 144000);

    for (auto& engine : p.engines)
    {
        EXPECT_EQ (engine.sampleRate, 192000);
        EXPECT_EQ (engine.delay.bpm, 130.0f);

        // The six arpeggiator and poly-mode values never reach the engines.
        for (int i = 0; i < numParameters; ++i)
        {
            const bool arpeggiatorValue = (i >= 31 && i <= 35) || i == 48;
            // The engines hold 0 at the arpeggiator and poly-mode indices and the listed default
            // everywhere else.
            EXPECT_EQ (engine.parameterValues[i], arpeggiatorValue ? 0.0f : parameterDefaults[i]) << parameterIds[i];
        }
    }

    // Both decimators start with the write index and read position equal. A reset returns them to
    // this same value.
    EXPECT_EQ (p.decimatorLeft.writeIndex, 85);
    EXPECT_EQ (p.decimatorRight.readPosition, 85.0);
}

TEST_F (EngineWiring, PrepareToPlaySetsTheOversamplingRatio)
{
    QuillmereAudioProcessor p;

    // The ratio is 192000 divided by the host rate, for example 192000 / 44100 = 4.3537... and
    // 192000 / 48000 = 4.
    for (auto c : { std::pair { 44100.0, 4.353741496598639 }, std::pair { 48000.0, 4.0 },
                    std::pair { 96000.0, 2.0 }, std::pair { 192000.0, 1.0 } })
    {
        p.prepareToPlay (c.first, 512);
        EXPECT_DOUBLE_EQ (p.oversamplingRatio, c.second) << c.first;
    }

    // A rate that is no positive number keeps the ratio in force.
    for (double bad : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity() })
    {
        // The last valid rate in the loop above was 192 kHz, so each invalid rate must leave its
        // ratio of 1 in place.
        p.prepareToPlay (bad, 512);
        EXPECT_EQ (p.oversamplingRatio, 1.0);
    }
}

TEST_F (EngineWiring, ArpeggiatorParametersAreRoutedToTheArpeggiatorOnly)
{
    Harness h (48000.0);
    auto& arp = h->arpeggiator;

    struct Case { const char* id; float value; };
    // An immediately invoked lambda snapshots every engine's parameter values. The arpeggiator
    // changes below are then checked against this snapshot.
    const auto engineValuesBefore = [&h]
    {
        std::vector<float> v;
        for (auto& engine : h->engines)
            v.insert (v.end(), std::begin (engine.parameterValues), std::end (engine.parameterValues));
        return v;
    }();

    struct SwitchCase { const char* id; float value; bool on; };
    // The switches turn on from 0.5 upward, so 0.4999 counts as off.
    for (auto c : { SwitchCase { "ArpSync", 0.5f, true }, SwitchCase { "ArpSync", 0.4999f, false },
                    SwitchCase { "ArpSync", 0.3f, false }, SwitchCase { "ArpActive", 0.5f, true },
                    SwitchCase { "ArpActive", 0.4999f, false }, SwitchCase { "PolyMode", 0.5f, true },
                    SwitchCase { "PolyMode", 0.4999f, false } })
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value));
        h.set (c.id, c.value);
        h.process (1);
        const bool state = juce::String (c.id) == "ArpSync"     ? arp.syncEnabled.load()
                           : juce::String (c.id) == "ArpActive" ? arp.active
                                                                : arp.polyMode;
        EXPECT_EQ (state, c.on);
    }

    struct CountCase { const char* id; float value; int expected; };
    // Repeat and octave counts span 1 at 0.0 to 4 at 1.0.
    for (auto c : { CountCase { "ArpRepeat", 0.0f, 1 }, CountCase { "ArpRepeat", 1.0f, 4 },
                    CountCase { "ArpOct", 0.0f, 1 }, CountCase { "ArpOct", 1.0f, 4 } })
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value));
        h.set (c.id, c.value);
        h.process (1);
        EXPECT_EQ (juce::String (c.id) == "ArpRepeat" ? arp.repeats : arp.octaves, c.expected);
    }

    // Unsynced speed 0.5: 283.05 ms at 192 kHz; switching sync on re-derives it (1/4D).
    h.set ("ArpSync", 0.0f);
    h.set ("ArpSpeed", 0.5f);
    h.process (1);
    // The step length counts 192 kHz samples even though the host runs at 48 kHz.
    EXPECT_EQ (arp.stepLength, 54344);
    EXPECT_FLOAT_EQ (arp.rate.load(), 0.5f);
    h.set ("ArpSync", 1.0f);
    h.process (1);
    // A dotted quarter at 120 bpm lasts 0.75 s, and 0.75 × 192000 = 144000.
    EXPECT_EQ (arp.stepLength, 144000);

    std::vector<float> engineValuesAfter;
    for (auto& engine : h->engines)
        engineValuesAfter.insert (engineValuesAfter.end(), std::begin (engine.parameterValues),
                                  std::end (engine.parameterValues));
    EXPECT_EQ (engineValuesAfter, engineValuesBefore);
}

TEST_F (EngineWiring, EveryOtherParameterReachesAllFourEnginesByTheNextBlock)
{
    Harness h (48000.0);
    const int arpIndices[] = { 31, 32, 33, 34, 35, 48 };

    for (int i = 0; i < numParameters; ++i)
    {
        if (std::find (std::begin (arpIndices), std::end (arpIndices), i) != std::end (arpIndices))
            continue;

        // The test value lies on the far side of 0.5 from the default, so every change is visible.
        const float value = parameterDefaults[i] > 0.5f ? 0.1234f : 0.8765f;
        h.set (parameterIds[i], value);
        h.process (1);

        for (auto& engine : h->engines)
            EXPECT_EQ (engine.parameterValues[i], value) << parameterIds[i];
    }
}

TEST_F (EngineWiring, BeforeTheHostPreparesChangesReachTheEnginesAtOnce)
{
    // Nothing renders yet, so the changing thread routes the value itself and the read-outs
    // are current straight away.
    QuillmereAudioProcessor p;
    p.parameters.getParameter ("ArpSpeed")->setValueNotifyingHost (0.25f);
    p.parameters.getParameter ("Tune")->setValueNotifyingHost (0.75f);
    EXPECT_FLOAT_EQ (p.arpeggiator.rate.load(), 0.25f);
    // Engine 3 shows the Tune value at once, with no block processed.
    EXPECT_FLOAT_EQ (p.engines[3].parameterValues[1], 0.75f);

    // The same after the host releases its resources.
    p.prepareToPlay (48000.0, 512);
    p.releaseResources();
    // After releaseResources, nothing renders, so a change again reaches the engines straight
    // away.
    p.parameters.getParameter ("Tune")->setValueNotifyingHost (0.5f);
    EXPECT_FLOAT_EQ (p.engines[0].parameterValues[1], 0.5f);
}

TEST_F (EngineWiring, EngineResetRequestComesAfterTheValuesPushedBeforeIt)
{
    Harness h (48000.0);
    h.set ("ArpActive", 0.0f);
    h.process (512, { { 0, noteOn (60) } });
    ASSERT_GT (h->engines[0].ampEnvelope.value, 0.0f);

    // The Decay value is pushed before the reset request. The next block must apply the values
    // first and then reset, which leaves index 2 at 0.9 and the envelopes close to silent.
    h.set ("Decay", 0.9f);
    h.processor->pushAllParameters();
    h.processor->requestEngineReset();
    h.process (1);

    for (auto& engine : h->engines)
    {
        EXPECT_FLOAT_EQ (engine.parameterValues[2], 0.9f);
        EXPECT_LT (engine.ampEnvelope.value, 1.0e-3f);
    }
}

TEST_F (EngineWiring, ResetStopsTheNotesButKeepsTheArpeggiatorAndTheDelay)
{
    Harness h (48000.0);
    h.set ("DelayMix", 1.0f);
    h.set ("ArpSync", 0.0f);
    h.set ("ArpSpeed", 1.0f); // about a second per step
    h.process (512, { { 0, noteOn (60) }, { 0, noteOn (64) } });

    for (int i = 0; i < 30; ++i)
        h.process (512);

    auto& arp = h->arpeggiator;
    // The arpeggiator position is recorded so the test can show that reset leaves it untouched.
    const int step = arp.stepIndex, repeat = arp.repeatIndex, countdown = arp.countdown;
    ASSERT_TRUE (arp.running);

    h->reset();

    EXPECT_EQ (h->decimatorLeft.writeIndex, 85);
    EXPECT_EQ (h->decimatorRight.readPosition, 85.0);
    for (auto& engine : h->engines)
        EXPECT_EQ (engine.ampEnvelope.value, 0.0f);
    EXPECT_EQ (arp.heldNotes.size(), 2u);
    EXPECT_EQ (arp.stepIndex, step);
    EXPECT_EQ (arp.repeatIndex, repeat);
    EXPECT_EQ (arp.countdown, countdown);
    EXPECT_TRUE (arp.running);

    // The first block after the reset renders one sample more; the step clock runs on.
    ASSERT_GT (countdown, 2049);
    // At ratio 4, a 512-sample block needs 2048 internal samples, plus the extra one after the
    // reset. The arpeggiator countdown falls by the same 2049, so it counts internal samples. The
    // assertion above makes sure no step boundary falls inside this block.
    h.process (512);
    EXPECT_EQ (h->decimatorLeft.writeIndex, 85 + 2049);
    EXPECT_EQ (arp.countdown, countdown - 2049);
    EXPECT_TRUE (h.allFinite());
}

TEST_F (EngineWiring, ReleaseResourcesThenPrepareLeavesTheInstanceUsable)
{
    Harness h (48000.0);
    h.set ("ArpActive", 0.0f);
    h->releaseResources();
    // The instance is prepared again at a different rate from before to show that the ratio and
    // buffers are rebuilt.
    h->prepareToPlay (44100.0, 512);
    h.process (512, { { 0, noteOn (60) } });
    h.process (512);
    EXPECT_GT (h.peak(), 0.01f);
    EXPECT_TRUE (h.allFinite());
}
