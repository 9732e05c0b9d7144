#include "GlobalSettings.h"
#include "LocalFiles.h"
#include "PresetStore.h"

#include <juce_core/juce_core.h>

#include <bitset>
#include <cstring>

GlobalSettings globalSettings;

namespace
{
    juce::File settingsFile()
    {
        return juce::File (getProductDataFolder() + juce::File::getSeparatorString() + "Settings.json");
    }

    // True when the text is one JSON value as the standard defines it (RFC 8259) whose arrays
    // and objects nest at most maxSettingsNesting deep; a UTF-8 byte-order mark may come first.
    // JUCE's parser recurses once per level, so it only ever sees text that passed this check,
    // which runs in one pass with no recursion. Nothing here depends on how JUCE reads
    // anything beyond standard JSON.
    bool isStandardJsonWithinNesting (const char* s, std::size_t n)
    {
        static_assert (maxSettingsNesting <= 64);
        std::bitset<64> levelIsObject;
        int depth = 0;
        std::size_t i = n >= 3 && std::memcmp (s, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;

        const auto at = [&] (char c) { return i < n && s[i] == c; };
        const auto atDigit = [&] { return i < n && s[i] >= '0' && s[i] <= '9'; };
        const auto skipDigits = [&] { while (atDigit()) ++i; };
        const auto skipWhitespace = [&] { while (at (' ') || at ('\t') || at ('\n') || at ('\r')) ++i; };

        const auto readString = [&]
        {
            if (! at ('"'))
                return false;

            for (++i; i < n;)
            {
                const auto c = (unsigned char) s[i++];

                if (c == '"')
                    return true;

                if (c < 0x20)
                    return false;

                if (c != '\\')
                    continue;

                const char escaped = i < n ? s[i++] : 0;

                if (escaped == 'u')
                {
                    for (int k = 0; k < 4; ++k, ++i)
                        if (i >= n || juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) s[i]) < 0)
                            return false;
                }
                else if (escaped == 0 || std::strchr ("\"\\/bfnrt", escaped) == nullptr)
                {
                    return false;
                }
            }

            return false;
        };

        const auto readNumber = [&]
        {
            if (at ('-'))
                ++i;

            if (at ('0'))
                ++i;
            else if (atDigit())
                skipDigits();
            else
                return false;

            if (at ('.'))
            {
                ++i;

                if (! atDigit())
                    return false;

                skipDigits();
            }

            if (at ('e') || at ('E'))
            {
                ++i;

                if (at ('+') || at ('-'))
                    ++i;

                if (! atDigit())
                    return false;

                skipDigits();
            }

            return true;
        };

        const auto readWord = [&] (const char* word)
        {
            const auto length = std::strlen (word);

            if (n - i < length || std::memcmp (s + i, word, length) != 0)
                return false;

            i += length;
            return true;
        };

        const auto readMemberName = [&]
        {
            skipWhitespace();

            if (! readString())
                return false;

            skipWhitespace();

            if (! at (':'))
                return false;

            ++i;
            return true;
        };

        for (;;)
        {
            // One value; an array or object that is not empty goes on with its first value.
            skipWhitespace();

            if (at ('[') || at ('{'))
            {
                const bool object = s[i++] == '{';

                if (depth == maxSettingsNesting)
                    return false;

                levelIsObject[(std::size_t) depth++] = object;
                skipWhitespace();

                if (! at (object ? '}' : ']'))
                {
                    if (object && ! readMemberName())
                        return false;

                    continue;
                }

                ++i;
                --depth;
            }
            else if (at ('"') ? ! readString()
                              : ! (readWord ("true") || readWord ("false") || readWord ("null") || readNumber()))
            {
                return false;
            }

            // After a value: close the arrays and objects it completes, then on to the next
            // value, or the end of the text.
            for (;;)
            {
                skipWhitespace();

                if (depth == 0)
                    return i == n;

                const bool object = levelIsObject[(std::size_t) depth - 1];

                if (at (object ? '}' : ']'))
                {
                    ++i;
                    --depth;
                    continue;
                }

                if (! at (','))
                    return false;

                ++i;

                if (object && ! readMemberName())
                    return false;

                break;
            }
        }
    }
}

void GlobalSettings::load()
{
    ensureDataFolders();

    const auto file = settingsFile();

    if (! file.existsAsFile())
    {
        save();
        return;
    }

    // Whatever stands there is read only if it is a real settings file; otherwise it counts as
    // one that cannot be parsed, and the next save replaces it.
    const auto read = readRegularFile (file, maxSettingsFileBytes + 1);
    const auto* text = static_cast<const char*> (read.bytes.getData());
    const auto size = read.bytes.getSize();

    if (read.outcome != LocalFileRead::Outcome::read || size > maxSettingsFileBytes
        || ! isValidUtf8 (text, size) || ! isStandardJsonWithinNesting (text, size))
        return;

    // Decoded as JUCE's file loading did (a UTF-8 byte-order mark is skipped).
    const auto parsed = juce::JSON::parse (juce::String::createStringFromData (text, (int) size));

    if (! parsed.isObject() || ! parsed.hasProperty ("PluginWidth"))
        return;

    const auto stored = parsed.getProperty ("PluginWidth", pluginWidth);

    // A number beyond the int range has no defined conversion (1e300 in a hand-edited file):
    // it leaves the width as it is, like a file without the key.
    if (stored.isDouble() && ! ((double) stored > -2147483649.0 && (double) stored < 2147483648.0))
        return;

    pluginWidth = (int) stored;
}

void GlobalSettings::save()
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty ("PluginWidth", pluginWidth);
    const auto text = juce::JSON::toString (juce::var (object.release()), false, 15);

    ensureDataFolders();
    settingsFile().replaceWithText (text, false, false, "\r\n");
}
