// The one writer every file of the program goes through, judged by what is on disk afterwards:
// the content, what kind of thing each path is, permissions, and that nothing else is left.
#include "storage/AtomicFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>

namespace
{
// The text each write puts in place unless a test passes its own; most checks compare the file's
// content against it.
const juce::String newContent{"new content, all of it"};

// A fresh folder for one case: made on construction, removed with everything in it on destruction,
// so the names() check of one case never sees what another left.
struct Folder
{
    // root is initialised before this body runs, so the fresh temporary name already exists to be
    // made a directory here.
    Folder() { root.createDirectory(); }
    ~Folder() { root.deleteRecursively(); }

    // Relative names may hold slashes, so "sub/end.syx" reaches a file inside a subfolder of root.
    juce::File operator/ (const juce::String& name) const { return root.getChildFile (name); }

    // Every name in the folder, hidden ones too: a temporary file left behind shows up here.
    std::set<juce::String> names() const
    {
        std::set<juce::String> result;
        if (auto* listing = ::opendir (root.getFullPathName().toRawUTF8()))
        {
            // readdir also lists the entries "." and "..", which are skipped so the set holds only
            // what a case or the writer made.
            while (const auto* entry = ::readdir (listing))
                if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
                    result.insert (juce::String::fromUTF8 (entry->d_name));
            ::closedir (listing);
        }
        return result;
    }

    const juce::File root{juce::File::createTempFile ("atomic")};
};

// Passes the length in UTF-8 bytes, not characters, so text holding multi-byte characters is
// written whole.
juce::Result write (const juce::File& target, const juce::String& text = newContent)
{
    return atomicFile::write (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// lstat reports a link as a link rather than what it points to. On failure, info stays
// value-initialised, so S_ISREG, S_ISFIFO and S_ISCHR all come out false for a missing path.
mode_t modeOf (const juce::File& file)
{
    struct stat info
    {
    };
    ::lstat (file.getFullPathName().toRawUTF8(), &info);
    return info.st_mode;
}

// readlink does not end the text with a zero byte, so the returned length bounds it; a negative
// length, for a path that is no link or does not exist, gives an empty string.
juce::String linkText (const juce::File& link)
{
    char text[4096];
    const auto length = ::readlink (link.getFullPathName().toRawUTF8(), text, sizeof (text));
    return length < 0 ? juce::String() : juce::String (text, (size_t) length);
}

// The text is stored as given, so a relative text resolves against the link's own folder, not the
// working directory.
void makeLink (const juce::File& link, const juce::String& text)
{
    ASSERT_EQ (::symlink (text.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
}

void makeFifo (const juce::File& fifo) { ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0); }
} // namespace

// Each case prepares a target in its own folder, writes newContent to it, then checks the result,
// the case's own checks, and the exact set of names left in the folder, which catches any
// temporary file left behind.
TEST (AtomicFile, EachKindOfTargetIsWrittenFollowedOrRefusedAsItMustBe)
{
    struct Case
    {
        const char* what;
        std::function<juce::File (const Folder&)> prepare;
        // Whether the write must succeed; a refusal must also carry a message.
        bool written;
        std::function<void (const Folder&)> afterwards;
        // Every top-level name expected afterwards, no more and no fewer.
        std::set<juce::String> names;
    };

    // The path itself must be a regular file, not a link, and hold the text.
    const auto holds = [] (const juce::File& file, const juce::String& text)
    {
        EXPECT_TRUE (S_ISREG (modeOf (file))) << file.getFullPathName();
        EXPECT_EQ (file.loadFileAsString(), text) << file.getFullPathName();
    };

    const Case cases[] = {
        {"a missing file",
         [] (const Folder& f) { return f / "new.syx"; },
         true,
         [&] (const Folder& f) { holds (f / "new.syx", newContent); },
         {"new.syx"}},

        {"a regular file",
         [] (const Folder& f)
         {
             (f / "old.syx").replaceWithText ("old");
             return f / "old.syx";
         },
         true,
         [&] (const Folder& f) { holds (f / "old.syx", newContent); },
         {"old.syx"}},

        {"a link to a regular file",
         [] (const Folder& f)
         {
             (f / "real.syx").replaceWithText ("old");
             // After the write, link.syx must still be a link and real.syx must hold the new text.
             makeLink (f / "link.syx", "real.syx");
             return f / "link.syx";
         },
         true,
         [&] (const Folder& f)
         {
             EXPECT_EQ (linkText (f / "link.syx"), "real.syx");
             holds (f / "real.syx", newContent);
         },
         {"link.syx", "real.syx"}},

        {"a chain of links into another folder",
         [] (const Folder& f)
         {
             (f / "sub").createDirectory();
             (f / "sub/end.syx").replaceWithText ("old");
             makeLink (f / "sub/middle.syx", "end.syx");
             makeLink (f / "first.syx", (f / "sub/middle.syx").getFullPathName());
             return f / "first.syx";
         },
         true,
         [&] (const Folder& f)
         {
             EXPECT_EQ (linkText (f / "sub/middle.syx"), "end.syx");
             holds (f / "sub/end.syx", newContent);
             EXPECT_EQ ((f / "sub").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
         },
         {"first.syx", "sub"}},

        {"a link to nothing, whose target is made",
         [] (const Folder& f)
         {
             // Nothing exists at made.syx; the write must create it beside the link and leave the
             // link as it was.
             makeLink (f / "dangling.syx", "made.syx");
             return f / "dangling.syx";
         },
         true,
         [&] (const Folder& f)
         {
             EXPECT_EQ (linkText (f / "dangling.syx"), "made.syx");
             holds (f / "made.syx", newContent);
         },
         {"dangling.syx", "made.syx"}},

        {"a link to a character device, written through",
         [] (const Folder& f)
         {
             // Written through the link into the device; afterwards /dev/null must still be a
             // character device.
             makeLink (f / "null.syx", "/dev/null");
             return f / "null.syx";
         },
         true,
         [&] (const Folder& f)
         {
             EXPECT_EQ (linkText (f / "null.syx"), "/dev/null");
             EXPECT_TRUE (S_ISCHR (modeOf (juce::File ("/dev/null"))));
         },
         {"null.syx"}},

        {"a FIFO that nobody reads, refused without waiting",
         [] (const Folder& f)
         {
             // No process opens the reading end, so a writer that opened the FIFO for writing and
             // waited would hang this test.
             makeFifo (f / "fifo");
             return f / "fifo";
         },
         false,
         [&] (const Folder& f) { EXPECT_TRUE (S_ISFIFO (modeOf (f / "fifo"))); },
         {"fifo"}},

        {"a folder",
         [] (const Folder& f)
         {
             (f / "folder").createDirectory();
             return f / "folder";
         },
         false,
         [&] (const Folder& f)
         { EXPECT_EQ ((f / "folder").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0); },
         {"folder"}},

        {"a link to a folder",
         [] (const Folder& f)
         {
             (f / "folder").createDirectory();
             // The link is refused like the folder it leads to, and nothing is written inside that
             // folder.
             makeLink (f / "to-folder", "folder");
             return f / "to-folder";
         },
         false,
         [&] (const Folder& f)
         { EXPECT_EQ ((f / "folder").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0); },
         {"folder", "to-folder"}},

        {"a path through a folder that does not exist",
         [] (const Folder& f) { return f / "nowhere/x.syx"; },
         false,
         [] (const Folder&) {},
         {}},

        {"links that lead round in a circle",
         [] (const Folder& f)
         {
             // Each link names the other, so following them never reaches a file; the write must
             // be refused and both links left as they were.
             makeLink (f / "a.syx", "b.syx");
             makeLink (f / "b.syx", "a.syx");
             return f / "a.syx";
         },
         false,
         [&] (const Folder& f)
         {
             EXPECT_EQ (linkText (f / "a.syx"), "b.syx");
             EXPECT_EQ (linkText (f / "b.syx"), "a.syx");
         },
         {"a.syx", "b.syx"}},
    };

    // Each iteration builds and destroys its own Folder, so no case sees another's files.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const Folder folder;
        const auto target = c.prepare (folder);

        const auto result = write (target);

        EXPECT_EQ (result.wasOk(), c.written) << result.getErrorMessage();
        // Either the write succeeded or its failure has a non-empty message.
        EXPECT_TRUE (c.written || result.getErrorMessage().isNotEmpty());
        c.afterwards (folder);
        EXPECT_EQ (folder.names(), c.names);
    }
}

TEST (AtomicFile, AFifoWithAReaderGetsTheBytesAndStaysAFifo)
{
    const Folder folder;
    const auto fifo = folder / "fifo";
    makeFifo (fifo);

    // The reading end, opened first so that the writer finds a reader; the pipe's buffer holds
    // the few bytes until they are read.
    const int reader = ::open (fifo.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    // O_NONBLOCK lets the read end open at once although no writer has opened the FIFO yet.
    ASSERT_GE (reader, 0);

    EXPECT_TRUE (write (fifo).wasOk());

    char received[256]{};
    // If nothing arrived, the non-blocking read returns -1, which jmax turns into an empty string
    // that fails the comparison.
    const auto length = ::read (reader, received, sizeof (received));
    ::close (reader);

    EXPECT_EQ (juce::String (received, (size_t) juce::jmax ((ssize_t) 0, length)), newContent);
    EXPECT_TRUE (S_ISFIFO (modeOf (fifo)));
    EXPECT_EQ (folder.names(), std::set<juce::String>{"fifo"});
}

TEST (AtomicFile, OverwritingKeepsPermissionsAndHonoursAReadOnlyFile)
{
    // Modes with group, other and execute bits, each of which must survive the file being
    // replaced.
    for (const mode_t mode : {0600u, 0640u, 0604u, 0755u})
    {
        SCOPED_TRACE (mode);
        const Folder folder;
        const auto file = folder / "kept.syx";
        file.replaceWithText ("old");
        ::chmod (file.getFullPathName().toRawUTF8(), mode);

        ASSERT_TRUE (write (file).wasOk());
        // The mask drops the file-type bits of st_mode, leaving permission bits only, e.g. 0100644
        // & 07777 is 0644.
        EXPECT_EQ (modeOf (file) & 07777u, mode);
        EXPECT_EQ (file.loadFileAsString(), newContent);
    }

    // Writing a file its owner made read-only is refused, as any write to it would be; the
    // superuser may write anything.
    const Folder folder;
    const auto readOnly = folder / "read-only.syx";
    readOnly.replaceWithText ("old");
    ::chmod (readOnly.getFullPathName().toRawUTF8(), 0444);

    const auto result = write (readOnly);
    // A process running as root passes permission checks, so success is expected only when the
    // effective user id is 0.
    EXPECT_EQ (result.wasOk(), ::geteuid() == 0) << result.getErrorMessage();
    EXPECT_EQ (readOnly.loadFileAsString(), ::geteuid() == 0 ? newContent : juce::String ("old"));
    // Whether or not the write went ahead, the file's mode stays 0444.
    EXPECT_EQ (modeOf (readOnly) & 07777u, 0444u);
    EXPECT_EQ (folder.names(), std::set<juce::String>{"read-only.syx"});
}

TEST (AtomicFile, AnyNameTheFileSystemTakesCanBeWritten)
{
    // 251 + 4 = 255 bytes, the usual limit for one name, so the writer cannot use a temporary name
    // longer than its target's.
    const juce::String longest = juce::String::repeatedString ("n", 251) + ".syx";
    // 125 copies of a two-byte character make 250 bytes, plus ".syx!" makes 255.
    const juce::String longestInUtf8 =
        juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 125) + ".syx!";

    for (const auto& name : {longest, longestInUtf8})
    {
        ASSERT_EQ (name.getNumBytesAsUTF8(), 255u);
        const Folder folder;
        (folder / name).replaceWithText ("old");

        const auto result = write (folder / name);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ ((folder / name).loadFileAsString(), newContent);
        EXPECT_EQ (folder.names(), std::set<juce::String>{name});
    }
}

// A size limit stands in for a full disk: the write stops part-way. The signal such a limit
// raises is set to its default first, which would end this test program if the writer let it.
TEST (AtomicFile, AWriteThatStopsPartWayKeepsTheOldFileAndLeavesNothingBehind)
{
    // 4096 bytes, far beyond the 100-byte limit set below, so the write stops part-way.
    const auto content = juce::String::repeatedString ("x", 4096);

    for (const bool existing : {true, false})
    {
        SCOPED_TRACE (existing ? "replacing a file" : "making a file");
        const Folder folder;
        const auto file = folder / "cut.syx";
        if (existing)
            file.replaceWithText ("old");

        std::signal (SIGXFSZ, SIG_DFL);
        rlimit previous{};
        ::getrlimit (RLIMIT_FSIZE, &previous);
        rlimit tiny = previous;
        tiny.rlim_cur = 100;
        ::setrlimit (RLIMIT_FSIZE, &tiny);
        const auto result = write (file, content);
        ::setrlimit (RLIMIT_FSIZE, &previous);

        EXPECT_TRUE (result.failed());
        // EFBIG is the error a write past RLIMIT_FSIZE fails with once the signal does not end the
        // process.
        EXPECT_EQ (result.getErrorMessage(), juce::String (std::strerror (EFBIG)));
        // Replacing keeps the old file; making a file leaves none.
        EXPECT_EQ (file.existsAsFile(), existing);
        EXPECT_EQ (file.loadFileAsString(), existing ? "old" : "");
        // One name or none: no partly written temporary file remains.
        EXPECT_EQ (folder.names().size(), existing ? 1u : 0u);
    }
}

// kindOf follows links: one that reaches a file is regularFile; a FIFO and a character device are
// both stream; a dangling link and a missing path are both missing.
TEST (AtomicFile, KindsLinksAndIdentity)
{
    const Folder folder;
    (folder / "file").replaceWithText ("x");
    (folder / "folder").createDirectory();
    makeFifo (folder / "fifo");
    // The link text passes through folder and back up, so it resolves to file.
    makeLink (folder / "link", "folder/../file");
    makeLink (folder / "dangling", "gone");

    EXPECT_EQ (atomicFile::kindOf (folder / "file"), atomicFile::Kind::regularFile);
    EXPECT_EQ (atomicFile::kindOf (folder / "link"), atomicFile::Kind::regularFile);
    EXPECT_EQ (atomicFile::kindOf (folder / "folder"), atomicFile::Kind::folder);
    EXPECT_EQ (atomicFile::kindOf (folder / "fifo"), atomicFile::Kind::stream);
    EXPECT_EQ (atomicFile::kindOf (juce::File ("/dev/null")), atomicFile::Kind::stream);
    EXPECT_EQ (atomicFile::kindOf (folder / "dangling"), atomicFile::Kind::missing);
    EXPECT_EQ (atomicFile::kindOf (folder / "none"), atomicFile::Kind::missing);

    // resolveLinks returns the path a link names even when nothing exists there.
    EXPECT_EQ (atomicFile::resolveLinks (folder / "dangling"), folder / "gone");
    EXPECT_EQ (atomicFile::resolveLinks (folder / "file"), folder / "file");

    EXPECT_TRUE (atomicFile::isSameFile (folder / "link", folder / "file"));
    EXPECT_TRUE (atomicFile::isSameFile (folder / "folder/../file", folder / "file"));
    EXPECT_FALSE (atomicFile::isSameFile (folder / "fifo", folder / "file"));
    // A path that does not exist is not the same file even as itself.
    EXPECT_FALSE (atomicFile::isSameFile (folder / "none", folder / "none"));
}
