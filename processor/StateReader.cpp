#include "StateReader.h"
#include "LocalFiles.h"
#include "ParameterTable.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace
{
    void appendUtf8 (std::string& out, std::uint32_t c)
    {
        if (c < 0x80)
        {
            out += (char) c;
        }
        else if (c < 0x800)
        {
            out += (char) (0xc0 | (c >> 6));
            out += (char) (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            out += (char) (0xe0 | (c >> 12));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            out += (char) (0xf0 | (c >> 18));
            out += (char) (0x80 | ((c >> 12) & 0x3f));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
    }

    int digitValue (char c, bool hex)
    {
        if (c >= '0' && c <= '9')
            return c - '0';

        if (hex && ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'))
            return (c | 0x20) - 'a' + 10;

        return -1;
    }

    // Appends the text with its references replaced: the five named entities and character
    // references. False for any other use of "&", and for a reference to a character that
    // UTF-8 cannot hold (zero, a surrogate, beyond U+10FFFF), so no invalid text comes out.
    // References to other control characters are kept: JUCE's writer produces them.
    bool appendDecoded (const char* s, std::string& out)
    {
        static constexpr struct { const char* name; std::size_t length; char character; } named[] {
            { "amp;", 4, '&' }, { "lt;", 3, '<' }, { "gt;", 3, '>' }, { "quot;", 5, '"' }, { "apos;", 5, '\'' }
        };

        for (;;)
        {
            const char* ampersand = std::strchr (s, '&');

            if (ampersand == nullptr)
            {
                out += s;
                return true;
            }

            out.append (s, (std::size_t) (ampersand - s));
            s = ampersand + 1;

            bool matched = false;

            for (const auto& entity : named)
            {
                if (std::strncmp (s, entity.name, entity.length) == 0)
                {
                    out += entity.character;
                    s += entity.length;
                    matched = true;
                    break;
                }
            }

            if (matched)
                continue;

            if (*s++ != '#')
                return false;

            const bool hex = *s == 'x';
            s += hex ? 1 : 0;

            std::uint32_t code = 0;
            int digits = 0;

            for (int d; (d = digitValue (*s, hex)) >= 0; ++s, ++digits)
            {
                code = code * (hex ? 16u : 10u) + (std::uint32_t) d;

                if (code > 0x10ffff)
                    return false;
            }

            if (digits == 0 || *s++ != ';' || code == 0 || (code >= 0xd800 && code <= 0xdfff))
                return false;

            appendUtf8 (out, code);
        }
    }

    bool equalsIgnoringCase (const char* utf8, const char* other)
    {
        // What juce::String::equalsIgnoreCase does, with the same case mapping.
        return juce::CharPointer_UTF8 (utf8).compareIgnoreCase (juce::CharPointer_UTF8 (other)) == 0;
    }

    bool holdsNonWhitespace (const char* utf8)
    {
        for (juce::CharPointer_UTF8 p (utf8); ! p.isEmpty(); ++p)
            if (! juce::CharacterFunctions::isWhitespace (*p))
                return true;

        return false;
    }

    // The text of an element as states have always read it (JUCE's getAllSubText): a run of
    // text, comments inside it included, is kept only when it holds more than whitespace;
    // CDATA sections are kept whole; nested elements add their own text in place. The depth
    // is bounded by the nesting limit, checked before.
    bool appendElementText (pugi::xml_node element, std::string& out)
    {
        std::string run;
        bool runCounts = false;

        const auto endRun = [&]
        {
            if (runCounts)
                out += run;

            run.clear();
            runCounts = false;
        };

        for (auto node = element.first_child(); node; node = node.next_sibling())
        {
            const auto type = node.type();

            if (type == pugi::node_pcdata)
            {
                const auto start = run.size();

                if (! appendDecoded (node.value(), run))
                    return false;

                runCounts = runCounts || holdsNonWhitespace (run.c_str() + start);
            }
            else if (type == pugi::node_cdata)
            {
                endRun();
                out += node.value();
            }
            else if (type == pugi::node_element)
            {
                endRun();

                if (! appendElementText (node, out))
                    return false;
            }
            else if (type != pugi::node_comment)   // a processing instruction ends a run
            {
                endRun();
            }
        }

        endRun();
        return true;
    }

    int parameterIndexForId (const std::string& id)
    {
        static const auto indices = []
        {
            std::unordered_map<std::string_view, int> map;

            for (int i = 0; i < numParameters; ++i)
                map.emplace (parameterIds[i], i);

            return map;
        }();

        const auto found = indices.find (id);
        return found != indices.end() ? found->second : noParameter;
    }

    // Parameter values have always been read through JUCE's value trees, which take an
    // attribute "base64:value" whose text holds a dot as binary data named "value": a byte
    // count, a dot and the data. That data then reads as its text form, the count and the data
    // encoded again. A count that the text cannot fill leaves whole groups of zero bits, which
    // encode as dots, so that form is no number; such counts are never allocated.
    std::optional<double> readBinaryValue (const juce::String& encoded)
    {
        const int dot = encoded.indexOfChar ('.');
        const auto size = (std::int64_t) encoded.substring (0, dot).getIntValue();
        std::int64_t groups = 0;

        for (auto p = encoded.getCharPointer() + dot + 1; ! p.isEmpty(); ++p)
            if (*p >= 43 && *p < 123)   // the characters the decoder takes six bits from
                ++groups;

        if (size < 0 || (size * 8 + 5) / 6 > groups)
            return std::nullopt;

        juce::MemoryBlock data;
        data.fromBase64Encoding (encoded);
        return readStoredValue (data.toBase64Encoding());
    }

    // What a child of the root says about one parameter, read as JUCE's value trees read its
    // attributes: the first "id" and the first "value" count, and a "base64:" attribute whose
    // text holds a dot stands for the name after the prefix.
    struct ChildAttributes
    {
        int index = noParameter;
        pugi::xml_attribute value;
        bool valueIsBinary = false;
    };

    bool readChildAttributes (pugi::xml_node child, ChildAttributes& result)
    {
        bool idFound = false;
        std::string decoded;

        for (auto attribute = child.first_attribute(); attribute; attribute = attribute.next_attribute())
        {
            const char* name = attribute.name();
            const bool binary = std::strncmp (name, "base64:", 7) == 0;
            const char* property = binary ? name + 7 : name;
            const bool isId = std::strcmp (property, "id") == 0;
            const bool isValue = std::strcmp (property, "value") == 0;

            if (! (isId && ! idFound) && ! (isValue && ! result.value))
                continue;

            decoded.clear();

            if (! appendDecoded (attribute.value(), decoded))
                return false;

            if (binary && decoded.find ('.') == std::string::npos)
                continue;   // stays an attribute of its own name

            if (isId)
            {
                idFound = true;
                // Binary data never equals a parameter's ID.
                result.index = binary ? noParameter : parameterIndexForId (decoded);
            }
            else
            {
                result.value = attribute;
                result.valueIsBinary = binary;
            }
        }

        return true;
    }

    bool readValue (const ChildAttributes& attributes, std::optional<double>& value)
    {
        value.reset();

        if (! attributes.value)
            return true;

        std::string decoded;

        if (! appendDecoded (attributes.value.value(), decoded))
            return false;

        const auto text = juce::String::fromUTF8 (decoded.data(), (int) decoded.size());
        value = attributes.valueIsBinary ? readBinaryValue (text) : readStoredValue (text);
        return true;
    }

    // A document type declaration, or elements nested beyond the limit. Walks the tree without
    // recursion.
    bool holdsRefusedStructure (const pugi::xml_document& document)
    {
        int depth = 0;
        pugi::xml_node node = document.first_child();

        while (node)
        {
            if (node.type() == pugi::node_doctype)
                return true;

            if (node.type() == pugi::node_element)
            {
                if (depth + 1 > maxStateXmlNesting)
                    return true;

                if (node.first_child())
                {
                    node = node.first_child();
                    ++depth;
                    continue;
                }
            }

            while (node && ! node.next_sibling() && depth > 0)
            {
                node = node.parent();
                --depth;
            }

            node = node.next_sibling();
        }

        return false;
    }

    StateContent withOutcome (StateContent::Outcome outcome)
    {
        StateContent content;
        content.outcome = outcome;
        return content;
    }
}

std::optional<double> readStoredValue (const juce::String& stored)
{
    auto text = stored.trim();

    if (text.startsWithChar ('+'))
        text = text.substring (1);

    const auto utf8 = text.toStdString();
    const char* const end = utf8.data() + utf8.size();
    double value = 0.0;
    const auto result = std::from_chars (utf8.data(), end, value);

    if (result.ec != std::errc() || result.ptr != end || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

StateContent readStateText (const char* text, std::size_t size)
{
    using Outcome = StateContent::Outcome;

    // The limit is on the text itself, so a state blob (whose text ends in a zero byte) and a
    // preset file holding the same text are read alike. No byte beyond the limit is looked at.
    if (const auto* zero = size > 0 ? std::memchr (text, 0, std::min (size, maxStateTextBytes + 1)) : nullptr)
        size = (std::size_t) (static_cast<const char*> (zero) - text);

    if (size > maxStateTextBytes)
        return withOutcome (Outcome::refused);

    if (size == 0)
        return withOutcome (Outcome::malformed);

    if (! isValidUtf8 (text, size))
        return withOutcome (Outcome::refused);

    // References are decoded here, only in the text that is used. Whitespace-only text is kept
    // so that runs of text read as they always have; comments and processing instructions are
    // kept because they end or continue such runs.
    constexpr unsigned options = (pugi::parse_default & ~pugi::parse_escapes)
                               | pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_pi
                               | pugi::parse_doctype;
    pugi::xml_document document;

    if (! document.load_buffer (text, size, options, pugi::encoding_utf8))
        return withOutcome (Outcome::malformed);

    if (holdsRefusedStructure (document))
        return withOutcome (Outcome::refused);

    const auto root = document.document_element();
    StateContent content;
    content.rootMatches = equalsIgnoringCase (root.name(), stateRootTag);

    // Children naming a parameter, in document order; the last one naming each wins.
    std::vector<int> named;
    int winner[numParameters] {};
    ChildAttributes winnerAttributes[numParameters];
    pugi::xml_node nameElement;

    for (auto child = root.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;

        // Every name element is taken out of the parameters; only the first gives the name.
        if (equalsIgnoringCase (child.name(), presetNameTag))
        {
            if (! nameElement)
                nameElement = child;

            continue;
        }

        ChildAttributes attributes;

        if (! readChildAttributes (child, attributes))
            return withOutcome (Outcome::malformed);

        if (attributes.index == noParameter)
            continue;

        winner[attributes.index] = (int) named.size();
        winnerAttributes[attributes.index] = attributes;
        named.push_back (attributes.index);
    }

    for (int position = 0; position < (int) named.size(); ++position)
    {
        const int index = named[(size_t) position];

        if (winner[index] != position)
            continue;

        StateContent::StoredParameter stored { index, std::nullopt };

        if (! readValue (winnerAttributes[index], stored.value))
            return withOutcome (Outcome::malformed);

        content.parameters.push_back (stored);
    }

    if (nameElement)
    {
        std::string name;

        if (! appendElementText (nameElement, name))
            return withOutcome (Outcome::malformed);

        content.programName = juce::String::fromUTF8 (name.data(), (int) name.size());
    }

    content.outcome = Outcome::read;
    return content;
}

StateContent readStateBlob (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356;   // "VC2!"

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return withOutcome (StateContent::Outcome::malformed);

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return withOutcome (StateContent::Outcome::malformed);

    return readStateText (static_cast<const char*> (data) + 8, (std::size_t) juce::jmin (sizeInBytes - 8, length));
}
