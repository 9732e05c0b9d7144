#include <gtest/gtest.h>

#include "TestHome.h"
#include "processor/GlobalSettings.h"
#include "processor/PluginProcessor.h"

namespace
{
    struct SettingsFixture : ::testing::Test
    {
        ScopedTestHome home;
        int savedWidth = globalSettings.pluginWidth;

        SettingsFixture() { globalSettings.pluginWidth = -1; }
        ~SettingsFixture() override { globalSettings.pluginWidth = savedWidth; }

        juce::File settingsFile() const { return home.productFolder().getChildFile ("Settings.json"); }

        juce::MemoryBlock fileBytes() const
        {
            juce::MemoryBlock data;
            settingsFile().loadFileAsData (data);
            return data;
        }

        void writeSettings (const char* text) const
        {
            home.productFolder().createDirectory();
            ASSERT_TRUE (settingsFile().replaceWithText (text, false, false, nullptr));
        }
    };
}

TEST_F (SettingsFixture, TestsRunInAScratchApplicationDataFolder)
{
    EXPECT_EQ (home.appData(), home.getHome().getChildFile (".config"));
    EXPECT_TRUE (home.appData().isAChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory)));
}

TEST_F (SettingsFixture, FirstRunCreatesTheFoldersAndWritesTheUnsetWidth)
{
    ASSERT_FALSE (home.productFolder().getParentDirectory().exists());

    globalSettings.load();

    EXPECT_TRUE (home.presetFolder().isDirectory());
    const juce::MemoryBlock expected ("{\r\n  \"PluginWidth\": -1\r\n}", 25);
    EXPECT_EQ (fileBytes(), expected) << fileBytes().toString();
    EXPECT_EQ (globalSettings.pluginWidth, -1);
}

TEST_F (SettingsFixture, SavedWidthIsAnIntegerWithoutATrailingLineBreak)
{
    globalSettings.pluginWidth = 1530;
    globalSettings.save();
    EXPECT_EQ (fileBytes().toString(), "{\r\n  \"PluginWidth\": 1530\r\n}");

    globalSettings.pluginWidth = -1;
    globalSettings.load();
    EXPECT_EQ (globalSettings.pluginWidth, 1530);
}

TEST_F (SettingsFixture, LoadReadsWhatItCanAndLeavesTheFileAsItIs)
{
    struct Case { const char* text; int widthBefore; int widthAfter; };
    const Case cases[] = {
        { "{ \"PluginWidth\": 1200.9 }", -1, 1200 },                         // truncated
        { "{ \"Other\": 3, \"PluginWidth\": 980, \"More\": [1, 2] }", -1, 980 }, // extra keys
        { "{ \"PluginWidth\": 1200,, }", 777, 777 },                           // syntax error
        { "{ \"PluginWidth\": ", -1, -1 },                                     // cut short
        { "[ 1530 ]", 700, 700 },                                              // not an object
        { "{ \"Width\": 1530 }", 700, 700 },                                   // key missing
        { "", 700, 700 },                                                      // empty file
        { "{ \"PluginWidth\": -1530.7 }", 700, -1530 },                        // toward zero
        { "{ \"PluginWidth\": 2147483647.5 }", 700, 2147483647 },
        { "{ \"PluginWidth\": 1e300 }", 700, 700 },                            // no int holds it
        { "{ \"PluginWidth\": -2147483648.9 }", 700, -2147483647 - 1 },
        { "{ \"PluginWidth\": -2147483649.0 }", 700, 700 },
    };

    for (const auto& c : cases)
    {
        writeSettings (c.text);
        globalSettings.pluginWidth = c.widthBefore;
        globalSettings.load();
        EXPECT_EQ (globalSettings.pluginWidth, c.widthAfter) << c.text;
        EXPECT_EQ (fileBytes().toString(), c.text) << "loading must not rewrite the file";
    }
}

TEST_F (SettingsFixture, NextSaveDropsUnknownKeys)
{
    writeSettings ("{ \"Other\": 3, \"PluginWidth\": 980 }");
    globalSettings.load();
    globalSettings.save();
    EXPECT_EQ (fileBytes().toString(), "{\r\n  \"PluginWidth\": 980\r\n}");
}

TEST_F (SettingsFixture, ProcessorsShareTheWidthThroughTheFileAndTheRecord)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    writeSettings ("{\r\n  \"PluginWidth\": 1100\r\n}");

    auto first = std::make_unique<QuillmereAudioProcessor>();
    EXPECT_EQ (globalSettings.pluginWidth, 1100);

    // What one instance's editor stores is what another instance's editor opens with, and a
    // new instance picks up the stored width from disk.
    globalSettings.pluginWidth = 1420;
    globalSettings.save();
    auto second = std::make_unique<QuillmereAudioProcessor>();
    EXPECT_EQ (globalSettings.pluginWidth, 1420);

    globalSettings.pluginWidth = -1;
    auto third = std::make_unique<QuillmereAudioProcessor>();
    EXPECT_EQ (globalSettings.pluginWidth, 1420);
}
