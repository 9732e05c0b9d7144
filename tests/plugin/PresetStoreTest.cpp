/*
 * Exercises the preset store on disk: listing categories and preset names, stepping to
 * neighbouring presets, and turning a category and a preset name into a file. It also covers the
 * processor's savePreset and loadPreset built on top of these. Each fixture holds a ScopedTestHome
 * and calls ensureDataFolders before the test body, so the Presets folder exists under the test
 * home. Path tests pin down which names are refused because they would reach outside Presets.
 * Processor tests check that refused or failed saves leave the files, the program name and the
 * parameters as they were.
 */
#include <gtest/gtest.h>

#include "TestHome.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetStore.h"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace
{
    // The test home lives as long as the fixture, so every path the store builds during a test
    // lies under it.
    struct PresetStoreFixture : ::testing::Test
    {
        ScopedTestHome home;

        PresetStoreFixture() { ensureDataFolders(); }

        // Creates the category folder directly under Presets if needed and returns it, so a test
        // can create it and write into it in one expression.
        juce::File category (const juce::String& name) const
        {
            auto folder = home.presetFolder().getChildFile (name);
            folder.createDirectory();
            return folder;
        }

        // Creates the parent folder first, so a file in a category that does not exist yet can be
        // written in one call.
        static void touch (const juce::File& file, const juce::String& text = "x")
        {
            file.getParentDirectory().createDirectory();
            file.replaceWithText (text);
        }
    };

    // Joining with "|" lets a whole listing, order included, be compared as one string.
    juce::String joined (const juce::StringArray& a) { return a.joinIntoString ("|"); }

    juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

    // A preset file as the plug-in writes it, holding one parameter and a name.
    juce::String presetText (const juce::String& presetName, float tune)
    {
        // Only Tune, parameter index 1, is set, so a load of this text shows up in
        // getParameterNormalised (1) and in the program name.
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
    // The Presets folder is replaced by a plain file of the same name.
    home.presetFolder().deleteRecursively();
    touch (home.presetFolder(), "not a folder");
    // ensureDataFolders neither removes nor replaces that file, and listing categories from it
    // yields nothing.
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

    // Only folders count, so Loose.xml is left out while the hidden folder .hidden is listed. The
    // sort ignores case, which puts "kicks" between "Hats - Open" and "Vol. 2".
    EXPECT_EQ (joined (getPresetCategories()), ".hidden|Claps|Hats - Open|kicks|Vol. 2");
}

TEST_F (PresetStoreFixture, NamesAreXmlFilesWithoutTheirLastExtension)
{
    const auto folder = category ("Snares");
    for (auto name : { "b.xml", "A.xml", "c.txt", "Snare.old.xml", ".secret.xml" })
        touch (folder.getChildFile (name));
    folder.getChildFile ("Folder.xml").createDirectory();
    touch (folder.getChildFile ("Folder.xml").getChildFile ("Deep.xml"));

    // Only files ending in .xml are listed, with just that last extension removed, so
    // Snare.old.xml becomes Snare.old. c.txt and the folder Folder.xml are skipped, nothing below
    // a subfolder is found, and a missing category lists nothing.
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
    // An unknown current name, or one differing only in case, steps to the first preset in both
    // directions. A single preset is its own neighbour, and an empty or missing category yields an
    // empty name.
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

    // An empty category addresses the Presets folder itself, and only its loose .xml files are
    // listed, not those inside category folders.
    EXPECT_EQ (joined (getPresetNames ("")), "Loose");
    EXPECT_EQ (getPresetFile ("", "Loose"), home.presetFolder().getChildFile ("Loose.xml"));
    // "-----" is not in the listing, so the next name is the first one, "Loose".
    EXPECT_EQ (getNextPresetName ("", "-----"), "Loose");
}

TEST_F (PresetStoreFixture, NamesAreKeptAsTheyAreInsidePresets)
{
    // Blanks, dots, letter case and other characters stay part of the names.
    struct Case { juce::String category, name, relative; };
    // Each case becomes the Presets path, a slash, and the names joined unchanged with ".xml"
    // appended. For example, "..x" and "x.." give "..x/x...xml", and an empty category and name
    // give Presets/.xml.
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
    // Each of these holds a separator or is an absolute path, so it is refused in every role. The
    // File getters return a default File, the listing is empty and the next name is empty.
    const juce::String withSeparator[] = { "../x", "a/b", "../../..", "/", absolute, "../Presets", "x/../../y", "x/" };

    for (const auto& name : withSeparator)
    {
        EXPECT_EQ (getPresetCategoryFolder (name), juce::File()) << name;
        EXPECT_EQ (getPresetFile (name, "x"), juce::File()) << name;
        EXPECT_EQ (getPresetFile ("Kicks", name), juce::File()) << name;
        EXPECT_TRUE (getPresetNames (name).isEmpty()) << name;
        EXPECT_EQ (getNextPresetName (name, ""), "") << name;
    }

    // As a category "." and ".." would name "Presets" or the product folder; as a preset name
    // they become the files "..xml" and "...xml" inside the category.
    for (const juce::String name : { ".", ".." })
    {
        EXPECT_EQ (getPresetCategoryFolder (name), juce::File()) << name;
        EXPECT_EQ (getPresetFile (name, "x"), juce::File()) << name;
        EXPECT_TRUE (getPresetNames (name).isEmpty()) << name;
        EXPECT_EQ (getPresetFile ("Kicks", name), home.presetFolder().getChildFile ("Kicks").getChildFile (name + ".xml")) << name;
    }
}

TEST_F (PresetStoreFixture, UnsafeNamesNeitherReadNorWriteOutsidePresets)
{
    // Kept alive for the whole test, ahead of the processor, so JUCE is initialised while the
    // processor is built and used.
    juce::ScopedJuceInitialiser_GUI juceInit;
    QuillmereAudioProcessor processor;

    // Bait outside "Presets" that an unchecked path would reach.
    touch (home.productFolder().getChildFile ("x.xml"), presetText ("Outside", 0.9f));
    touch (home.getHome().getChildFile ("x.xml"), presetText ("Outside", 0.9f));
    touch (home.presetFolder().getChildFile ("a").getChildFile ("b.xml"), presetText ("Nested", 0.9f));
    // The tree under the test home is captured before any attempt and compared after the loop, to
    // show the refused calls left it as it was.
    const auto before = describeTree (home.getHome());

    processor.changeProgramName (0, "Mine");
    const float tune = processor.getParameterNormalised (1);

    struct Case { juce::String category, name; };
    // Both the category and the preset name are checked. "a/.." as a category and absolute paths
    // in either place are refused, as well as plain climbs like "../x".
    const Case cases[] = {
        { "..", "x" }, { ".", "x" }, { "Kicks", "../x" }, { "Kicks", "../../x" },
        { "a", "../../x" }, { "", "a/b" }, { "a/..", "x" },
        { home.getHome().getFullPathName(), "x" }, { "Kicks", home.getHome().getChildFile ("x").getFullPathName() },
    };

    for (const auto& c : cases)
    {
        // A refused name is reported as refusedUnsafeName rather than writeFailed, and a refused
        // load answers false.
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
    // The category folder does not exist yet, so a successful save has to create it.
    ASSERT_FALSE (file.getParentDirectory().exists());

    processor.getParameters()[1]->setValueNotifyingHost (0.25f);
    processor.changeProgramName (0, "Snare 1");
    EXPECT_EQ (processor.savePreset ("New Category", "Snare 1"), PresetSaveResult::accepted);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.loadFileAsString().contains ("<PARAM id=\"Tune\" value=\"0.25\"/>"));

    processor.getParameters()[1]->setValueNotifyingHost (0.75f);
    EXPECT_EQ (processor.savePreset ("New Category", "Snare 1"), PresetSaveResult::accepted);
    EXPECT_TRUE (file.loadFileAsString().contains ("<PARAM id=\"Tune\" value=\"0.75\"/>"));
    // Saving the same name twice overwrites the file, and the folder holds exactly one file
    // afterwards.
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
    // The file is the getStateInformation blob without its first 8 bytes and its last byte. A
    // 100-byte blob, for example, gives the 91 bytes at offsets 8 to 98.
    EXPECT_EQ (saved.getSize(), blob.getSize() - 9);
    EXPECT_EQ (saved, juce::MemoryBlock (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9));
    EXPECT_TRUE (saved.toString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quillmere>"));
    // Not a single zero byte may remain in the saved file.
    for (size_t i = 0; i < saved.getSize(); ++i)
        ASSERT_NE (saved[i], 0) << i;
}

TEST_F (PresetStoreFixture, SaveWritesTheProgramNameOfThatMomentThenTakesTheNewName)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    QuillmereAudioProcessor processor;
    processor.changeProgramName (0, "Before");

    processor.savePreset ("Kicks", "After");

    // savePreset writes the name in effect before the call ("Before") into the file, and only
    // afterwards takes the saved name ("After") as the program name.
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
    // The program name comes from the PresetName element inside the file ("Other"), not from the
    // file name "Kick".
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

    // A folder named Folder.xml, unparsable text, a foreign root element and an empty file are set
    // up. Of these, only a path that is not a file makes loadPreset answer false.
    category ("Kicks").getChildFile ("Folder.xml").createDirectory();
    touch (category ("Kicks").getChildFile ("Junk.xml"), "this is not xml <<<");
    touch (category ("Kicks").getChildFile ("Foreign.xml"),
           "<Other><PARAM id=\"Tune\" value=\"0.9\"/><PresetName>Renamed</PresetName></Other>");
    touch (category ("Kicks").getChildFile ("Empty.xml"), "");

    EXPECT_FALSE (processor.loadPreset ("Kicks", "Missing"));
    EXPECT_FALSE (processor.loadPreset ("Kicks", "Folder"));
    EXPECT_FALSE (processor.loadPreset ("Nowhere", "Missing"));
    // An unknown category gives an empty next name, so this asks for Kicks/.xml, which was never
    // written.
    EXPECT_FALSE (processor.loadPreset ("Kicks", getNextPresetName ("Empty Category", "")));
    EXPECT_EQ (processor.getProgramName (0), "Mine");

    // These files exist but hold no usable preset: the load still answers true, yet neither the
    // name nor the parameters change.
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
    // The Unicode and markup characters survive as the file name and come back unchanged from the
    // listing.
    EXPECT_EQ (joined (getPresetNames (category)), name);
    ASSERT_TRUE (target.loadPreset (category, name));
    EXPECT_EQ (target.getProgramName (0), name);
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (target.getParameterNormalised (i), source.getParameterNormalised (i)) << parameterIds[i];
}

TEST_F (PresetStoreFixture, EveryListedPresetLoadsAndStepsOnToTheNext)
{
    // On Linux a backslash is an ordinary character, and a name of dots before ".xml" stays in
    // its folder: such files are listed, load, and the neighbours pass over them.
    juce::ScopedJuceInitialiser_GUI juceInit;
    QuillmereAudioProcessor processor;
    // Dotted names keep everything before the final ".xml": "...xml" lists as "..", "..xml" as
    // ".", and ".xml" as the empty name.
    const juce::String files[] = { "a\\b.xml", "...xml", "..xml", ".xml", ". .xml", "x.y.xml", "Plain.xml" };
    for (int i = 0; i < (int) std::size (files); ++i)
        touch (category ("Odd").getChildFile (files[i]), presetText ("Stored " + juce::String (i), 0.1f * (float) i));
    touch (category ("Odd").getChildFile ("Upper.XML"), presetText ("Upper", 0.5f));
    touch (category ("a\\b").getChildFile ("In Backslash.xml"), presetText ("Backslash", 0.5f));

    // The listing's pattern also matches ".XML", which the loader (adding ".xml") would not find
    // on this file system: such a file is not listed.
    EXPECT_EQ (joined (getPresetNames ("Odd")), "|.|. |..|a\\b|Plain|x.y");

    const auto names = getPresetNames ("Odd");
    auto current = names[0];
    for (int step = 0; step < names.size(); ++step)
    {
        // Finds which file the current name came from, so the loaded program name "Stored i" can
        // be matched against that file's index.
        const int file = (int) std::distance (std::begin (files), std::find (std::begin (files), std::end (files), current + ".xml"));
        ASSERT_TRUE (processor.loadPreset ("Odd", current)) << current;
        EXPECT_EQ (processor.getProgramName (0), "Stored " + juce::String (file)) << current;

        const auto next = getNextPresetName ("Odd", current);
        // Stepping past the last name wraps to names[0], and stepping back from the next name
        // returns the current one, so the walk visits each listed name once.
        EXPECT_EQ (next, names[(step + 1) % names.size()]) << current;
        EXPECT_EQ (getPreviousPresetName ("Odd", next), current);
        current = next;
    }

    // A backslash in a category name is an ordinary character here, unlike a slash, so the
    // category is listed and its preset loads.
    EXPECT_TRUE (getPresetCategories().contains ("a\\b"));
    EXPECT_EQ (joined (getPresetNames ("a\\b")), "In Backslash");
    ASSERT_TRUE (processor.loadPreset ("a\\b", "In Backslash"));
    EXPECT_EQ (processor.getProgramName (0), "Backslash");
}

TEST_F (PresetStoreFixture, AFailedWriteIsReportedAndKeepsTheProgramName)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    QuillmereAudioProcessor processor;
    touch (category ("Kicks").getChildFile ("Kept.xml"), presetText ("Kept", 0.5f));
    touch (home.presetFolder().getChildFile ("Plain File"), "not a folder");

    struct Case { juce::String category, name; const char* what; };
    // These cases pass the name check but must fail when writing, so each is reported as
    // writeFailed rather than refused.
    std::vector<Case> cases = {
        { "Kicks", juce::String::repeatedString ("n", 300), "a name too long for the file system" },
        { "New", juce::String::repeatedString ("n", 300), "the same in a new category" },
        { "Plain File", "Snare", "a category that is a file" },
    };

    // Permission bits do not stop root.
    const bool readOnlyFoldersHold = ::geteuid() != 0;
    if (readOnlyFoldersHold)
    {
        cases.push_back ({ "New", "Snare", "a read-only Presets folder" });
        cases.push_back ({ "Kicks", "Kept", "a read-only category folder" });
        // Both Presets and the Kicks category become read-only, covering a save into a new
        // category and an overwrite of an existing file.
        home.presetFolder().setReadOnly (true);
        category ("Kicks").setReadOnly (true);
    }

    const auto before = describeTree (home.getHome());

    for (const auto& c : cases)
    {
        processor.changeProgramName (0, "Current");
        // Every failed save reports writeFailed, keeps "Current" as the program name and leaves
        // the tree as captured. No partial file or new category folder remains.
        EXPECT_EQ (processor.savePreset (c.category, c.name), PresetSaveResult::writeFailed) << c.what;
        EXPECT_EQ (processor.getProgramName (0), "Current") << c.what;
        EXPECT_EQ (describeTree (home.getHome()), before) << c.what;
    }

    // Kept.xml still holds its original preset after the attempts to overwrite it.
    EXPECT_TRUE (category ("Kicks").getChildFile ("Kept.xml").loadFileAsString().contains ("<PresetName>Kept</PresetName>"));
    // Write permission is set back on both folders whether or not the read-only cases ran.
    home.presetFolder().setReadOnly (false);
    category ("Kicks").setReadOnly (false);
}
