#include "TestHome.h"

namespace
{
    // Before any test runs, and before any processor could read or write the user's settings
    // and presets, the whole program moves to a scratch home folder.
    struct ProgramWideTestHome
    {
        ProgramWideTestHome()
        {
            home.createDirectory();
            ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        }

        ~ProgramWideTestHome() { home.deleteRecursively(); }

        const juce::File home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getNonexistentChildFile ("quillmere-test-home", "", false);
    };

    const ProgramWideTestHome programWideTestHome;
}
