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

// The category folders inside "Presets", sorted ignoring letter case.
juce::StringArray getPresetCategories();

// The preset names (file names without ".xml") of one category, sorted ignoring letter case.
// An empty category names the "Presets" folder itself; an unsafe one lists as empty.
juce::StringArray getPresetNames (juce::String category);

// Neighbours in the category's listing, wrapping at both ends. The current name is looked up
// with its letter case; a name that is not listed gives the first preset. Empty when the
// category holds no presets.
juce::String getNextPresetName (juce::String category, juce::String currentName);
juce::String getPreviousPresetName (juce::String category, juce::String currentName);

// A category or preset name is used as one path component. It is refused when it holds a path
// separator (either slash, whatever the platform) or is made of dots and blanks alone (".",
// "..", ".. "): such a name would reach files outside "Presets". The empty category stays
// allowed (it names "Presets" itself).
bool isSafePresetPathComponent (const juce::String& name);

// The preset file for a category and name, or a default-constructed (empty-path) File when
// either name is unsafe or the result would not lie inside "Presets". Every reader, writer and
// deleter of preset files goes through this.
juce::File getPresetFile (const juce::String& category, const juce::String& name);

// Outcome of QuillmereAudioProcessor::savePreset.
enum class PresetSaveResult
{
    accepted,          // the file was written (the write's own result is not checked)
    refusedUnsafeName  // the category or name would leave "Presets": nothing written or renamed
};
