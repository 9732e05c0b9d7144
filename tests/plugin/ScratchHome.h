#pragma once

// For test programs that build processors: the processor reads and writes its settings file in
// the user's home folder, so the whole program moves to a scratch home before anything runs.

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace scratch_home
{
    struct ScratchHome
    {
        ScratchHome()
        {
            folder.createDirectory();
            ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~ScratchHome() { folder.deleteRecursively(); }

        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getNonexistentChildFile ("quillmere-scratch-home", "", false);
    };

    inline const ScratchHome programWide;
}
