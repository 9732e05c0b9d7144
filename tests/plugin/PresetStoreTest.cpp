#include <gtest/gtest.h>

#include "TestHome.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetStore.h"

namespace
{
    struct PresetStoreFixture : ::testing::Test
    {
        ScopedTestHome home;

        PresetStoreFixture() { ensureDataFolders(); }

        juce::File category (const juce::String& name) const
        {
            auto folder = home.presetFolder().getChildFile (name);
            folder.createDirectory();
            return folder;
        }

        static void touch (const juce::File& file, const juce::String& text = "x")
        {
            file.getParentDirectory().createDirectory();
            file.replaceWithText (text);
        }
    };

    juce::String joined (const juce::StringArray& a) { return a.joinIntoString ("|"); }

    juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

    // A preset file as the plug-in writes it, holding one parameter and a name.
    juce::String presetText (const juce::String& presetName, float tune)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quillmere><PARAM id=\"Tune\" value=\""
             + juce::String (tune) + "\"/><PresetName>" + presetName + "</PresetName></Quillmere>";
    }
}

TEST_F (PresetStoreFixture, FoldersLieUnderTheApplicationDataFolder)
{
    EXPECT_EQ (juce::File (getProductDataFolder()), home.productFolder());
    EXPECT_TRUE (home.presetFolder().isDirectory());
}

TEST_F (PresetStoreFixture, EnsureDataFoldersLeavesAPlainFileInPlace)
{
    home.presetFolder().deleteRecursively();
    touch (home.presetFolder(), "not a folder");
    ensureDataFolders();
    EXPECT_TRUE (home.presetFolder().existsAsFile());
    EXPECT_TRUE (getPresetCategories().isEmpty());
}

TEST_F (PresetStoreFixture, CategoriesAreFoldersSortedIgnoringCase)
{
    category ("kicks");
    category ("Claps");
    category ("Hats - Open");
    category ("Vol. 2");
    category (".hidden");
    touch (home.presetFolder().getChildFile ("Loose.xml"));

    EXPECT_EQ (joined (getPresetCategories()), ".hidden|Claps|Hats - Open|kicks|Vol. 2");
}

TEST_F (PresetStoreFixture, NamesAreXmlFilesWithoutTheirLastExtension)
{
    const auto folder = category ("Snares");
    for (auto name : { "b.xml", "A.xml", "c.txt", "Snare.old.xml", ".secret.xml" })
        touch (folder.getChildFile (name));
    folder.getChildFile ("Folder.xml").createDirectory();
    touch (folder.getChildFile ("Folder.xml").getChildFile ("Deep.xml"));

    EXPECT_EQ (joined (getPresetNames ("Snares")), ".secret|A|b|Snare.old");
    EXPECT_TRUE (getPresetNames ("Missing").isEmpty());
}

TEST_F (PresetStoreFixture, NextAndPreviousWrapAndRespectLetterCase)
{
    const auto folder = category ("Toms");
    for (auto name : { "A", "B", "C" })
        touch (folder.getChildFile (juce::String (name) + ".xml"));
    touch (category ("One").getChildFile ("Only.xml"));
    category ("Empty");

    struct Case { const char* category; const char* current; const char* next; const char* previous; };
    const Case cases[] = {
        { "Toms", "A", "B", "C" },
        { "Toms", "B", "C", "A" },
        { "Toms", "C", "A", "B" },
        { "Toms", "X", "A", "A" },
        { "Toms", "b", "A", "A" },     // lookups respect letter case
        { "One", "Only", "Only", "Only" },
        { "One", "", "Only", "Only" },
        { "Empty", "A", "", "" },
        { "Missing", "A", "", "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (getNextPresetName (c.category, c.current), c.next) << c.category << " " << c.current;
        EXPECT_EQ (getPreviousPresetName (c.category, c.current), c.previous) << c.category << " " << c.current;
    }
}

TEST_F (PresetStoreFixture, EmptyCategoryNamesThePresetsFolderItself)
{
    touch (home.presetFolder().getChildFile ("Loose.xml"));
    category ("Kicks");
    touch (home.presetFolder().getChildFile ("Kicks").getChildFile ("K.xml"));

    EXPECT_EQ (joined (getPresetNames ("")), "Loose");
    EXPECT_EQ (getPresetFile ("", "Loose"), home.presetFolder().getChildFile ("Loose.xml"));
    EXPECT_EQ (getNextPresetName ("", "-----"), "Loose");
}

TEST_F (PresetStoreFixture, NamesAreKeptAsTheyAreInsidePresets)
{
    // Blanks, dots, letter case and other characters stay part of the names.
    struct Case { juce::String category, name, relative; };
    const Case cases[] = {
        { "Kicks - Hard", "Berlin Club Kick", "Kicks - Hard/Berlin Club Kick.xml" },
        { "Vol. 2", " Snare 1 ", "Vol. 2/ Snare 1 .xml" },
        { "..x", "x..", "..x/x...xml" },
        { "   ", "   ", "   /   .xml" },
        { "~", "~", "~/~.xml" },   // no home-folder expansion inside the path
        { "", "", ".xml" },
        { utf8 (u8"Ünïcødé"), utf8 (u8"Bräu <&>\"'"),
          utf8 (u8"Ünïcødé/Bräu <&>\"'.xml") },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getPresetFile (c.category, c.name).getFullPathName(),
                   home.presetFolder().getFullPathName() + "/" + c.relative)
            << c.category << " / " << c.name;
}

TEST_F (PresetStoreFixture, NamesThatWouldLeavePresetsAreRefused)
{
    const juce::String absolute = home.getHome().getChildFile ("outside").getFullPathName();
    const juce::String unsafe[] = { "..", ".", "...", ".. ", " . ", "../x", "a/b", "a\\b", "../../..", "/",
                                    absolute, "../Presets", "x/../../y" };

    for (const auto& name : unsafe)
    {
        EXPECT_FALSE (isSafePresetPathComponent (name)) << name;
        EXPECT_EQ (getPresetFile (name, "x"), juce::File()) << name;
        EXPECT_EQ (getPresetFile ("Kicks", name), juce::File()) << name;
        EXPECT_TRUE (getPresetNames (name).isEmpty()) << name;
        EXPECT_EQ (getNextPresetName (name, ""), "") << name;
    }
}

TEST_F (PresetStoreFixture, UnsafeNamesNeitherReadNorWriteOutsidePresets)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    QuillmereAudioProcessor processor;

    // Bait outside "Presets" that an unchecked path would reach.
    touch (home.productFolder().getChildFile ("x.xml"), presetText ("Outside", 0.9f));
    touch (home.getHome().getChildFile ("x.xml"), presetText ("Outside", 0.9f));
    touch (home.presetFolder().getChildFile ("a").getChildFile ("b.xml"), presetText ("Nested", 0.9f));
    const auto before = describeTree (home.getHome());

    processor.changeProgramName (0, "Mine");
    const float tune = processor.getParameterNormalised (1);

    struct Case { juce::String category, name; };
    const Case cases[] = {
        { "..", "x" }, { ".", "x" }, { "Kicks", "../x" }, { "Kicks", "../../x" },
        { "a", "../../x" }, { "", "a/b" }, { "a/..", "x" }, { "Kicks", ".." },
        { home.getHome().getFullPathName(), "x" }, { "Kicks", home.getHome().getChildFile ("x").getFullPathName() },
    };

    for (const auto& c : cases)
    {
        EXPECT_FALSE (processor.loadPreset (c.category, c.name)) << c.category << " / " << c.name;
        EXPECT_EQ (processor.savePreset (c.category, c.name), PresetSaveResult::refusedUnsafeName)
            << c.category << " / " << c.name;
    }

    EXPECT_EQ (describeTree (home.getHome()), before);
    EXPECT_EQ (processor.getProgramName (0), "Mine");
    EXPECT_EQ (processor.getParameterNormalised (1), tune);
}

TEST_F (PresetStoreFixture, SaveCreatesTheCategoryAndReplacesWithoutAsking)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    QuillmereAudioProcessor processor;
    const auto file = home.presetFolder().getChildFile ("New Category").getChildFile ("Snare 1.xml");
    ASSERT_FALSE (file.getParentDirectory().exists());

    processor.getParameters()[1]->setValueNotifyingHost (0.25f);
    processor.changeProgramName (0, "Snare 1");
    EXPECT_EQ (processor.savePreset ("New Category", "Snare 1"), PresetSaveResult::accepted);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.loadFileAsString().contains ("<PARAM id=\"Tune\" value=\"0.25\"/>"));

    processor.getParameters()[1]->setValueNotifyingHost (0.75f);
    EXPECT_EQ (processor.savePreset ("New Category", "Snare 1"), PresetSaveResult::accepted);
    EXPECT_TRUE (file.loadFileAsString().contains ("<PARAM id=\"Tune\" value=\"0.75\"/>"));
    EXPECT_EQ (getPresetNames ("New Category").size(), 1) << "no temporary file is left behind";
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}

TEST_F (PresetStoreFixture, SavedFileIsTheStateBlobWithoutItsFraming)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    QuillmereAudioProcessor processor;
    processor.changeProgramName (0, "Deep");

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    processor.savePreset ("Kicks", "Deep");

    juce::MemoryBlock saved;
    ASSERT_TRUE (home.presetFolder().getChildFile ("Kicks/Deep.xml").loadFileAsData (saved));
    EXPECT_EQ (saved.getSize(), blob.getSize() - 9);
    EXPECT_EQ (saved, juce::MemoryBlock (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9));
    EXPECT_TRUE (saved.toString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quillmere>"));
    for (size_t i = 0; i < saved.getSize(); ++i)
        ASSERT_NE (saved[i], 0) << i;
}

TEST_F (PresetStoreFixture, SaveWritesTheProgramNameOfThatMomentThenTakesTheNewName)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    QuillmereAudioProcessor processor;
    processor.changeProgramName (0, "Before");

    processor.savePreset ("Kicks", "After");

    EXPECT_EQ (processor.getProgramName (0), "After");
    EXPECT_TRUE (home.presetFolder().getChildFile ("Kicks/After.xml").loadFileAsString()
                     .endsWith ("<PresetName>Before</PresetName></Quillmere>"));
}

TEST_F (PresetStoreFixture, LoadTakesValuesAndTheStoredNameFromTheFile)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    QuillmereAudioProcessor processor;
    touch (category ("Vol. 2").getChildFile ("Kick.xml"), presetText ("Other", 0.125f));

    EXPECT_TRUE (processor.loadPreset ("Vol. 2", "Kick"));
    EXPECT_EQ (processor.getProgramName (0), "Other");
    EXPECT_FLOAT_EQ (processor.getParameterNormalised (1), 0.125f);
    EXPECT_EQ (processor.currentPresetCategory, "") << "loading never changes the category";
}

TEST_F (PresetStoreFixture, LoadAnswersFalseOnlyWhenThereIsNoFile)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    QuillmereAudioProcessor processor;
    processor.changeProgramName (0, "Mine");
    processor.getParameters()[1]->setValueNotifyingHost (0.3f);
    const float tune = processor.getParameterNormalised (1);

    category ("Kicks").getChildFile ("Folder.xml").createDirectory();
    touch (category ("Kicks").getChildFile ("Junk.xml"), "this is not xml <<<");
    touch (category ("Kicks").getChildFile ("Foreign.xml"),
           "<Other><PARAM id=\"Tune\" value=\"0.9\"/><PresetName>Renamed</PresetName></Other>");
    touch (category ("Kicks").getChildFile ("Empty.xml"), "");

    EXPECT_FALSE (processor.loadPreset ("Kicks", "Missing"));
    EXPECT_FALSE (processor.loadPreset ("Kicks", "Folder"));
    EXPECT_FALSE (processor.loadPreset ("Nowhere", "Missing"));
    EXPECT_FALSE (processor.loadPreset ("Kicks", getNextPresetName ("Empty Category", "")));
    EXPECT_EQ (processor.getProgramName (0), "Mine");

    EXPECT_TRUE (processor.loadPreset ("Kicks", "Junk"));
    EXPECT_TRUE (processor.loadPreset ("Kicks", "Empty"));
    EXPECT_EQ (processor.getProgramName (0), "Mine");
    EXPECT_EQ (processor.getParameterNormalised (1), tune);

    // A foreign root keeps the values, but its name still applies.
    EXPECT_TRUE (processor.loadPreset ("Kicks", "Foreign"));
    EXPECT_EQ (processor.getProgramName (0), "Renamed");
    EXPECT_EQ (processor.getParameterNormalised (1), tune);
}

TEST_F (PresetStoreFixture, SavedPresetsLoadBackIntoAnotherProcessor)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    QuillmereAudioProcessor source;
    auto& params = source.getParameters();
    for (int i = 0; i < numParameters; ++i)
        params[i]->setValueNotifyingHost ((float) ((i * 37) % 101) / 100.0f);
    const auto category = utf8 (u8"Ünïcødé");
    const auto name = utf8 (u8"Bräu <&> \"quoted\"");
    source.changeProgramName (0, name);
    ASSERT_EQ (source.savePreset (category, name), PresetSaveResult::accepted);

    QuillmereAudioProcessor target;
    EXPECT_EQ (joined (getPresetNames (category)), name);
    ASSERT_TRUE (target.loadPreset (category, name));
    EXPECT_EQ (target.getProgramName (0), name);
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (target.getParameterNormalised (i), source.getParameterNormalised (i)) << parameterIds[i];
}
