// Reading host states and preset files, which are untrusted text: refusals, the outcome
// compared with JUCE's own parser (the reader the plug-in used before), and the places where
// the two differ on purpose.

#include <gtest/gtest.h>

#include "StateBlob.h"
#include "TestHome.h"
#include "processor/PluginProcessor.h"
#include "processor/StateReader.h"

#include <array>
#include <clocale>
#include <cstring>
#include <random>
#include <string>

namespace
{
    // A declaration followed by a space, as the plug-in's own states begin; the hand-edited test
    // cuts at this "?> " to get the body.
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

    std::string repeated (const std::string& s, int times)
    {
        std::string out;
        // Reserving first keeps the 100,000-repetition cases to one allocation.
        out.reserve (s.size() * (size_t) times);
        for (int i = 0; i < times; ++i)
            out += s;
        return out;
    }

    std::string nested (int levels, const std::string& open = "<a>", const std::string& close = "</a>")
    {
        // All opening tags first, then all closing ones: nested (3) is <a><a><a></a></a></a>,
        // three levels deep.
        return repeated (open, levels) + repeated (close, levels);
    }

    // A state as the plug-in writes it, with the given bytes as the content of its name.
    std::string stateText (const std::string& nameContent)
    {
        // The Tune entry holds 0.75, unlike the 0.25 the fixture starts with, so a test can see
        // whether the parameters were read.
        return header + "<Quillmere><PARAM id=\"Tune\" value=\"0.75\"/><PresetName>" + nameContent
             + "</PresetName></Quillmere>";
    }

    std::string textOf (const juce::MemoryBlock& blob)
    {
        // Skips the 8-byte header and the closing zero.
        return std::string (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9);
    }

    using Values = std::array<juce::uint32, numParameters>;

    Values valuesOf (const QuillmereAudioProcessor& p)
    {
        Values bits {};
        for (int i = 0; i < numParameters; ++i)
        {
            const float v = p.getParameterNormalised (i);
            std::memcpy (&bits[(size_t) i], &v, sizeof v);
        }
        return bits;
    }

    // A processor with a known name and values, and a preset folder to put files in.
    struct UntrustedStateFixture : ::testing::Test
    {
        ScopedTestHome home;
        juce::ScopedJuceInitialiser_GUI juceInit;
        QuillmereAudioProcessor processor;
        // loadPreset ("Shared", "File") reads File.xml from this folder.
        juce::File folder = home.presetFolder().getChildFile ("Shared");

        UntrustedStateFixture()
        {
            folder.createDirectory();
            processor.changeProgramName (0, "Mine");
            // Index 1 is the Tune parameter that stateText sets; 0.25 differs from its 0.75 and
            // from the 0.5 used in other cases.
            processor.getParameters()[1]->setValueNotifyingHost (0.25f);
        }

        void restore (const std::string& text)
        {
            // Frames the text with a length word that matches it, so only the text itself is on
            // trial.
            const auto blob = framedStateText (text);
            processor.setStateInformation (blob.getData(), (int) blob.getSize());
        }

        bool loadFile (const std::string& content)
        {
            // Overwrites File.xml with exactly these bytes and returns whether loadPreset reports
            // a load.
            const auto file = folder.getChildFile ("File.xml");
            file.replaceWithData (content.data(), content.size());
            return processor.loadPreset ("Shared", "File");
        }

        void expectUnchanged (const std::string& what)
        {
            EXPECT_EQ (processor.getProgramName (0), "Mine") << what;
            EXPECT_FLOAT_EQ (processor.getParameterNormalised (1), 0.25f) << what;
        }

        // Refused by both entry points: the state changes nothing, the preset does not load.
        void expectRefused (const std::string& text, const std::string& what)
        {
            // setStateInformation reports nothing, so only the unchanged name and value show the
            // refusal; loadPreset must also answer false.
            restore (text);
            expectUnchanged (what + " (state)");
            EXPECT_FALSE (loadFile (text)) << what;
            expectUnchanged (what + " (preset)");
        }
    };
}

TEST_F (UntrustedStateFixture, InvalidUtf8IsRefusedWhereverItIs)
{
    struct Case { std::string text; const char* what; };
    // The first cases cut a sequence off where a reader scans ahead: at the end of the text, in a
    // quoted value, in a comment, after an ampersand, after a numeric reference's start. The rest
    // put each kind of malformed sequence into a real state's name, where only those bytes are
    // wrong.
    const Case cases[] = {
        { "<a>\xC3", "a sequence cut off at the end of the text" },
        { "<a x=\"\xC3", "cut off inside a quoted value" },
        { "<a><!--\xF1-->", "cut off inside a comment" },
        { "<a>&\xF1;", "cut off after an ampersand" },
        { "<a>&#x\xC3", "cut off after a hexadecimal reference's start" },
        { "<a b=\"l\xBB\xA6\"/>", "stray continuation bytes inside quotes" },
        { stateText ("Kick\xC3"), "cut off in a real state's name" },
        { stateText ("Kick\x80"), "a lone continuation byte in the name" },
        { stateText ("\xC0\xAF"), "an overlong two-byte \"/\"" },
        { stateText ("\xC1\xBF"), "an overlong two-byte character" },
        { stateText ("\xE0\x80\xAF"), "an overlong three-byte \"/\"" },
        { stateText ("\xF0\x80\x80\xAF"), "an overlong four-byte \"/\"" },
        { stateText ("\xED\xA0\x80"), "a high surrogate" },
        { stateText ("\xED\xBF\xBF"), "a low surrogate" },
        { stateText ("\xF4\x90\x80\x80"), "beyond U+10FFFF" },
        { stateText ("\xF5\x80\x80\x80"), "a lead byte that no character starts with" },
        { stateText ("\xFF"), "the byte 0xFF" },
        { stateText ("\xE2\x82"), "a three-byte sequence missing its last byte" },
    };

    for (const auto& c : cases)
        expectRefused (c.text, c.what);

    // The edges of what is valid read as written.
    const std::string valid = "\x7F \xC2\x80 \xDF\xBF \xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBF \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF";
    EXPECT_TRUE (loadFile (stateText (valid)));
    // The name read back equals the same bytes decoded by JUCE.
    EXPECT_EQ (processor.getProgramName (0), juce::String::fromUTF8 (valid.data(), (int) valid.size()));
}

TEST_F (UntrustedStateFixture, OnlyTheTextBeforeAZeroByteIsRead)
{
    // Whatever follows a zero byte is never looked at, as JUCE's strings never saw it.
    restore (stateText ("Zero") + std::string ("\0\xFF\xFE<<<", 6));
    EXPECT_EQ (processor.getProgramName (0), "Zero");

    // A preset file with a zero byte and a cut-off sequence after it still loads, so the UTF-8
    // check also stops at the zero.
    EXPECT_TRUE (loadFile (stateText ("File") + std::string ("\0\xC3", 2)));
    EXPECT_EQ (processor.getProgramName (0), "File");
}

TEST_F (UntrustedStateFixture, PresetFilesAndStatesShareOneSizeLimit)
{
    // The plug-in's own state whose text is exactly at the limit, then one byte over it, each
    // restored as the host state it is (also with a length word that counts the closing zero)
    // and saved and loaded as a preset file.
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    // The overhead is the text's length without the name. "Mine" is ASCII, so its character count
    // equals its byte count. Adding maxStateTextBytes - overhead + extra letters makes the text
    // exactly the limit or one byte over it.
    const auto overhead = (int) (blob.getSize() - 9) - processor.getProgramName (0).length();

    for (const auto extra : { 0, 1 })
    {
        const auto name = juce::String::repeatedString ("n", (int) maxStateTextBytes - overhead + extra);
        const bool read = extra == 0;
        processor.changeProgramName (0, name);
        processor.getStateInformation (blob);
        // The blob holds 8 header bytes and a closing zero around the text.
        ASSERT_EQ (blob.getSize() - 9, maxStateTextBytes + (size_t) extra);

        for (const auto lengthWordCountsZero : { false, true })
        {
            auto framed = blob;
            // Raises the stored length word by one so it also counts the closing zero; both
            // framings must give the same outcome.
            static_cast<juce::uint32*> (framed.getData())[1] += lengthWordCountsZero ? 1 : 0;
            processor.changeProgramName (0, "Mine");
            processor.setStateInformation (framed.getData(), (int) framed.getSize());
            // A state one byte over the limit restores nothing, so the name stays Mine.
            EXPECT_EQ (processor.getProgramName (0), read ? name : "Mine") << extra << lengthWordCountsZero;
        }

        processor.changeProgramName (0, name);
        // Saving is accepted either way; the limit applies only when reading, where loadPreset
        // answers false for the longer file.
        ASSERT_EQ (processor.savePreset ("Shared", "Limit"), PresetSaveResult::accepted);
        processor.changeProgramName (0, "Mine");
        EXPECT_EQ (processor.loadPreset ("Shared", "Limit"), read) << extra;
        EXPECT_EQ (processor.getProgramName (0), read ? name : "Mine") << extra;
    }
}

TEST_F (UntrustedStateFixture, DocumentTypeDeclarationsAreRefused)
{
    // The declaration is refused with or without an internal subset, and even after the root
    // element.
    expectRefused ("<!DOCTYPE Quillmere [<!ENTITY e \"x\">]><Quillmere><PresetName>&e;</PresetName></Quillmere>", "with entities");
    expectRefused ("<!DOCTYPE Quillmere><Quillmere><PresetName>D</PresetName></Quillmere>", "without");
    expectRefused ("<Quillmere><PresetName>D</PresetName></Quillmere><!DOCTYPE Quillmere>", "after the root");
}

TEST_F (UntrustedStateFixture, DeeplyNestedStateIsRefusedLikeAnyMalformedState)
{
    // About 700 KB of text, 100,000 levels.
    restore (stateText ("Deep" + nested (100000)));
    // The name stays Mine: the whole state is refused, not only the nested part.
    expectUnchanged ("100,000 levels");

    // Nesting within the limit (the root is the first level) restores as usual.
    restore (stateText ("Shallow" + nested (30)));
    // Quillmere, PresetName and 30 levels of a make 32 levels, which restore, and the Tune value
    // is applied together with the name.
    EXPECT_EQ (processor.getProgramName (0), "Shallow");
    EXPECT_FLOAT_EQ (processor.getParameterNormalised (1), 0.75f);

    processor.changeProgramName (0, "Mine");
    // Without the declaration and with 31 levels inside, the depth is 33, one over, so the name
    // stays.
    restore ("<Quillmere><PresetName>Over" + nested (31) + "</PresetName></Quillmere>");
    EXPECT_EQ (processor.getProgramName (0), "Mine") << "33 levels";
}

TEST_F (UntrustedStateFixture, DeeplyNestedPresetFileDoesNotLoad)
{
    EXPECT_FALSE (loadFile (stateText ("Deep" + nested (100000))));
    // Here the closing-tag text sits in an attribute value, written with a reference, and inside a
    // comment. Neither closes an element, so the depth still climbs to 100,000.
    EXPECT_FALSE (loadFile (stateText (nested (100000, "<a x='&lt;/a>'><!--</a>-->", "</a>"))));
    expectUnchanged ("nested preset files");

    // A malformed file that is not deep still loads as before (answer true, values kept).
    EXPECT_TRUE (loadFile ("<<<" + nested (10)));
    expectUnchanged ("junk");
}

TEST_F (UntrustedStateFixture, MalformedReferencesInWhatIsReadLeaveTheStateAsItWas)
{
    // A conforming parser refuses these; JUCE's read them in ways of its own.
    const char* const names[] = { "Kick & Snare", "&foo;", "&AMP;", "&#0;", "&#x0;", "&#xD800;", "&#55296;",
                                  "&#x110000;", "&#99999999999;", "&#;", "&#x;", "&#X41;", "&#x41", "&#65" };

    for (const auto* name : names)
    {
        // The load reports true, but neither the name nor Tune changes: a malformed reference in
        // what is read leaves the whole state as it was.
        EXPECT_TRUE (loadFile (stateText (name))) << name << ": not refused, only malformed";
        expectUnchanged (name);
    }

    // A bare ampersand in the value that is read, and an entity reference in the id that is read,
    // do the same.
    EXPECT_TRUE (loadFile (header + "<Quillmere><PARAM id=\"Tune\" value=\"0.5&\"/></Quillmere>"));
    EXPECT_TRUE (loadFile (header + "<Quillmere><PARAM id=\"T&une;\" value=\"0.5\"/></Quillmere>"));
    expectUnchanged ("references in the attributes read");

    // Where nothing reads them, they do not matter.
    EXPECT_TRUE (loadFile (header + "<Quillmere x=\"&bad\"><Other>&</Other><PARAM id=\"Tune\" value=\"0.5\" y=\"&#0;\"/>"
                                    "<PresetName>Fine</PresetName><PresetName>&</PresetName></Quillmere>"));
    EXPECT_EQ (processor.getProgramName (0), "Fine");
    EXPECT_FLOAT_EQ (processor.getParameterNormalised (1), 0.5f);
}

namespace
{
    // Where the reader and JUCE's parser part on purpose: JUCE's reading was not that of a
    // conforming parser, or it hung, or it let an unreadable value through.
    struct DepartureFixture : UntrustedStateFixture {};
}

TEST_F (DepartureFixture, ReadsAsAConformingParserWhereJuceDidNot)
{
    struct Case { std::string text; juce::String name; float tune; const char* what; };
    // Each case is what a conforming parser gives. The mark is skipped, names beyond ASCII are
    // names, and CDATA line ends become LF (a\r\nb\rc reads a\nb\nc). Text on either side of a
    // processing instruction joins up, and leading zeros in references are allowed.
    const Case cases[] = {
        { "\xEF\xBB\xBF" + stateText ("Bom"), "Bom", 0.75f, "a byte-order mark (JUCE found no document)" },
        { header + "<Quillmere><Gr\xC3\xBC\xC3\x9F\xC2\xB7/><PARAM id=\"Tune\" value=\"0.5\"/><PresetName>Names</PresetName></Quillmere>",
          "Names", 0.5f, "names beyond ASCII (JUCE read them as its C library classed letters)" },
        { stateText ("<![CDATA[a\r\nb\rc]]>"), "a\nb\nc", 0.75f, "line ends inside CDATA (JUCE kept them raw)" },
        { stateText ("a<?p?>b"), "ab", 0.75f, "an instruction followed by text (JUCE looped for ever)" },
        { stateText ("&#x000000041;&#0000000000066;"), "AB", 0.75f, "references with leading zeros (JUCE cut them at 8 or 12 digits)" },
    };

    for (const auto& c : cases)
    {
        // Reset before each case, so a case that does not read its name shows up.
        processor.changeProgramName (0, "Mine");
        EXPECT_TRUE (loadFile (c.text)) << c.what;
        EXPECT_EQ (processor.getProgramName (0), c.name) << c.what;
        // Tune stays at stateText's 0.75 except in the case that writes 0.5 itself.
        EXPECT_FLOAT_EQ (processor.getParameterNormalised (1), c.tune) << c.what;
    }
}

TEST_F (DepartureFixture, AnUnreadableValueGivesTheDefaultWhateverFollowsIt)
{
    // JUCE's value tree held both attributes as "value"; dropping the unreadable first one let
    // the second reach the parameter unchecked.
    restore (header + "<Quillmere><PARAM id=\"Tune\" base64:value=\"1.AB\" value=\"0.5\"/></Quillmere>");
    // The base64 attribute cannot be read, so Tune takes its default even though a readable value
    // follows in the same element.
    EXPECT_FLOAT_EQ (processor.getParameterNormalised (1), parameterDefaults[1]);
}

TEST_F (DepartureFixture, TheNextSaveHoldsOnlyWhatTheFormatUses)
{
    // Unknown elements and attributes, duplicates and foreign tags are not carried into the
    // parameter tree (JUCE's reading kept them there, and the next save wrote them back).
    restore (header + "<quillmere extra=\"1\"><Unknown a=\"b\"><PARAM id=\"Tune\" value=\"0.1\"/></Unknown>"
                      "<PARAM value=\"0.3\" id=\"Decay\" more=\"x\"/><Other id=\"Tune\" value=\"0.2\"/>"
                      "<PARAM id=\"NoSuchParameter\" value=\"1\"/><PARAM id=\"Decay\" value=\"0.4\"/>"
                      "<PresetName>Clean</PresetName></quillmere>");
    // Tune ends at 0.2 from the Other element, not 0.1 from the PARAM nested in Unknown. Of the
    // two Decay entries, the later 0.4 wins, and the lower-case root is still read.
    EXPECT_FLOAT_EQ (processor.getParameterNormalised (1), 0.2f);
    EXPECT_FLOAT_EQ (processor.getParameterNormalised (2), 0.4f);

    // The next save is the one a text holding only the format would give.
    QuillmereAudioProcessor clean;
    const auto cleanText = header + "<Quillmere><PARAM id=\"Tune\" value=\"0.2\"/><PARAM id=\"Decay\" value=\"0.4\"/>"
                                    "<PresetName>Clean</PresetName></Quillmere>";
    const auto cleanBlob = framedStateText (cleanText);
    clean.setStateInformation (cleanBlob.getData(), (int) cleanBlob.getSize());

    juce::MemoryBlock saved, expected;
    processor.getStateInformation (saved);
    clean.getStateInformation (expected);
    // The two saves must match as text, so nothing unknown from the first restore reaches the next
    // save.
    EXPECT_EQ (textOf (saved), textOf (expected));
}

namespace
{
    // How states were read before: JUCE's parser and value trees, then the same checks on the
    // stored values. JUCE's parser is safe on the valid UTF-8 that these tests give it.
    void restoreWithJuce (QuillmereAudioProcessor& p, const juce::MemoryBlock& blob)
    {
        // getXmlFromBinary checks the framing and parses the text; on a null result neither the
        // name nor the values change.
        auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());

        if (xml == nullptr)
            return;

        // The name is all the text of the first PresetName, including text inside its child
        // elements. Then every PresetName is removed, so none reaches the parameter tree.
        if (auto* presetName = xml->getChildByName ("PresetName"))
        {
            const auto name = presetName->getAllSubText();

            while (auto* element = xml->getChildByName ("PresetName"))
                xml->removeChildElement (element, true);

            // The name is applied before the root tag is checked, so a state with a foreign root
            // still renames the program.
            p.changeProgramName (0, name);
        }

        const auto type = p.parameters.state.getType();

        // A root other than the state's type leaves the parameters as they were.
        if (! xml->hasTagName (type.toString()))
            return;

        auto tree = juce::ValueTree::fromXml (*xml);

        // fromXml keeps the tag as written, for example quillmere; copying into a new tree gives
        // it the exact type.
        if (tree.getType() != type)
        {
            juce::ValueTree renamed (type);
            renamed.copyPropertiesAndChildrenFrom (tree, nullptr);
            tree = renamed;
        }

        // Each direct child with a value, whatever its tag, has that value checked. A readable
        // value is replaced by the number read, and an unreadable one is removed.
        for (auto child : tree)
        {
            if (! child.hasProperty ("value"))
                continue;

            if (const auto value = readStoredValue (child.getProperty ("value").toString()))
                child.setProperty ("value", *value, nullptr);
            else
                child.removeProperty ("value", nullptr);
        }

        // replaceState takes the whole checked tree, unknown elements and attributes included.
        p.parameters.replaceState (tree);
    }

    // Two processors in the same state; one restores with the reader, the other as before.
    struct DifferentialFixture : ::testing::Test
    {
        ScopedTestHome home;
        juce::ScopedJuceInitialiser_GUI juceInit;
        // Both processors share the fixture's scratch home; reader restores with
        // setStateInformation, and reference goes through restoreWithJuce.
        QuillmereAudioProcessor reader, reference;
        std::mt19937 random { 20261213 };
        // Counts comparisons and shifts the start values, so consecutive comparisons begin from
        // different values.
        int compared = 0;

        int below (int n) { return std::uniform_int_distribution<int> (0, n - 1) (random); }
        bool chance (int percent) { return below (100) < percent; }

        void compare (const juce::MemoryBlock& blob, const std::string& what)
        {
            for (int i = 0; i < numParameters; ++i)
            {
                // Values in tenths from 0 to 1. For example, parameter 1 gets (7 % 11) / 10 = 0.7
                // in the first comparison; both processors start alike.
                const float v = (float) ((i * 7 + compared) % 11) / 10.0f;
                reader.getParameters()[i]->setValueNotifyingHost (v);
                reference.getParameters()[i]->setValueNotifyingHost (v);
            }
            reader.changeProgramName (0, "Before");
            reference.changeProgramName (0, "Before");

            reader.setStateInformation (blob.getData(), (int) blob.getSize());
            restoreWithJuce (reference, blob);
            ++compared;

            // The names are compared first, then every parameter's bits; the blob's text is
            // printed with a failure.
            ASSERT_EQ (reader.getProgramName (0), reference.getProgramName (0)) << what << "\n" << textOf (blob);
            const auto expected = valuesOf (reference);
            const auto actual = valuesOf (reader);
            for (int i = 0; i < numParameters; ++i)
                ASSERT_EQ (actual[(size_t) i], expected[(size_t) i]) << what << ": " << parameterIds[i] << "\n" << textOf (blob);
        }

        void compareText (const std::string& text, const std::string& what) { compare (framedStateText (text), what); }

        // --- Random trees as JUCE's writer writes them
        bool nonAsciiNames = false;   // letters beyond ASCII, where the C library classes them so

        juce::juce_wchar randomCharacter()
        {
            // below (8) gives 0 to 7, so the default case, a lower-case letter, is one draw in
            // eight.
            switch (below (8))
            {
                case 0:  return (juce::juce_wchar) (0x20 + below (0x5f));                      // printable ASCII
                case 1:  { const char* s = " \t\n\r<>&\"';"; return (juce::juce_wchar) s[below (10)]; }
                case 2:  return (juce::juce_wchar) (1 + below (31));                           // control characters
                // From 0x80 up to just below the surrogates; the next case starts at 0xE000, so no
                // surrogate is ever produced.
                case 3:  return (juce::juce_wchar) (0x80 + below (0xd800 - 0x80));
                case 4:  return (juce::juce_wchar) (0xe000 + below (0x2000));                  // up to U+FFFF
                // 0x10000 plus up to 0xFFFFF reaches 0x10FFFF at most.
                case 5:  return (juce::juce_wchar) (0x10000 + below (0x100000));               // beyond the BMP
                case 6:  { const juce::juce_wchar s[] = { 0xa0, 0x2003, 0x3000, 0x85, 0xfeff, 0xfffe, 0xffff }; return s[below (7)]; }
                default: return (juce::juce_wchar) ('a' + below (26));
            }
        }

        juce::String randomText (int maxLength)
        {
            juce::String s;
            const int length = below (maxLength + 1);
            for (int i = 0; i < length; ++i)
                s += juce::String::charToString (randomCharacter());
            // One text in ten becomes zero to two copies of space, line feed and tab, so empty and
            // whitespace-only texts are common.
            if (chance (10))
                s = juce::String::repeatedString (" \n\t", below (3));   // whitespace only
            return s;
        }

        juce::String randomName()
        {
            static const char* const starts = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_:";
            static const char* const bodies = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_:0123456789.-";
            const juce::juce_wchar letters[] = { 0xe9, 0xdf, 0x3b1, 0x416, 0x5d0, 0x4e2d, 0x131, 0x17f, 0x212a };

            // The first character is a letter, underscore or colon. Up to seven more follow, which
            // may add digits, dots and hyphens. With nonAsciiNames, one in five of these comes
            // from a fixed set of letters beyond ASCII.
            juce::String name = juce::String::charToString ((juce::juce_wchar) starts[below ((int) std::strlen (starts))]);
            const int length = below (8);
            for (int i = 0; i < length; ++i)
                name += juce::String::charToString (nonAsciiNames && chance (20) ? letters[below ((int) std::size (letters))]
                                                                                 : (juce::juce_wchar) bodies[below ((int) std::strlen (bodies))]);
            return name;
        }

        // A tag that matches ignoring case, in one of the ways a case mapping can give it.
        juce::String caseVariant (const juce::String& tag)
        {
            juce::String s;
            for (auto c : tag)
            {
                // Other characters are upper-cased three times in ten and lower-cased otherwise,
                // so the tag comes out in mixed case.
                if (nonAsciiNames && c == 'i' && chance (20))      s += juce::String::charToString ((juce::juce_wchar) 0x131);   // dotless i
                else if (nonAsciiNames && c == 's' && chance (20)) s += juce::String::charToString ((juce::juce_wchar) 0x17f);   // long s
                else if (chance (30))                             s += juce::String::charToString (juce::CharacterFunctions::toUpperCase (c));
                else                                              s += juce::String::charToString (juce::CharacterFunctions::toLowerCase (c));
            }
            return s;
        }

        juce::String randomValue()
        {
            switch (below (8))
            {
                // A number from -0.5 to 1.5, written with 0 to 19 decimals.
                case 0:  return juce::String (std::uniform_real_distribution<double> (-0.5, 1.5) (random), below (20));
                // A float widened to double, so its text carries float rounding.
                case 1:  return juce::String ((double) std::uniform_real_distribution<float> (0.0f, 1.0f) (random));
                case 2:  { const char* s[] = { "nan", "-inf", "1e39", "-0", "+0.5", " 0.25 ", "0x10", "1e-400", "", "abc", ".5", "5.", "1e5" }; return s[below (13)]; }
                case 3:  return randomText (6);
                // Cases 4 to 7 all land here, so half of all values lie on a 1/10000 grid from 0
                // to 1.
                default: return juce::String (below (10001) / 10000.0);
            }
        }

        juce::String randomId()
        {
            // Four ids in five are real parameter ids; the rest are random names or random text.
            return chance (80) ? juce::String (parameterIds[below (numParameters)]) : chance (50) ? randomName() : randomText (5);
        }

        void addRandomAttributes (juce::XmlElement& e, bool parameterLike)
        {
            const int count = below (parameterLike ? 4 : 3);
            bool idDone = false, valueDone = false;
            // A parameter-like element gets two extra tries, each able to set id or value first.
            // value and base64:value are never both set. A random attribute never takes the name
            // id or value, or a name already used.
            for (int i = 0; i < count + (parameterLike ? 2 : 0); ++i)
            {
                const int kind = below (10);
                if (parameterLike && ! idDone && kind < 4)                          { e.setAttribute ("id", randomId()); idDone = true; }
                else if (parameterLike && ! valueDone && kind < 7)                  { e.setAttribute ("value", randomValue()); valueDone = true; }
                else if (kind == 7 && ! e.hasAttribute ("base64:value") && ! valueDone)
                {
                    // Small binary data only: JUCE allocates whatever byte count the text gives.
                    juce::MemoryBlock data ((size_t) below (4));
                    for (size_t b = 0; b < data.getSize(); ++b)
                        data[b] = (char) below (256);
                    // Half the time this is the base64 form of 0 to 3 random bytes; otherwise it
                    // is a count, a dot and a random name.
                    e.setAttribute ("base64:value", chance (50) ? data.toBase64Encoding() : juce::String (below (4)) + "." + randomName());
                    valueDone = true;
                }
                else
                {
                    const auto name = randomName();
                    if (! e.hasAttribute (name) && name != "id" && name != "value")
                        e.setAttribute (name, randomText (6));
                }
            }
        }

        // JUCE's single-line writer fails on an element that follows text (it writes a null
        // line break), so text comes only after elements here; the hand-edited cases cover
        // text before markup.
        static bool endsWithText (const juce::XmlElement& e)
        {
            const int n = e.getNumChildElements();
            // getChildElement counts text elements too, so this looks at the very last child.
            return n > 0 && e.getChildElement (n - 1)->isTextElement();
        }

        void addRandomContent (juce::XmlElement& parent, int depth)
        {
            const int count = below (4);
            for (int i = 0; i < count; ++i)
            {
                // Elements are added only while depth remains and the last child is not text;
                // otherwise a text element is added.
                if (depth > 0 && chance (40) && ! endsWithText (parent))
                {
                    auto* e = parent.createNewChildElement (chance (20) ? "PARAM" : randomName());
                    addRandomAttributes (*e, chance (30));
                    addRandomContent (*e, depth - 1);
                }
                else
                {
                    parent.addTextElement (randomText (8));
                }
            }
        }

        juce::MemoryBlock randomBlob()
        {
            // The root is the state's tag 85% of the time, a case variant 7.5% and a random name
            // 7.5%.
            juce::XmlElement root (chance (85) ? juce::String (stateRootTag) : chance (50) ? caseVariant (stateRootTag) : randomName());
            addRandomAttributes (root, false);

            const int children = below (70);
            for (int i = 0; i < children; ++i)
            {
                // Once the root ends with text, kind 19 forces text, so every later child of the
                // root is text too.
                const int kind = endsWithText (root) ? 19 : below (20);
                // Kinds 0 to 11 (60%) add a PARAM, 12 and 13 a PresetName, 14 to 16 another
                // element, and the rest text.
                if (kind < 12)
                {
                    auto* e = root.createNewChildElement ("PARAM");
                    addRandomAttributes (*e, true);
                    if (chance (5))
                        addRandomContent (*e, 2);
                }
                else if (kind < 14)
                {
                    auto* e = root.createNewChildElement (chance (60) ? juce::String (presetNameTag) : caseVariant (presetNameTag));
                    addRandomContent (*e, 3);
                }
                else if (kind < 17)
                {
                    auto* e = root.createNewChildElement (randomName());
                    addRandomAttributes (*e, chance (40));
                    addRandomContent (*e, 2);
                }
                else
                {
                    root.addTextElement (randomText (8));
                }
            }

            juce::MemoryBlock blob;
            // copyXmlToBinary writes the framing that textOf and the readers expect: magic, length
            // word, text and zero.
            juce::AudioProcessor::copyXmlToBinary (root, blob);
            return blob;
        }

        // The framing varies too: a length word beyond the data, text cut after a complete
        // tag, bytes after the text.
        juce::MemoryBlock withRandomFraming (juce::MemoryBlock blob)
        {
            // lengthWord points into the blob, and the cases that use it do not grow the blob
            // first.
            auto* lengthWord = static_cast<juce::uint32*> (blob.getData()) + 1;
            const auto text = textOf (blob);

            switch (below (6))
            {
                // A length word far beyond the data.
                case 0:
                    *lengthWord = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x7fffffff);
                    break;
                case 1:
                {
                    // Cuts at the last '>' at or before a random position; the length word then
                    // ends the text just after it.
                    const auto cut = text.rfind ('>', (size_t) below ((int) text.size()));
                    if (cut != std::string::npos)
                        *lengthWord = juce::ByteOrder::swapIfBigEndian ((juce::uint32) cut + 1);
                    break;
                }
                case 2:
                    // Bytes after the closing zero, which the length word does not cover.
                    blob.append ("<trailing & bytes/>", 19);
                    break;
                // Cases 3 to 5 leave the framing as written, so half of the blobs keep it.
                default:
                    break;
            }
            return blob;
        }

        void compareRandomTrees (int count)
        {
            // A failed ASSERT in compare returns only from compare; checking HasFatalFailure stops
            // the loop at the first mismatch.
            for (int i = 0; i < count && ! HasFatalFailure(); ++i)
                compare (withRandomFraming (randomBlob()), "random tree " + std::to_string (i));
        }
    };
}

TEST_F (DifferentialFixture, RandomTreesWrittenByJuceRestoreAsJuceReadThem)
{
    compareRandomTrees (3000);
}

TEST_F (DifferentialFixture, RandomTreesWithLettersBeyondAsciiUnderAUtf8Locale)
{
    // JUCE's parser classes name characters and whitespace, and maps letter case, through the C
    // library, whose answers beyond ASCII depend on the host's locale: the reader must follow it.
    const std::string previous = std::setlocale (LC_CTYPE, nullptr);
    if (std::setlocale (LC_CTYPE, "C.UTF-8") == nullptr)
        GTEST_SKIP() << "no C.UTF-8 locale";

    nonAsciiNames = true;
    compareRandomTrees (1500);
    // Reached even after a mismatch, because compareRandomTrees returns normally when a fatal
    // failure ends its loop.
    std::setlocale (LC_CTYPE, previous.c_str());
}

TEST_F (DifferentialFixture, FactoryPresetsRestoreAsJuceReadThem)
{
    const juce::File library (juce::String (QUILLMERE_SOURCE_DIR) + "/presets");
    // Every .xml file under the source tree's presets folder, searched recursively; an empty list
    // fails the test.
    const auto files = library.findChildFiles (juce::File::findFiles, true, "*.xml");
    ASSERT_FALSE (files.isEmpty());

    for (const auto& file : files)
    {
        juce::MemoryBlock content;
        ASSERT_TRUE (file.loadFileAsData (content));
        // The file's raw bytes are framed as a host state and compared.
        compareText (std::string (static_cast<const char*> (content.getData()), content.getSize()), file.getFileName().toStdString());
    }
}

TEST_F (DifferentialFixture, HandEditedStatesRestoreAsJuceReadThem)
{
    const juce::File library (juce::String (QUILLMERE_SOURCE_DIR) + "/presets");
    juce::MemoryBlock content;
    ASSERT_TRUE (library.getChildFile ("Kicks - Hard/Berlin Club Kick.xml").loadFileAsData (content));
    const juce::String original (juce::String::fromUTF8 (static_cast<const char*> (content.getData()), (int) content.getSize()));
    // The body is the text after the declaration's "?> ", the same ending that header has.
    const auto body = original.fromFirstOccurrenceOf ("?> ", false, false);

    // Line by line, as an editor shows it.
    juce::String lines = original.replace ("><", ">\n<");

    struct Edit { const char* what; juce::String text; };
    // Each edit changes one thing in the preset as a person might in a text editor, and some
    // produce texts that are not states at all; both readers must agree on every one.
    const Edit edits[] = {
        { "no XML declaration", body },
        { "a declaration in other words", "<?xml version='1.0'?>\n<!-- edited -->\n" + body },
        { "CRLF line ends", lines.replace ("\n", "\r\n") },
        { "LF line ends and indentation", lines.replace ("\n<PARAM", "\n    <PARAM") },
        { "CR line ends", lines.replace ("\n", "\r") },
        { "comments", original.replace ("<PARAM id=\"Tune\"", "<!-- tuning --><PARAM id=\"Tune\"")
                              .replace ("<PresetName>", "<!-- name --><PresetName> <!-- in --> ") },
        { "single quotes", original.replace ("\"", "'") },
        { "CDATA name", original.replace ("<PresetName>Berlin Club Kick", "<PresetName><![CDATA[Berlin <Club> & Kick]]>") },
        { "CDATA beside text", original.replace ("<PresetName>Berlin Club Kick", "<PresetName>  Berlin <![CDATA[ Club ]]> Kick  ") },
        { "character references", original.replace ("id=\"Tune\"", "id=\"&#x54;u&#110;e\"").replace ("Berlin", "&#66;erlin &amp; &lt;&gt;&quot;&apos;") },
        { "references in values", original.replace ("<PresetName>", "<PARAM id=\"Tune\" value=\"&#x30;&#46;&#51;5\"/><PresetName>") },
        { "duplicate ids", original.replace ("<PresetName>", "<PARAM id=\"Tune\" value=\"0.9\"/><PARAM id=\"Decay\" value=\"junk\"/><PresetName>") },
        { "unknown ids", original.replace ("<PresetName>", "<PARAM id=\"Reverb\" value=\"0.9\"/><PARAM id=\"tune\" value=\"0.1\"/><PARAM value=\"0.2\"/><PresetName>") },
        { "a lower-case root", original.replace ("<Quillmere>", "<quillmere>").replace ("</Quillmere>", "</quillmere>") },
        { "a foreign root", original.replace ("<Quillmere>", "<Other>").replace ("</Quillmere>", "</Other>") },
        { "two names", original.replace ("</Quillmere>", "<presetname>Second</presetname></Quillmere>") },
        { "the name first", original.replace ("<PresetName>Berlin Club Kick</PresetName>", "").replace ("<Quillmere>", "<Quillmere><PresetName>First</PresetName>") },
        { "no name", original.replace ("<PresetName>Berlin Club Kick</PresetName>", "") },
        { "an empty name", original.replace ("<PresetName>Berlin Club Kick</PresetName>", "<PresetName/>") },
        { "a blank name", original.replace ("<PresetName>Berlin Club Kick</PresetName>", "<PresetName> \n </PresetName>") },
        { "markup in the name", original.replace ("Berlin Club Kick", "Berlin <b>Club</b> <i x='1'/>Kick") },
        { "blanks in values", original.replace ("value=\"", "value=\" ").replace ("\"/>", " \"/>") },
        { "attributes reversed", original.replace ("<PARAM id=\"Decay\" value=\"0.1370999962091446\"/>", "<PARAM value=\"0.5\" id=\"Decay\"/>") },
        { "a parameter nested elsewhere", original.replace ("<PresetName>", "<Group><PARAM id=\"Tune\" value=\"0.0\"/></Group><PresetName>") },
        { "another element naming a parameter", original.replace ("<PresetName>", "<Knob id=\"Tune\" value=\"0.125\"/><PresetName>") },
        { "binary values", original.replace ("<PresetName>", "<PARAM id=\"Tune\" base64:value=\"0.\"/><PARAM id=\"Decay\" base64:value=\"3.1e+5\"/>"
                                                            "<PARAM id=\"Mode\" base64:value=\"2.AB\"/><PARAM id=\"Level\" base64:value=\"3.55\"/><PresetName>") },
        { "binary ids", original.replace ("<PresetName>", "<PARAM base64:id=\"0.\" id=\"Tune\" value=\"0.2\"/><PARAM base64:id=\"x\" id=\"Decay\" value=\"0.2\"/><PresetName>") },
        { "empty text", "" },
        { "not XML", "Berlin Club Kick" },
        { "cut short", original.substring (0, original.length() / 2) },
    };

    for (const auto& edit : edits)
        compareText (edit.text.toStdString(), edit.what);
}
