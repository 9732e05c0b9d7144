#include "PresetStore.h"
#include "PluginProcessor.h"

namespace
{
    juce::String separator() { return juce::File::getSeparatorString(); }

    juce::File presetRootFolder()
    {
        return juce::File (getProductDataFolder() + separator() + "Presets");
    }

    juce::String neighbourName (const juce::String& category, const juce::String& currentName, bool forward)
    {
        const auto names = getPresetNames (category);
        const int i = names.indexOf (currentName, false);

        if (i < 0)
            return names[0];

        if (forward)
            return i == names.size() - 1 ? names[0] : names[i + 1];

        return i == 0 ? names[names.size() - 1] : names[i - 1];
    }

    void ensureFolder (const juce::File& folder)
    {
        if (! folder.exists())
            folder.createDirectory();
    }
}

juce::String getProductDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName()
         + separator() + "Velmont Works" + separator() + "Quillmere";
}

void ensureDataFolders()
{
    const juce::File product (getProductDataFolder());
    ensureFolder (product.getParentDirectory());
    ensureFolder (product);
    ensureFolder (product.getChildFile ("Presets"));
}

juce::StringArray getPresetCategories()
{
    juce::StringArray categories;

    for (const auto& folder : presetRootFolder().findChildFiles (juce::File::findDirectories, false, "*"))
        categories.add (folder.getFileName());

    categories.sort (true);
    return categories;
}

juce::StringArray getPresetNames (juce::String category)
{
    juce::StringArray names;

    if (! isSafePresetPathComponent (category))
        return names;

    const juce::File folder (presetRootFolder().getFullPathName() + separator() + category);

    if (folder != presetRootFolder() && ! folder.isAChildOf (presetRootFolder()))
        return names;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        names.add (file.getFileNameWithoutExtension());

    names.sort (true);
    return names;
}

juce::String getNextPresetName (juce::String category, juce::String currentName)
{
    return neighbourName (category, currentName, true);
}

juce::String getPreviousPresetName (juce::String category, juce::String currentName)
{
    return neighbourName (category, currentName, false);
}

bool isSafePresetPathComponent (const juce::String& name)
{
    // Besides "." and "..", any name made of dots and blanks alone is refused: Windows drops
    // trailing dots and blanks from path components, which turns ".. " into "..".
    const bool onlyDotsAndBlanks = name.containsChar ('.') && name.containsOnly (". ");

    return ! name.containsChar ('/')
        && ! name.containsChar ('\\')
        && ! onlyDotsAndBlanks;
}

juce::File getPresetFile (const juce::String& category, const juce::String& name)
{
    if (! isSafePresetPathComponent (category) || ! isSafePresetPathComponent (name))
        return {};

    const juce::File file (presetRootFolder().getFullPathName() + separator() + category
                           + separator() + name + ".xml");

    // Belt and braces: whatever the file system's own rules make of the name, the file must
    // still lie inside "Presets" (directly, or in one category folder).
    const auto root = presetRootFolder();
    const auto parent = file.getParentDirectory();

    if (! file.isAChildOf (root) || ! (parent == root || parent.getParentDirectory() == root))
        return {};

    return file;
}

bool QuillmereAudioProcessor::loadPreset (juce::String category, juce::String name)
{
    const auto file = getPresetFile (category, name);

    if (file == juce::File() || ! file.existsAsFile())
        return false;

    // The file is the XML text of a state blob: put the blob's framing back around it.
    juce::MemoryBlock blob;
    {
        juce::MemoryOutputStream out (blob, false);
        out.write ("VC2!", 4);
        out.writeInt ((int) (juce::uint32) (juce::uint64) file.getSize());
    }

    file.loadFileAsData (blob);   // appends
    blob.append ("", 1);

    setStateInformation (blob.getData(), (int) blob.getSize());
    return true;
}

PresetSaveResult QuillmereAudioProcessor::savePreset (juce::String category, juce::String name)
{
    const auto file = getPresetFile (category, name);

    if (file == juce::File())
        return PresetSaveResult::refusedUnsafeName;

    juce::MemoryBlock blob;
    getStateInformation (blob);

    file.create();
    file.replaceWithData (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9);

    changeProgramName (0, name);
    return PresetSaveResult::accepted;
}
