#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Preset and settings files sit in the user's folders, where anything can take their place:
// a link to a device, a named pipe that blocks whoever opens it, a file far larger than any
// real one, names in some other encoding. What is read from there goes through these.

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no sequence cut
// short. JUCE's strings step over such bytes, past the end of their text.
bool isValidUtf8 (const char* text, std::size_t size);

struct LocalFileRead
{
    enum class Outcome
    {
        notRegularFile,  // missing, or (links followed) a folder, pipe, socket or device
        unreadable,      // a regular file that could not be opened or read
        read
    };

    Outcome outcome = Outcome::notRegularFile;
    juce::MemoryBlock bytes;   // at most the limit asked for; empty unless read
};

// Reads at most maxBytes from the start of the file, and only from a regular file. Neither
// opening nor reading can block on what the entry turns out to be, even if it is replaced
// between a listing and this read.
LocalFileRead readRegularFile (const juce::File& file, std::size_t maxBytes);

enum class LocalEntryKind { folders, regularFiles };

// Names of the entries directly inside folder that are of the given kind once links are
// followed, hidden ones included, "." and ".." never. Names that are not valid UTF-8 are left
// out: no string could name them again.
juce::StringArray listLocalEntries (const juce::File& folder, LocalEntryKind kind);
