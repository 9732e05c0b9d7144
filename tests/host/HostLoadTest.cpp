/*
 * Checks the built bundle as a host sees it after loading: the description it reports, its
 * parameter list against the processor's own table, and whether a second of rendered audio holds
 * only finite samples. All tests here share the one instance that LoadedBundleSuite loads for the
 * suite, so parameter values and play state left by one test carry into the next.
 */
#include <gtest/gtest.h>

#include "LoadedBundleSuite.h"
#include "../../processor/ParameterTable.h"

#include <cmath>

namespace
{
    struct HostFixture : LoadedBundleSuite
    {
        // A failed load stops each test here with the loader's error text, before plugin.instance
        // is used.
        void SetUp() override { ASSERT_TRUE (plugin) << plugin.error; }
    };
}

TEST_F (HostFixture, DescriptionIsThatOfADrumInstrument)
{
    const auto& d = plugin.description;
    EXPECT_EQ (d.name, "Quillmere");
    EXPECT_EQ (d.manufacturerName, "Velmont Works");
    EXPECT_TRUE (d.category.contains ("Instrument")) << d.category;
    EXPECT_TRUE (d.category.contains ("Drum")) << d.category;
    EXPECT_EQ (d.version, "1.2.6");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_TRUE (plugin.instance->acceptsMidi());
    EXPECT_EQ (plugin.instance->getMainBusNumOutputChannels(), 2);
    EXPECT_EQ (plugin.instance->getMainBusNumInputChannels(), 0);
}

TEST_F (HostFixture, ParametersCarryIdsNamesDefaultsAndTexts)
{
    auto& params = plugin.instance->getParameters();
    // The host may list more parameters than the table holds. Only the first numParameters are
    // compared, by index, so the table's order must match the host's order.
    ASSERT_GE (params.size(), numParameters);

    for (int i = 0; i < numParameters; ++i)
    {
        auto* p = params[i];
        EXPECT_EQ (testhost::parameterId (*p), testhost::vst3ParameterId (parameterIds[i])) << i;
        EXPECT_EQ (p->getName (100), parameterNames[i]) << i;
        EXPECT_NEAR (p->getDefaultValue(), parameterDefaults[i], 1e-6) << i;
        // The host's text for the default value must equal the processor's own formatting of it.
        EXPECT_EQ (p->getText (parameterDefaults[i], 100), parameterValueToText (parameterDefaults[i], i)) << i;
    }
}

TEST_F (HostFixture, ProcessedBlocksAreFinite)
{
    auto& instance = *plugin.instance;
    instance.prepareToPlay (48000.0, 512);

    testhost::PlayHead playHead;
    playHead.mode = testhost::PlayHead::Mode::withTempo;
    // One second at 48 kHz in 512-sample blocks, with note-on at sample 100 and note-off at 20000,
    // so both the attack and the release are rendered.
    const auto audio = testhost::render (instance, 48000,
                                         { { 100, juce::MidiMessage::noteOn (1, 48, (juce::uint8) 110) },
                                           { 20000, juce::MidiMessage::noteOff (1, 48) } },
                                         { 512, &playHead });
    // Leaves the shared instance unprepared again for the next test.
    instance.releaseResources();

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (ch, i))) << ch << " " << i;
}
