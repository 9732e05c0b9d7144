/*
 * Checks that the plug-in's state survives a host round trip and that a new instance picks up the
 * factory preset library. Each test loads its own instances from the built bundle under one
 * suite-wide Session. Before a load, a test either installs the preset folder under the scratch
 * home from the source tree or deletes it, since loading reads that folder. The preset name is
 * read from the plug-in's own XML blob, unwrapped from the state the host saves. The folder is
 * removed again after the suite.
 */
#include <gtest/gtest.h>

#include "TestHost.h"
// The whole program, and the plug-in it loads, uses a scratch home: loading the bundle reads
// and writes the settings file and the preset folders.
#include "plugin/ProgramWideTestHome.h"
#include "../../processor/ParameterTable.h"

#include <cmath>

namespace
{
    juce::File presetFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
            .getChildFile ("Velmont Works/Quillmere/Presets");
    }

    void installFactoryLibrary()
    {
        // Deleting first keeps presets left by an earlier test from mixing with the copied
        // library.
        presetFolder().deleteRecursively();
        // The parent folder must exist for the copy to have a place to go.
        presetFolder().getParentDirectory().createDirectory();
        juce::File (juce::String (QUILLMERE_SOURCE_DIR) + "/presets").copyDirectoryTo (presetFolder());
    }

    // The plug-in's own state (its blob, as the VST3 component stores it) inside what the host
    // saves, parsed back to XML.
    std::unique_ptr<juce::XmlElement> pluginState (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock hostState;
        instance.getStateInformation (hostState);
        // The host's saved state is XML in JUCE's binary form. The component's own blob sits under
        // IComponent, base64-encoded.
        const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        if (head == nullptr || head->getChildByName ("IComponent") == nullptr)
            return {};

        juce::MemoryBlock component;
        component.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText());
        // Null when the decoded blob is not JUCE binary XML.
        return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    }

    juce::String presetName (juce::AudioPluginInstance& instance)
    {
        const auto state = pluginState (instance);
        // "(no state)" matches no real preset name, so a missing state fails the name checks
        // plainly.
        if (state == nullptr || state->getChildByName ("PresetName") == nullptr)
            return "(no state)";
        return state->getChildByName ("PresetName")->getAllSubText();
    }

    struct HostStateFixture : ::testing::Test
    {
        static inline std::unique_ptr<testhost::Session> session;

        static void SetUpTestSuite() { session = std::make_unique<testhost::Session>(); }
        // Removing the folder afterwards leaves the scratch home without the copied library.
        static void TearDownTestSuite() { session.reset(); presetFolder().deleteRecursively(); }

        static testhost::Loaded load()
        {
            auto loaded = testhost::load (QUILLMERE_VST3_BUNDLE, 48000.0, 512);
            // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a
            // function that returns a value. Callers assert on the result.
            EXPECT_TRUE (loaded) << loaded.error;
            return loaded;
        }
    };
}

TEST_F (HostStateFixture, StateSavedFromOneInstanceRestoresIntoAnother)
{
    installFactoryLibrary();
    auto first = load();
    ASSERT_TRUE (first);
    // With the library installed, a fresh instance starts on this preset.
    EXPECT_EQ (presetName (*first.instance), "Berlin Club Kick");

    // The second instance starts without any presets: defaults and the name "-----".
    presetFolder().deleteRecursively();
    auto second = load();
    ASSERT_TRUE (second);
    EXPECT_EQ (presetName (*second.instance), "-----");

    // Gives a few parameters distinct values, from 0.1334 at index 1 up to 0.6234 at index 50. A
    // restore that kept defaults or mixed values up would show.
    for (int i : { 1, 2, 7, 33, 44, 50 })
    {
        auto* p = testhost::findParameter (*first.instance, parameterIds[i]);
        ASSERT_NE (p, nullptr) << parameterIds[i];
        p->setValueNotifyingHost (0.1234f + 0.01f * (float) i);
    }

    juce::MemoryBlock saved;
    first.instance->getStateInformation (saved);
    // The first instance's blob is passed through setStateInformation on the second, as when a
    // host reopens a project.
    second.instance->setStateInformation (saved.getData(), (int) saved.getSize());

    // The preset name travels with the state, even though the second instance has no presets on
    // disk.
    EXPECT_EQ (presetName (*second.instance), "Berlin Club Kick");
    for (int i = 0; i < numParameters; ++i)
    {
        auto* a = testhost::findParameter (*first.instance, parameterIds[i]);
        auto* b = testhost::findParameter (*second.instance, parameterIds[i]);
        ASSERT_TRUE (a != nullptr && b != nullptr) << parameterIds[i];
        EXPECT_FLOAT_EQ (b->getValue(), a->getValue()) << parameterIds[i];
    }
}

TEST_F (HostStateFixture, FactoryDefaultPresetSounds)
{
    installFactoryLibrary();
    auto loaded = load();
    ASSERT_TRUE (loaded);
    auto& instance = *loaded.instance;
    EXPECT_EQ (presetName (instance), "Berlin Club Kick");

    instance.prepareToPlay (48000.0, 512);
    testhost::PlayHead playHead;
    playHead.mode = testhost::PlayHead::Mode::withTempo;
    // Two seconds at 48 kHz, with note 36 at full velocity held for 0.1 s (4800 samples).
    const auto audio = testhost::render (instance, 48000 * 2,
                                         { { 0, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127) },
                                           { 4800, juce::MidiMessage::noteOff (1, 36) } },
                                         { 512, &playHead });
    instance.releaseResources();

    float peak = 0.0f, tail = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const float v = std::abs (audio.getSample (ch, i));
            ASSERT_TRUE (std::isfinite (v));
            peak = std::max (peak, v);
            // The tail is the last half second, from 1.5 s on.
            if (i >= 48000 * 3 / 2)
                tail = std::max (tail, v);
        }

    EXPECT_GT (peak, 0.25f) << "a kick you can hear";
    EXPECT_LT (peak, 1.0f);
    // The tail must fall below a thousandth of the peak, 60 dB down.
    EXPECT_LT (tail, peak * 0.001f) << "one hit that dies away (the arpeggiator is off)";
}
