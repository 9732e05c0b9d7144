/*
 * Checks whether juce::XmlDocument could parse a text without nesting child-element reads deeper
 * than a limit, by walking the text the way that parser does but building nothing.
 * isXmlSafeToParse makes a fresh Scan for each call. isSafe skips the declaration, refuses a
 * document type and hands the document element to readElement. readElement and readChildren then
 * recurse into each other, and depth rises by one for each element body. Two flags are shared by
 * all the functions: outOfData, which mirrors the parser's end-of-input state and ends most loops,
 * and refused, which is sticky and makes the final answer false.
 */
#include "XmlNestingGuard.h"

// Follows the text exactly as juce::XmlDocument (JUCE 7) reads it, with the same character
// primitives, but builds nothing: each function below mirrors the parser function named in its
// comment, and the depth counts the parser's nested child-element reads. Its own recursion is
// bounded by the depth limit.

namespace
{
    using juce::juce_wchar;
    using Text = juce::String::CharPointerType;

    bool isIdentifierChar (juce_wchar c)
    {
        // Below 160, only ASCII letters, digits and "_-:." count, so "a.b:c" is one token. Above
        // it, JUCE's letter-or-digit test decides, so "é" continues a name.
        if (c < 160)
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == '-' || c == ':' || c == '.';

        return juce::CharacterFunctions::isLetterOrDigit (c);
    }

    // Returns p itself when no token starts there, which readElement takes as a missing tag name.
    Text findEndOfToken (Text p)
    {
        while (isIdentifierChar (*p))
            ++p;

        return p;
    }

    class Scan
    {
    public:
        // isSafe resets only input, not depth or the flags, so every check needs a new Scan, as
        // isXmlSafeToParse builds one.
        explicit Scan (int maxDepthToUse) : maxDepth (maxDepthToUse) {}

        // parseDocumentElement
        bool isSafe (Text text)
        {
            input = text;

            // An empty text gives the parser nothing to recurse into, so it passes.
            if (input.isEmpty())
                return true;

            skipNextWhiteSpace();

            if (juce::CharacterFunctions::compareUpTo (input, juce::CharPointer_ASCII ("<?xml"), 5) == 0)
            {
                const auto headerEnd = juce::CharacterFunctions::find (input, juce::CharPointer_ASCII ("?>"));

                if (headerEnd.isEmpty())
                    return true;   // the parser stops at a malformed header

                input = headerEnd + 2;
                skipNextWhiteSpace();
            }

            // Refused outright: readEntity assumes no document type, under which every entity but
            // the five named ones is unknown.
            if (juce::CharacterFunctions::compareUpTo (input, juce::CharPointer_ASCII ("<!DOCTYPE"), 9) == 0)
                return false;

            // Only the document element is followed; anything after it is never looked at.
            readElement();
            return ! refused;
        }

    private:
        Text input { nullptr };
        // Set at the end of the text; readText saves and restores it around an entity's replay.
        bool outOfData = false;
        // Once set, it stays set: every loop checks it and stops, and isSafe returns false.
        bool refused = false;
        // Open readChildren calls, so one per nested element body being read.
        int depth = 0;
        const int maxDepth;

        // readNextChar
        juce_wchar readNextChar()
        {
            const auto c = input.getAndAdvance();

            // At the closing zero the pointer steps back, so input keeps pointing at the zero and
            // later reads see the end again instead of running past it.
            if (c == 0)
            {
                outOfData = true;
                --input;
            }

            return c;
        }

        // Skips "<!--" ... "-->" at input; false (out of data) when it is not closed.
        bool skipComment()
        {
            input += 4;
            // indexOf searches from just after "<!--", so "<!-->" does not close itself; input
            // then lands just after "-->".
            const auto closeComment = input.indexOf (juce::CharPointer_ASCII ("-->"));

            if (closeComment < 0)
            {
                outOfData = true;
                return false;
            }

            input += closeComment + 3;
            return true;
        }

        bool atComment() const { return *input == '<' && input[1] == '!' && input[2] == '-' && input[3] == '-'; }

        // skipNextWhiteSpace
        void skipNextWhiteSpace()
        {
            for (;;)
            {
                // Loops over any mix of whitespace, comments and processing instructions. Reaching
                // the end, or an unclosed one, marks the input as out of data.
                input.incrementToEndOfWhitespace();

                if (input.isEmpty())
                {
                    outOfData = true;
                    break;
                }

                if (atComment())
                {
                    if (! skipComment())
                        break;

                    continue;
                }

                if (*input == '<' && input[1] == '?')
                {
                    input += 2;
                    const auto closeBracket = input.indexOf (juce::CharPointer_ASCII ("?>"));

                    if (closeBracket < 0)
                    {
                        outOfData = true;
                        break;
                    }

                    input += closeBracket + 2;
                    continue;
                }

                break;
            }
        }

        // readEntity: what it appends to result matters only when it starts with "<" and is
        // longer than one character, so numeric references append a stand-in character.
        void readEntity (juce::String& result)
        {
            // Steps over "&". The named entities compare ignoring case, so "&AMP;" also reads as
            // "&".
            ++input;

            if (input.compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("amp;"), 4) == 0)       { input += 4; result += '&'; }
            else if (input.compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("quot;"), 5) == 0) { input += 5; result += '"'; }
            else if (input.compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("apos;"), 5) == 0) { input += 5; result += '\''; }
            else if (input.compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("lt;"), 3) == 0)   { input += 3; result += '<'; }
            else if (input.compareIgnoreCaseUpTo (juce::CharPointer_ASCII ("gt;"), 3) == 0)   { input += 3; result += '>'; }
            else if (*input == '#')
            {
                ++input;

                if (*input == 'x' || *input == 'X')
                {
                    ++input;
                    int numChars = 0;

                    while (input[0] != ';')
                    {
                        // The parser steps over the character that ends the digits, even when
                        // that is the end of the text.
                        if (input[0] == 0)
                        {
                            refused = true;
                            return;
                        }

                        if (juce::CharacterFunctions::getHexDigitValue (input[0]) < 0 || ++numChars > 8)
                            break;

                        ++input;
                    }

                    ++input;
                }
                else if (input[0] >= '0' && input[0] <= '9')
                {
                    // Any character, not only digits, is passed over until ";" or the thirteenth
                    // one. At the text's end it returns with input left on the zero.
                    for (int numChars = 0;;)
                    {
                        const auto firstChar = input[0];

                        if (firstChar == 0)
                            return;

                        if (firstChar == ';' || ++numChars > 12)
                            break;

                        ++input;
                    }

                    ++input;
                }
                else
                {
                    result += '&';
                    return;
                }

                // Numeric references append "#", which never starts with "<", so readText never
                // replays them.
                result += '#';
            }
            else
            {
                // Unknown entities append their whole name up to ";". For example, "&<b/>;"
                // appends "<b/>", which readText then scans as elements.
                const auto closingSemiColon = input.indexOf ((juce_wchar) ';');

                if (closingSemiColon < 0)
                {
                    outOfData = true;
                    result += '&';
                }
                else
                {
                    // Without a document type every other entity is unknown and reads as its
                    // own name, which the parser takes as elements when it starts with "<".
                    result += juce::String (input, (size_t) closingSemiColon);
                    input += closingSemiColon + 1;
                }
            }
        }

        // readQuotedString
        void skipQuotedString()
        {
            const auto quote = readNextChar();

            while (! outOfData && ! refused)
            {
                const auto c = readNextChar();

                if (c == quote)
                    break;

                // Steps back so the inner loop below sees this character again.
                --input;

                if (c == '&')
                {
                    juce::String ignored;
                    readEntity (ignored);
                    continue;
                }

                for (;;)
                {
                    const auto character = *input;

                    if (character == quote)
                    {
                        ++input;
                        return;
                    }

                    if (character == '&')
                        break;

                    if (character == 0)
                    {
                        outOfData = true;
                        break;
                    }

                    ++input;
                }
            }
        }

        // readNextElement (true): false where the parser returns no element.
        bool readElement()
        {
            skipNextWhiteSpace();

            if (outOfData || *input != '<')
                return false;

            ++input;
            auto endOfToken = findEndOfToken (input);

            // A "<" followed by whitespace is retried after skipping it, so "< a>" still opens
            // element a.
            if (endOfToken == input)
            {
                skipNextWhiteSpace();
                endOfToken = findEndOfToken (input);

                if (endOfToken == input)
                    return false;
            }

            input = endOfToken;

            // Reads name="value" pairs until "/>" or ">". Anything else ends the tag, which still
            // counts as an element read.
            for (;;)
            {
                skipNextWhiteSpace();
                const auto c = *input;

                if (c == '/' && input[1] == '>')
                {
                    input += 2;
                    break;
                }

                if (c == '>')
                {
                    ++input;
                    // Only this call makes the depth grow. The readElement/readChildren recursion
                    // is bounded because refused stops it once depth passes maxDepth.
                    readChildren();
                    break;
                }

                if (isIdentifierChar (c))
                {
                    input = findEndOfToken (input);
                    skipNextWhiteSpace();

                    if (readNextChar() != '=')
                        break;

                    skipNextWhiteSpace();

                    if (*input == '"' || *input == '\'')
                    {
                        skipQuotedString();

                        if (refused)
                            break;

                        continue;
                    }
                }

                break;
            }

            return true;
        }

        // readChildElements
        void readChildren()
        {
            // Counting comes before the test, so with maxDepth 32 the 33rd nested body is refused.
            // The decrement at the end keeps depth balanced however the loop ends.
            if (++depth > maxDepth)
                refused = true;

            while (! refused)
            {
                // Text that does not start with "<" is read from its first character, leading
                // whitespace included, as the parser reads it.
                const auto preWhitespaceInput = input;
                skipNextWhiteSpace();

                if (outOfData)
                    break;

                if (*input == '<')
                {
                    if (input[1] == '/')
                    {
                        // The closing name is not compared with the open one; everything up to ">"
                        // is skipped.
                        const auto closeTag = input.indexOf ((juce_wchar) '>');

                        if (closeTag >= 0)
                            input += closeTag + 1;

                        break;
                    }

                    if (input[1] == '!' && juce::CharacterFunctions::compareUpTo (input + 2, juce::CharPointer_ASCII ("[CDATA["), 7) == 0)
                    {
                        // CDATA content is passed over unread, so nothing inside it can open
                        // elements.
                        skipCData();
                    }
                    else if (! readElement())
                    {
                        break;
                    }
                }
                else
                {
                    input = preWhitespaceInput;

                    if (! readText())
                        break;
                }
            }

            --depth;
        }

        void skipCData()
        {
            input += 9;

            for (;;)
            {
                const auto c0 = *input;

                if (c0 == 0)
                {
                    outOfData = true;
                    break;
                }

                if (c0 == ']' && input[1] == ']' && input[2] == '>')
                {
                    input += 3;
                    break;
                }

                ++input;
            }
        }

        // The character block of readChildElements: false where the parser leaves the element.
        bool readText()
        {
            // Kept to recognise a run of text that ends before reading any character, the looping
            // case described below.
            const auto start = input;

            while (! refused)
            {
                const auto c = *input;

                if (c == '<')
                {
                    if (atComment())
                    {
                        if (! skipComment())
                            return false;

                        continue;
                    }

                    // Text that is a processing instruction followed by characters: the parser
                    // skips the instruction to find text, comes back here to read it, and loops
                    // for ever.
                    if (input == start)
                        refused = true;

                    return true;
                }

                if (c == 0)
                {
                    outOfData = true;
                    return false;
                }

                if (c == '&')
                {
                    juce::String entity;
                    readEntity (entity);

                    // Only an entity text that starts with "<" and has more characters can become
                    // elements. For example, "&<c/>;" yields "<c/>" here.
                    if (entity.startsWithChar ('<') && entity[1] != 0)
                    {
                        const auto oldInput = input;
                        const auto oldOutOfData = outOfData;

                        // The entity text is scanned as input of its own at the current depth, so
                        // its elements count against the same limit. Input and outOfData are
                        // restored afterwards so the outer text resumes where it left off.
                        input = entity.getCharPointer();
                        outOfData = false;

                        while (! refused && readElement())
                        {
                        }

                        input = oldInput;
                        outOfData = oldOutOfData;
                    }
                }
                else
                {
                    // Plain characters run up to the next "<" or "&". Reaching the zero means the
                    // element never closed.
                    for (;; ++input)
                    {
                        const auto nextChar = *input;

                        if (nextChar == '<' || nextChar == '&')
                            break;

                        if (nextChar == 0)
                        {
                            outOfData = true;
                            return false;
                        }
                    }
                }
            }

            // Reached only once refused is set.
            return false;
        }
    };
}

bool isXmlSafeToParse (const juce::String& text, int maxDepth)
{
    // A new Scan each time, so no depth or flag carries over from an earlier text.
    return Scan (maxDepth).isSafe (text.getCharPointer());
}
