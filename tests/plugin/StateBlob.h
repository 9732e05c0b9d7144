#pragma once

#include <juce_core/juce_core.h>

#include <string>

// XML text in the state blob's framing: the magic "VC2!", the length word, the text and a zero.
inline juce::MemoryBlock framedStateText (const std::string& text)
{
    juce::MemoryBlock blob ("VC2!", 4);
    const auto lengthWord = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size());
    blob.append (&lengthWord, 4);
    blob.append (text.data(), text.size());
    blob.append ("", 1);
    return blob;
}
