#pragma once

#include <juce_core/juce_core.h>

// JUCE's XML parser recurses once per element level, so a document nested some tens of
// thousands of levels deep (a few hundred kilobytes of text) overflows the stack of the thread
// that parses it and takes the host down. The states and presets of this plug-in are two levels
// deep; anything far beyond that is refused before it reaches the parser.
constexpr int maxStateXmlNesting = 32;

// True when juce::parseXML can be given this text safely: its recursion stays within maxDepth
// element levels, and it neither loops forever nor reads past the end of the text (it does
// both on a few malformed inputs, noted below). The text is followed with the parser's own
// reading rules (comments, processing instructions, CDATA, quoted attributes, entities), so
// markup hidden where the parser does not look for it neither counts nor hides real levels.
// A document type declaration is refused outright: its entities can expand into further
// elements. Runs in bounded stack space whatever the text.
bool isXmlSafeToParse (const juce::String& text, int maxDepth);
