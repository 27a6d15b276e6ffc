#include "XmlTree.h"

#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace
{
using xmlTree::maxAttributes;
using xmlTree::maxElements;

//==============================================================================
// The document JUCE's writer makes of a tree (ValueTree::createXml, then XmlElement::writeTo in
// its default format: a header, CRLF line ends, two spaces a level, attributes wrapped past 60
// characters), measured on the tree without writing it; and whether the parser surely takes it.
// Anything this cannot vouch for ends the measuring, and the document is then written and parsed.
class WrittenForm
{
public:
    bool measure (const juce::ValueTree& root)
    {
        static const juce::String header{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"};
        bytes = (size_t) header.length() + 3 * newLineBytes;
        return root.isValid() && measure (root, 0, 1) && bytes <= (size_t) xmlTree::maxBytes;
    }

private:
    static constexpr size_t newLineBytes = 2, lineWrapLength = 60;

    // libxml2's own nesting limit is 256; far below it nothing depends on where it lies.
    static constexpr int sureDepth = 128;

    // Every name, prefix and namespace the parser meets goes into its dictionary, which starts
    // with 1000 bytes and a few names of its own (about 50 bytes); names that fit in that first
    // block can never reach the dictionary's limit, whatever their order.
    static constexpr size_t sureNameBytes = 900;

    bool measure (const juce::ValueTree& node, size_t indentation, int depth)
    {
        const auto tag = node.getType().toString();

        if (depth > sureDepth || ++elements > maxElements || !noteName (node.getType()))
            return false;

        const auto tagBytes = tag.getNumBytesAsUTF8();
        bytes += indentation + 1 + tagBytes;

        const auto attributeIndentation = indentation + (size_t) tag.length() + 1;
        size_t lineLength = 0;

        if (!localNamesDiffer (node))
            return false;

        for (int i = 0; i < node.getNumProperties(); ++i)
        {
            const auto name = node.getPropertyName (i);
            const auto& value = node.getProperty (name);
            const auto* binary = value.getBinaryData();
            const auto written = binary != nullptr ? "base64:" + name.toString() : name.toString();

            if (++attributes > maxAttributes || !(binary != nullptr ? noteName (written) : noteName (name)))
                return false;

            const auto text = binary != nullptr ? binary->toBase64Encoding() : value.toString();

            if (written == "xmlns" || written.startsWith ("xmlns:"))
                if (!noteDictionaryBytes (text.getNumBytesAsUTF8() + 1))
                    return false;

            if (lineLength > lineWrapLength)
            {
                bytes += newLineBytes + attributeIndentation;
                lineLength = 0;
            }

            size_t escaped = 0;

            if (!addEscapedLength (text, escaped))
                return false;

            const auto length = 1 + written.getNumBytesAsUTF8() + 2 + escaped + 1;
            bytes += length;
            lineLength += length;
        }

        if (node.getNumChildren() == 0)
        {
            bytes += 2;
            return true;
        }

        bytes += 1;

        for (const auto& child : node)
        {
            bytes += newLineBytes;

            if (!measure (child, indentation + 2, depth + 1))
                return false;
        }

        bytes += newLineBytes + indentation + 2 + tagBytes + 1;
        return true;
    }

    // Two properties written under one name would be written as one attribute; two names with one
    // local part may stand for one name to the parser. A node's property names differ, so only a
    // prefix or binary data, written with the prefix "base64:", can make two written names meet.
    static bool localNamesDiffer (const juce::ValueTree& node)
    {
        const auto count = node.getNumProperties();
        bool anyPrefixed = false;

        for (int i = 0; i < count && !anyPrefixed; ++i)
        {
            const auto name = node.getPropertyName (i);
            anyPrefixed =
                name.getCharPointer().indexOf ((juce::juce_wchar) ':') >= 0 || node.getProperty (name).isBinaryData();
        }

        if (!anyPrefixed)
            return true;

        juce::StringArray localNames;

        for (int i = 0; i < count; ++i)
        {
            const auto name = node.getPropertyName (i);
            const auto* binary = node.getProperty (name).getBinaryData();
            const auto written = binary != nullptr ? "base64:" + name.toString() : name.toString();
            const auto localName = written.substring (written.indexOfChar (':') + 1);

            if (localNames.contains (localName) || (binary != nullptr && node.hasProperty (written)))
                return false;

            localNames.add (localName);
        }

        return true;
    }

    // The same for a name the tree holds: one that passed before passes again and adds nothing, so
    // a preset's few hundred names cost one look each, by the pooled name's address.
    bool noteName (const juce::Identifier& name)
    {
        const auto* pooled = name.getCharPointer().getAddress();

        if (std::find (passedNames.begin(), passedNames.end(), pooled) != passedNames.end())
            return true;

        if (!noteName (name.toString()))
            return false;

        passedNames.push_back (pooled);
        return true;
    }

    // A name the writer writes as it is and the parser reads as the same qualified name.
    bool noteName (const juce::String& name)
    {
        const auto colon = name.indexOfChar (':');
        const auto parts = colon < 0 ? juce::StringArray{name}
                                     : juce::StringArray{name.substring (0, colon), name.substring (colon + 1)};

        for (const auto& part : parts)
        {
            if (xmlValidateNCName (reinterpret_cast<const xmlChar*> (part.toRawUTF8()), 0) != 0)
                return false;

            if (!names.contains (part))
            {
                names.add (part);

                if (!noteDictionaryBytes (part.getNumBytesAsUTF8() + 1))
                    return false;
            }
        }

        return true;
    }

    bool noteDictionaryBytes (size_t count)
    {
        dictionaryBytes += count;
        return dictionaryBytes <= sureNameBytes;
    }

    // What XmlOutputFunctions::escapeIllegalXmlChars writes for an attribute's value: the legal
    // characters as they are, five by name, anything else as a decimal character reference.
    // False for a character no XML document may hold.
    static bool addEscapedLength (const juce::String& text, size_t& length)
    {
        static const auto asciiLengths = []
        {
            std::array<juce::uint8, 128> lengths{};

            for (juce::uint32 c = 0; c < 128; ++c)
            {
                const bool legal = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                   (c != 0 && std::strchr (" .,;:-()_+=?!$#@[]/|*%~{}'\\", (int) c) != nullptr);
                const bool allowed = c >= 0x20 || c == '\t' || c == '\n' || c == '\r';

                lengths[c] = (juce::uint8) (!allowed               ? 0
                                            : legal                ? 1
                                            : c == '&'             ? 5
                                            : c == '"'             ? 6
                                            : c == '<' || c == '>' ? 4
                                                                   : referenceLength (c));
            }

            return lengths;
        }();

        const auto* p = reinterpret_cast<const juce::uint8*> (text.toRawUTF8());
        const auto* end = p + text.getNumBytesAsUTF8();

        while (p < end)
        {
            juce::uint32 c = *p++;

            if (c < 0x80)
            {
                if (asciiLengths[c] == 0)
                    return false;

                length += asciiLengths[c];
                continue;
            }

            const int following = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : 1;

            if (c < 0xc0 || c >= 0xf8 || end - p < following)
                return false;

            c &= 0x3fu >> following;

            for (int i = 0; i < following; ++i)
                c = (c << 6) | (*p++ & 0x3fu);

            if ((c >= 0xd800 && c <= 0xdfff) || c == 0xfffe || c == 0xffff || c > 0x10ffff)
                return false;

            length += referenceLength (c);
        }

        return true;
    }

    // "&#", the decimal digits, ";".
    static size_t referenceLength (juce::uint32 c)
    {
        size_t digits = 1;

        while (c >= 10)
        {
            c /= 10;
            ++digits;
        }

        return 3 + digits;
    }

    size_t bytes = 0, dictionaryBytes = 64; // the parser's own names, with room to spare
    int elements = 0, attributes = 0;
    juce::StringArray names;
    std::vector<const char*> passedNames;
};
} // namespace

namespace xmlTree
{
bool writtenFormSurelyPasses (const juce::ValueTree& tree) { return WrittenForm().measure (tree); }
} // namespace xmlTree
