#include "PresetFile.h"

#include "AtomicFile.h"

#include "model/Defaults.h"
#include "model/Identifiers.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#if !JUCE_WINDOWS
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
// JUCE's XML parser descends once per nested element and keeps every attribute name in a global
// pool that grows in quadratic time. A real preset has about 160 tags and 300 attributes; these
// bounds keep any file within a small stack and a short parse.
constexpr int maxTagCount = 1024;
constexpr int maxAttributeCount = 8192;

[[noreturn]] void failParse() { throw PresetException (presetFile::unparsableMessage, presetFile::xmlContext); }

[[noreturn]] void failTree() { throw PresetException (presetFile::invalidMessage, presetFile::treeContext); }

//==============================================================================
// Well-formed UTF-8 in the strict sense: no overlong forms, no surrogates, nothing past U+10FFFF.
// JUCE's own check lets these through, and its parser then reads them differently each time.
bool isStrictUtf8 (const char* data, size_t numBytes)
{
    const auto* p = reinterpret_cast<const juce::uint8*> (data);
    const auto* const end = p + numBytes;

    while (p < end)
    {
        const auto lead = *p++;

        if (lead < 0x80)
            continue;

        int extra = 0;
        juce::uint8 low = 0x80, high = 0xbf; // the allowed range of the first continuation byte

        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead == 0xe0)
            extra = 2, low = 0xa0;
        else if (lead == 0xed)
            extra = 2, high = 0x9f;
        else if (lead >= 0xe1 && lead <= 0xef)
            extra = 2;
        else if (lead == 0xf0)
            extra = 3, low = 0x90;
        else if (lead == 0xf4)
            extra = 3, high = 0x8f;
        else if (lead >= 0xf1 && lead <= 0xf3)
            extra = 3;
        else
            return false;

        if (end - p < extra || *p < low || *p > high)
            return false;

        for (int i = 1; i < extra; ++i)
            if ((p[i] & 0xc0) != 0x80)
                return false;

        p += extra;
    }

    return true;
}

// The file's text: UTF-8 (with or without a byte order mark) or UTF-16 with a byte order mark,
// the forms a text editor saves. Anything else, and any NUL character, is not a preset.
std::optional<juce::String> decodeText (const char* data, size_t numBytes)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (data);

    if (numBytes >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes) ||
                          juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
    {
        const bool bigEndian = juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes);
        const auto numUnits = (numBytes - 2) / 2;
        std::vector<juce::uint16> units;
        units.reserve (numUnits + 1);

        for (size_t i = 0; i < numUnits; ++i)
        {
            const auto* unit = bytes + 2 + 2 * i;
            const auto value =
                bigEndian ? (juce::uint16) ((unit[0] << 8) | unit[1]) : (juce::uint16) ((unit[1] << 8) | unit[0]);

            // A surrogate must come as a high one followed by a low one; JUCE would join any two.
            const bool isLow = value >= 0xdc00 && value <= 0xdfff;
            const bool followsHigh = !units.empty() && units.back() >= 0xd800 && units.back() <= 0xdbff;

            if (value == 0 || (isLow != followsHigh))
                return {};

            units.push_back (value);
        }

        if (!units.empty() && units.back() >= 0xd800 && units.back() <= 0xdbff)
            return {};

        units.push_back (0);
        return juce::String (
            juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (units.data())));
    }

    if (numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (data))
    {
        data += 3;
        numBytes -= 3;
    }

    if (std::memchr (data, 0, numBytes) != nullptr || !isStrictUtf8 (data, numBytes))
        return {};

    return juce::String::fromUTF8 (data, (int) numBytes);
}

// A numeric character reference as the parser reads it ("&#65;", "&#x41;"), starting after "&#".
// Gives false for a reference the parser would turn into something that is not a character.
bool isCharacterReference (const char* p)
{
    constexpr juce::int64 lastCodePoint = 0x10ffff;
    juce::int64 value = 0;

    if (*p == 'x' || *p == 'X')
    {
        for (++p;; ++p)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) *p);

            if (digit < 0)
                break;

            if ((value = value * 16 + digit) > lastCodePoint)
                return false;
        }
    }
    else
    {
        for (; *p >= '0' && *p <= '9'; ++p)
            if ((value = value * 10 + (*p - '0')) > lastCodePoint)
                return false;
    }

    const bool isSurrogate = value >= 0xd800 && value <= 0xdfff;
    return *p == ';' && value > 0 && !isSurrogate;
}

// One of the five entities every XML document knows, starting after the "&". Without a document
// type no other entity is defined, and the parser's handling of undefined ones reads past the end
// of its text.
bool isPredefinedEntity (const char* p)
{
    for (auto* name : {"amp;", "quot;", "apos;", "lt;", "gt;"})
        if (std::strncmp (p, name, std::strlen (name)) == 0)
            return true;

    return false;
}

// Refuses, before parsing, what the parser must never see: document type declarations (they
// can name other files and define entities), processing instructions after the XML declaration
// (the parser goes round in circles on one followed by text inside an element), references to
// undefined entities or to no character, and more tags or attributes than any preset has. Markup inside
// comments is judged as strictly as outside: a real preset never needs the benefit of the doubt.
bool isParsableMarkup (const juce::String& text)
{
    int tags = 0;
    int attributes = 0;
    const auto* const start = text.toRawUTF8();
    const auto* const declaration = juce::CharPointer_UTF8 (start).findEndOfWhitespace().getAddress();

    for (const auto* p = start; *p != 0; ++p)
    {
        if (*p == '=')
        {
            if (++attributes > maxAttributeCount)
                return false;
        }
        else if (*p == '<')
        {
            if (++tags > maxTagCount)
                return false;

            if (p[1] == '!' && std::strncmp (p + 2, "--", 2) != 0 && std::strncmp (p + 2, "[CDATA[", 7) != 0)
                return false;

            if (p[1] == '?' && (p != declaration || std::strncmp (p + 2, "xml", 3) != 0))
                return false;
        }
        else if (*p == '&' && !(p[1] == '#' ? isCharacterReference (p + 2) : isPredefinedEntity (p + 1)))
        {
            return false;
        }
    }

    return true;
}

// A tree has nodes with named properties and nothing else: text content has no place in it.
bool describesTree (const juce::XmlElement& root)
{
    std::vector<const juce::XmlElement*> pending{&root};

    while (!pending.empty())
    {
        const auto* element = pending.back();
        pending.pop_back();

        if (element->isTextElement())
            return false;

        for (const auto* child : element->getChildIterator())
            pending.push_back (child);
    }

    return true;
}
// A name given twice ("id" twice, or "value" beside "base64:value") would be read with its first
// value and saved with its last: the preset would change by being saved.
bool hasUniquePropertyNames (const juce::ValueTree& root)
{
    std::vector<juce::ValueTree> pending{root};
    std::vector<const void*> names;

    while (!pending.empty())
    {
        const auto node = pending.back();
        pending.pop_back();

        names.clear();

        for (int i = 0; i < node.getNumProperties(); ++i)
            names.push_back (node.getPropertyName (i).getCharPointer().getAddress());

        std::sort (names.begin(), names.end());

        if (std::adjacent_find (names.begin(), names.end()) != names.end())
            return false;

        for (const auto& child : node)
            pending.push_back (child);
    }

    return true;
}

// JUCE reads an attribute named "base64:NAME" as binary data for NAME; one that holds no bytes
// has no storage at all, and JUCE compares two such values by handing memcmp null pointers.
// Nothing is lost by holding it as the empty text it stands for.
void replaceEmptyBinaryValuesWithText (juce::ValueTree root)
{
    std::vector<juce::ValueTree> pending{root};

    while (!pending.empty())
    {
        auto node = pending.back();
        pending.pop_back();

        for (int i = 0; i < node.getNumProperties(); ++i)
        {
            const auto name = node.getPropertyName (i);

            if (const auto* block = node[name].getBinaryData(); block != nullptr && block->isEmpty())
                node.setProperty (name, juce::String(), nullptr);
        }

        for (const auto& child : node)
            pending.push_back (child);
    }
}
} // namespace

//==============================================================================
// Nothing but a regular file is opened: a FIFO would block, a device could stream forever, a
// folder has no content.
std::optional<juce::MemoryBlock> presetFile::readRegularFile (const juce::File& file, juce::int64 maxBytes)
{
#if JUCE_WINDOWS
    if (!file.existsAsFile() || file.getSize() > maxBytes)
        return {};

    juce::FileInputStream in (file);

    if (!in.openedOk())
        return {};

    juce::MemoryBlock content;

    if (in.readIntoMemoryBlock (content, maxBytes + 1) > (size_t) maxBytes)
        return {};

    return content;
#else
    const auto path = file.getFullPathName().toRawUTF8();
    struct stat info;

    if (::stat (path, &info) != 0 || !S_ISREG (info.st_mode) || info.st_size > maxBytes)
        return {};

    // Non-blocking, so that a FIFO put in the file's place after the check cannot stall the open.
    const int fd = ::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (fd < 0)
        return {};

    const juce::ScopeGuard closeFile{[fd] { ::close (fd); }};

    if (::fstat (fd, &info) != 0 || !S_ISREG (info.st_mode) || info.st_size > maxBytes)
        return {};

    // Room for the file as it is now plus one byte, which tells a file that grew since the check;
    // one that did grows the buffer, but never past one byte more than allowed.
    const auto limit = (size_t) maxBytes + 1;
    juce::MemoryBlock content ((size_t) info.st_size + 1);
    size_t total = 0;

    for (;;)
    {
        if (total == content.getSize())
        {
            if (content.getSize() >= limit)
                break;

            content.setSize (std::min (content.getSize() * 2, limit));
        }

        const auto n = ::read (fd, static_cast<char*> (content.getData()) + total, content.getSize() - total);

        if (n < 0 && errno == EINTR)
            continue;

        if (n < 0)
            return {};

        if (n == 0)
            break;

        total += (size_t) n;
    }

    if (total > (size_t) maxBytes)
        return {};

    content.setSize (total);
    return content;
#endif
}

//==============================================================================
juce::MemoryBlock presetDocument (juce::ValueTree tree)
{
    const auto xml = tree.createCopy().createXml();

    if (xml == nullptr)
        return {};

    juce::MemoryOutputStream document;
    xml->writeTo (document);
    return document.getMemoryBlock();
}

bool savePresetToFile (juce::ValueTree tree, juce::File file)
{
    const auto document = presetDocument (tree);

    if (document.isEmpty())
        return false;

    return atomicFile::write (file, document.getData(), document.getSize()).wasOk();
}

namespace presetFile
{
juce::ValueTree parse (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || numBytes > (size_t) maxFileBytes)
        failParse();

    const auto text = decodeText (static_cast<const char*> (data), numBytes);

    if (!text.has_value() || !isParsableMarkup (*text))
        failParse();

    // Parsed from text, so the parser has no way to open any other file.
    juce::XmlDocument document (*text);
    const auto xml = document.getDocumentElement();

    if (xml == nullptr)
        failParse();

    if (!describesTree (*xml))
        failTree();

    auto tree = juce::ValueTree::fromXml (*xml);

    if (!tree.isValid() || !hasUniquePropertyNames (tree))
        failTree();

    replaceEmptyBinaryValuesWithText (tree);
    return tree;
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

juce::ValueTree load (const juce::File& file, const juce::Identifier& expectedType)
{
    auto tree = read (file);
    checkType (tree, expectedType);
    completeWithFactoryDefaults (tree);
    return tree;
}
} // namespace presetFile
