/*
 * Checks UTF-8 and reads and lists entries in user folders through POSIX calls rather than JUCE's
 * file classes. readRegularFile checks the path with stat before opening and the open descriptor
 * with fstat after, and opens without blocking, so a pipe or device never stalls or is read.
 * listLocalEntries drops names that fail isValidUtf8 before turning them into JUCE strings, and
 * types each entry with stat.
 */
#include "LocalFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool isValidUtf8 (const char* text, std::size_t size)
{
    const auto* s = reinterpret_cast<const unsigned char*> (text);

    for (std::size_t i = 0; i < size;)
    {
        const unsigned lead = s[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        std::size_t length = 0;
        // Only the second byte's range depends on the lead; every later byte just needs the
        // 10xxxxxx pattern.
        unsigned low = 0x80, high = 0xbf;   // allowed range of the second byte

        // Leads c0 and c1, f5 and above, and stray continuation bytes 80..bf all reach the final
        // else and fail.
        if (lead >= 0xc2 && lead <= 0xdf)       length = 2;
        else if (lead == 0xe0)                  { length = 3; low = 0xa0; }
        else if (lead >= 0xe1 && lead <= 0xec)  length = 3;
        else if (lead == 0xed)                  { length = 3; high = 0x9f; }
        else if (lead >= 0xee && lead <= 0xef)  length = 3;
        else if (lead == 0xf0)                  { length = 4; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3)  length = 4;
        else if (lead == 0xf4)                  { length = 4; high = 0x8f; }
        else                                    return false;

        // The length check comes before any continuation byte is read, so a cut-off sequence fails
        // instead of reading past size: size 2 with lead e2 at i 1 gives 1 < 3.
        if (size - i < length || s[i + 1] < low || s[i + 1] > high)
            return false;

        for (std::size_t k = 2; k < length; ++k)
            if ((s[i + k] & 0xc0) != 0x80)
                return false;

        i += length;
    }

    return true;
}

namespace
{
    bool isOfKind (const struct stat& info, LocalEntryKind kind)
    {
        return kind == LocalEntryKind::folders ? S_ISDIR (info.st_mode) : S_ISREG (info.st_mode);
    }

    struct ScopedDescriptor
    {
        int fd;
        // Closes on every return path; a failed open leaves fd at -1, so nothing is closed.
        ~ScopedDescriptor() { if (fd >= 0) ::close (fd); }
    };
}

LocalFileRead readRegularFile (const juce::File& file, std::size_t maxBytes)
{
    using Outcome = LocalFileRead::Outcome;
    LocalFileRead result;
    const auto path = file.getFullPathName();
    struct stat info {};

    // Looked at before opening, so that no device is ever opened...
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return result;

    // ...and opened without waiting, then looked at again, because the entry may have been
    // replaced in between: opening a pipe without a writer would otherwise wait for one.
    const ScopedDescriptor descriptor { ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) };

    // stat already found a regular file, so a failed open counts as unreadable, not as the
    // notRegularFile default the other early returns keep.
    if (descriptor.fd < 0)
    {
        result.outcome = Outcome::unreadable;
        return result;
    }

    // fstat looks at what was actually opened, catching an entry swapped after the stat above.
    if (::fstat (descriptor.fd, &info) != 0 || ! S_ISREG (info.st_mode))
        return result;

    char chunk[16384];

    // Stops at maxBytes even when more remains, so a caller asking for its limit plus one can spot
    // an oversized file by its size; maxBytes 0 reads nothing and still reports read.
    while (result.bytes.getSize() < maxBytes)
    {
        const auto wanted = std::min (sizeof chunk, maxBytes - result.bytes.getSize());
        const auto got = ::read (descriptor.fd, chunk, wanted);

        if (got == 0)
            break;

        if (got < 0)
        {
            if (errno == EINTR)
                continue;

            // Partial data is dropped so that bytes stay empty unless the outcome is read.
            result.bytes.reset();
            result.outcome = Outcome::unreadable;
            return result;
        }

        result.bytes.append (chunk, (std::size_t) got);
    }

    result.outcome = Outcome::read;
    return result;
}

juce::StringArray listLocalEntries (const juce::File& folder, LocalEntryKind kind)
{
    juce::StringArray names;
    const auto folderPath = folder.getFullPathName();

    if (folderPath.isEmpty())
        return names;

    DIR* const directory = ::opendir (folderPath.toRawUTF8());

    if (directory == nullptr)
        return names;

    // Joined with each name to give the full path that stat needs.
    const auto prefix = juce::File::addTrailingSeparator (folderPath);

    while (const auto* entry = ::readdir (directory))
    {
        const char* const name = entry->d_name;
        const auto length = std::strlen (name);

        if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0 || ! isValidUtf8 (name, length))
            continue;

        const auto text = juce::String::fromUTF8 (name, (int) length);
        struct stat info {};

        // stat, not lstat: a link counts as what it leads to. It never opens the entry.
        if (::stat ((prefix + text).toRawUTF8(), &info) == 0 && isOfKind (info, kind))
            names.add (text);
    }

    ::closedir (directory);
    return names;
}
