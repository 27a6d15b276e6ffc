#include "PresetFile.h"

#include "storage/AtomicFile.h"
#include "storage/RegularFile.h"

#include "model/Defaults.h"
#include "model/Identifiers.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace
{
// What the parser may build. A full preset has 155 elements and 298 attributes, and completing a
// preset adds no more than that; within these bounds reading and converting any file is quick.
// Nesting is bounded by libxml2's own limit (257 open elements).
constexpr int maxElements = 1024;
constexpr int maxAttributes = 8192;

// libxml2 compares each attribute of a start tag with every earlier one before the tag reaches
// us, so one tag holding 100,000 attributes takes seconds. The names within a tag differ, and
// every distinct name is kept in the parser's dictionary: limiting the dictionary to a few
// kilobytes (which also refuses any name that long) leaves a tag a few thousand attributes at
// most. A preset's dozen names take about 60 bytes.
constexpr size_t maxNameBytes = 4096;

// No network, whatever the file names; names kept out of the document's dictionary, so that only
// names count against it; the declared encoding ignored (see encodingOf). Without
// XML_PARSE_NOENT, XML_PARSE_DTDLOAD and XML_PARSE_HUGE: no entity is substituted, no document
// type is loaded, and libxml2's own limits hold.
constexpr int parseOptions =
    XML_PARSE_NONET | XML_PARSE_NODICT | XML_PARSE_IGNORE_ENC | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

[[noreturn]] void failParse() { throw PresetException (presetFile::unparsableMessage, presetFile::xmlContext); }

[[noreturn]] void failTree() { throw PresetException (presetFile::invalidMessage, presetFile::treeContext); }

//==============================================================================
// A preset is text: UTF-8, with or without a byte order mark, or UTF-16 with one, the forms a text
// editor saves. Other encodings a declaration may name are not read.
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
    bool refused = false;        // something no preset holds, or more than a preset may hold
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

// Counts what the parser builds, and stops it as soon as that is more than a preset may hold.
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
// namespace error only: such a name is a plain name to a preset, as it always was. Whether the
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
    // other program; an entity reference needs a document type. A preset has none of them.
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
juce::String textOf (const xmlChar* text) { return juce::String::fromUTF8 (reinterpret_cast<const char*> (text)); }

// A name as the file writes it, prefix included.
juce::Identifier nameOf (const xmlNs* space, const xmlChar* localName)
{
    const auto* name = reinterpret_cast<const char*> (localName);

    if (space == nullptr || space->prefix == nullptr)
        return name;

    return textOf (space->prefix) + ":" + name;
}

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
// value and saved with its last: the preset would change by being saved.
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

    while (!pending.empty())
    {
        auto [element, parent] = pending.back();
        pending.pop_back();

        juce::ValueTree node (nameOf (element->ns, element->name));

        for (const auto* space = element->nsDef; space != nullptr; space = space->next)
            addProperty (node, space->prefix != nullptr ? "xmlns:" + textOf (space->prefix) : "xmlns",
                         textOf (space->href));

        for (const auto* attribute = element->properties; attribute != nullptr; attribute = attribute->next)
            addProperty (node, nameOf (attribute->ns, attribute->name), valueOf (*attribute));

        if (parent.isValid())
            parent.appendChild (node, nullptr);
        else
            tree = node;

        // Last child first, so that the children are taken, and appended, in the file's order.
        for (const auto* child = element->last; child != nullptr; child = child->prev)
        {
            // A tree has nowhere to keep text: text and CDATA between elements are read past, as
            // juce::ValueTree::fromXml drops a text element, and the document is still a preset.
            if (child->type == XML_ELEMENT_NODE)
                pending.push_back ({child, node});
            else if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE &&
                     child->type != XML_COMMENT_NODE)
                failParse();
        }
    }

    return tree;
}

// What the editor saves from a tree must load again. Completion adds nodes, and the writer's line
// layout and character references can make the saved file larger than the one read, so the saved
// form is parsed under the same limits before the tree is taken. (It makes the same tree: the
// written names are those read.)
void checkSavedFormLoads (const juce::ValueTree& tree)
{
    const auto document = presetFile::toDocument (tree);

    if (document.getSize() > (size_t) presetFile::maxFileBytes)
        failTree();

    try
    {
        parseDocument (static_cast<const juce::uint8*> (document.getData()), document.getSize());
    }
    catch (const PresetException&)
    {
        failTree();
    }
}

} // namespace

//==============================================================================
juce::Result savePresetToFile (juce::ValueTree tree, juce::File file) { return presetFile::save (tree, file); }

namespace presetFile
{
juce::ValueTree parse (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || numBytes > (size_t) maxFileBytes)
        failParse();

    const auto document = parseDocument (static_cast<const juce::uint8*> (data), numBytes);
    return treeFrom (*xmlDocGetRootElement (document.get()));
}

juce::ValueTree read (const juce::File& file)
{
    const auto content = readRegularFile (file, maxFileBytes);

    if (!content.has_value() || content->isEmpty())
        failParse();

    return parse (content->getData(), content->getSize());
}

void checkType (const juce::ValueTree& tree, const juce::Identifier& expectedType)
{
    if (!tree.hasType (expectedType))
        throw PresetException (malformedMessage, presetContext);
}

void completeWithFactoryDefaults (juce::ValueTree& tree)
{
    defaults::forEachParameter (
        [&tree] (const juce::Identifier& parameter, int bank)
        {
            const auto& listType = ids::listTypes[(size_t) bank];
            auto list = tree.getChildWithName (listType);

            if (!list.isValid())
            {
                list = juce::ValueTree (listType);
                tree.appendChild (list, nullptr);
            }

            // Found the way the model finds it, so the node completed is the node read later.
            auto node = list.getChildWithProperty (ids::id, parameter.toString());

            if (!node.isValid())
            {
                node = juce::ValueTree (ids::nodeTypes[(size_t) bank]);
                node.setProperty (ids::id, parameter.toString(), nullptr);
                list.appendChild (node, nullptr);
            }

            if (!node.hasProperty (ids::value))
                node.setProperty (ids::value, defaults::valueFor (parameter, bank), nullptr);
        });
}

juce::MemoryBlock toDocument (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream document;

    if (const auto xml = tree.createXml())
        xml->writeTo (document);

    return document.getMemoryBlock();
}

juce::Result checkLoads (const juce::MemoryBlock& document, const juce::Identifier& expectedType)
{
    try
    {
        load (document.getData(), document.getSize(), expectedType);
    }
    catch (const PresetException& e)
    {
        return juce::Result::fail ("the preset would not load again (" + juce::String::fromUTF8 (e.what()) + ")");
    }

    return juce::Result::ok();
}

juce::Result save (const juce::ValueTree& tree, const juce::File& file)
{
    // The same document toDocument makes, from a copy, so that writing touches neither the live
    // tree nor its listeners.
    const auto document = toDocument (tree.createCopy());

    if (document.isEmpty())
        return juce::Result::fail ("the configuration has no XML form");

    if (document.getSize() > (size_t) maxFileBytes)
        return juce::Result::fail ("the preset would take " + juce::String ((juce::int64) document.getSize()) +
                                   " bytes, more than the " + juce::String (maxFileBytes) + " a preset file may hold");

    if (const auto loads = checkLoads (document, tree.getType()); loads.failed())
        return loads;

    return atomicFile::write (file, document.getData(), document.getSize());
}

juce::ValueTree prepare (juce::ValueTree tree, const juce::Identifier& expectedType)
{
    checkType (tree, expectedType);
    completeWithFactoryDefaults (tree);
    checkSavedFormLoads (tree);
    return tree;
}

juce::ValueTree load (const void* data, size_t numBytes, const juce::Identifier& expectedType)
{
    return prepare (parse (data, numBytes), expectedType);
}

juce::ValueTree load (const juce::File& file, const juce::Identifier& expectedType)
{
    return prepare (read (file), expectedType);
}
} // namespace presetFile
