/*
 * Tests how globalSettings loads and saves Settings.json inside the scratch home's product folder.
 * It covers the exact bytes written, which numbers load and how they are truncated, which files
 * are refused, that loading leaves an existing file untouched, and how processors pick up the
 * width. globalSettings is one record for the whole program, so the fixture saves its width,
 * starts each test at -1 and puts the saved width back afterwards.
 */
#include <gtest/gtest.h>

#include "TestHome.h"
#include "processor/GlobalSettings.h"
#include "processor/PluginProcessor.h"

#include <string>

namespace
{
    struct SettingsFixture : ::testing::Test
    {
        ScopedTestHome home;
        // Members are initialised before the constructor body runs, so this captures the width
        // from before the test; the body then sets -1.
        int savedWidth = globalSettings.pluginWidth;

        SettingsFixture() { globalSettings.pluginWidth = -1; }
        ~SettingsFixture() override { globalSettings.pluginWidth = savedWidth; }

        juce::File settingsFile() const { return home.productFolder().getChildFile ("Settings.json"); }

        // Compared as raw bytes, so line ends and any byte-order mark count.
        juce::MemoryBlock fileBytes() const
        {
            juce::MemoryBlock data;
            settingsFile().loadFileAsData (data);
            return data;
        }

        // Creates the folder first, as the file needs it. The last two arguments write plain bytes
        // with no byte-order mark and leave line ends as given.
        void writeSettings (const char* text) const
        {
            home.productFolder().createDirectory();
            ASSERT_TRUE (settingsFile().replaceWithText (text, false, false, nullptr));
        }
    };
}

TEST_F (SettingsFixture, TestsRunInAScratchApplicationDataFolder)
{
    // The application data folder is .config inside the scratch home, and that home lies under the
    // system temp folder.
    EXPECT_EQ (home.appData(), home.getHome().getChildFile (".config"));
    EXPECT_TRUE (home.appData().isAChildOf (juce::File::getSpecialLocation (juce::File::tempDirectory)));
}

TEST_F (SettingsFixture, FirstRunCreatesTheFoldersAndWritesTheUnsetWidth)
{
    // Not even the product folder's parent exists, so load has to create the whole chain down to
    // the preset folder.
    ASSERT_FALSE (home.productFolder().getParentDirectory().exists());

    globalSettings.load();

    EXPECT_TRUE (home.presetFolder().isDirectory());
    // 25 bytes is the text without a closing zero: CRLF line ends, two spaces of indent and no
    // line break after the brace.
    const juce::MemoryBlock expected ("{\r\n  \"PluginWidth\": -1\r\n}", 25);
    EXPECT_EQ (fileBytes(), expected) << fileBytes().toString();
    EXPECT_EQ (globalSettings.pluginWidth, -1);
}

TEST_F (SettingsFixture, SavedWidthIsAnIntegerWithoutATrailingLineBreak)
{
    // Save writes the integer as it is; loading it back over -1 gives 1530.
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
    // Fractions truncate toward zero (1200.9 to 1200, -1530.7 to -1530) and are kept while the
    // result fits an int. So 2147483647.5 and -2147483648.9 load as the int limits, while
    // -2147483649.0 and 1e300 leave the width as it was. A file that fails to parse keeps
    // widthBefore.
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
        // Each case starts from its own width, so a case that leaves the width alone can be told
        // apart from one that reads it.
        globalSettings.pluginWidth = c.widthBefore;
        globalSettings.load();
        EXPECT_EQ (globalSettings.pluginWidth, c.widthAfter) << c.text;
        EXPECT_EQ (fileBytes().toString(), c.text) << "loading must not rewrite the file";
    }
}

TEST_F (SettingsFixture, FilesThatCannotBeReadLeaveTheWidthAndTheFile)
{
    const auto repeated = [] (const std::string& s, int times)
    {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += s;
        return out;
    };

    // Inserts spaces after the opening brace until the text is size bytes long; size must not be
    // smaller than the text. For example, the 22-byte object padded to maxSettingsFileBytes gains
    // maxSettingsFileBytes - 22 spaces.
    const auto padded = [] (std::string text, std::size_t size)
    {
        text.insert (1, size - text.size(), ' ');
        return text;
    };

    const std::string object = "{ \"PluginWidth\": 900 }";
    // The object is one level of nesting and each bracket pair adds one, so nestedArrays (32) is
    // 32 levels deep and nestedArrays (33) is 33.
    const auto nestedArrays = [&] (int levels) { return "{ \"PluginWidth\": 900, \"x\": " + repeated ("[", levels - 1) + repeated ("]", levels - 1) + " }"; };

    struct Case { std::string text; int widthAfter; const char* what; };
    // Files refused for size, depth, encoding or syntax keep 700; only the last five load 900. The
    // escaped quote inside a string does not end it, so the brackets after it add no depth. A
    // byte-order mark before the object is accepted.
    const Case cases[] = {
        { repeated ("[", 100000), 700, "100,000 [" },
        { repeated ("{\"a\":", 100000) + "1" + repeated ("}", 100000), 700, "100,000 nested objects" },
        { nestedArrays (33), 700, "nested one level too deep" },
        { "{ \"PluginWidth\": 1, \"a\": -\", \"x\": " + repeated ("[", 100000), 700, "depth behind a quote that opens no string" },
        { padded (object, maxSettingsFileBytes + 1), 700, "one byte beyond the limit" },
        { "{ \"PluginWidth\": 900, \"Name\": \"Caf\xE9\" }", 700, "not valid UTF-8" },
        { "{ \"PluginWidth\": 9", 700, "a truncated object" },
        { "{ \"PluginWidth\": 900, }", 700, "a trailing comma" },
        { "{ \"PluginWidth\": 900, \"s\": 'x' }", 700, "a single-quoted string" },
        { object + " x", 700, "text after the object" },
        { object, 900, "a valid object" },
        { padded (object, maxSettingsFileBytes), 900, "exactly at the limit" },
        { nestedArrays (32), 900, "nested as deep as allowed" },
        { "{ \"s\": \"\\\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\", \"PluginWidth\": 900 }", 900, "brackets inside a string" },
        { "\xEF\xBB\xBF" + object, 900, "after a byte-order mark" },
    };

    for (const auto& c : cases)
    {
        home.productFolder().createDirectory();
        // Written as raw data, so invalid UTF-8 and the byte-order mark reach the file unchanged.
        ASSERT_TRUE (settingsFile().replaceWithData (c.text.data(), c.text.size()));
        globalSettings.pluginWidth = 700;
        globalSettings.load();
        EXPECT_EQ (globalSettings.pluginWidth, c.widthAfter) << c.what;
        EXPECT_EQ (fileBytes(), juce::MemoryBlock (c.text.data(), c.text.size())) << c.what << ": loading must not rewrite the file";
    }

    // Without a file, one is written from the record.
    ASSERT_TRUE (settingsFile().deleteFile());
    globalSettings.pluginWidth = 700;
    globalSettings.load();
    EXPECT_EQ (globalSettings.pluginWidth, 700);
    EXPECT_EQ (fileBytes().toString(), "{\r\n  \"PluginWidth\": 700\r\n}");
}

TEST_F (SettingsFixture, NextSaveDropsUnknownKeys)
{
    // Unknown keys are read past on load; only PluginWidth is written back.
    writeSettings ("{ \"Other\": 3, \"PluginWidth\": 980 }");
    globalSettings.load();
    globalSettings.save();
    EXPECT_EQ (fileBytes().toString(), "{\r\n  \"PluginWidth\": 980\r\n}");
}

TEST_F (SettingsFixture, ProcessorsShareTheWidthThroughTheFileAndTheRecord)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    writeSettings ("{\r\n  \"PluginWidth\": 1100\r\n}");

    // Building a processor loads the settings file into the record.
    auto first = std::make_unique<QuillmereAudioProcessor>();
    EXPECT_EQ (globalSettings.pluginWidth, 1100);

    // What one instance's editor stores is what another instance's editor opens with, and a
    // new instance picks up the stored width from disk.
    globalSettings.pluginWidth = 1420;
    globalSettings.save();
    // The second instance reloads from disk and finds the width the record saved.
    auto second = std::make_unique<QuillmereAudioProcessor>();
    EXPECT_EQ (globalSettings.pluginWidth, 1420);

    globalSettings.pluginWidth = -1;
    // The record was reset, yet the third instance brings back 1420 from the file.
    auto third = std::make_unique<QuillmereAudioProcessor>();
    EXPECT_EQ (globalSettings.pluginWidth, 1420);
}
