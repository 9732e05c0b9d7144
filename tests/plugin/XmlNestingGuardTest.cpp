/*
 * Tests that text with deep or tricky nesting is refused before it reaches the XML parser, at
 * three levels. A fixture processor, given a known program name and parameter value under a
 * scratch home, is fed framed states and preset files and must keep those values when a text is
 * refused. A table of hand-made texts checks isXmlSafeToParse against a limit of 32. Random
 * documents check that the guard's limit agrees with the depth the parser actually builds.
 */
#include <gtest/gtest.h>

#include "TestHome.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetStore.h"
#include "processor/XmlNestingGuard.h"

#include <cstring>
#include <random>

namespace
{
    // Opening marks come first, then closing marks, so nested (3) gives "<a><a><a></a></a></a>".
    // With an empty close, the open piece is only repeated: nested (33, "<a/>", "") is 33 sibling
    // empty elements, not 33 levels.
    juce::String nested (int levels, const juce::String& open = "<a>", const juce::String& close = "</a>")
    {
        return juce::String::repeatedString (open, levels) + juce::String::repeatedString (close, levels);
    }

    const juce::String header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

    // A state as the plug-in writes it, with the given text in place of its name.
    juce::String stateText (const juce::String& nameContent)
    {
        return header + "<Quillmere><PARAM id=\"Tune\" value=\"0.75\"/><PresetName>" + nameContent
             + "</PresetName></Quillmere>";
    }

    // Lays out a four-byte marker, the UTF-8 length as a 32-bit little-endian word
    // (swapIfBigEndian only swaps on big-endian hosts), the text bytes, and then one zero byte
    // that the length leaves out. The "Shallow" case below shows the processor accepts this
    // layout.
    juce::MemoryBlock framed (const juce::String& text)
    {
        const auto utf8 = text.toUTF8();
        const auto length = (juce::uint32) std::strlen (utf8);
        juce::MemoryBlock blob ("VC2!", 4);
        const auto lengthWord = juce::ByteOrder::swapIfBigEndian (length);
        blob.append (&lengthWord, 4);
        blob.append (utf8, length);
        blob.append ("", 1);
        return blob;
    }

    // Deepest element level of a parsed document (the root is level 1); text nodes do not count.
    int elementDepth (const juce::XmlElement& root)
    {
        // Uses an explicit stack instead of recursion, so measuring a deep document cannot itself
        // exhaust the call stack. For example, "<r><a><b/></a></r>" gives 3.
        int deepest = 0;
        std::vector<std::pair<const juce::XmlElement*, int>> pending { { &root, 1 } };

        while (! pending.empty())
        {
            const auto [element, level] = pending.back();
            pending.pop_back();
            deepest = juce::jmax (deepest, level);

            for (auto* child : element->getChildIterator())
                if (! child->isTextElement())
                    pending.push_back ({ child, level + 1 });
        }

        return deepest;
    }

    // Members are built in declaration order, so HOME points at the scratch folder before JUCE
    // starts and the processor exists. They are destroyed in reverse, so the processor is gone
    // before the folder is deleted.
    struct NestingFixture : ::testing::Test
    {
        ScopedTestHome home;
        juce::ScopedJuceInitialiser_GUI juceInit;
        QuillmereAudioProcessor processor;

        NestingFixture()
        {
            // Known values that any refused state or preset must leave as they are.
            processor.changeProgramName (0, "Mine");
            processor.getParameters()[1]->setValueNotifyingHost (0.25f);
        }

        void expectUnchanged (const char* what)
        {
            EXPECT_EQ (processor.getProgramName (0), "Mine") << what;
            EXPECT_FLOAT_EQ (processor.getParameterNormalised (1), 0.25f) << what;
        }
    };
}

TEST_F (NestingFixture, DeeplyNestedStateIsRefusedLikeAnyMalformedState)
{
    // About 700 KB of text: parsed, it would overflow the stack.
    const auto blob = framed (stateText ("Deep" + nested (100000)));
    // The refused state must change neither the name nor the parameter.
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    expectUnchanged ("100,000 levels");

    // The same state without the nesting restores as usual.
    const auto plain = framed (stateText ("Shallow" + nested (30)));
    // The restored 0.75 is the PARAM value written by stateText, which shows the framing and
    // content are read when nesting is shallow.
    processor.setStateInformation (plain.getData(), (int) plain.getSize());
    EXPECT_EQ (processor.getProgramName (0), "Shallow");
    EXPECT_FLOAT_EQ (processor.getParameterNormalised (1), 0.75f);
}

TEST_F (NestingFixture, DeeplyNestedPresetFileDoesNotLoad)
{
    const auto folder = home.presetFolder().getChildFile ("Kicks");
    folder.createDirectory();
    folder.getChildFile ("Deep.xml").replaceWithText (stateText ("Deep" + nested (100000)));
    // Each piece opens a level, because the "/>" inside the comment does not close the tag.
    folder.getChildFile ("Deep Comments.xml").replaceWithText (stateText (nested (100000, "<a<!--/>-->>")));

    EXPECT_FALSE (processor.loadPreset ("Kicks", "Deep"));
    EXPECT_FALSE (processor.loadPreset ("Kicks", "Deep Comments"));
    expectUnchanged ("nested preset files");

    // A malformed file that is not deep still loads as before (answer true, values kept).
    folder.getChildFile ("Junk.xml").replaceWithText ("<<<" + nested (10));
    // A shallow malformed file gets past the guard and fails in parsing, yet the answer is still
    // true and nothing is changed.
    EXPECT_TRUE (processor.loadPreset ("Kicks", "Junk"));
    expectUnchanged ("junk");
}

TEST (XmlNestingGuard, FollowsTheParsersReadingRules)
{
    struct Case { juce::String text; bool safe; const char* what; };
    const Case cases[] = {
        { stateText ("Kick"), true, "a real state, two levels" },
        { stateText ("<&>\"'"), true, "escaped name" },
        { nested (32), true, "at the limit" },
        { nested (33), false, "one level beyond" },
        { nested (33, "<a/>", ""), true, "empty elements do not nest" },
        { nested (33, "<a x=\"1\" y='2'/>", ""), true, "nor with attributes" },
        { nested (1000, "<a x=\"/>\">"), false, "a closing mark inside an attribute value" },
        { nested (1000, "<a<!--/>-->>"), false, "a closing mark inside a comment within the tag" },
        { nested (1000, "<a <?x/>?>>"), false, "a closing mark inside an instruction within the tag" },
        { nested (1000, "<a>&x</a>;", ""), false, "an unknown entity swallows the closing tags" },
        { nested (1000, "<a>&#x</a>", ""), false, "a broken reference swallows the closing tag's \"<\"" },
        { "<r>&" + nested (1000) + ";</r>", false, "elements parsed from an entity's name" },
        { "<r>" + nested (1000, "<![CDATA[<a>]]>", "") + "</r>", true, "markup inside CDATA" },
        { "<r><!--" + nested (1000) + "--></r>", true, "markup inside a comment" },
        { "<r x=\"" + nested (1000, "&lt;a>", "") + "\"/>", true, "escaped markup in an attribute" },
        { "<r x=\"" + nested (1000) + "\"/>", true, "raw markup in an attribute" },
        { "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>", false, "a document type declaration" },
        { "<a><?p?>x</a>", false, "instruction then text: the parser loops for ever" },
        { "<a> <?p?>x</a>", false, "the same after a blank" },
        { "<a><?p?><b/></a>", true, "an instruction before an element" },
        { "<a>&#x", false, "a reference at the very end: the parser reads past the text" },
        { "<a x='&#x", false, "the same inside an attribute" },
        { "<a>&#x41;&#65;&amp;</a>", true, "ordinary references" },
        { "", true, "empty" },
        { "no markup at all", true, "plain text" },
        { nested (100000), false, "100,000 levels" },
    };

    // With a limit of 32, nested (32) passes and nested (33) fails.
    for (const auto& c : cases)
        EXPECT_EQ (isXmlSafeToParse (c.text, 32), c.safe) << c.what;
}

TEST (XmlNestingGuard, AgreesWithTheParsedDepthOfRandomDocuments)
{
    // Documents built from pieces that trip naive scanners. Where the parser returns a document
    // whose deepest element is at level d, the text must pass with a limit of d (every nested
    // read belongs to an element) and fail with d - 2 (only a leaf may be read without one).
    const char* const pieces[] = {
        "<a>", "</a>", "<b/>", "<a x='1'>", "<a x=\"/>\">", "<a<!--/>-->>", "<!--", "-->", "<!-- <a> -->",
        "<?p?>", "<![CDATA[<a>]]>", "&amp;", "&x;", "&<c/>;", "&#x41;", "&#65;", " ", "t", ">", "<", "\"",
        "'", "/", "=", ";", "</a >", "< a>", "<a\n>",
    };
    // The fixed seed makes every run generate the same 30,000 texts.
    std::mt19937 random (20261212);
    int parsed = 0;

    for (int iteration = 0; iteration < 30000; ++iteration)
    {
        juce::String text ("<r>");
        // Between 0 and 40 pieces go inside a "<r>…</r>" wrapper, so even an empty draw gives a
        // one-level document.
        const int count = std::uniform_int_distribution<int> (0, 40) (random);

        for (int i = 0; i < count; ++i)
            text << pieces[std::uniform_int_distribution<size_t> (0, std::size (pieces) - 1) (random)];

        text << "</r>";

        // Texts the parser would loop on or read past the end of are never parsed here.
        if (! isXmlSafeToParse (text, 1000))
            continue;

        // Parsing only happens after the guard has passed the text at a generous limit of 1000.
        const auto xml = juce::parseXML (text);

        if (xml == nullptr)
            continue;

        ++parsed;
        // For "<r><a></a></r>", depth is 2: the text must pass with a limit of 2 and fail with a
        // limit of 0.
        const int depth = elementDepth (*xml);
        ASSERT_TRUE (isXmlSafeToParse (text, depth)) << text;
        if (depth >= 2)
        {
            ASSERT_FALSE (isXmlSafeToParse (text, depth - 2)) << text;
        }
    }

    // Guards against the generator producing so few parsable documents that the depth checks mean
    // little.
    EXPECT_GT (parsed, 1000) << "the pieces should often make a parsable document";
}
