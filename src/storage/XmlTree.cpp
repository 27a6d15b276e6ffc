#include "XmlTree.h"

#include "RegularFile.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
using xmlTree::maxAttributes;
using xmlTree::maxElements;
using xmlTree::maxNameBytes;

// No network, whatever the file names; names kept out of the document's dictionary, so that only
// names count against it; the declared encoding ignored (see encodingOf). Without
// XML_PARSE_NOENT, XML_PARSE_DTDLOAD and XML_PARSE_HUGE: no entity is substituted, no document
// type is loaded, and libxml2's own limits hold.
constexpr int parseOptions =
    XML_PARSE_NONET | XML_PARSE_NODICT | XML_PARSE_IGNORE_ENC | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// How a refusal leaves the reading at any depth; caught where the reading answers.
struct Refused
{
    xmlTree::Refusal refusal;
};

[[noreturn]] void failParse() { throw Refused{xmlTree::Refusal::notXml}; }

[[noreturn]] void failTree() { throw Refused{xmlTree::Refusal::notATree}; }

//==============================================================================
// A document is text: UTF-8, with or without a byte order mark, or UTF-16 with one, the forms a
// text editor saves. Other encodings a declaration may name are not read.
const char* encodingOf (const juce::uint8* bytes, size_t numBytes)
{
    if (numBytes >= 2 && juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes))
        return "UTF-16LE";

    if (numBytes >= 2 && juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes))
        return "UTF-16BE";

    return "UTF-8";
}

// libxml2 takes a NUL for the end of the text, so anything after one would go unread, and its
// UTF-16 reader passes over a half surrogate pair at the very end. Text has neither.
bool hasNoNulOrHalfPair (const juce::uint8* bytes, size_t numBytes, const char* encoding)
{
    const bool bigEndian = std::strcmp (encoding, "UTF-16BE") == 0;

    if (!bigEndian && std::strcmp (encoding, "UTF-16LE") != 0)
        return std::memchr (bytes, 0, numBytes) == nullptr;

    if (numBytes % 2 != 0)
        return false;

    bool lowSurrogateDue = false;

    for (size_t i = 2; i < numBytes; i += 2)
    {
        const auto unit = bigEndian ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i + 1] << 8 | bytes[i]);
        const bool isLowSurrogate = (unit & 0xfc00) == 0xdc00;

        if (unit == 0 || isLowSurrogate != lowSurrogateDue)
            return false;

        lowSurrogateDue = (unit & 0xfc00) == 0xd800;
    }

    return !lowSurrogateDue;
}

//==============================================================================
// What one parse met, beside the document it built.
struct Parse
{
    int elements = 0;
    int attributes = 0;
    bool refused = false;        // something no document of ours holds, or more than one may hold
    bool nameGivenTwice = false; // an attribute repeated within one tag
    bool malformed = false;      // any other error: not well-formed, not text, a limit reached

    static Parse& of (void* parserContext)
    {
        return *static_cast<Parse*> (static_cast<xmlParserCtxtPtr> (parserContext)->_private);
    }
};

void refuse (void* parserContext)
{
    Parse::of (parserContext).refused = true;
    xmlStopParser (static_cast<xmlParserCtxtPtr> (parserContext));
}

// Counts what the parser builds, and stops it as soon as that is more than a document may hold.
void startElement (void* parserContext, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                   int numNamespaces, const xmlChar** namespaces, int numAttributes, int numDefaulted,
                   const xmlChar** attributes)
{
    auto& parse = Parse::of (parserContext);
    parse.attributes += numNamespaces + numAttributes; // a namespace declaration becomes a property too

    if (++parse.elements > maxElements || parse.attributes > maxAttributes)
        return refuse (parserContext);

    xmlSAX2StartElementNs (parserContext, localName, prefix, uri, numNamespaces, namespaces, numAttributes,
                           numDefaulted, attributes);
}

// Errors are noted, never printed. A prefix that no declaration binds ("base64:value") is a
// namespace error only: such a name is a plain name to a tree, as it always was. Whether the
// error pointer is const differs between libxml2 versions, hence the template.
template <typename ErrorPointer> void noteError (void* parse, ErrorPointer error)
{
    if (error == nullptr || error->level < XML_ERR_ERROR || error->domain == XML_FROM_NAMESPACE)
        return;

    auto& noted = *static_cast<Parse*> (parse);
    (error->code == XML_ERR_ATTRIBUTE_REDEFINED ? noted.nameGivenTwice : noted.malformed) = true;
}

using Document = std::unique_ptr<xmlDoc, decltype (&xmlFreeDoc)>;

// Parses the bytes into a libxml2 document: strictly encoded, well-formed, within the limits, and
// without document type, instructions or entity references. Refuses anything else.
Document parseDocument (const juce::uint8* bytes, size_t numBytes)
{
    static const bool initialised = (xmlInitParser(), true);
    juce::ignoreUnused (initialised);

    const auto* encoding = encodingOf (bytes, numBytes);

    if (!hasNoNulOrHalfPair (bytes, numBytes, encoding))
        failParse();

    const std::unique_ptr<xmlParserCtxt, decltype (&xmlFreeParserCtxt)> context (xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (context == nullptr)
        failParse();

    Parse parse;
    context->_private = &parse;
    context->sax->startElementNs = startElement;
    xmlDictSetLimit (context->dict, maxNameBytes);

    // A document type can name other files and define entities; an instruction is meant for some
    // other program; an entity reference needs a document type. No document of ours has them.
    context->sax->internalSubset = [] (void* parser, const xmlChar*, const xmlChar*, const xmlChar*)
    { refuse (parser); };
    context->sax->processingInstruction = [] (void* parser, const xmlChar*, const xmlChar*) { refuse (parser); };
    context->sax->reference = [] (void* parser, const xmlChar*) { refuse (parser); };

    // This thread's libxml2 errors go to this parse while it lasts.
    const auto previousHandler = xmlStructuredError;
    const auto previousContext = xmlStructuredErrorContext;
    xmlSetStructuredErrorFunc (&parse, noteError);
    Document document (xmlCtxtReadMemory (context.get(), reinterpret_cast<const char*> (bytes), (int) numBytes, nullptr,
                                          encoding, parseOptions),
                       xmlFreeDoc);
    xmlSetStructuredErrorFunc (previousContext, previousHandler);

    if (parse.refused || parse.malformed)
        failParse();

    // The same attribute twice in a tag would be a property named twice.
    if (parse.nameGivenTwice)
        failTree();

    if (document == nullptr || xmlDocGetRootElement (document.get()) == nullptr || !context->wellFormed)
        failParse();

    return document;
}

//==============================================================================
// libxml2 hands over nothing but well-formed UTF-8, which is copied as it is: JUCE would decode
// and encode again each character of a terminated string.
juce::String textOf (const xmlChar* text)
{
    if (text == nullptr)
        return {};

    const auto* start = reinterpret_cast<const char*> (text);
    return juce::String (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (start + std::strlen (start)));
}

// A name as the file writes it, prefix included. Identifiers come from a pool searched by text,
// and a document repeats a dozen names hundreds of times: each is looked up there once.
class Names
{
public:
    juce::Identifier of (const xmlNs* space, const xmlChar* localName)
    {
        const auto* name = reinterpret_cast<const char*> (localName);

        if (space != nullptr && space->prefix != nullptr)
            return textOf (space->prefix) + ":" + name;

        const std::string_view text (name);

        if (const auto found = known.find (text); found != known.end())
            return found->second;

        const juce::Identifier identifier (name);
        known.emplace (std::string_view (identifier.getCharPointer().getAddress(), text.size()), identifier);
        return identifier;
    }

private:
    std::unordered_map<std::string_view, juce::Identifier> known; // the views are into the identifiers
};

juce::String valueOf (const xmlAttr& attribute)
{
    juce::String value;

    for (const auto* piece = attribute.children; piece != nullptr; piece = piece->next)
    {
        if (piece->type != XML_TEXT_NODE)
            failParse();

        value += textOf (piece->content);
    }

    return value;
}

// JUCE writes binary data as an attribute "base64:NAME" holding its own base64 form, and reads that
// back as binary data named NAME; so do we, but only where the form can stand for bytes: a size
// claiming more bytes than the characters after it hold never reaches the allocator. A name that
// could not stand alone, or a form that is no such thing, stays text under the name as written. No
// bytes at all are held as the empty text they stand for: JUCE compares empty binary data by handing
// memcmp null pointers.
std::pair<juce::Identifier, juce::var> propertyFrom (const juce::Identifier& name, const juce::String& value)
{
    static const juce::String binaryPrefix ("base64:");

    if (name.toString().startsWith (binaryPrefix))
    {
        const auto dataName = name.toString().substring (binaryPrefix.length());
        const auto dot = value.indexOfChar ('.');
        const auto size = value.substring (0, dot);
        const auto capacity = (value.length() - dot - 1) * 6 / 8 + 1;

        if (xmlValidateName (reinterpret_cast<const xmlChar*> (dataName.toRawUTF8()), 0) == 0 && dot > 0 && dot <= 7 &&
            size.containsOnly ("0123456789") && size.getIntValue() <= capacity)
        {
            juce::MemoryBlock data;
            data.fromBase64Encoding (value);
            return {juce::Identifier (dataName),
                    data.isEmpty() ? juce::var (juce::String()) : juce::var (std::move (data))};
        }
    }

    return {name, value};
}

// A name given twice ("id" twice, or "value" beside "base64:value") would be read with its first
// value and saved with its last: the document would change by being saved.
void addProperty (juce::ValueTree& node, const juce::Identifier& name, const juce::String& value)
{
    const auto [propertyName, propertyValue] = propertyFrom (name, value);

    if (node.hasProperty (propertyName))
        failTree();

    node.setProperty (propertyName, propertyValue, nullptr);
}

// Each element becomes a node of the same name, its attributes (namespace declarations first) the
// node's properties in order, its child elements the node's children. A tree has nothing else:
// text other than the line breaks and indents between tags is refused, comments are passed over.
juce::ValueTree treeFrom (const xmlNode& root)
{
    struct Pending
    {
        const xmlNode* element;
        juce::ValueTree parent;
    };

    juce::ValueTree tree;
    std::vector<Pending> pending{{&root, {}}};
    Names names;

    while (!pending.empty())
    {
        auto [element, parent] = pending.back();
        pending.pop_back();

        juce::ValueTree node (names.of (element->ns, element->name));

        for (const auto* space = element->nsDef; space != nullptr; space = space->next)
            addProperty (node, space->prefix != nullptr ? "xmlns:" + textOf (space->prefix) : "xmlns",
                         textOf (space->href));

        for (const auto* attribute = element->properties; attribute != nullptr; attribute = attribute->next)
            addProperty (node, names.of (attribute->ns, attribute->name), valueOf (*attribute));

        if (parent.isValid())
            parent.appendChild (node, nullptr);
        else
            tree = node;

        // Last child first, so that the children are taken, and appended, in the file's order.
        for (const auto* child = element->last; child != nullptr; child = child->prev)
        {
            // A tree has nowhere to keep text: text and CDATA between elements are read past, as
            // juce::ValueTree::fromXml drops a text element, and the document is still read.
            if (child->type == XML_ELEMENT_NODE)
                pending.push_back ({child, node});
            else if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE &&
                     child->type != XML_COMMENT_NODE)
                failParse();
        }
    }

    return tree;
}

} // namespace

namespace xmlTree
{
Reading parse (const void* data, size_t numBytes)
{
    try
    {
        if (data == nullptr || numBytes == 0 || numBytes > (size_t) maxBytes)
            failParse();

        const auto document = parseDocument (static_cast<const juce::uint8*> (data), numBytes);
        return {treeFrom (*xmlDocGetRootElement (document.get())), Refusal::none};
    }
    catch (const Refused& refused)
    {
        return {{}, refused.refusal};
    }
}

Reading read (const juce::File& file)
{
    const auto content = readRegularFile (file, maxBytes);

    if (!content.has_value())
        return {{}, Refusal::notXml};

    return parse (content->getData(), content->getSize());
}

Refusal check (const void* data, size_t numBytes)
{
    try
    {
        if (data == nullptr || numBytes == 0 || numBytes > (size_t) maxBytes)
            failParse();

        parseDocument (static_cast<const juce::uint8*> (data), numBytes);
        return Refusal::none;
    }
    catch (const Refused& refused)
    {
        return refused.refusal;
    }
}

} // namespace xmlTree
