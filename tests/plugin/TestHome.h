#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Points HOME, and with it JUCE's application-data folder (~/.config on Linux), at a fresh
// temporary folder of its own for the lifetime of the object, so that preset and settings tests
// never see or touch the real user's files, nor those of another test. The folder is deleted
// afterwards.
class ScopedTestHome
{
public:
    // keepHome leaves HOME on the (deleted) scratch folder afterwards: for the program-wide home,
    // whose destructor runs at exit, when putting the real home back could let a late write reach it.
    enum class Afterwards { restoreHome, keepHome };

    explicit ScopedTestHome (Afterwards afterwardsToUse = Afterwards::restoreHome)
        : afterwards (afterwardsToUse),
          previous (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : ""),
          home (makeUniqueFolder())
    {
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedTestHome()
    {
        if (afterwards == Afterwards::restoreHome)
        {
            // Without a HOME, JUCE would fall back to the account's real home folder.
            const auto restored = previous.isNotEmpty() ? previous
                                                        : juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName();
            ::setenv ("HOME", restored.toRawUTF8(), 1);
        }

        home.deleteRecursively();
    }

    const juce::File& getHome() const { return home; }

    juce::File appData() const { return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory); }
    juce::File productFolder() const { return appData().getChildFile ("Velmont Works").getChildFile ("Quillmere"); }
    juce::File presetFolder() const { return productFolder().getChildFile ("Presets"); }

private:
    // Test programs run side by side: the folder is created under a name no other process or
    // test can be given (picking a name that looks free and creating it later is a race).
    static juce::File makeUniqueFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("quillmere-test-home-XXXXXX").getFullPathName().toStdString();

        if (::mkdtemp (pattern.data()) == nullptr)
        {
            std::perror ("mkdtemp");
            std::abort();
        }

        return juce::File (pattern);
    }

    const Afterwards afterwards;
    juce::String previous;
    juce::File home;

    JUCE_DECLARE_NON_COPYABLE (ScopedTestHome)
};

// Every file below root with its size, one line each, to compare folder trees before and after.
inline juce::String describeTree (const juce::File& root)
{
    juce::StringArray lines;

    for (const auto& f : root.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
        lines.add (f.getRelativePathFrom (root) + (f.isDirectory() ? "/" : " " + juce::String (f.getSize())));

    lines.sort (false);
    return lines.joinIntoString ("\n");
}
