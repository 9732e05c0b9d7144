#include <gtest/gtest.h>

#include "ProcessorHarness.h"
#include "ProgramWideTestHome.h"

#include <array>

using namespace processor_harness;

namespace
{
    std::array<float, numParameters> engineValues (const VoiceEngine& engine)
    {
        std::array<float, numParameters> values {};
        std::copy (std::begin (engine.parameterValues), std::end (engine.parameterValues), values.begin());
        return values;
    }

    // Runs a callback from inside a restore: JUCE calls parameter listeners synchronously while
    // the parameter tree takes the new state.
    struct MidRestoreProbe : juce::AudioProcessorParameter::Listener
    {
        std::function<void()> onChange;
        void parameterValueChanged (int, float) override { if (onChange) onChange(); }
        void parameterGestureChanged (int, bool) override {}
    };
}

TEST (RestoreHandOver, APlayingInstanceNeverRendersAHalfRestoredState)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    Harness h;

    // The state to restore: several values away from the ones that will be playing.
    h.set ("Decay", 0.9f);
    h.set ("Tune", 0.1f);
    h.set ("Width", 0.8f);
    h.set ("ClickMode", 1.0f);
    juce::MemoryBlock restored;
    h->getStateInformation (restored);

    h.set ("Decay", 0.3f);
    h.set ("Tune", 0.6f);
    h.set ("Width", 0.2f);
    h.set ("ClickMode", 0.0f);
    h.process (512, { { 0, noteOn (48, 120) } });
    ASSERT_GT (h.peak(), 0.01f);
    const auto before = engineValues (h->engines[0]);

    // Each changed parameter calls the probe as the tree takes it; a block rendered at any of
    // those moments must see none of the restore's values yet.
    MidRestoreProbe probe;
    int probes = 0;
    probe.onChange = [&]
    {
        ++probes;
        h.process (64);
        EXPECT_EQ (engineValues (h->engines[0]), before) << "after change " << probes;
        EXPECT_GT (h.peak(), 0.0f); // still the old note, not a reset engine
    };
    const char* changed[] = { "Decay", "Tune", "Width", "ClickMode" };
    for (auto* id : changed)
        h.parameter (id).addListener (&probe);
    h->setStateInformation (restored.getData(), (int) restored.getSize());
    for (auto* id : changed)
        h.parameter (id).removeListener (&probe);
    ASSERT_EQ (probes, 4);

    // The next block takes every value and the reset together.
    h.process (64);
    const auto after = engineValues (h->engines[0]);
    for (int i = 0; i < numParameters; ++i)
    {
        // The arpeggiator's own parameters stay out of the engines.
        if ((i < 31 || i > 35) && i != 48)
        {
            EXPECT_EQ (after[(size_t) i], h->getParameterNormalised (i)) << parameterIds[i];
        }
    }
    for (auto& engine : h->engines)
        EXPECT_EQ (engine.ampEnvelope.value, 0.0f);
}
