/*
 * Restores thousands of randomly damaged state blobs into one processor and checks what is left.
 * Every normalised parameter must stay within 0 to 1, a re-saved state must parse with Quillmere
 * as root and PresetName as last child, and audio must stay finite when a note is played after
 * each restore. validBlob randomises every parameter and the name and saves a state. mutate
 * damages a copy in one of nine ways; when it edits the text it re-frames it with a correct length
 * word, so the damage reaches the parser. The generator has a fixed seed, so every run sees the
 * same sequence.
 */
#include <gtest/gtest.h>

#include "StateBlob.h"
#include "TestHome.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <random>

namespace
{
    // Mutates a valid state blob in the ways damaged project files and hostile input do, and
    // checks that every restore leaves a sane processor behind.
    struct StateFuzzFixture : ::testing::Test
    {
        ScopedTestHome home;
        juce::ScopedJuceInitialiser_GUI juceInit;
        QuillmereAudioProcessor processor;
        std::mt19937 random { 20261212 };

        // Uniform over 0 to n - 1; n must be at least 1.
        int below (int n) { return std::uniform_int_distribution<int> (0, n - 1) (random); }

        juce::MemoryBlock validBlob()
        {
            for (int i = 0; i < numParameters; ++i)
                processor.getParameters()[i]->setValueNotifyingHost ((float) below (10001) / 10000.0f);
            processor.changeProgramName (0, juce::String ("Fuzz ") + juce::String (below (1000)));
            juce::MemoryBlock b;
            processor.getStateInformation (b);
            return b;
        }

        // The length word is the second 32-bit word, stored little-endian; blocks shorter than 8
        // bytes are left as they are.
        static void setLengthWord (juce::MemoryBlock& b, juce::uint32 length)
        {
            if (b.getSize() >= 8)
                static_cast<juce::uint32*> (b.getData())[1] = juce::ByteOrder::swapIfBigEndian (length);
        }

        // Skips the 8-byte header and the closing zero, so the blob must hold at least 9 bytes.
        static juce::String textOf (const juce::MemoryBlock& blob)
        {
            return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
        }

        static juce::MemoryBlock framed (const juce::String& text)
        {
            return framedStateText (text.toStdString());
        }

        static juce::MemoryBlock withTextReplaced (const juce::MemoryBlock& blob, const juce::String& from, const juce::String& to)
        {
            return framed (textOf (blob).replace (from, to));
        }

        juce::MemoryBlock mutate (const juce::MemoryBlock& blob)
        {
            juce::MemoryBlock b = blob;

            // Keeps size - 9 well above zero for the cases below that index into the text.
            if (b.getSize() < 16)   // already cut down to (almost) nothing
                return b;

            auto* bytes = static_cast<unsigned char*> (b.getData());

            switch (below (9))
            {
                case 0:   // bit flips anywhere
                    // One to eight flips, each of one random bit at a random byte, header and
                    // closing zero included.
                    for (int n = 1 + below (8); --n >= 0;)
                        bytes[below ((int) b.getSize())] ^= (unsigned char) (1 << below (8));
                    break;

                case 1:   // truncation
                    // Keeps 0 to size - 1 bytes, so at least the last byte is always gone.
                    b.setSize ((size_t) below ((int) b.getSize()));
                    break;

                case 2:   // huge or odd length words
                {
                    // The last word is the text length plus one, a length that also counts the
                    // closing zero; size + 1000 points beyond the data.
                    const juce::uint32 words[] = { 0xffffffffu, 0x80000000u, 0x7fffffffu, 0u, 1u,
                                                   (juce::uint32) b.getSize() + 1000u,
                                                   (juce::uint32) b.getSize() - 9u + 1u };
                    setLengthWord (b, words[below (7)]);
                    break;
                }

                case 3:   // random bytes, with or without a valid header
                {
                    // Up to 599 bytes. Half of the blocks of 8 bytes or more get the magic and a
                    // length word of size - 9, which wraps to the largest 32-bit value for exactly
                    // 8 bytes.
                    juce::MemoryBlock r ((size_t) below (600));
                    for (size_t i = 0; i < r.getSize(); ++i)
                        r[i] = (char) below (256);
                    if (below (2) == 0 && r.getSize() >= 8)
                    {
                        std::memcpy (r.getData(), "VC2!", 4);
                        setLengthWord (r, (juce::uint32) r.getSize() - 9u);
                    }
                    return r;
                }

                case 4:   // bytes overwritten inside the text
                    for (int n = 1 + below (4); --n >= 0;)
                        bytes[8 + below ((int) b.getSize() - 9)] = (unsigned char) below (256);
                    break;

                case 5:   // hostile or out-of-range values
                {
                    const char* values[] = { "nan", "-nan", "inf", "-inf", "1e39", "-1e39", "2", "-1",
                                             "abc", "", "0x10", "1e-50", "99999999999999999999",
                                             "0.5e99999999999", "1e-99999999999", "&#99999999999;" };
                    const auto text = textOf (b);
                    // Finds one random parameter's entry and swaps its value for one of the
                    // hostile strings. If earlier damage removed the entry, the blob is returned
                    // as it was.
                    const auto key = "id=\"" + juce::String (parameterIds[below (numParameters)]) + "\" value=\"";
                    const int start = text.indexOf (key);
                    if (start < 0)
                        return b;
                    const int valueStart = start + key.length();
                    const int valueEnd = text.indexOf (valueStart, "\"");
                    return framed (text.substring (0, valueStart) + values[below ((int) std::size (values))] + text.substring (valueEnd));
                }

                case 6:   // duplicated, renamed or emptied parameter entries
                {
                    const auto id = juce::String (parameterIds[below (numParameters)]);
                    const auto other = juce::String (parameterIds[below (numParameters)]);
                    // Half the time the id becomes another id, which may duplicate an entry or
                    // keep the same one; otherwise it is emptied.
                    return withTextReplaced (b, "id=\"" + id + "\"", below (2) == 0 ? "id=\"" + other + "\"" : "id=\"\"");
                }

                case 7:   // structural damage to the document
                {
                    const char* from[] = { "<PARAM", "</Quillmere>", "<PresetName>", "/>", "<?xml" };
                    // from and to pair up by index, and every occurrence is replaced. For example,
                    // "/>" to ">" leaves every PARAM open, and the last pair puts a document type
                    // with an entity before the declaration.
                    const char* to[] = { "<PARAM><PARAM", "", "<PresetName><![CDATA[", ">", "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><?xml" };
                    const int k = below (5);
                    return withTextReplaced (b, from[k], to[k]);
                }

                default:  // a mutation of a mutation
                    // One draw in nine applies two mutations in turn, and each of them may draw
                    // this case again.
                    return mutate (mutate (b));
            }

            return b;
        }

        void expectSane (int iteration)
        {
            for (int i = 0; i < numParameters; ++i)
            {
                const float v = processor.getParameterNormalised (i);
                // ASSERT ends the check at the first value outside 0 to 1 and names the iteration
                // and the parameter.
                ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << "iteration " << iteration << " " << parameterIds[i] << " " << v;
            }
        }
    };
}

TEST_F (StateFuzzFixture, DamagedBlobsNeverLeaveParametersOutsideTheirRange)
{
    juce::MemoryBlock blob = validBlob();

    for (int iteration = 0; iteration < 4000; ++iteration)
    {
        // A fresh valid blob every 100 iterations, so the damage starts from different values and
        // names.
        if (iteration % 100 == 0)
            blob = validBlob();

        const auto damaged = mutate (blob);
        processor.setStateInformation (damaged.getData(), (int) damaged.getSize());
        expectSane (iteration);

        // Whatever came in, what goes out is a well-formed state again.
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        // getXmlFromBinary reads the framing and the text; a null result means the save was not a
        // readable state.
        auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (xml, nullptr) << "iteration " << iteration;
        ASSERT_TRUE (xml->hasTagName ("Quillmere"));
        // The name is always written as the last child element.
        ASSERT_EQ (xml->getChildElement (xml->getNumChildElements() - 1)->getTagName(), "PresetName");
    }
}

TEST_F (StateFuzzFixture, RenderingAfterDamagedRestoresStaysFinite)
{
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    const auto blob = validBlob();

    for (int iteration = 0; iteration < 300; ++iteration)
    {
        const auto damaged = mutate (blob);
        processor.setStateInformation (damaged.getData(), (int) damaged.getSize());

        midi.clear();
        // A note on channel 1 at the first sample, key 36 to 83 and velocity 1 to 127, so each
        // block renders with the restored values.
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + below (48), (juce::uint8) (1 + below (127))), 0);
        processor.processBlock (buffer, midi);

        // Every sample of both channels is checked after each block.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << "iteration " << iteration;
    }
}
