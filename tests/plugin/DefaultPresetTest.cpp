/*
 * Checks which preset a new processor loads by itself, using a temporary home folder into which
 * each test writes small preset files before building the processor. Each test leaves a different
 * set of category folders and files, then reads back the program name, the Tune value and the
 * current category. The order matters: the files must exist before the processor is constructed,
 * because the load happens during construction.
 */
#include <gtest/gtest.h>

#include "TestHome.h"
#include "processor/PluginProcessor.h"

namespace
{
    struct DefaultPresetFixture : ::testing::Test
    {
        ScopedTestHome home;
        juce::ScopedJuceInitialiser_GUI juceInit;

        // Writes a preset that stores only the Tune value, filed under the category folder.
        // Because the stored name can differ from the file name, a test can tell which of the two
        // the program name comes from. An empty category puts the file straight into the preset
        // folder.
        void preset (const char* category, const char* fileName, const char* storedName, float tune) const
        {
            const auto file = home.presetFolder().getChildFile (category).getChildFile (juce::String (fileName) + ".xml");
            file.getParentDirectory().createDirectory();
            file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quillmere><PARAM id=\"Tune\" value=\""
                                  + juce::String (tune) + "\"/><PresetName>" + storedName + "</PresetName></Quillmere>");
        }

        // Compares every normalised parameter with its listed default and reports the failing
        // parameter id.
        static void expectDefaults (QuillmereAudioProcessor& p)
        {
            for (int i = 0; i < numParameters; ++i)
                EXPECT_FLOAT_EQ (p.getParameterNormalised (i), parameterDefaults[i]) << parameterIds[i];
        }
    };
}

TEST_F (DefaultPresetFixture, LoadsBerlinClubKickWhenItExists)
{
    // These categories sort ahead of "Kicks - Hard", so only a lookup by that exact file name can
    // pick the kick.
    preset ("Claps", "Aaa", "Aaa", 0.1f);
    preset ("Kicks - Hard", "Another", "Another", 0.2f);
    preset ("Kicks - Hard", "Berlin Club Kick", "Stored Name", 0.3f);

    QuillmereAudioProcessor processor;
    // The program name comes from the stored PresetName, not from the file name.
    EXPECT_EQ (processor.getProgramName (0), "Stored Name");
    EXPECT_FLOAT_EQ (processor.getParameterNormalised (1), 0.3f);
    // Parameters the file leaves out stay at their defaults.
    EXPECT_FLOAT_EQ (processor.getParameterNormalised (2), parameterDefaults[2]);
    EXPECT_EQ (processor.currentPresetCategory, "");
}

TEST_F (DefaultPresetFixture, FallsBackToTheFirstPresetOfTheFirstCategory)
{
    // Without the kick file, the first category in sorted order ("Claps") wins, and within it the
    // first file in sorted order ("Clap A").
    preset ("snares", "Zed", "Zed", 0.1f);
    preset ("Claps", "clap b", "clap b", 0.2f);
    preset ("Claps", "Clap A", "Clap A", 0.4f);
    preset ("Kicks - Hard", "Other Kick", "Other Kick", 0.6f);

    QuillmereAudioProcessor processor;
    EXPECT_EQ (processor.getProgramName (0), "Clap A");
    EXPECT_FLOAT_EQ (processor.getParameterNormalised (1), 0.4f);
    EXPECT_EQ (processor.currentPresetCategory, "");
}

TEST_F (DefaultPresetFixture, AnEmptyFirstCategoryLoadsNothing)
{
    // The empty folder sorts first. The fallback does not look past it to "Claps", so nothing
    // loads.
    home.presetFolder().getChildFile ("Aaa Empty").createDirectory();
    preset ("Claps", "Clap A", "Clap A", 0.4f);

    QuillmereAudioProcessor processor;
    EXPECT_EQ (processor.getProgramName (0), "-----");
    expectDefaults (processor);
}

TEST_F (DefaultPresetFixture, WithoutCategoriesTheFirstLooseFileLoads)
{
    // No category folders: the empty category names "Presets" itself.
    preset ("", "loose b", "loose b", 0.2f);
    preset ("", "Loose A", "Loose A", 0.4f);

    QuillmereAudioProcessor processor;
    EXPECT_EQ (processor.getProgramName (0), "Loose A");
    EXPECT_FLOAT_EQ (processor.getParameterNormalised (1), 0.4f);
    EXPECT_EQ (processor.currentPresetCategory, "");
}

TEST_F (DefaultPresetFixture, WithoutPresetsTheDefaultsStay)
{
    QuillmereAudioProcessor processor;
    EXPECT_EQ (processor.getProgramName (0), "-----");
    EXPECT_EQ (processor.currentPresetCategory, "");
    expectDefaults (processor);
    // Even with no presets, the load has already created the preset folder.
    EXPECT_TRUE (home.presetFolder().isDirectory()) << "the settings load creates the folders first";
}

TEST_F (DefaultPresetFixture, TheFactoryLibraryStartsWithBerlinClubKick)
{
    const juce::File library (juce::String (QUILLMERE_SOURCE_DIR) + "/presets");
    ASSERT_TRUE (library.getChildFile ("Kicks - Hard/Berlin Club Kick.xml").existsAsFile());
    home.presetFolder().getParentDirectory().createDirectory();
    ASSERT_TRUE (library.copyDirectoryTo (home.presetFolder()));

    QuillmereAudioProcessor processor;
    EXPECT_EQ (processor.getProgramName (0), "Berlin Club Kick");
    EXPECT_EQ (processor.currentPresetCategory, "");

    const auto stored = juce::parseXML (library.getChildFile ("Kicks - Hard/Berlin Club Kick.xml"));
    ASSERT_NE (stored, nullptr);
    // Every parameter must match the value stored under its id in the factory file.
    for (int i = 0; i < numParameters; ++i)
        EXPECT_FLOAT_EQ (processor.getParameterNormalised (i),
                         (float) stored->getChildByAttribute ("id", parameterIds[i])->getDoubleAttribute ("value"))
            << parameterIds[i];
}
