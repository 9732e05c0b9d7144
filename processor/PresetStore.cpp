#include "PresetStore.h"
#include "LocalFiles.h"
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

    bool holdsPathSeparator (const juce::String& name)
    {
        // A slash separates on every platform (JUCE turns it into a backslash on Windows); on
        // Linux a backslash is an ordinary character of a file name.
        return name.containsChar ('/') || name.containsChar (juce::File::getSeparatorChar());
    }

    // Writes the whole file or reports that it could not: the data goes to a hidden temporary
    // file beside the target, is flushed to the disk, and only then replaces the target, so a
    // failed write (a full disk among them) leaves any earlier file of that name intact.
    bool writeFileReplacing (const juce::File& target, const void* data, size_t size)
    {
        juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

        {
            // Unbuffered, so that write() itself reports a short write.
            juce::FileOutputStream out (temporary.getFile(), 0);

            if (! out.openedOk() || ! out.write (data, size))
                return false;

            out.flush();

            if (out.getStatus().failed())
                return false;
        }

        return temporary.overwriteTargetFileWithTemporary();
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
    auto categories = listLocalEntries (presetRootFolder(), LocalEntryKind::folders);
    categories.sort (true);
    return categories;
}

juce::StringArray getPresetNames (juce::String category)
{
    juce::StringArray names;
    const auto folder = getPresetCategoryFolder (category);

    if (folder == juce::File())
        return names;

    // A listed name must load its file again: only regular files count (a pipe would block the
    // loader), and the name is everything before the ".xml" ending (JUCE's name-without-extension
    // would keep a file called ".xml" whole as its name).
    for (const auto& fileName : listLocalEntries (folder, LocalEntryKind::regularFiles))
    {
        if (! fileName.endsWith (".xml"))
            continue;

        const auto name = fileName.dropLastCharacters (4);

        if (getPresetFile (category, name).getFileName() == fileName)
            names.add (name);
    }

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

juce::File getPresetCategoryFolder (const juce::String& category)
{
    const auto root = presetRootFolder();

    if (category.isEmpty())
        return root;

    if (holdsPathSeparator (category) || category == "." || category == "..")
        return {};

   #if JUCE_WINDOWS
    // Windows drops trailing dots and blanks from path components, which turns ".. " into "..".
    if (category.containsOnly (". "))
        return {};
   #endif

    const juce::File folder (root.getFullPathName() + separator() + category);

    // Whatever the path rules make of the name, it must still be one folder directly inside.
    if (folder.getParentDirectory() != root || folder.getFileName() != category)
        return {};

    return folder;
}

juce::File getPresetFile (const juce::String& category, const juce::String& name)
{
    const auto folder = getPresetCategoryFolder (category);

    // With ".xml" appended, no name can be "." or ".."; only a separator would leave the folder.
    if (folder == juce::File() || holdsPathSeparator (name))
        return {};

    const auto fileName = name + ".xml";
    const juce::File file (folder.getFullPathName() + separator() + fileName);

    if (file.getParentDirectory() != folder || file.getFileName() != fileName)
        return {};

    return file;
}

juce::String describeRefusedPresetName()
{
   #if JUCE_WINDOWS
    return "A preset name cannot contain / or \\.";
   #else
    return "A preset name cannot contain \"/\".";
   #endif
}

bool QuillmereAudioProcessor::loadPreset (juce::String category, juce::String name)
{
    const auto file = getPresetFile (category, name);

    if (file == juce::File())
        return false;

    // The file is the XML text of a state blob. No more than the reader takes is read, so a
    // huge file is refused without loading it. Only a regular file is a preset: anything else
    // of that name (a pipe, a device behind a link) is neither opened nor read.
    const auto read = readRegularFile (file, maxStateTextBytes + 1);

    if (read.outcome == LocalFileRead::Outcome::notRegularFile)
        return false;

    const auto& text = read.bytes;
    const auto content = readStateText (static_cast<const char*> (text.getData()), text.getSize());

    if (content.outcome == StateContent::Outcome::refused)
        return false;

    restoreState (content);
    return true;
}

PresetSaveResult QuillmereAudioProcessor::savePreset (juce::String category, juce::String name)
{
    const auto file = getPresetFile (category, name);

    if (file == juce::File())
        return PresetSaveResult::refusedUnsafeName;

    juce::MemoryBlock blob;
    getStateInformation (blob);

    // A preset that was not written must not look saved: the program name stays as it was,
    // and a category folder made for it goes again. The file itself appears only when its
    // content is complete.
    const auto folder = file.getParentDirectory();
    const bool folderExisted = folder.isDirectory();

    if (blob.getSize() < 9 || folder.createDirectory().failed())
        return PresetSaveResult::writeFailed;

    if (! writeFileReplacing (file, static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9))
    {
        if (! folderExisted)
            folder.deleteFile();   // only ever an empty folder

        return PresetSaveResult::writeFailed;
    }

    changeProgramName (0, name);
    return PresetSaveResult::accepted;
}
