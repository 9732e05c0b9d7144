/*
 * Tests how the processor saves and restores its state as a framed blob: a 4-byte magic, a
 * little-endian length word, UTF-8 XML text and a trailing zero byte. Each test owns a fresh
 * processor through StateFixture, whose helpers snapshot all normalised values, save a blob,
 * restore one, and frame hand-written XML. The tests check the exact framing and XML layout,
 * byte-identical round trips, and that blobs which fail to parse leave the name and values
 * unchanged. They also cover case-insensitive tags, defaults for missing parameters, and strict
 * reading of stored values. PlayingStateFixture renders audio to show that a restore stops the
 * voices but keeps the delay lines and decimators.
 */
#include <gtest/gtest.h>

#include "StateBlob.h"
#include "TestHome.h"
#include "processor/PluginProcessor.h"

#include <array>
#include <cstring>

namespace
{
    using Values = std::array<float, numParameters>;

    // Members are built in declaration order, so the test home and the JUCE initialiser exist
    // before the processor is constructed, and they outlive it on teardown.
    struct StateFixture : ::testing::Test
    {
        ScopedTestHome home;
        juce::ScopedJuceInitialiser_GUI juceInit;
        QuillmereAudioProcessor processor;

        // Snapshots every normalised value by parameter index, so whole states can be compared
        // with a single == before and after a restore.
        Values values() const
        {
            Values v {};
            for (int i = 0; i < numParameters; ++i)
                v[(size_t) i] = processor.getParameterNormalised (i);
            return v;
        }

        // Sets every parameter through the host-notifying path, using the value the function gives
        // for its index.
        void setAll (float (*valueFor) (int))
        {
            for (int i = 0; i < numParameters; ++i)
                processor.getParameters()[i]->setValueNotifyingHost (valueFor (i));
        }

        juce::MemoryBlock blob()
        {
            juce::MemoryBlock b;
            processor.getStateInformation (b);
            return b;
        }

        void restore (const juce::MemoryBlock& b)
        {
            processor.setStateInformation (b.getData(), (int) b.getSize());
        }

        // Uses the length word that framedStateText writes, so the header matches the text.
        void restoreXml (const juce::String& xmlText)
        {
            restore (frame (xmlText));
        }

        // Wraps XML text in the blob framing: magic, length word, text, zero.
        static juce::MemoryBlock frame (const juce::String& xmlText, juce::int64 lengthWord = -1)
        {
            auto b = framedStateText (xmlText.toStdString());

            // Overwrites the second 32-bit word, bytes 4 to 7, in little-endian order, so the
            // header can disagree with the text. For example, 0x80000000 has its top bit set, as a
            // negative length would.
            if (lengthWord >= 0)
                static_cast<juce::uint32*> (b.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) lengthWord);

            return b;
        }
    };

    // Spreads parameters over 0 to 1 in steps of 0.01: i=0 gives 11/100=0.11, i=1 gives
    // 48/100=0.48, i=2 gives 85/100=0.85 and i=3 gives 122%101=21, so 0.21.
    float varied (int i) { return (float) ((i * 37 + 11) % 101) / 100.0f; }

    // Skips the 8-byte header and drops the trailing zero, so a 100-byte blob yields 91 characters
    // of text.
    juce::String xmlOf (const juce::MemoryBlock& b)
    {
        return juce::String::fromUTF8 (static_cast<const char*> (b.getData()) + 8, (int) b.getSize() - 9);
    }
}

TEST_F (StateFixture, FreshBlobHasTheBinaryXmlFraming)
{
    processor.changeProgramName (0, "Berlin Club Kick");
    const auto b = blob();
    const auto* bytes = static_cast<const unsigned char*> (b.getData());

    ASSERT_GT (b.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // The length word counts only the text, which is the blob size minus 8 header bytes and 1
    // terminator.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (b.getSize() - 9));
    EXPECT_EQ (bytes[b.getSize() - 1], 0);
    // The text must end with the root's closing '>' directly before the terminator.
    EXPECT_EQ (bytes[b.getSize() - 2], '>');

    // The destination is replaced, not appended to.
    juce::MemoryBlock reused ("leftover bytes from an earlier state", 36);
    processor.getStateInformation (reused);
    EXPECT_EQ (reused, b);

    const auto xml = xmlOf (b);
    // The declaration and root are separated by a single space, with no line breaks anywhere in
    // the text.
    EXPECT_TRUE (xml.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quillmere>")) << xml;
    EXPECT_FALSE (xml.containsAnyOf ("\r\n"));
    EXPECT_TRUE (xml.endsWith ("<PresetName>Berlin Club Kick</PresetName></Quillmere>")) << xml;
    EXPECT_FALSE (xml.containsChar (0));
}

// Checks that a PARAM element with exactly an id and a value is written for each parameter,
// followed by a PresetName element holding the default name "-----".
TEST_F (StateFixture, XmlHoldsOneParamPerParameterThenTheName)
{
    processor.getParameters()[2]->setValueNotifyingHost (0.25f);
    const auto xml = juce::parseXML (xmlOf (blob()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Quillmere");
    EXPECT_EQ (xml->getNumAttributes(), 0);
    ASSERT_EQ (xml->getNumChildElements(), numParameters + 1);

    // In the order the parameter tree holds them, each parameter once.
    juce::StringArray ids;
    for (int i = 0; i < numParameters; ++i)
    {
        const auto* param = xml->getChildElement (i);
        EXPECT_EQ (param->getTagName(), "PARAM");
        EXPECT_EQ (param->getNumAttributes(), 2);
        // The order must follow the children of the processor's parameter tree.
        EXPECT_EQ (param->getStringAttribute ("id"), processor.parameters.state.getChild (i)["id"].toString());
        ids.add (param->getStringAttribute ("id"));
    }

    for (int i = 0; i < numParameters; ++i)
    {
        const auto* param = xml->getChildByAttribute ("id", parameterIds[i]);
        ASSERT_NE (param, nullptr) << parameterIds[i];
        // Searching again from just past the first match must find nothing, which proves that no
        // id appears twice.
        EXPECT_EQ (ids.indexOf (parameterIds[i], false, ids.indexOf (parameterIds[i]) + 1), -1) << parameterIds[i];
        // Only index 2 was changed, so every other parameter must still hold its default.
        EXPECT_FLOAT_EQ ((float) param->getDoubleAttribute ("value"), i == 2 ? 0.25f : parameterDefaults[i]) << parameterIds[i];
    }

    EXPECT_EQ (xml->getChildElement (numParameters)->getTagName(), "PresetName");
    EXPECT_EQ (xml->getChildElement (numParameters)->getAllSubText(), "-----");
}

TEST_F (StateFixture, RoundTripRestoresEveryValueAndAwkwardNames)
{
    // The names cover XML special characters, non-ASCII text, leading and trailing blanks, a
    // CDATA-like terminator with a comment, and the empty string.
    const juce::String names[] = {
        "Kick <&> \"Quotes\" 'apostrophes'",
        juce::String::fromUTF8 (u8"Grüß Gott – 太鼓 🥁"),
        "  blanks kept  ",
        "]]> & &amp; <!-- -->",
        "",
    };

    setAll (varied);
    const auto expected = values();

    for (const auto& name : names)
    {
        processor.changeProgramName (0, name);
        const auto saved = blob();

        // Restores into a separate processor, so every value and the name can only have come from
        // the blob.
        QuillmereAudioProcessor other;
        other.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (other.getProgramName (0), name);
        for (int i = 0; i < numParameters; ++i)
            EXPECT_EQ (other.getParameterNormalised (i), expected[(size_t) i]) << parameterIds[i];

        juce::MemoryBlock again;
        other.getStateInformation (again);
        // Saving the restored state must reproduce the original bytes exactly.
        EXPECT_EQ (again, saved) << "a restored state saves to the same bytes";
    }
}

TEST_F (StateFixture, BlobsThatDoNotParseChangeNothing)
{
    setAll (varied);
    processor.changeProgramName (0, "Mine");
    const auto before = values();
    const auto good = blob();

    // Takes the blob by value, so good is never modified by the corrupted copies.
    auto withMagic = [] (const char* magic, juce::MemoryBlock b) { std::memcpy (b.getData(), magic, 4); return b; };
    auto truncated = [&] (size_t size) { return juce::MemoryBlock (good.getData(), size); };

    struct Case { const char* what; juce::MemoryBlock data; };
    const Case cases[] = {
        { "empty", {} },
        { "magic only", truncated (4) },
        { "header only", truncated (8) },
        { "wrong magic", withMagic ("VC1!", good) },
        { "magic in other byte order", withMagic ("!2CV", good) },
        { "zero length word", frame ("<Quillmere><PresetName>X</PresetName></Quillmere>", 0) },
        { "negative length word", frame ("<Quillmere><PresetName>X</PresetName></Quillmere>", 0x80000000u) },
        { "truncated in the middle", truncated (good.getSize() / 2) },
        { "truncated before the last tag ends", truncated (good.getSize() - 3) },
        { "length word shorter than the text", frame ("<Quillmere><PresetName>X</PresetName></Quillmere>", 20) },
        { "malformed xml", frame ("<Quillmere><PARAM id=\"Tune\" value=\"0.1\"><PresetName>X</PresetName></Quillmere>") },
        { "not xml at all", frame ("hello") },
    };

    for (const auto& c : cases)
    {
        restore (c.data);
        EXPECT_EQ (processor.getProgramName (0), "Mine") << c.what;
        EXPECT_EQ (values(), before) << c.what;
    }

    // A null pointer with zero size must also be ignored.
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (values(), before);
}

// Checks that a length word far beyond the data does not reject the blob; the text that is present
// is still parsed. This test expects index 1 to take the Tune value.
TEST_F (StateFixture, LengthWordBeyondTheDataParsesWhatIsThere)
{
    auto b = frame ("<Quillmere><PARAM id=\"Tune\" value=\"0.125\"/><PresetName>Long</PresetName></Quillmere>",
                    0x7fffffff);
    restore (b);
    EXPECT_EQ (processor.getProgramName (0), "Long");
    EXPECT_FLOAT_EQ (processor.getParameterNormalised (1), 0.125f);
}

// Checks that an unknown root leaves every parameter unchanged while the PresetName inside it is
// still applied.
TEST_F (StateFixture, ForeignRootKeepsValuesButTakesTheName)
{
    setAll (varied);
    const auto before = values();

    restoreXml ("<Other><PARAM id=\"Tune\" value=\"0.0\"/><PresetName>Renamed</PresetName></Other>");

    EXPECT_EQ (processor.getProgramName (0), "Renamed");
    EXPECT_EQ (values(), before);
}

TEST_F (StateFixture, TagsMatchIgnoringLetterCase)
{
    restoreXml ("<quillMERE><PARAM id=\"Tune\" value=\"0.25\"/><presetname>Lower</presetname></quillMERE>");

    EXPECT_EQ (processor.getProgramName (0), "Lower");
    EXPECT_FLOAT_EQ (processor.getParameterNormalised (1), 0.25f);

    // The next save still writes the product's own root tag, and no name element is left in
    // the parameter tree to be written twice.
    const auto xml = xmlOf (blob());
    EXPECT_TRUE (xml.contains ("?> <Quillmere>")) << xml;
    // Checks that the first and last matches are at the same position, so at most one name element
    // is written.
    EXPECT_EQ (xml.indexOfIgnoreCase ("<presetname>"), xml.lastIndexOfIgnoreCase ("<presetname>")) << xml;
}

// Checks that parameters absent from the XML go back to their defaults, not to the values set just
// before the restore.
TEST_F (StateFixture, MissingParametersReturnToTheirDefaults)
{
    setAll (varied);
    processor.changeProgramName (0, "Kept");

    restoreXml ("<Quillmere><PARAM id=\"Decay\" value=\"0.9\"/><PARAM id=\"ClickMode\" value=\"1\"/></Quillmere>");

    EXPECT_EQ (processor.getProgramName (0), "Kept") << "no PresetName element keeps the name";
    for (int i = 0; i < numParameters; ++i)
    {
        // This test expects Decay at index 2 and ClickMode at index 50.
        const float expected = i == 2 ? 0.9f : i == 50 ? 1.0f : parameterDefaults[i];
        EXPECT_FLOAT_EQ (processor.getParameterNormalised (i), expected) << parameterIds[i];
    }
}

TEST_F (StateFixture, OnlyTheFirstPresetNameCountsAndItsWholeTextIsTaken)
{
    restoreXml ("<Quillmere><PresetName>One <b>bold</b> two</PresetName><PresetName>Second</PresetName></Quillmere>");
    // The whole sub-text of the first element is concatenated, "One " + "bold" + " two", and the
    // second PresetName is ignored.
    EXPECT_EQ (processor.getProgramName (0), "One bold two");

    // The name survives the next save and restore: no stale name element is carried along.
    const auto saved = blob();
    processor.changeProgramName (0, "Changed");
    restore (saved);
    EXPECT_EQ (processor.getProgramName (0), "One bold two");
}

// Checks that there is a single program: setCurrentProgram has no effect, and any index reads or
// renames that same program.
TEST_F (StateFixture, ProgramFunctions)
{
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "-----");

    processor.changeProgramName (7, "Any Index");
    EXPECT_EQ (processor.getProgramName (0), "Any Index");
    EXPECT_EQ (processor.getProgramName (-1), "Any Index");
}

TEST_F (StateFixture, RestoreNeverChangesTheCategory)
{
    processor.currentPresetCategory = "Snares";
    restore (blob());
    restoreXml ("<Quillmere><PresetName>X</PresetName></Quillmere>");
    EXPECT_EQ (processor.currentPresetCategory, "Snares");
}

// Checks that every restore, including one that fails to parse, re-sends all parameter values to
// the engines and the arpeggiator and silences the amp envelopes, while the decimator rings keep
// their write positions.
TEST_F (StateFixture, EveryRestorePushesAllValuesAgainAndResetsOnlyTheEngines)
{
    setAll (varied);
    const auto good = blob();

    struct Case { const char* what; juce::MemoryBlock data; };
    const Case cases[] = {
        { "a good blob", good },
        { "empty", {} },
        { "wrong magic", [&] { auto b = good; std::memcpy (b.getData(), "VC1!", 4); return b; }() },
        { "not xml", frame ("hello") },
        { "foreign root", frame ("<Other><PresetName>X</PresetName></Other>") },
        { "no name element", frame ("<Quillmere/>") },
    };

    for (const auto& c : cases)
    {
        // Engines and arpeggiator out of step with the parameters, the voices sounding and
        // the decimators part-way through their rings.
        for (auto& engine : processor.engines)
            for (int i = 0; i < numParameters; ++i)
                engine.setParameter (i, 1.0 - processor.getParameterNormalised (i));
        processor.arpeggiator.setRate (1.0f - processor.getParameterNormalised (33));
        for (int voice = 0; voice < QuillmereAudioProcessor::numEngines; ++voice)
            processor.triggerNote (voice, 60, 1.0f);
        const float samples[3] { 0.5f, -0.5f, 0.25f };
        processor.decimatorLeft.pushSamples (samples, 3);
        processor.decimatorRight.pushSamples (samples, 3);
        const int writeLeft = processor.decimatorLeft.writeIndex;
        const int writeRight = processor.decimatorRight.writeIndex;

        restore (c.data);

        for (auto& engine : processor.engines)
        {
            EXPECT_EQ (engine.ampEnvelope.value, 0.0f) << c.what;
            for (int i = 0; i < numParameters; ++i)
            {
                if ((i < 31 || i > 35) && i != 48)   // the arpeggiator's own stay out of the engines
                {
                    EXPECT_EQ (engine.parameterValues[i], processor.getParameterNormalised (i)) << c.what << " " << parameterIds[i];
                }
            }
        }
        // Index 33 is the parameter that must drive the arpeggiator rate again.
        EXPECT_EQ (processor.arpeggiator.rate.load(), processor.getParameterNormalised (33)) << c.what;
        EXPECT_EQ (processor.decimatorLeft.writeIndex, writeLeft) << c.what << ": the decimators are not cleared";
        EXPECT_EQ (processor.decimatorRight.writeIndex, writeRight) << c.what;
    }
}

namespace
{
    // Renders the processor in host blocks and reports the loudest sample of each stretch.
    struct PlayingStateFixture : StateFixture
    {
        static constexpr double rate = 48000.0;
        // A 480-sample block at 48 kHz lasts 10 ms, which is why renderMs advances in steps of 10.
        static constexpr int block = 480;   // 10 ms
        juce::AudioBuffer<float> buffer { 2, block };

        PlayingStateFixture()
        {
            processor.prepareToPlay (rate, block);
        }

        void set (const char* id, float value) { processor.parameters.getParameter (id)->setValueNotifyingHost (value); }

        // Runs ceil(ms/10) blocks, so 100 ms gives 10 blocks. The note-on is placed at sample 0 of
        // the first block only. The peak is taken from channel 0 alone.
        float renderMs (int ms, bool noteOnFirst = false)
        {
            float peak = 0.0f;
            for (int done = 0; done < ms; done += 10)
            {
                juce::MidiBuffer midi;
                if (noteOnFirst && done == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
                processor.processBlock (buffer, midi);
                peak = std::max (peak, buffer.getMagnitude (0, block));
            }
            return peak;
        }
    };
}

TEST_F (PlayingStateFixture, RestoreSilencesTheVoicesAtOnce)
{
    set ("ArpActive", 0.0f);
    set ("Decay", 1.0f);
    set ("DelayMix", 0.0f);
    const auto state = blob();

    // Decay is at maximum, so the note is still sounding well when the restore arrives.
    ASSERT_GT (renderMs (100, true), 0.05f);
    restore (state);
    renderMs (10);   // the decimators still hold a few samples of the old sound
    EXPECT_LT (renderMs (100), 1.0e-4f);
}

TEST_F (PlayingStateFixture, RestoreLeavesTheEchoesInTheDelayLines)
{
    set ("ArpActive", 0.0f);
    set ("Decay", 0.0f);            // a 70 ms hit
    set ("DelayMix", 1.0f);
    set ("DelayLeft", 1.0f);        // 410 ms
    set ("DelayRight", 1.0f);
    set ("DelayFb", 0.0f);
    const auto state = blob();

    ASSERT_GT (renderMs (100, true), 0.05f);
    restore (state);
    // The note starts at 0 ms, so its echo is due near 410 ms. The 250 ms rendered here span
    // roughly 100 to 350 ms, which lies between the hit and its echo.
    EXPECT_LT (renderMs (250), 1.0e-3f) << "the hit is over and its echo not yet due";
    // This stretch spans roughly 350 to 500 ms and holds the echo, which the restore did not
    // clear.
    EXPECT_GT (renderMs (150), 0.02f) << "the echo of the hit from before the restore";
}

// Checks that stored values allow surrounding blanks, a plus sign and exponents, and are clamped
// to 0 to 1. Non-finite or overflowing values, trailing text, an empty string and a decimal comma
// fall back to the default.
TEST_F (StateFixture, StoredValuesAreReadStrictlyAndKeptInRange)
{
    struct Case { const char* stored; float expected; };   // expected < 0: the default
    const Case cases[] = {
        { "0.25", 0.25f }, { " 0.25 ", 0.25f }, { "+0.75", 0.75f }, { "2.5e-1", 0.25f },
        { "2", 1.0f }, { "-1", 0.0f }, { "1e30", 1.0f },
        { "nan", -1.0f }, { "-nan", -1.0f }, { "inf", -1.0f }, { "1e400", -1.0f },
        { "0.5e99999999999", -1.0f }, { "abc", -1.0f }, { "0.5x", -1.0f }, { "", -1.0f }, { "0,5", -1.0f },
    };

    for (const auto& c : cases)
    {
        // Resets Decay to 0.9 before each case, so a result equal to the default cannot be left
        // over from the previous case.
        processor.getParameters()[2]->setValueNotifyingHost (0.9f);
        restoreXml (juce::String ("<Quillmere><PARAM id=\"Decay\" value=\"") + c.stored + "\"/></Quillmere>");
        EXPECT_FLOAT_EQ (processor.getParameterNormalised (2), c.expected < 0.0f ? parameterDefaults[2] : c.expected)
            << "\"" << c.stored << "\"";
    }
}
