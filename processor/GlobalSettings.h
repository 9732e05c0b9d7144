#pragma once

#include <cstddef>

// The one user setting kept from one use to the next and shared by every instance in the host
// process: the editor's width. Stored as "Settings.json" in the product folder.
// Message thread only: all readers and writers run there, which is what keeps the shared
// record safe without a lock.
struct GlobalSettings
{
    // Editor width in pixels to open with; -1 when none is stored.
    int pluginWidth = -1;

    // Reads the file into the record, or writes the file from the record when there is none.
    // A file that cannot be read (see below) or is not a JSON object holding "PluginWidth"
    // leaves the record and the file as they are.
    void load();

    // Writes the record to the file (results of the file operations are ignored).
    void save();
};

extern GlobalSettings globalSettings;

// Real settings files are 25 to 27 bytes and one level deep. A file larger or deeper than
// this, not valid UTF-8, or not a regular file once links are followed cannot be read.
constexpr std::size_t maxSettingsFileBytes = 64 * 1024;
constexpr int maxSettingsNesting = 32;
