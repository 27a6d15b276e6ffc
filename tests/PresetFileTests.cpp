#include "PresetTestHelpers.h"
#include "model/ControlRanges.h"
#include "model/ParameterTable.h"
#include "presets/PresetException.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolders.h"
#include "storage/XmlTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <limits>
#include <optional>
#include <pthread.h>

#if !JUCE_WINDOWS
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace preset_testing;

namespace
{
struct Failure
{
    juce::String message, context;
};

// The error a read raises, or an empty message when the read succeeds.
Failure failureOf (const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const PresetException& e)
    {
        return {juce::String::fromUTF8 (e.what()), e.getContext()};
    }

    return {};
}

Failure readFailure (const juce::File& file)
{
    return failureOf ([&file] { presetFile::read (file); });
}

// In the test program's own temporary HOME: test programs run side by side.
juce::File scratchFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("scratch");
    folder.createDirectory();
    return folder;
}

juce::String defaultPresetText()
{
    DefaultModel model;
    const auto file = scratchFolder().getChildFile ("default.preset");
    EXPECT_TRUE (savePresetToFile (model.state.tree, file));
    return file.loadFileAsString();
}

class PresetFile : public ::testing::Test
{
protected:
    void SetUp() override { scratchFolder().deleteRecursively(); }
    void TearDown() override { scratchFolder().deleteRecursively(); }

    juce::File scratch (const juce::String& name) const { return scratchFolder().getChildFile (name); }
};
} // namespace

//==============================================================================
TEST (PresetFolders, LiveUnderTheUsersConfigurationAndTheCommonApplicationData)
{
#if JUCE_WINDOWS
    const auto appData = juce::SystemStats::getEnvironmentVariable ("APPDATA", {});
    ASSERT_TRUE (appData.isNotEmpty());
    EXPECT_EQ (getUserPresetFolderPath ("vaxo"), appData + "\\MorrowHale\\vaxo\\Library\\Presets\\");
    EXPECT_TRUE (
        getFactoryPresetFolderPath ("vaxo").equalsIgnoreCase ("C:\\ProgramData\\MorrowHale\\vaxo\\Presets\\main\\"))
        << getFactoryPresetFolderPath ("vaxo");
#else
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (getUserPresetFolderPath ("vaxo"),
               home.getChildFile (".config/MorrowHale/vaxo/Library/Presets").getFullPathName() + "/");

    const auto common = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
    EXPECT_EQ (getFactoryPresetFolderPath ("vaxo"),
               common.getChildFile ("MorrowHale/vaxo/Presets/main").getFullPathName() + "/");
#endif
}

#if JUCE_LINUX || JUCE_BSD
TEST (PresetFolders, HonourTheDesktopsConfigurationFolderOnlyWhenItIsAbsolute)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    const struct
    {
        const char* configHome;
        juce::String expectedBase;
    } cases[] = {
        {"/srv/elsewhere", "/srv/elsewhere"},
        {"relative/config", home.getChildFile (".config").getFullPathName()},
        {"", home.getChildFile (".config").getFullPathName()},
    };

    for (const auto& c : cases)
    {
        setenv ("XDG_CONFIG_HOME", c.configHome, 1);
        EXPECT_EQ (getUserPresetFolderPath ("vaxo"), c.expectedBase + "/MorrowHale/vaxo/Library/Presets/")
            << "XDG_CONFIG_HOME=" << c.configHome;
    }

    unsetenv ("XDG_CONFIG_HOME");
}
#endif

TEST (PresetFolders, NameAndFactoryFlagComeFromThePath)
{
    const juce::File factory ("/opt/MorrowHale/vaxo/Presets/main");

    const struct
    {
        const char* path;
        const char* name;
        bool isFactory;
    } cases[] = {
        {"/home/u/Presets/Init.preset", "Init", false},
        {"/home/u/Presets/a.b.preset", "a.b", false},
        {"/home/u/Presets/noextension", "noextension", false},
        {"/opt/MorrowHale/vaxo/Presets/main/Bass.preset", "Bass", true},
        {"/opt/MorrowHale/vaxo/Presets/main/Keys/Deep/Pad.preset", "Pad", true},
        {"/opt/morrowhale/VAXO/presets/MAIN/Lead.preset", "Lead", true},
        {"/opt/MorrowHale/vaxo/Presets/mainly/Other.preset", "Other", false},
        {"/opt/MorrowHale/vaxo/Presets/main", "main", false},
    };

    for (const auto& c : cases)
    {
        const auto info = makePresetInfo (juce::File (c.path), factory);
        EXPECT_EQ (info.name, c.name) << c.path;
        EXPECT_EQ (info.isFactory, c.isFactory) << c.path;
        EXPECT_EQ (info.file, juce::File (c.path));
    }
}

TEST (PresetFolders, RecogniseThePresetExtensionWithoutRegardToCase)
{
    for (auto* name : {"a.preset", "B.PRESET", "c.Preset", ".preset"})
        EXPECT_TRUE (isPresetFile (juce::File ("/x").getChildFile (name))) << name;

    for (auto* name : {"a.presets", "a.preset.bak", "preset", "a_preset"})
        EXPECT_FALSE (isPresetFile (juce::File ("/x").getChildFile (name))) << name;
}

//==============================================================================
TEST_F (PresetFile, DefaultTreeComesBackWithTheSameShapeAndEveryValueAsText)
{
    DefaultModel model;
    const auto file = scratch ("round.preset");
    ASSERT_TRUE (savePresetToFile (model.state.tree, file));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("<A id=\"fader1_cc\" value=\"16\"/>"));

    // The loader's own idea of the saved form is what is saved.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (bytes, presetFile::toDocument (model.state.tree));

    const auto read = presetFile::read (file);
    ASSERT_EQ (read.getType(), ids::root);
    ASSERT_EQ (read.getNumChildren(), model.state.tree.getNumChildren());

    for (int l = 0; l < model.state.tree.getNumChildren(); ++l)
    {
        const auto written = model.state.tree.getChild (l);
        const auto back = read.getChild (l);
        ASSERT_EQ (back.getType(), written.getType());
        ASSERT_EQ (back.getNumChildren(), written.getNumChildren());

        for (int n = 0; n < written.getNumChildren(); ++n)
        {
            EXPECT_EQ (back.getChild (n)[ids::id].toString(), written.getChild (n)[ids::id].toString());
            EXPECT_TRUE (back.getChild (n)[ids::value].isString());
        }
    }

    const auto valueOf = [&read] (const juce::Identifier& list, const juce::Identifier& parameter)
    { return read.getChildWithName (list).getChildWithProperty (ids::id, parameter.toString())[ids::value]; };

    EXPECT_EQ (valueOf (ids::aList, ids::fader1_cc), juce::var ("16"));
    EXPECT_EQ (valueOf (ids::aList, ids::max1_msb), juce::var ("127.0"));
    EXPECT_EQ (valueOf (ids::gList, ids::midi14BitToggle), juce::var ("0"));
    EXPECT_EQ (valueOf (ids::dList, ids::button5_text), juce::var ("unset"));
}

TEST_F (PresetFile, WritingLeavesTheLiveTreeItsListenersAndTheUndoHistoryAlone)
{
    DefaultModel model;
    LoadCounter watcher (model.state.tree);
    const auto before = model.state.tree.createCopy();

    ASSERT_TRUE (savePresetToFile (model.state.tree, scratch ("x.preset")));

    EXPECT_TRUE (model.state.tree.isEquivalentTo (before));
    EXPECT_EQ (watcher.redirects + watcher.announcements, 0);
    EXPECT_FALSE (model.undoManager.canUndo());
}

TEST_F (PresetFile, AWriteThatCannotCompleteKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    DefaultModel model;
    const auto file = scratch ("kept.preset");
    writeFile (file, "<vaxo/>");

#if !JUCE_WINDOWS
    // A tiny file size limit makes the write fail part-way, as a full disk would.
    signal (SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit (RLIMIT_FSIZE, &previous);
    rlimit tiny = previous;
    tiny.rlim_cur = 100;
    setrlimit (RLIMIT_FSIZE, &tiny);
    const bool written = savePresetToFile (model.state.tree, file);
    setrlimit (RLIMIT_FSIZE, &previous);

    EXPECT_FALSE (written);
    EXPECT_EQ (file.loadFileAsString(), "<vaxo/>");
    EXPECT_EQ (scratchFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
#endif

    EXPECT_FALSE (savePresetToFile (model.state.tree, scratch ("missing/folder/x.preset")));
    EXPECT_FALSE (scratch ("missing").exists());
}

//==============================================================================
TEST_F (PresetFile, WhatIsNoReadableXmlDocumentIsRefusedAsUnparsable)
{
    const auto defaultText = defaultPresetText();
    juce::String manyAttributes ("<vaxo");
    for (int i = 0; i < 9000; ++i)
        manyAttributes << " a" << i << "=\"\"";
    manyAttributes << "/>";

    const auto bigPreset =
        defaultText.replace ("<vaxo>", "<vaxo>" + juce::String::repeatedString (" ", (int) presetFile::maxFileBytes));

    const struct
    {
        const char* what;
        juce::File file;
    } cases[] = {
        {"an empty file", fixture ("empty.preset")},
        {"plain text", fixture ("not-xml.preset")},
        {"a missing file", scratch ("missing.preset")},
        {"a folder",
         [this]
         {
             auto f = scratch ("folder.preset");
             f.createDirectory();
             return f;
         }()},
        {"a device",
         [this]
         {
             auto f = scratch ("zero.preset");
             f.createSymbolicLink (juce::File ("/dev/zero"), true);
             return f;
         }()},
        {"a file over the size limit", writeFile (scratch ("big.preset"), bigPreset)},
        {"a cut-off document", writeFile (scratch ("cut.preset"), defaultText.dropLastCharacters (20))},
        {"a document type naming another file", fixture ("external-dtd.preset")},
        {"an entity read from another file", fixture ("external-entity.preset")},
        {"a character reference to nothing",
         writeFile (scratch ("ref0.preset"), "<vaxo><A id=\"x\" value=\"&#0;\"/></vaxo>")},
        {"a character reference to half of a surrogate pair",
         writeFile (scratch ("refsur.preset"), "<vaxo a=\"&#xD800;\"/>")},
        {"a character reference past the last", writeFile (scratch ("refbig.preset"), "<vaxo a=\"&#x110000;\"/>")},
        {"a reference to an undefined entity",
         writeFile (scratch ("entity.preset"), "<vaxo><A id=\"x\" value=\"&nbsp;\"/></vaxo>")},
        {"an instruction inside the document (the parser would never return)",
         writeFile (scratch ("pi.preset"), "<vaxo><?x?>t</vaxo>")},
        {"an unterminated character reference", writeFile (scratch ("refend.preset"), "<vaxo a=\"1\">&#x41")},
        {"more tags than any preset",
         writeFile (scratch ("tags.preset"), "<vaxo>" + juce::String::repeatedString ("<x/>", 2000) + "</vaxo>")},
        {"more attributes than any preset", writeFile (scratch ("atts.preset"), manyAttributes)},
        {"a name longer than any preset's",
         writeFile (scratch ("name.preset"), "<vaxo " + juce::String::repeatedString ("n", 5000) + "=\"1\"/>")},
        {"an instruction before the document",
         writeFile (scratch ("pi0.preset"), "<?xml-stylesheet href=\"x.css\"?><vaxo/>")},
        {"a document type without anything in it", writeFile (scratch ("doctype.preset"), "<!DOCTYPE vaxo><vaxo/>")},
        {"a reference to a control character, even in an XML 1.1 document",
         writeFile (scratch ("ref1.preset"), "<?xml version=\"1.1\"?><vaxo a=\"&#1;\"/>")},
        {"a control character as it is", writeFile (scratch ("ctl.preset"), "<vaxo a=\"\x01\"/>")},
        {"a character XML leaves out", writeFile (scratch ("fffe.preset"), "<vaxo a=\"&#xFFFE;\"/>")},
    };

    for (const auto& c : cases)
    {
        const auto failure = readFailure (c.file);
        EXPECT_EQ (failure.message, "Could not parse preset") << c.what;
        EXPECT_EQ (failure.context, "Loading XML") << c.what;
    }
}

TEST_F (PresetFile, BytesThatAreNotTextAreRefused)
{
    const auto defaultText = defaultPresetText();
    juce::MemoryBlock withNul (defaultText.toRawUTF8(), defaultText.getNumBytesAsUTF8());
    withNul[100] = 0;
    juce::MemoryBlock badUtf8 (defaultText.toRawUTF8(), defaultText.getNumBytesAsUTF8());
    badUtf8[100] = (char) 0xc3; // a lead byte followed by plain ASCII

    // UTF-16 with two low surrogates in a row, which JUCE would join into no character at all.
    const char utf16[] = "\xff\xfe<\0v\0a\0x\0 \0a\0=\0\"\0\x46\xdd\xc7\xdd\"\0/\0>\0";
    juce::MemoryBlock loneSurrogates (utf16, sizeof (utf16) - 1);

    juce::MemoryBlock overlong (defaultText.toRawUTF8(), defaultText.getNumBytesAsUTF8());
    overlong[100] = (char) 0xc1; // "G" written in two bytes, which UTF-8 forbids
    overlong[101] = (char) 0x87;

    // A NUL after the document, where a parser might take it for the end of the text.
    juce::MemoryBlock nulAfterDocument ("<vaxo/>\0<x/>", 12);

    // UTF-16 ending in the first half of a surrogate pair; without a byte order mark; cut mid-unit.
    const char utf16HalfPair[] = "\xff\xfe<\0v\0a\0x\0o\0/\0>\0\x3c\xd8";
    juce::MemoryBlock halfPairAtTheEnd (utf16HalfPair, sizeof (utf16HalfPair) - 1);
    juce::MemoryBlock utf16WithoutMark (utf16HalfPair + 2, 14);
    juce::MemoryBlock oddLength (utf16HalfPair, 17);

    for (const auto* block : {&withNul, &badUtf8, &loneSurrogates, &overlong, &nulAfterDocument, &halfPairAtTheEnd,
                              &utf16WithoutMark, &oddLength})
    {
        const auto failure = failureOf ([block] { presetFile::parse (block->getData(), block->getSize()); });
        EXPECT_EQ (failure.context, "Loading XML") << juce::String::toHexString (block->getData(), 16);
    }
}

TEST_F (PresetFile, TextEncodingsATextEditorSavesAreRead)
{
    const juce::String text = juce::String::fromUTF8 (
        "<vaxo><ALIST><A id=\"fader1_text\" value=\"Kl\xc3\xa4ng \xf0\x9f\x8e\xb9\"/></ALIST></vaxo>");

    juce::MemoryOutputStream utf8Bom;
    utf8Bom.write ("\xef\xbb\xbf", 3);
    utf8Bom << text;

    juce::MemoryOutputStream utf16;
    utf16.writeByte ((char) 0xff);
    utf16.writeByte ((char) 0xfe);
    const auto units = text.toUTF16();
    for (auto* unit = units.getAddress(); *unit != 0; ++unit)
        utf16.writeShort ((short) *unit);

    juce::MemoryOutputStream utf16BigEndian;
    utf16BigEndian.writeByte ((char) 0xfe);
    utf16BigEndian.writeByte ((char) 0xff);
    for (auto* unit = units.getAddress(); *unit != 0; ++unit)
        utf16BigEndian.writeShortBigEndian ((short) *unit);

    // What the declaration names makes no difference: the text is read as what it is.
    juce::MemoryOutputStream declaredLatin1;
    declaredLatin1 << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" << text;

    for (const auto* stream : {&utf8Bom, &utf16, &utf16BigEndian, &declaredLatin1})
    {
        const auto tree = presetFile::parse (stream->getData(), stream->getDataSize());
        EXPECT_EQ (tree.getChild (0).getChild (0)[ids::value].toString(),
                   juce::String::fromUTF8 ("Kl\xc3\xa4ng \xf0\x9f\x8e\xb9"));
    }
}

#if !JUCE_WINDOWS
TEST_F (PresetFile, FifoIsRefusedAtOnceInsteadOfWaitingForAWriter)
{
    const auto fifo = scratch ("fifo.preset");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // A reader that waited for a writer would hang here; the test's time limit reports it.
    EXPECT_EQ (readFailure (fifo).context, "Loading XML");
}
#endif

namespace
{
// What this thread has read from files and pipes so far, as Linux counts it; nothing where that
// count is not kept.
std::optional<juce::int64> bytesReadByThisThread()
{
    const auto lines = juce::StringArray::fromLines (juce::File ("/proc/thread-self/io").loadFileAsString());
    for (const auto& line : lines)
        if (line.startsWith ("rchar:"))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    return std::nullopt;
}
} // namespace

TEST_F (PresetFile, AHugeFileIsRefusedWithoutBeingRead)
{
    // Reading the count itself takes a few hundred bytes.
    constexpr juce::int64 slackBytes = 64 * 1024;

    // Only its end is set, so making it costs nothing; reading it would take seconds.
    const auto huge = scratch ("huge.preset");
    {
        juce::FileOutputStream stream (huge);
        ASSERT_TRUE (stream.openedOk());
        ASSERT_TRUE (stream.setPosition (4LL << 30));
        ASSERT_TRUE (stream.truncate().wasOk());
    }

    const auto readBefore = bytesReadByThisThread();
    if (!readBefore)
        GTEST_SKIP() << "the kernel does not count the bytes a thread reads here";

    EXPECT_EQ (readFailure (huge).context, "Loading XML");
    EXPECT_LE (*bytesReadByThisThread() - *readBefore, presetFile::maxFileBytes + slackBytes);
}

TEST_F (PresetFile, AFileExactlyAtTheSizeLimitIsStillRead)
{
    const auto text = defaultPresetText();
    const auto padding = (int) presetFile::maxFileBytes - (int) text.getNumBytesAsUTF8();
    const auto file = writeFile (scratch ("padded.preset"), text + juce::String::repeatedString (" ", padding));
    ASSERT_EQ (file.getSize(), presetFile::maxFileBytes);

    EXPECT_EQ (presetFile::read (file).getNumChildren(), 5);
}

// The deepest nesting the parser lets through (its own limit: 257 open elements) must load, and
// be written and read back, on a 1 MiB stack, the size Windows gives a program's main thread; one
// level more is refused.
TEST_F (PresetFile, DeepestNestingAllowedFitsASmallStack)
{
    const auto nested = [] (int depth)
    {
        return "<vaxo>" + juce::String::repeatedString ("<a>", depth - 1) +
               juce::String::repeatedString ("</a>", depth - 1) + "</vaxo>";
    };

    struct Job
    {
        juce::String text, outcome;
    } jobs[] = {{nested (257), {}}, {nested (258), {}}};

    for (auto& job : jobs)
    {
        pthread_attr_t attributes;
        pthread_attr_init (&attributes);
        pthread_attr_setstacksize (&attributes, 1 << 20);
        pthread_t thread;
        ASSERT_EQ (pthread_create (
                       &thread, &attributes,
                       [] (void* p) -> void*
                       {
                           auto& j = *static_cast<Job*> (p);
                           try
                           {
                               presetFile::load (j.text.toRawUTF8(), j.text.getNumBytesAsUTF8(), ids::root);
                               j.outcome = "loaded";
                           }
                           catch (const PresetException& e)
                           {
                               j.outcome = e.getContext();
                           }
                           return nullptr;
                       },
                       &job),
                   0);
        pthread_join (thread, nullptr);
        pthread_attr_destroy (&attributes);
    }

    EXPECT_EQ (jobs[0].outcome, "loaded");
    EXPECT_EQ (jobs[1].outcome, "Loading XML");
}

TEST_F (PresetFile, TextBetweenTheElementsIsReadPast)
{
    const juce::String withoutText ("<vaxo><ALIST><A id=\"fader1_cc\" value=\"9\"/></ALIST></vaxo>");
    const auto expected = presetFile::parse (withoutText.toRawUTF8(), withoutText.getNumBytesAsUTF8());

    for (const juce::String text : {
             "<vaxo>stray words<ALIST><A id=\"fader1_cc\" value=\"9\"/></ALIST></vaxo>",
             "<vaxo><ALIST><![CDATA[x]]><A id=\"fader1_cc\" value=\"9\"/></ALIST></vaxo>",
             "<vaxo><ALIST><A id=\"fader1_cc\" value=\"9\">deep <![CDATA[<A/>]]> text</A></ALIST>tail</vaxo>",
         })
    {
        juce::ValueTree tree;
        ASSERT_NO_THROW (tree = presetFile::parse (text.toRawUTF8(), text.getNumBytesAsUTF8())) << text;
        EXPECT_TRUE (tree.isEquivalentTo (expected)) << text;
    }
}

TEST_F (PresetFile, ANameGivenTwiceHasNoPlaceInATree)
{
    // JUCE reads an attribute "base64:value" holding its own base64 form as binary data named "value".
    const auto binaryValue = juce::MemoryBlock ("\x01", 1).toBase64Encoding();

    for (const juce::String& text :
         {juce::String ("<vaxo><ALIST><A id=\"fader1_cc\" id=\"fader2_cc\" value=\"1\"/></ALIST></vaxo>"),
          "<vaxo><ALIST><A id=\"fader1_cc\" value=\"1\" base64:value=\"" + binaryValue + "\"/></ALIST></vaxo>"})
    {
        const auto failure = readFailure (writeFile (scratch ("text.preset"), text));
        EXPECT_EQ (failure.message, "Preset is invalid") << text;
        EXPECT_EQ (failure.context, "Loading Value Tree") << text;
    }
}

TEST_F (PresetFile, AnEmptyBinaryValueIsReadAsEmptyText)
{
    // JUCE's base64 form of no bytes: binary data without storage, which compares unsafely.
    const auto noBytes = juce::MemoryBlock().toBase64Encoding();
    const auto text = "<vaxo><ALIST><A id=\"fader1_cc\" base64:value=\"" + noBytes + "\"/></ALIST></vaxo>";

    const auto first = presetFile::parse (text.toRawUTF8(), text.getNumBytesAsUTF8());
    const auto value = first.getChildWithName ("ALIST").getChild (0)["value"];
    EXPECT_TRUE (value.isString());
    EXPECT_EQ (value.toString(), "");

    const auto second = presetFile::parse (text.toRawUTF8(), text.getNumBytesAsUTF8());
    EXPECT_TRUE (second.isEquivalentTo (first));
}

// JUCE's form of binary data is read as binary data only where it can stand for bytes; a size that
// claims more than its characters hold never reaches the allocator, and stays text as written.
TEST_F (PresetFile, BinaryFormsAreReadOnlyWhereTheyCanStandForBytes)
{
    const auto threeBytes = juce::MemoryBlock ("abc", 3);

    const struct
    {
        juce::String attribute;
        const char* name;
        juce::var value;
    } cases[] = {
        {"base64:value=\"" + threeBytes.toBase64Encoding() + "\"", "value", juce::var (threeBytes)},
        {"base64:value=\"0.\"", "value", juce::var ("")},
        {"base64:value=\"2000000000.AA\"", "base64:value", juce::var ("2000000000.AA")},
        {"base64:value=\"9999999.AA\"", "base64:value", juce::var ("9999999.AA")},
        {"base64:value=\"-1.\"", "base64:value", juce::var ("-1.")},
        {"base64:value=\"no dot\"", "base64:value", juce::var ("no dot")},
        {"base64:1x=\"0.\"", "base64:1x", juce::var ("0.")},
    };

    for (const auto& c : cases)
    {
        const auto text = "<vaxo " + c.attribute + "/>";
        const auto tree = presetFile::parse (text.toRawUTF8(), text.getNumBytesAsUTF8());
        EXPECT_EQ (tree.getNumProperties(), 1) << c.attribute;
        EXPECT_EQ (tree[c.name], c.value) << c.attribute;
    }
}

// Prefixes, with or without a declaration, are part of the name; declarations are properties too.
TEST_F (PresetFile, NamesAreKeptAsWrittenAndDeclarationsAsProperties)
{
    const auto text = juce::String ("<vaxo p:a=\"1\" xmlns=\"urn:d\" xmlns:p=\"urn:p\" xml:lang=\"en\" "
                                    "q:b=\"2\"><p:ALIST/><q:BLIST/></vaxo>");
    const auto tree = presetFile::parse (text.toRawUTF8(), text.getNumBytesAsUTF8());

    const char* expected[] = {"xmlns", "xmlns:p", "p:a", "xml:lang", "q:b"};
    ASSERT_EQ (tree.getNumProperties(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (tree.getPropertyName (i).toString(), expected[i]);

    EXPECT_EQ (tree["xmlns:p"], juce::var ("urn:p"));
    EXPECT_EQ (tree.getChild (0).getType().toString(), "p:ALIST");
    EXPECT_EQ (tree.getChild (1).getType().toString(), "q:BLIST");
}

// Whatever loads, once saved, loads again to the same tree and saves to the same bytes, and is a
// document a standard XML tool accepts.
TEST_F (PresetFile, WhatLoadsIsSavedAsADocumentThatLoadsTheSame)
{
#if JUCE_WINDOWS
    // xmllint is a tool of the Linux machines; on Windows the round trip is checked without it.
    const juce::File xmllint;
#else
    const auto xmllint = juce::File ("/usr/bin/xmllint");
    if (!xmllint.existsAsFile())
        GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
#endif

    const auto binary = juce::MemoryBlock ("\x01\xff", 2).toBase64Encoding();
    const juce::String odd[] = {
        fixture ("factory.preset").loadFileAsString(),
        fixture ("partial.preset").loadFileAsString(),
        fixture ("empty-vaxo.preset").loadFileAsString(),
        juce::String::fromUTF8 ("<vaxo><ALIST><A id=\"fader1_text\" value=\"&#x1F3B9;&#9;&#10;&#13;&amp;&lt;&gt;'&quot;"
                                "]]&gt; \xc3\xa4\xe2\x82\xac\"/></ALIST></vaxo>"),
        "<vaxo xmlns:p=\"urn:p\" p:a=\"1\" q:b=\"2\"><!-- a note --><p:X base64:data=\"" + binary +
            "\"/>\n\t<Y/></vaxo>",
        juce::String::fromUTF8 ("<vaxo><\xc3\x84 \xc3\xa9t\xc3\xa9=\"\xe6\x97\xa5\"/></vaxo>"),
        "<vaxo>" + juce::String::repeatedString ("<n>", 200) + "<A id=\"x\" value=\"y\"/>" +
            juce::String::repeatedString ("</n>", 200) + "</vaxo>",
        []
        {
            juce::String wide ("<vaxo><WIDE");
            for (int i = 0; i < 300; ++i)
                wide << " attribute" << i << "=\"" << juce::String::repeatedString ("v", i) << "\"";
            return wide + "/></vaxo>";
        }(),
    };

    for (const auto& text : odd)
    {
        const auto loaded = presetFile::load (text.toRawUTF8(), text.getNumBytesAsUTF8(), ids::root);
        const auto saved = presetFile::toDocument (loaded);
        const auto file = scratch ("saved.preset");
        ASSERT_TRUE (file.replaceWithData (saved.getData(), saved.getSize()));

        const auto again = presetFile::load (file, ids::root);
        EXPECT_TRUE (again.isEquivalentTo (loaded)) << text.substring (0, 200);
        EXPECT_EQ (presetFile::toDocument (again), saved) << text.substring (0, 200);

        if (xmllint == juce::File())
            continue;

        juce::ChildProcess lint;
        ASSERT_TRUE (lint.start (juce::StringArray{xmllint.getFullPathName(), "--noout", file.getFullPathName()},
                                 juce::ChildProcess::wantStdErr));
        lint.readAllProcessOutput();
        EXPECT_EQ (lint.getExitCode(), 0u) << text.substring (0, 200);
    }
}

// A file that reads, but whose completed tree would be saved as a file beyond the limits, is not
// loaded: the editor could not open what it saved.
TEST_F (PresetFile, APresetThatWouldNotLoadOnceSavedIsNotLoaded)
{
    const juce::String cases[] = {
        // Within the element limit as read, beyond it once completed with the factory nodes.
        "<vaxo>" + juce::String::repeatedString ("<X/>", 1000) + "</vaxo>",
        // 600 KB as read; written as character references, three times that.
        "<vaxo><ALIST><A id=\"fader1_text\" value=\"" +
            juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 300000) + "\"/></ALIST></vaxo>",
    };

    for (const auto& text : cases)
    {
        EXPECT_NO_THROW (presetFile::parse (text.toRawUTF8(), text.getNumBytesAsUTF8()));

        const auto failure =
            failureOf ([&text] { presetFile::load (text.toRawUTF8(), text.getNumBytesAsUTF8(), ids::root); });
        EXPECT_EQ (failure.message, "Preset is invalid") << text.substring (0, 40);
        EXPECT_EQ (failure.context, "Loading Value Tree") << text.substring (0, 40);
    }
}

// Whether a preset's saved form fits is told from the tree without writing it, as long as the tree
// is plainly within the limits. Told byte for byte: for presets of every shape (wrapped attributes,
// names and values beyond ASCII, binary data, characters written as references), one whose saved
// form is exactly as large as a file may be loads, and one byte more does not. Each file holds @PAD@
// in the last attribute of its element, followed by an "é": two bytes as read, six as saved, so
// that the file read stays within the limit.
TEST_F (PresetFile, ASavedFormExactlyAtTheSizeLimitLoadsAndOneByteMoreDoesNot)
{
    const auto binary = juce::MemoryBlock ("\x01\xff\x80", 3).toBase64Encoding();
    const juce::String shapes[] = {
        fixture ("factory.preset")
            .loadFileAsString()
            .replaceFirstOccurrenceOf ("id=\"fader1_text\" value=\"unset\"", "id=\"fader1_text\" value=\"@PAD@\""),
        []
        {
            juce::String wide ("<vaxo><WIDE");
            for (int i = 0; i < 60; ++i)
                wide << " a" << i << "=\"" << juce::String::repeatedString ("v", i) << "\"";
            return wide + " last=\"@PAD@\"/></vaxo>";
        }(),
        juce::String::fromUTF8 ("<vaxo><\xc3\x84 \xc3\xa9t\xc3\xa9=\"") + juce::String::repeatedString ("w", 70) +
            juce::String::fromUTF8 ("\" \xc3\xbc=\"\xe6\x97\xa5&#x1F3B9;@PAD@\"/></vaxo>"),
        "<vaxo><B base64:data=\"" + binary + "\" z=\"&amp;&lt;&gt;&quot;'`^&#9;&#10;&#13;&#127;@PAD@\"/></vaxo>",
    };

    for (const auto& shape : shapes)
    {
        const auto fileWith = [&shape] (int padding) {
            return shape.replace ("@PAD@",
                                  juce::String::repeatedString ("x", padding) + juce::String::fromUTF8 ("\xc3\xa9"));
        };
        const auto load = [] (const juce::String& text)
        { return presetFile::load (text.toRawUTF8(), text.getNumBytesAsUTF8(), ids::root); };

        const auto unpadded = presetFile::toDocument (load (fileWith (0))).getSize();
        ASSERT_LT (unpadded, (size_t) presetFile::maxFileBytes) << shape.substring (0, 80);
        const auto padding = (int) ((size_t) presetFile::maxFileBytes - unpadded);

        const auto atTheLimit = load (fileWith (padding));
        EXPECT_EQ (presetFile::toDocument (atTheLimit).getSize(), (size_t) presetFile::maxFileBytes)
            << shape.substring (0, 80);
        EXPECT_TRUE (xmlTree::writtenFormSurelyPasses (atTheLimit)) << shape.substring (0, 80);

        const auto beyond = fileWith (padding + 1);
        ASSERT_LE (beyond.getNumBytesAsUTF8(), (size_t) presetFile::maxFileBytes);
        EXPECT_EQ (failureOf ([&] { load (beyond); }).message, "Preset is invalid") << shape.substring (0, 80);
    }
}

// Errors are reported to the user in a box; nothing reaches the terminal.
TEST_F (PresetFile, RefusingAFilePrintsNothing)
{
    fflush (stderr);
    const auto captured = scratch ("stderr.txt");
    const int saved = dup (2);
    const int redirected = open (captured.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2 (redirected, 2);

    for (const char* text : {"<vaxo", "<vaxo a=\"1\" a=\"2\"/>", "<vaxo>&nbsp;</vaxo>", "<a:b:c/>", "<vaxo>\xc3</vaxo>",
                             "<!DOCTYPE vaxo [<!ENTITY e \"x\">]><vaxo>&e;</vaxo>"})
        failureOf ([text] { presetFile::parse (text, strlen (text)); });

    fflush (stderr);
    dup2 (saved, 2);
    close (redirected);
    close (saved);

    EXPECT_EQ (captured.loadFileAsString(), "");
}

TEST_F (PresetFile, OnlyATreeOfTheSettingsTypeIsLoaded)
{
    EXPECT_EQ (presetFile::read (fixture ("wrong-root.preset")).getType().toString(), "settings");

    const auto failure = failureOf ([] { presetFile::load (fixture ("wrong-root.preset"), ids::root); });
    EXPECT_EQ (failure.message, "Preset seems to be malformed and cannot be loaded into plugin");
    EXPECT_EQ (failure.context, "Loading Preset");

    EXPECT_TRUE (presetFile::load (fixture ("empty-vaxo.preset"), ids::root).hasType (ids::root));
}

//==============================================================================
TEST (PresetCompletion, MissingParametersTakeFactoryValuesAndStoredOnesStayAsText)
{
    const auto tree = presetFile::load (fixture ("partial.preset"), ids::root);

    DefaultModel loaded;
    loaded.state.tree = tree;
    int parameters = 0;

    defaults::forEachParameter (
        [&] (const juce::Identifier& parameter, int bank)
        {
            ++parameters;
            EXPECT_FALSE (loaded.state.getParameter (parameter, bank).isVoid()) << parameter.toString() << " " << bank;
        });

    EXPECT_EQ (parameters, 149);

    // Kept exactly as stored, still text.
    EXPECT_EQ (loaded.state.getParameter (ids::fader1_cc, 0), juce::var ("42"));
    EXPECT_TRUE (loaded.state.getParameter (ids::fader1_cc, 0).isString());
    EXPECT_EQ (loaded.state.getParameter (ids::fader1_text, 0), juce::var ("Kick"));
    EXPECT_EQ (loaded.state.getParameter (ids::channel_select, 4), juce::var ("7"));

    // Lacking or without a value: the factory value.
    EXPECT_EQ (loaded.state.getParameter (ids::max2_msb, 0), juce::var (127.0));
    EXPECT_EQ (loaded.state.getParameter (ids::fader2_cc, 0), juce::var (17));
    EXPECT_EQ (loaded.state.getParameter (ids::fader1_cc, 3), juce::var (28));
    EXPECT_EQ (loaded.state.getParameter (ids::led_brightness, 4), juce::var (100.0));

    // The file's own order comes first; what it lacked follows.
    EXPECT_EQ (tree.getChild (0).getType(), ids::aList);
    EXPECT_EQ (tree.getChild (1).getType(), ids::gList);
    EXPECT_EQ (tree.getChild (0).getChild (0)[ids::id], juce::var ("fader1_cc"));
}

TEST (PresetCompletion, NodesTheModelDoesNotReadAreKept)
{
    const auto text = "<vaxo><ALIST><A id=\"fader1_cc\" value=\"3\" note=\"mine\"/><Extra id=\"x\"/></ALIST>"
                      "<NOTES author=\"me\"/></vaxo>";
    const auto tree = presetFile::parse (text, strlen (text));
    auto completed = tree.createCopy();
    presetFile::completeWithFactoryDefaults (completed);

    EXPECT_EQ (completed.getChildWithName ("NOTES")["author"], juce::var ("me"));
    EXPECT_EQ (completed.getChild (0).getChild (0)["note"], juce::var ("mine"));
    EXPECT_EQ (completed.getChild (0).getChild (1).getType().toString(), "Extra");
    EXPECT_EQ (completed.getChild (0).getNumChildren(), 36 + 1);
}

// Completion fills the node the model reads: the first of an id given twice; a node whose id is
// not text (binary data, a number) names no parameter, so a node is added beside it.
TEST (PresetCompletion, TheNodeCompletedIsTheOneTheModelReads)
{
    const auto binaryId = juce::MemoryBlock ("fader2_cc", 9).toBase64Encoding();
    const struct
    {
        juce::String nodes;
        int fader2Nodes;       // nodes whose id is the text "fader2_cc", once completed
        juce::var fader2Value; // what the model reads
    } cases[] = {
        {"<A id=\"fader2_cc\"/><A id=\"fader2_cc\" value=\"9\"/>", 2, 17},
        {"<A id=\"fader2_cc\" value=\"5\"/><A id=\"fader2_cc\" value=\"9\"/>", 2, "5"},
        {"<A base64:id=\"" + binaryId + "\" value=\"9\"/>", 1, 17},
        {"<A base64:id=\"" + binaryId + "\" value=\"9\"/><A id=\"fader2_cc\" value=\"4\"/>", 1, "4"},
        {"<A/><A id=\"\"/><A id=\"fader2_cc\" value=\"4\"/>", 1, "4"},
    };

    for (const auto& c : cases)
    {
        const auto text = "<vaxo><ALIST>" + c.nodes + "</ALIST></vaxo>";
        auto tree = presetFile::parse (text.toRawUTF8(), text.getNumBytesAsUTF8());
        presetFile::completeWithFactoryDefaults (tree);

        const auto list = tree.getChildWithName (ids::aList);
        int fader2Nodes = 0;
        for (const auto& node : list)
            fader2Nodes += node[ids::id].isString() && node[ids::id] == juce::var ("fader2_cc") ? 1 : 0;

        DefaultModel model;
        model.state.tree = tree;
        EXPECT_EQ (fader2Nodes, c.fader2Nodes) << c.nodes;
        EXPECT_EQ (model.state.getParameter (ids::fader2_cc, 0), c.fader2Value) << c.nodes;
        EXPECT_EQ (model.state.getParameter (ids::fader2_cc, 0).isString(), c.fader2Value.isString()) << c.nodes;
    }

    // A number for an id, as a tree built in code may hold.
    auto tree = presetFile::parse ("<vaxo/>", 7);
    juce::ValueTree list (ids::aList);
    list.appendChild (juce::ValueTree (ids::aNode).setProperty (ids::id, 17, nullptr), nullptr);
    tree.appendChild (list, nullptr);
    presetFile::completeWithFactoryDefaults (tree);
    EXPECT_EQ (list.getNumChildren(), 1 + 36);
    EXPECT_EQ (list.getChild (0)[ids::id], juce::var (17));
    EXPECT_FALSE (list.getChild (0).hasProperty (ids::value));
}

//==============================================================================
// Whatever reaches the model, the editor saves a preset that its loader reads back as saved.
namespace
{
// A character of a class, as a juce::String holds it.
juce::String characterOf (juce::Random& random)
{
    static const std::vector<juce::juce_wchar> nonAscii{0xe9, 0x3a9, 0x416, 0x4e2d, 0x1f600, 0x10ffff, 0xfffd, 0x301};
    static const std::vector<juce::juce_wchar> forbidden{0xfffe, 0xffff, 0xd800, 0xdbff, 0xdc00, 0xdfff, 0x110000};
    // UTF-8 in form only: overlong forms and halves of surrogate pairs. Bytes not in UTF-8's form
    // never reach a juce::String, which requires the form; every reader of ours hands it only that.
    static const std::vector<std::vector<char>> invalidUtf8{{'\xc0', '\x80'},         {'\xc1', '\x81'},
                                                            {'\xe0', '\x81', '\xbf'}, {'\xed', '\xa0', '\x80'},
                                                            {'\xed', '\xbf', '\xbf'}, {'\xf0', '\x80', '\x81', '\x81'}};

    switch (random.nextInt (6))
    {
    case 0:
        return juce::String::charToString ((juce::juce_wchar) (0x20 + random.nextInt (0x5f))); // printable ASCII
    case 1:
    {
        // Control characters, tab and line breaks among them.
        const auto c = random.nextInt (0x21);
        return juce::String::charToString ((juce::juce_wchar) (c == 0x20 ? 0x7f : c == 0 ? 0x1f : c));
    }
    case 2:
        return juce::String::charToString (nonAscii[(size_t) random.nextInt ((int) nonAscii.size())]);
    case 3:
        return juce::String::charToString (forbidden[(size_t) random.nextInt ((int) forbidden.size())]);
    case 4:
    {
        auto bytes = invalidUtf8[(size_t) random.nextInt ((int) invalidUtf8.size())];
        bytes.push_back (0);
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (bytes.data(), (int) bytes.size()));
        return juce::String (juce::CharPointer_UTF8 (bytes.data()));
    }
    default:
        return juce::String::charToString ((juce::juce_wchar) (0x80 + random.nextInt (0x780))); // Latin to Arabic
    }
}

juce::String textOf (juce::Random& random)
{
    juce::String text;
    for (auto n = random.nextInt (12); --n >= 0;)
        text += characterOf (random);
    return text;
}

// A number at an edge: the ends of the parameter's range and one beyond, negatives, the huge, the
// tiny, fractions, what is no number, as a number or as the text a preset file holds.
juce::var numberAtAnEdge (juce::Random& random, const juce::Identifier& parameter)
{
    const auto range = controlRanges::rangeOf (parameter).value_or (controlRanges::Range{0, 127});
    const std::vector<juce::var> edges{
        range.lowest,
        range.highest,
        range.lowest - 1,
        range.highest + 1,
        -1,
        std::numeric_limits<int>::min(),
        std::numeric_limits<int>::max(),
        (juce::int64) std::numeric_limits<int>::max() + 1,
        std::numeric_limits<juce::int64>::max(),
        99999999999.0,
        1.0e308,
        -std::numeric_limits<double>::max(),
        1.0e-320,
        63.9,
        -0.01,
        (double) range.highest,
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        true,
        false,
        "127.0",
        " 16 ",
        "abc",
        "",
        "0x10",
        "1e2",
        "+5",
        "-",
        "99999999999999999999999",
    };
    return edges[(size_t) random.nextInt ((int) edges.size())];
}

bool isXmlCharacter (juce::juce_wchar c)
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd) ||
           (c >= 0x10000 && c <= 0x10ffff);
}

// The text with the characters XML cannot hold taken out, worked out here character by character.
juce::String withXmlCharactersOnly (const juce::String& text)
{
    juce::String kept;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        if (const auto c = p.getAndAdvance(); isXmlCharacter (c))
            kept += juce::String::charToString (c);
    return kept;
}
} // namespace

TEST_F (PresetFile, EveryGeneratedConfigurationSavesAndLoadsBackAsItWas)
{
    juce::Random random (24);
    const auto file = scratch ("generated.preset");

    for (int round = 0; round < 200; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        DefaultModel model;

        defaults::forEachParameter (
            [&] (const juce::Identifier& parameter, int bank)
            {
                const auto isText = !controlRanges::rangeOf (parameter).has_value();
                // Mostly the kind of value the parameter holds, sometimes the other kind.
                const auto value = (random.nextInt (5) != 0) == isText ? juce::var (textOf (random))
                                                                       : numberAtAnEdge (random, parameter);
                model.state.setParameter (parameter, value, bank);

                // A text reaches the model without what a preset cannot hold, and with nothing else
                // lost. (A value that juce::var finds equal to the one stored, such as "abc" to 0.0,
                // leaves that one in place.)
                const auto stored = model.state.getParameter (parameter, bank);
                if (value.isString() && stored.isString())
                {
                    ASSERT_EQ (stored.toString(), withXmlCharactersOnly (value.toString()))
                        << parameter.toString() << " in " << bank;
                }
                else
                {
                    ASSERT_TRUE (stored == value || stored.toString() == value.toString()) // NaN is no NaN's equal
                        << parameter.toString() << " in " << bank;
                }
            });

        const auto saved = presetFile::save (model.state.tree, file);
        ASSERT_TRUE (saved.wasOk()) << saved.getErrorMessage();

        const auto loaded = presetFile::load (file, ids::root);
        const ParameterTable before (model.state.tree), after (loaded);
        defaults::forEachParameter (
            [&] (const juce::Identifier& parameter, int bank)
            {
                ASSERT_NE (after.find (parameter, bank), nullptr);
                EXPECT_EQ (after.find (parameter, bank)->toString(), before.find (parameter, bank)->toString())
                    << parameter.toString() << " in " << bank;
            });
        EXPECT_EQ (presetFile::toDocument (loaded), presetFile::toDocument (model.state.tree));
    }
}

// What the loader would refuse is never written: the save fails with the reason, and the file
// keeps what it held.
TEST_F (PresetFile, TheWriterRefusesWhatTheLoaderWouldRefuse)
{
    const auto file = scratch ("kept.preset");

    const struct
    {
        const char* what;
        juce::String text;
        const char* reason;
    } cases[] = {
        {"a control character", "Kick" + juce::String::charToString (0x01), "would not load again"},
        {"a non-character", juce::String::charToString (0xfffe), "would not load again"},
        {"half a surrogate pair", juce::String::charToString (0xdc00), "would not load again"},
        {"more than a preset may hold", juce::String::repeatedString ("x", (int) presetFile::maxFileBytes),
         "more than the 1048576 a preset file may hold"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeFile (file, "<vaxo/>");

        // Put in place past the model, which would drop such characters.
        DefaultModel model;
        model.state.tree.getChildWithName (ids::aList)
            .getChildWithProperty (ids::id, ids::fader1_text.toString())
            .setProperty (ids::value, c.text, nullptr);

        const auto saved = presetFile::save (model.state.tree, file);
        EXPECT_TRUE (saved.failed());
        EXPECT_TRUE (saved.getErrorMessage().contains (c.reason)) << saved.getErrorMessage();
        EXPECT_FALSE (savePresetToFile (model.state.tree, file));
        EXPECT_EQ (file.loadFileAsString(), "<vaxo/>");
    }
}
