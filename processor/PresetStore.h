#pragma once

#include <juce_core/juce_core.h>

// The preset library on disk: <application data>/Velmont Works/Quillmere/Presets/<category>/
// <name>.xml, one file per preset holding the XML text of the processor's state. All of it
// runs on the message thread. Nothing is cached: every listing reads the folders anew.

// Full path of the product folder ("Velmont Works/Quillmere" in the application-data folder).
// Creates nothing.
juce::String getProductDataFolder();

// Makes sure the maker, product and "Presets" folders exist. Results are ignored.
void ensureDataFolders();

// The category folders inside "Presets" (links followed), sorted ignoring letter case. Folders
// whose names are not valid UTF-8 are left out.
juce::StringArray getPresetCategories();

// The preset names (file names without their ".xml" ending) of one category, sorted ignoring
// letter case. An empty category names the "Presets" folder itself; an unsafe one lists as empty.
// Only regular files (links followed) with names in valid UTF-8 count, so every listed name
// loads with getPresetFile.
juce::StringArray getPresetNames (juce::String category);

// Neighbours in the category's listing, wrapping at both ends. The current name is looked up
// with its letter case; a name that is not listed gives the first preset. Empty when the
// category holds no presets.
juce::String getNextPresetName (juce::String category, juce::String currentName);
juce::String getPreviousPresetName (juce::String category, juce::String currentName);

// The folder of a category: "Presets" itself for the empty category, else the folder of that
// name directly inside it. A default-constructed (empty-path) File when the category would
// name anything else: one holding a path separator, "." or "..".
juce::File getPresetCategoryFolder (const juce::String& category);

// The preset file <name>.xml directly inside the category's folder, or a default-constructed
// File when the category is unsafe or the name holds a path separator. Every reader, writer
// and deleter of preset files goes through this.
juce::File getPresetFile (const juce::String& category, const juce::String& name);

// What a name may not contain, as the save dialog tells the user.
juce::String describeRefusedPresetName();

// Outcome of QuillmereAudioProcessor::savePreset.
enum class PresetSaveResult
{
    accepted,           // the file was written
    refusedUnsafeName,  // the category or name would leave "Presets": nothing written or renamed
    writeFailed         // the folder or the file could not be written: the program name is kept
};
