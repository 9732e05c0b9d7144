#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>
#include <vector>

// Host states and preset files travel in projects and between users, so their text is read
// without trusting it: with a parser that takes a length, never recurses and runs in linear
// time, and taking from the document only the elements and attributes the state uses.

constexpr const char* stateRootTag = "Quillmere";
constexpr const char* presetNameTag = "PresetName";

// Real states are about 2 KB. A longer text is refused without being read; it is counted up to
// a zero byte, so a state blob's closing zero does not count.
constexpr std::size_t maxStateTextBytes = std::size_t { 1 } << 20;
// Real states are two levels deep.
constexpr int maxStateXmlNesting = 32;

struct StateContent
{
    enum class Outcome
    {
        refused,    // too large, not valid UTF-8, a document type declaration or nested too deep
        malformed,  // not well-formed XML
        read
    };

    struct StoredParameter
    {
        int index;
        std::optional<double> value;   // none: the parameter returns to its default
    };

    Outcome outcome = Outcome::malformed;
    // The root element is named "Quillmere", ignoring letter case.
    bool rootMatches = false;
    // The whole text of the first "PresetName" child of the root, if there is one.
    std::optional<juce::String> programName;
    // One entry per parameter that a child of the root names by its "id" (the last such child
    // wins), in document order.
    std::vector<StoredParameter> parameters;
};

// The XML text of a state (a preset file's content). Whatever the bytes, this reads none beyond
// size and takes time linear in it. A zero byte ends the text.
StateContent readStateText (const char* text, std::size_t size);

// A state blob: the magic "VC2!", a length word, the XML text and a zero byte. A blob whose
// framing is wrong counts as malformed; only the text the length word and the blob both cover
// is read.
StateContent readStateBlob (const void* data, int sizeInBytes);

// A stored parameter value: a decimal number, optionally with an exponent, as JUCE writes it
// (surrounding blanks and a leading plus sign tolerated). Nothing for anything else, including
// values that are not finite: JUCE's lenient number parser lets NaN through the range limiting
// to the engines, and overflows on damaged exponents.
std::optional<double> readStoredValue (const juce::String& text);
