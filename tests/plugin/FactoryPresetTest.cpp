/*
 * Checks the factory preset library shipped in the source tree: its layout, that each file is
 * byte-for-byte what the plug-in would save, and that each preset sounds like its category. The
 * fixture copies the library into a scoped test home so the plug-in's own preset listing and
 * loading see it. `play` renders one note through a fresh `prepareToPlay` and reduces the output
 * to a `Sound`, which the last test checks against per-category ranges.
 */
#include <gtest/gtest.h>

#include "TestHome.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <map>

namespace
{
    juce::File factoryLibrary() { return juce::File (juce::String (QUILLMERE_SOURCE_DIR) + "/presets"); }

    // Searches recursively and matches every file, not just XML, so stray files also reach the
    // format checks below; sorting keeps the test order stable.
    juce::Array<juce::File> factoryPresetFiles()
    {
        auto files = factoryLibrary().findChildFiles (juce::File::findFiles, true, "*");
        files.sort();
        return files;
    }

    struct Sound
    {
        float peak = 0.0f;
        // Stays 0 when the whole render is silent, because no window can then exceed 0.001 times a
        // zero peak.
        double fallMs = 0.0;               // until every 10 ms window stays 60 dB below the peak
        double crossingsPerSecond = 0.0;   // over the first 100 ms: a rough brightness
        bool finite = true;
    };

    // Renders 4 s at 48 kHz in 480-sample (10 ms) blocks, 400 blocks in all, with the note held
    // for the first 20 blocks (200 ms). It is re-prepared on every call, so two calls on one
    // processor each start from `prepareToPlay`.
    Sound play (QuillmereAudioProcessor& processor, int note, int velocity)
    {
        constexpr double rate = 48000.0;
        constexpr int block = 480;
        processor.prepareToPlay (rate, block);

        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        std::vector<float> left, right;

        for (int done = 0; done < (int) rate * 4; done += block)
        {
            midi.clear();
            if (done == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), 0);
            if (done == block * 20)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
            processor.processBlock (buffer, midi);
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
            right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + block);
        }

        Sound s;
        int crossings = 0;

        for (size_t f = 0; f < left.size(); ++f)
        {
            s.finite = s.finite && std::isfinite (left[f]) && std::isfinite (right[f]);
            s.peak = std::max ({ s.peak, std::abs (left[f]), std::abs (right[f]) });
            // Counts sign changes on the left channel only, within the first 4800 samples.
            if (f > 0 && f < (size_t) (rate * 0.1) && (left[f - 1] < 0.0f) != (left[f] < 0.0f))
                ++crossings;
        }

        // Scales the 100 ms count to a per-second rate: for example, 50 crossings give 500 per
        // second.
        s.crossingsPerSecond = crossings / 0.1;

        // Each window is 480 samples, matching the block length.
        const size_t window = (size_t) (rate * 0.01);
        for (size_t start = 0; start + window <= left.size(); start += window)
        {
            float windowPeak = 0.0f;
            for (size_t f = start; f < start + window; ++f)
                windowPeak = std::max ({ windowPeak, std::abs (left[f]), std::abs (right[f]) });
            // -60 dB is a factor of 0.001. The last window above it sets `fallMs` to that window's
            // end: a last loud window starting at sample 24000 gives 1000 × 24480 / 48000 = 510
            // ms.
            if (windowPeak > s.peak * 0.001f)
                s.fallMs = 1000.0 * (double) (start + window) / rate;
        }

        return s;
    }

    struct FactoryPresetFixture : ::testing::Test
    {
        ScopedTestHome home;
        juce::ScopedJuceInitialiser_GUI juceInit;

        // Creates the parent of the test preset folder first so `copyDirectoryTo` has somewhere to
        // put the category folders.
        FactoryPresetFixture()
        {
            home.presetFolder().getParentDirectory().createDirectory();
            factoryLibrary().copyDirectoryTo (home.presetFolder());
        }
    };
}

TEST_F (FactoryPresetFixture, LibraryCoversTheUsualDrumCategories)
{
    const auto categories = getPresetCategories();
    EXPECT_GE (categories.size(), 5) << categories.joinIntoString (", ");
    EXPECT_GE (factoryPresetFiles().size(), 24);

    for (const auto& category : categories)
        EXPECT_GE (getPresetNames (category).size(), 3) << category;

    EXPECT_TRUE (getPresetNames ("Kicks - Hard").contains ("Berlin Club Kick"));
}

TEST_F (FactoryPresetFixture, EveryFileIsExactlyWhatThePluginSaves)
{
    for (const auto& file : factoryPresetFiles())
    {
        SCOPED_TRACE (file.getRelativePathFrom (factoryLibrary()).toStdString());
        ASSERT_EQ (file.getFileExtension(), ".xml");
        // A file two levels down would fail here, since only a direct child of a category folder
        // has the library as its grandparent.
        ASSERT_TRUE (file.getParentDirectory().getParentDirectory() == factoryLibrary()) << "one folder per category";

        const auto text = file.loadFileAsString();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quillmere>"));
        EXPECT_TRUE (text.endsWith ("<PresetName>" + file.getFileNameWithoutExtension() + "</PresetName></Quillmere>"));

        // Loading and saving it again gives the same bytes: no stale or missing parameter, no
        // stray line break, the plug-in's own number format.
        QuillmereAudioProcessor processor;
        const auto category = file.getParentDirectory().getFileName();
        ASSERT_TRUE (processor.loadPreset (category, file.getFileNameWithoutExtension()));
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);

        juce::MemoryBlock onDisk;
        file.loadFileAsData (onDisk);
        // Drops the first 8 bytes and the last byte of the saved state; what remains must equal
        // the file exactly.
        EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9), onDisk);
        EXPECT_FLOAT_EQ (processor.getParameterNormalised (35), 0.0f) << "the arpeggiator stays off";
    }
}

TEST_F (FactoryPresetFixture, EveryPresetSoundsLikeADrumOfItsKind)
{
    // Per category: the brightness range (zero crossings per second over the first 100 ms) and
    // the range of time until the sound has fallen by 60 dB.
    struct Expectation { double minCrossings, maxCrossings, minFallMs, maxFallMs; };
    // Categories missing from this map still get the general level and decay checks, but no range
    // checks.
    const std::map<juce::String, Expectation> byCategory {
        { "Kicks - Hard",  { 100, 600, 250, 1200 } },
        { "Kicks - Soft",  { 100, 600, 300, 1500 } },
        { "Snares",        { 300, 20000, 40, 600 } },
        { "Claps",         { 1000, 20000, 80, 800 } },
        { "Hats - Closed", { 3000, 24000, 30, 200 } },
        { "Hats - Open",   { 3000, 24000, 300, 1500 } },
        { "Toms",          { 150, 900, 250, 1000 } },
        { "Percussion",    { 400, 20000, 40, 600 } },
        { "FX",            { 300, 24000, 300, 3000 } },
    };

    for (const auto& file : factoryPresetFiles())
    {
        const auto category = file.getParentDirectory().getFileName();
        const auto name = file.getFileNameWithoutExtension();
        SCOPED_TRACE ((category + "/" + name).toStdString());

        QuillmereAudioProcessor processor;
        ASSERT_TRUE (processor.loadPreset (category, name));

        for (int velocity : { 127, 64 })
        {
            const auto s = play (processor, 60, velocity);
            ASSERT_TRUE (s.finite);
            EXPECT_GT (s.peak, velocity == 127 ? 0.25f : 0.05f) << "audible";
            EXPECT_LT (s.peak, 1.0f) << "stays below full scale";
            // The render lasts 4000 ms, so this leaves at least 500 ms of near-silence at the end.
            EXPECT_LT (s.fallMs, 3500.0) << "dies away";

            if (velocity == 127 && byCategory.count (category) != 0)
            {
                const auto& e = byCategory.at (category);
                EXPECT_GE (s.crossingsPerSecond, e.minCrossings);
                EXPECT_LE (s.crossingsPerSecond, e.maxCrossings);
                EXPECT_GE (s.fallMs, e.minFallMs);
                EXPECT_LE (s.fallMs, e.maxFallMs);
            }
        }
    }
}
