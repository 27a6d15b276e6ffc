/*
 * Tests the preset manager end to end against a real user preset folder. The tests cover how the
 * folder is found from the environment and how it is walked into an ordered list and a nested
 * menu, through links, odd file types and names that are not UTF-8. They also cover how presets
 * load into the model's value tree, how the start-up Init preset is written, and how saving works
 * through an injectable dialog. The helpers in the anonymous namespaces either observe the manager
 * and render menus and trees as comparable text, or set up a temporary condition: environment
 * variables, working folder, file-size limit, dropped capabilities or a tmpfs mount. Each such
 * condition is undone by its destructor so that later cases run in an unchanged process.
 */
#include "PresetTestHelpers.h"
#include "presets/PresetException.h"
#include "presets/PresetFile.h"
#include "presets/PresetManagerUI.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <linux/capability.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace preset_testing;

namespace
{
// Records what the manager tells its listeners, in order, together with what the model and the
// manager held at that moment.
struct RecordingListener final : PresetManagerListener
{
    // Registers with the manager at once, so only events after construction are recorded. Several
    // tests create it only after set-up calls such as loadInitPreset, to keep those events out.
    // The tree is optional; without one no channel snapshot is taken.
    explicit RecordingListener (PresetManager& managerToWatch, juce::ValueTree* treeToWatch = nullptr)
        : manager (managerToWatch), tree (treeToWatch)
    {
        manager.addListener (this);
    }

    void presetChanged (PresetInfo preset, int index) override
    {
        events.add ("changed " + preset.name + " " + juce::String (index));
        // Reading the current preset inside the callback shows whether the manager had already
        // switched it when it notified. The load test expects an empty name here, because the
        // manager notifies before making the preset current.
        currentWhenChanged = manager.getCurrentPreset().name;

        // The channel snapshot proves that the tree already held the loaded values when the
        // listener was told.
        if (tree != nullptr)
            channelWhenChanged =
                tree->getChildWithName (ids::gList).getChildWithProperty (ids::id, "channel_select")[ids::value];
    }

    void presetListChanged (int numPresets, juce::PopupMenu menu) override
    {
        events.add ("list " + juce::String (numPresets));
        // Keeps the last menu so that tests can render it with describe and compare it with
        // getPresetMenu or a combo box.
        lastMenu = menu;
    }

    PresetManager& manager;
    juce::ValueTree* tree;
    // Entries arrive in order as "changed NAME INDEX" or "list COUNT". Tests join them with "|" to
    // check both content and order, for example "list 1|changed Init 0".
    juce::StringArray events;
    juce::String currentWhenChanged;
    juce::var channelWhenChanged;
    juce::PopupMenu lastMenu;
};

// Every node of a preset tree in document order, as "TYPE id=value", so that a difference names
// the first node that is out of place.
std::vector<std::string> describeNodes (const juce::ValueTree& tree)
{
    std::vector<std::string> nodes;
    // The root type comes first, then each child list's type followed by that list's nodes.
    // Nothing nested more than two levels below the root is visited, so deeper differences would
    // not show.
    nodes.push_back (tree.getType().toString().toStdString());

    for (const auto& list : tree)
    {
        nodes.push_back (list.getType().toString().toStdString());
        for (const auto& node : list)
            nodes.push_back (
                (node.getType().toString() + " " + node[ids::id].toString() + "=" + node[ids::value].toString())
                    .toStdString());
    }

    return nodes;
}

// Describes a menu as nested text: "name#id" for items, "[title: ...]" for submenus.
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray parts;

    // The iterator is built without its recursive flag, so it visits only this level. Submenus are
    // recursed into by hand so that their nesting shows as brackets.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        // For example, folder Pads holding x and Deep/y renders as "[Pads: x#6 [Deep: y#7]]". An
        // empty folder gives "[Empty: ]" because joining no parts yields an empty string.
        if (item.subMenu != nullptr)
            parts.add ("[" + item.text + ": " + describe (*item.subMenu) + "]");
        else
            parts.add (item.text + "#" + juce::String (item.itemID));
    }

    return parts.joinIntoString (" ");
}

// Names are collected in list order, from index 0 up to getNumPresets() - 1.
juce::StringArray namesOf (const PresetManager& manager)
{
    juce::StringArray names;

    for (int i = 0; i < manager.getNumPresets(); ++i)
        names.add (manager.getPreset (i).name);

    return names;
}

juce::var channelOf (const juce::ValueTree& tree)
{
    // The channel is the "value" property of the gList child whose id is "channel_select". If
    // either node is missing, the invalid tree yields a void var, so a comparison fails instead of
    // crashing.
    return tree.getChildWithName (ids::gList).getChildWithProperty (ids::id, "channel_select")[ids::value];
}

// A preset holding the default configuration with another MIDI channel.
juce::File writeChannelPreset (const juce::File& file, int channel)
{
    // Starts from the default model, so the written preset differs from the factory configuration
    // only in its channel.
    DefaultModel model;
    model.state.setParameter (ids::channel_select, channel, ids::globalBank);
    // createDirectory also makes missing parents, so nested targets such as Sub/... work.
    file.getParentDirectory().createDirectory();
    // EXPECT rather than ASSERT because the function returns a value. A failed write is recorded,
    // and the file is still returned.
    EXPECT_TRUE (savePresetToFile (model.state.tree, file));
    return file;
}

// Makes the next preset write fail part-way, as a full disk would.
struct FailingWrites
{
    FailingWrites()
    {
        // A write beyond RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring
        // the signal makes the write fail with an error instead, so the manager's error path runs.
        signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &previous);
        auto tiny = previous;
        // Only the soft limit drops, to 100 bytes. A preset larger than that fails part-way, and
        // the destructor can raise the limit again without privileges.
        tiny.rlim_cur = 100;
        setrlimit (RLIMIT_FSIZE, &tiny);
    }

    ~FailingWrites() { setrlimit (RLIMIT_FSIZE, &previous); }

    rlimit previous{};
};

// A small file system of its own, mounted for one test with the given options ("size=4k", "ro");
// none when the test may not mount (it is not run as the superuser).
struct TinyFileSystem
{
    explicit TinyFileSystem (const char* options)
    {
        folder.createDirectory();
        // Mounting needs the superuser's rights. When it fails, mounted stays false and folder is
        // just an ordinary empty directory, so callers must check mounted before relying on the
        // size or read-only option.
        mounted = ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, options) == 0;
    }

    ~TinyFileSystem()
    {
        if (mounted)
            ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
        // Runs after the unmount, so what it deletes is the mount point itself.
        folder.deleteRecursively();
    }

    // createTempFile only picks an unused name in the temp directory; the constructor turns that
    // name into a directory.
    const juce::File folder = juce::File::createTempFile ("vaxo-tiny");
    bool mounted = false;
};

// While it lives, the calling thread is held to file permissions as any user is, even when the
// tests run as the superuser, who otherwise writes where permissions forbid it.
struct PermissionsHeld
{
    PermissionsHeld()
    {
        ::syscall (SYS_capget, &header, saved);
        // A copy of the saved sets is changed, and the originals stay untouched for the
        // destructor.
        __user_cap_data_struct held[2] = {saved[0], saved[1]};
        // Clears the three effective capabilities that bypass permission checks on reading,
        // writing and ownership. All three numbers are below 32, so they sit in the first data
        // word. The permitted set is left as it was, which lets the destructor raise them again.
        held[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        ::syscall (SYS_capset, &header, held);
    }

    // Puts back the effective set captured at construction.
    ~PermissionsHeld() { ::syscall (SYS_capset, &header, saved); }

    // Version 3 of the capability interface uses two data words, hence the arrays of two. A pid of
    // 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2]{};
};

using PresetManagerTest = PresetLibraryTest;
} // namespace

TEST_F (PresetManagerTest, CreatesTheUserFolderWithItsParents)
{
    // The folder must not exist yet, so that creating it during construction is what the next
    // check observes.
    ASSERT_FALSE (userPresetFolder().exists());
    PresetManagerUI manager (productName);
    EXPECT_TRUE (userPresetFolder().isDirectory());
    EXPECT_EQ (manager.getUserPresetFolder(), userPresetFolder());
}

TEST_F (PresetManagerTest, ListsFilesInNaturalOrderThenSubfoldersDepthFirst)
{
    const auto folder = userPresetFolder();

    // Mixes letter case in names and extensions. The extension match ignores case, so Caps.PRESET
    // and z.Preset are listed while notes.txt is not.
    for (auto* name : {"b.preset", "A10.preset", "a2.preset", "Caps.PRESET", "notes.txt", "Pads/x.preset",
                       "Pads/Deep/y.preset", "Leads/z.Preset"})
        writeFile (folder.getChildFile (name), "<vaxo/>");

    // An empty folder still appears, as an empty submenu.
    folder.getChildFile ("Empty").createDirectory();

    PresetManagerUI manager (productName);
    RecordingListener listener (manager);
    manager.refreshPresetList();

    // Natural order compares digit runs by value and ignores case, so a2 comes before A10 and b
    // before Caps. A folder's files come before its subfolders, the subfolders are taken
    // alphabetically (Leads before Pads), and each is walked depth-first, which gives z, x, y.
    EXPECT_EQ (namesOf (manager).joinIntoString (","), "a2,A10,b,Caps,z,x,y");
    EXPECT_EQ (listener.events.joinIntoString ("|"), "list 7");
    EXPECT_EQ (describe (listener.lastMenu), "[User Presets: a2#1 A10#2 b#3 Caps#4 [Empty: ] [Leads: z#5] "
                                             "[Pads: x#6 [Deep: y#7]]]");
    ASSERT_NE (manager.getPresetMenu(), nullptr);
    EXPECT_EQ (describe (*manager.getPresetMenu()), describe (listener.lastMenu));

    // The combo box walks the menu the same way, so its item index is the list index.
    juce::ComboBox box;
    *box.getRootMenu() = listener.lastMenu;

    // Item ids are list index + 1, so id 0, which a combo box treats as no selection, is never
    // used.
    for (int i = 0; i < manager.getNumPresets(); ++i)
    {
        EXPECT_EQ (box.getItemId (i), i + 1);
        EXPECT_EQ (box.getItemText (i), manager.getPreset (i).name);
    }
}

namespace
{
namespace fs = std::filesystem;

// Converts through the full path string so that std::filesystem calls act on the same location as
// the JUCE file.
fs::path pathOf (const juce::File& file) { return fs::path (file.getFullPathName().toStdString()); }

// Removes a tree without following its links and without JUCE's directory search, which cannot
// read every name a file system holds.
struct RemovedAtEnd
{
    // Errors are collected and ignored, so a path that was never created does not make the
    // destructor throw. remove_all removes a symlink itself, not its target.
    ~RemovedAtEnd()
    {
        for (const auto& path : paths)
        {
            std::error_code ignored;
            fs::remove_all (path, ignored);
        }
    }

    std::vector<fs::path> paths;
};

// Full paths rather than names, so that two presets with one name in different folders still
// compare apart.
juce::StringArray pathsOf (const juce::Array<juce::File>& files)
{
    juce::StringArray paths;

    for (const auto& file : files)
        paths.add (file.getFullPathName());

    return paths;
}

juce::StringArray pathsOf (const PresetManager& manager)
{
    juce::StringArray paths;

    for (int i = 0; i < manager.getNumPresets(); ++i)
        paths.add (manager.getPreset (i).file.getFullPathName());

    return paths;
}

// Where a layout of links is built: the library with a few presets of its own, a folder of presets
// outside it, and a preset beside it that no listing of the library may show.
struct LinkLayoutPaths
{
    // library is the user preset folder, home is the user's home folder, and outside is the
    // Outside folder within home.
    fs::path library, home, outside;

    // Makes the link's parent folders inside the library first. A relative target such as "." or
    // "../.." is resolved from the folder holding the link, not from the working folder.
    void link (const fs::path& where, const fs::path& target) const
    {
        fs::create_directories ((library / where).parent_path());
        fs::create_directory_symlink (target, library / where);
    }
};

void makeFifo (const fs::path& path) { ASSERT_EQ (::mkfifo (path.c_str(), 0644), 0) << path; }
} // namespace

TEST_F (PresetManagerTest, LinksInTheLibraryNeverListAFolderTwiceNorLeadOutOfItUnasked)
{
    // The menu expected when a layout adds no presets of its own: the three presets written by
    // every case.
    constexpr auto ownPresets = "[User Presets: a#1 [Real: b#2 [Deep: c#3]]]";

    const struct
    {
        const char* layout;
        std::function<void (const LinkLayoutPaths&)> make;
        const char* menu;
    } cases[] = {
        {"a link to the library itself", [] (const auto& p) { p.link ("Self", p.library); }, ownPresets},
        {"a subfolder linking back to the library", [] (const auto& p) { p.link ("Real/Loop", p.library); },
         ownPresets},
        {"a link to the folder holding the link", [] (const auto& p) { p.link ("Real/Here", "."); }, ownPresets},
        {"links to the folders above the library",
         [] (const auto& p)
         {
             p.link ("Parent", p.library.parent_path());
             p.link ("Home", p.home);
             p.link ("Real/Deep/Up", "../..");
         },
         ownPresets},
        {"a link to the file-system root", [] (const auto& p) { p.link ("Root", "/"); }, ownPresets},
        {"a chain of links ending in the library",
         [] (const auto& p)
         {
             p.link ("One", "Two");
             p.link ("Two", "Three");
             p.link ("Three", ".");
         },
         ownPresets},
        {"a link to a folder of the library, sorted before it: the folder stays where it is",
         [] (const auto& p) { p.link ("Alias", p.library / "Real/Deep"); }, ownPresets},
        {"a link to a folder outside", [] (const auto& p) { p.link ("Ext", p.outside); },
         "[User Presets: a#1 [Ext: o#2] [Real: b#3 [Deep: c#4]]]"},
        {"two links to one folder outside: the first in the menu's order lists it",
         [] (const auto& p)
         {
             p.link ("Real/Deep/Later", p.outside);
             p.link ("Ext", p.outside);
         },
         "[User Presets: a#1 [Ext: o#2] [Real: b#3 [Deep: c#4]]]"},
        {"a folder outside linking back to the library and up to its own parent",
         [] (const auto& p)
         {
             p.link ("Ext", p.outside);
             fs::create_directory_symlink (p.library, p.outside / "Back");
             fs::create_directory_symlink (p.home, p.outside / "Up");
         },
         "[User Presets: a#1 [Ext: o#2] [Real: b#3 [Deep: c#4]]]"},
        {"entries that are no folder and no regular file",
         [] (const auto& p)
         {
             // Neither a dangling link nor a link to a device or a FIFO becomes a preset. A link
             // to a regular file does, so b is listed twice (linked#2 and b#3): file links are not
             // merged, unlike folder links. A folder named with the extension becomes a submenu.
             fs::create_symlink ("nowhere", p.library / "dangling");
             fs::create_symlink ("nowhere.preset", p.library / "dangling.preset");
             fs::create_symlink (p.library / "Real/b.preset", p.library / "linked.preset");
             fs::create_symlink ("/dev/null", p.library / "null.preset");
             makeFifo (p.library / "fifo.preset");
             makeFifo (p.library / "Real/Deep/fifo.PRESET");
             fs::create_directory (p.library / "folder.preset");
         },
         "[User Presets: a#1 linked#2 [folder.preset: ] [Real: b#3 [Deep: c#4]]]"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.layout);
        // Each case starts from an empty library, so links from the previous case cannot leak in.
        clearUserPresetFolder();

        // outside is filled in on the next line because it is derived from home.
        LinkLayoutPaths paths{
            pathOf (userPresetFolder()), pathOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)), {}};
        paths.outside = paths.home / "Outside";
        // Removes the library and the outside folder after each case, without following the links
        // the case made.
        RemovedAtEnd removed{{paths.library, paths.outside}};

        for (auto* name : {"a.preset", "Real/b.preset", "Real/Deep/c.preset"})
            writeFile (userPresetFolder().getChildFile (name), "<vaxo/>");

        writeFile (juce::File (paths.outside.string()).getChildFile ("o.preset"), "<vaxo/>");
        // beside.preset lies in the library's parent. Links that climb out of the library (Parent,
        // Up, Home) would reach it if the walk left the library, and the expected menus never
        // contain it.
        writeFile (juce::File (paths.library.parent_path().string()).getChildFile ("beside.preset"), "<vaxo/>");
        // The layout is built after the presets are written, so that links to folders point at
        // folders that already exist.
        c.make (paths);

        // The manager is created after the layout, so its first walk sees every link.
        PresetManagerUI manager (productName);
        RecordingListener listener (manager);
        manager.refreshPresetList();

        EXPECT_EQ (describe (listener.lastMenu), c.menu);
        // The plain listing walks the same way.
        EXPECT_EQ (pathsOf (findPresetFilesBelow (userPresetFolder())), pathsOf (manager));
    }
}

TEST_F (PresetManagerTest, ALadderOfLinksIsWalkedOnceNotOncePerPath)
{
    // Every rung links twice to the next one, so that the paths through it double with each rung:
    // a walk that tells folders apart by their paths would take 2^40 steps.
    constexpr int rungs = 40;
    const auto library = pathOf (userPresetFolder());
    // The rungs lie beside the library, not in it, so they can be reached only through the Ladder
    // link.
    const auto outside = library.parent_path() / "Rungs";
    RemovedAtEnd removed{{library, outside}};
    fs::create_directories (library);

    // rung(i) is the folder R<i> under outside.
    const auto rung = [&outside] (int i) { return outside / ("R" + juce::String (i)).toStdString(); };

    for (int i = 0; i < rungs; ++i)
    {
        fs::create_directories (rung (i));
        writeFile (juce::File (rung (i).string()).getChildFile ("p" + juce::String (i) + ".preset"), "<vaxo/>");

        // The last rung gets no links, so the ladder ends there.
        if (i + 1 < rungs)
            for (auto* name : {"x", "y"})
                fs::create_directory_symlink (rung (i + 1), rung (i) / name);
    }

    // The single entry into the ladder from inside the library.
    fs::create_directory_symlink (outside / "R0", library / "Ladder");

    PresetManagerUI manager (productName);
    manager.refreshPresetList();

    // Each rung holds one preset, so 40 means every rung was listed exactly once. The walk must
    // therefore tell folders apart by identity, not by the path that reached them.
    EXPECT_EQ (manager.getNumPresets(), rungs);
    EXPECT_EQ (findPresetFilesBelow (userPresetFolder()).size(), rungs);
}

TEST_F (PresetManagerTest, PresetsInFoldersWhoseNamesAreNotUtf8AreListedAndLoad)
{
    const auto library = pathOf (userPresetFolder());
    RemovedAtEnd removed{{library}};
    fs::create_directories (library);

    // A preset holding MIDI channel 9, copied byte for byte under names that are not UTF-8: a
    // Latin-1 name, a stray continuation byte, an overlong NUL, bytes that never occur in UTF-8.
    const auto source = writeChannelPreset (userPresetFolder().getChildFile ("source.preset"), 9);
    juce::MemoryBlock content;
    ASSERT_TRUE (source.loadFileAsData (content));
    fs::remove (pathOf (source));

    // Each pair is a folder name and the file name written inside it.
    const std::string names[][2] = {
        {"caf\xe9", "caf\xe9.preset"},
        {"lone \x80 byte", "x\x80.preset"},
        {"overlong \xc0\x80", "a.preset"},
        {"\xff\xfe", "\xf8.PRESET"},
        {"valid \xc3\xa9", "\xc3\xa9t\xc3\xa9.preset"},
    };

    for (const auto& [folder, file] : names)
    {
        fs::create_directories (library / folder);
        // std::ofstream takes the filesystem path's own bytes, so each name reaches the file
        // system unchanged.
        std::ofstream (library / folder / file, std::ios::binary)
            .write (static_cast<const char*> (content.getData()), (std::streamsize) content.getSize());
    }

    // The model is built before the manager, so its tree exists for every load below.
    DefaultModel model;
    PresetManagerUI manager (productName);
    RecordingListener listener (manager);
    manager.refreshPresetList();

    // Each byte that is not part of a character shows as U+FFFD; the rest shows as it is.
    const juce::String r = juce::CharPointer_UTF8 ("\xef\xbf\xbd");
    const juce::String e = juce::CharPointer_UTF8 ("\xc3\xa9");
    // Natural order puts symbols such as U+FFFD before letters.
    EXPECT_EQ (describe (listener.lastMenu), "[User Presets: [" + r + r + ": " + r + "#1] [caf" + r + ": caf" + r +
                                                 "#2] [lone " + r + " byte: x" + r + "#3] [overlong " + r + r +
                                                 ": a#4] [valid " + e + ": " + e + "t" + e + "#5]]");
    // All five copies are listed; none is dropped for its name.
    ASSERT_EQ (manager.getNumPresets(), 5);
    EXPECT_EQ (pathsOf (findPresetFilesBelow (userPresetFolder())), pathsOf (manager));

    for (int i = 0; i < manager.getNumPresets(); ++i)
    {
        const auto preset = manager.getPreset (i);
        SCOPED_TRACE (preset.file.getFullPathName().toStdString());
        // Resets the channel to 1 before each load, so reading 9 afterwards shows that this load
        // set it.
        model.state.setParameter (ids::channel_select, 1, ids::globalBank);

        // Loading must reach the file through its undecodable path, not through its displayed name
        // with replacement characters.
        EXPECT_NO_THROW (manager.loadPreset (preset, model.state.tree));
        EXPECT_EQ (channelOf (model.state.tree), juce::var ("9"));
        // Index lookup must find each preset again despite the names, rather than falling back to
        // 0.
        EXPECT_EQ (manager.getPresetIndex (preset), i);
    }
}

namespace
{
// Sets environment variables (nullptr unsets one) for a while and puts back what was there.
class ScopedEnvironment
{
public:
    // Each variable's earlier state is captured before it changes. wasSet tells an unset variable
    // from one set to the empty string, which the placeholder alone could not.
    ScopedEnvironment (std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values)
        {
            const char* before = std::getenv (name);
            saved.push_back ({name, before != nullptr, before != nullptr ? before : ""});

            if (value == nullptr)
                unsetenv (name);
            else
                setenv (name, value, 1);
        }
    }

    ~ScopedEnvironment()
    {
        // Restores in the same order the values were applied.
        for (const auto& variable : saved)
        {
            if (variable.wasSet)
                setenv (variable.name.c_str(), variable.value.c_str(), 1);
            else
                unsetenv (variable.name.c_str());
        }
    }

private:
    struct Saved
    {
        std::string name;
        bool wasSet;
        std::string value;
    };

    std::vector<Saved> saved;
};

// Runs in a fresh empty working folder for a while.
struct ScopedWorkingFolder
{
    // The earlier working folder is captured in the initialiser list, before the constructor body
    // changes it.
    ScopedWorkingFolder() : previous (fs::current_path())
    {
        folder.createDirectory();
        fs::current_path (pathOf (folder));
    }

    ~ScopedWorkingFolder()
    {
        // Returns to the earlier folder before deleting this one, so the process never sits in a
        // removed directory.
        fs::current_path (previous);
        folder.deleteRecursively();
    }

    // What appeared in the folder, but for one thing: showing a window makes JUCE ask gsettings for
    // the desktop theme, and that child keeps its dconf cache in $HOME/.cache, here the working
    // folder. Nothing of the program's own may appear.
    std::string created() const
    {
        const auto root = pathOf (folder);
        // Only these three entries are excused; anything else the program creates under the
        // working folder is reported.
        const std::set<fs::path> themeLookup{root / ".cache", root / ".cache/dconf", root / ".cache/dconf/user"};
        std::string names;

        // Recursive iteration also reports files nested in new folders. Each name is followed by a
        // space, so an empty result means nothing was created.
        for (const auto& entry : fs::recursive_directory_iterator (root))
            if (themeLookup.count (entry.path()) == 0)
                names += entry.path().string() + " ";

        return names;
    }

    fs::path previous;
    juce::File folder = juce::File::createTempFile ("working");
};
} // namespace

TEST_F (PresetManagerTest, TheConfigurationFolderComesFromTheEnvironmentAlone)
{
    const auto home = pathOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)).string();
    const auto xdg = home + "/xdg";
    const auto oddHome = home + "/h\x80me"; // bytes that are not UTF-8 are kept as they are
    const std::string none;
    // The expected path ends in a slash; the test compares it exactly as a string.
    const auto presetsBelow = [] (const std::string& folder) { return folder + "/MorrowHale/vaxo/Library/Presets/"; };

    // Another program's settings name another folder; reading them would show here.
    const auto decoy = home + "/decoy";
    fs::create_directories (decoy);
    fs::create_directories (home + "/.config");
    // user-dirs.dirs names the decoy as the configuration folder. No expected path uses the decoy,
    // so a lookup that read this file would fail a case.
    std::ofstream (home + "/.config/user-dirs.dirs") << "XDG_CONFIG_HOME=\"" << decoy << "\"\n";

    const struct
    {
        const char* home;
        const char* xdgConfigHome;
        std::string presets;
    } cases[] = {
        {home.c_str(), nullptr, presetsBelow (home + "/.config")},
        {home.c_str(), xdg.c_str(), presetsBelow (xdg)},
        {home.c_str(), "", presetsBelow (home + "/.config")},
        {home.c_str(), "relative/xdg", presetsBelow (home + "/.config")},
        {"", xdg.c_str(), presetsBelow (xdg)},
        {"relative/home", xdg.c_str(), presetsBelow (xdg)},
        {oddHome.c_str(), nullptr, presetsBelow (oddHome + "/.config")},
        {"", nullptr, none},
        {"", "", none},
        {"relative/home", nullptr, none},
        {"relative/home", "relative/xdg", none},
        {"~", nullptr, none},
        {nullptr, nullptr, none},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string ("HOME=") + (c.home != nullptr ? c.home : "(unset)") +
                      " XDG_CONFIG_HOME=" + (c.xdgConfigHome != nullptr ? c.xdgConfigHome : "(unset)"));
        const ScopedEnvironment environment{{"HOME", c.home}, {"XDG_CONFIG_HOME", c.xdgConfigHome}};

        EXPECT_EQ (getUserPresetFolderPath (productName).toStdString(), c.presets);
        // The configuration folder is the default File exactly in the cases where no preset path
        // is expected.
        EXPECT_EQ (getUserConfigurationFolder() == juce::File(), c.presets.empty());
    }
}

TEST_F (PresetManagerTest, WithoutAHomeThereIsNoLibraryAndItIsSaidOnce)
{
    // Records whether /.config existed beforehand, so that a fallback creating it at the root
    // would be detected.
    const bool rootHadConfig = fs::exists ("/.config");

    for (const auto* home : {"", "relative/home", static_cast<const char*> (nullptr)})
    {
        SCOPED_TRACE (home != nullptr ? std::string ("HOME=") + home : "HOME unset");
        // The working folder is changed first, so a relative HOME that was used anyway would
        // create files here, and created() would then report them.
        const ScopedWorkingFolder working;
        const ScopedEnvironment environment{{"HOME", home}, {"XDG_CONFIG_HOME", nullptr}};

        DefaultModel model;
        // A ValueTree copy refers to the same object. The later comparison therefore checks that
        // the model still holds the very same tree, not just equal contents.
        const auto treeBefore = model.state.tree;
        PresetManagerUI manager (productName);
        RecordingListener listener (manager);
        manager.loadInitPreset (model.state.tree);
        // The alert is shown asynchronously, so messages are pumped before its text is read.
        testing_support::pumpMessages();

        EXPECT_FALSE (manager.hasUserPresetFolder());
        EXPECT_EQ (manager.getInitPresetFile(), juce::File());
        EXPECT_EQ (manager.getProposedSaveFile(), juce::File());
        EXPECT_EQ (openAlertTexts().joinIntoString ("|"),
                   "Error while Finding the Preset Library. There is no preset library, because HOME does not name "
                   "a folder (it is unset, empty or not an absolute path). The factory configuration is used, and "
                   "presets can only be saved to a file chosen in the save dialog.");
        // The list stays empty and no "changed" event arrives, because without a library no Init
        // preset exists to make current.
        EXPECT_EQ (listener.events.joinIntoString ("|"), "list 0");
        EXPECT_EQ (describe (listener.lastMenu), "[User Presets: ]");
        EXPECT_EQ (model.state.tree, treeBefore);

        EXPECT_EQ (working.created(), "");
        EXPECT_EQ (fs::exists ("/.config"), rootHadConfig);
        // Dismissing the alert leaves the next case to see exactly its own alert.
        dismissAlerts();
    }
}

TEST_F (PresetManagerTest, AStartUpFileThatIsNoRegularFileIsNeitherReadNorReplaced)
{
    const auto init = pathOf (userPresetFolder()) / "Init.preset";
    const auto library = pathOf (userPresetFolder());

    const struct
    {
        const char* kind;
        std::function<void()> make;
    } cases[] = {
        {"a FIFO", [&] { makeFifo (init); }},
        {"a link to a character device", [&] { fs::create_symlink ("/dev/zero", init); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        clearUserPresetFolder();
        fs::create_directories (library);
        c.make();
        // A second FIFO with the preset extension must not be listed either, so the list count
        // stays 0.
        makeFifo (library / "Other.preset");

        DefaultModel model;
        PresetManagerUI manager (productName);
        RecordingListener listener (manager);
        manager.loadInitPreset (model.state.tree);

        // Init still becomes current at index 0 even though it is not listed.
        EXPECT_EQ (listener.events.joinIntoString ("|"), "list 0|changed Init 0");
        // The start-up file keeps its kind; it is not replaced by a freshly written preset.
        EXPECT_FALSE (fs::is_regular_file (init));
        // Loading must throw. The test can only finish if the FIFO or the endless device is not
        // read to the end.
        EXPECT_THROW (manager.loadPreset (manager.getCurrentPreset(), model.state.tree), PresetException);
    }
}

TEST_F (PresetManagerTest, TheBaseManagerListsEveryPresetBelowTheUserFolder)
{
    for (auto* name : {"one.preset", "Sub/two.PRESET", "Sub/skip.txt"})
        writeFile (userPresetFolder().getChildFile (name), "<vaxo/>");

    PresetManager manager (productName);
    RecordingListener listener (manager);
    manager.refreshPresetList();

    // The base manager promises no order, so the names are sorted, ignoring case, before they are
    // compared.
    auto names = namesOf (manager);
    names.sort (true);
    EXPECT_EQ (names.joinIntoString (","), "one,two");
    EXPECT_EQ (listener.events.joinIntoString ("|"), "list 2");
    // The base manager builds no menu; its listener receives an empty one.
    EXPECT_EQ (describe (listener.lastMenu), "");
}

TEST_F (PresetManagerTest, IndexLookupsFallBackToTheFirstPreset)
{
    writeFile (userPresetFolder().getChildFile ("a.preset"), "<vaxo/>");
    writeFile (userPresetFolder().getChildFile ("b.preset"), "<vaxo/>");
    PresetManagerUI manager (productName);
    manager.refreshPresetList();

    EXPECT_EQ (manager.getPreset (1).name, "b");

    // Any index outside 0..getNumPresets()-1, negative or too large, gives the first preset.
    for (int index : {-1, 2, 99})
        EXPECT_EQ (manager.getPreset (index).name, "a") << index;

    EXPECT_EQ (manager.getPresetIndex (manager.makePresetInfo (userPresetFolder().getChildFile ("b.preset"))), 1);
    // A file not in the list also maps to index 0, the same as the first preset.
    EXPECT_EQ (manager.getPresetIndex (manager.makePresetInfo (juce::File ("/elsewhere/b.preset"))), 0);
}

TEST_F (PresetManagerTest, LoadingReplacesTheTreeThenTellsTheListenerThenMakesItCurrentThenAnnounces)
{
    writeChannelPreset (userPresetFolder().getChildFile ("a.preset"), 3);
    const auto target = writeChannelPreset (userPresetFolder().getChildFile ("b.preset"), 9);

    DefaultModel model;
    PresetManagerUI manager (productName);
    // The list is refreshed before the listener is attached, so only the load's events are
    // recorded.
    manager.refreshPresetList();
    RecordingListener listener (manager, &model.state.tree);

    juce::StringArray treeEvents;
    juce::String currentWhenAnnounced;

    // Records the tree's redirect and property changes, with the current preset's name at each
    // one, to fix the order of steps in a load.
    struct TreeWatcher final : juce::ValueTree::Listener
    {
        std::function<void (juce::String)> record;
        void valueTreeRedirected (juce::ValueTree&) override { record ("redirected"); }
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& p) override { record (p.toString()); }
    } watcher;

    watcher.record = [&] (juce::String e)
    {
        treeEvents.add (e);
        currentWhenAnnounced = manager.getCurrentPreset().name;
    };
    model.state.tree.addListener (&watcher);

    manager.loadPreset (manager.makePresetInfo (target), model.state.tree);
    model.state.tree.removeListener (&watcher);

    // The tree is first redirected to the loaded contents. Only then is HOST_SETSTATE_REQUEST set,
    // which serves as the announcement.
    EXPECT_EQ (treeEvents.joinIntoString ("|"), "redirected|HOST_SETSTATE_REQUEST");
    EXPECT_EQ (listener.events.joinIntoString ("|"), "changed b 1");
    EXPECT_EQ (listener.channelWhenChanged, juce::var ("9")); // the tree was replaced before
    EXPECT_EQ (listener.currentWhenChanged, "");              // and the preset made current after
    // By the time of the announcement, b is already current.
    EXPECT_EQ (currentWhenAnnounced, "b");
    EXPECT_EQ (manager.getCurrentPreset().file, target);
    EXPECT_EQ (model.state.getParameter (ids::channel_select, ids::globalBank), juce::var ("9"));
}

TEST_F (PresetManagerTest, AFailedLoadChangesNothingAndSaysWhy)
{
    // gone.preset is never written, so it tests a missing file; twice.preset is written with a
    // duplicated attribute.
    const juce::File badFolder = userPresetFolder();
    const struct
    {
        juce::File file;
        const char* message;
        const char* context;
    } cases[] = {
        {fixture ("not-xml.preset"), "Could not parse preset", "Loading XML"},
        {fixture ("empty.preset"), "Could not parse preset", "Loading XML"},
        {badFolder.getChildFile ("gone.preset"), "Could not parse preset", "Loading XML"},
        {fixture ("wrong-root.preset"), "Preset seems to be malformed and cannot be loaded into plugin",
         "Loading Preset"},
        {writeFile (badFolder.getChildFile ("twice.preset"), "<vaxo a=\"1\" a=\"2\"/>"), "Preset is invalid",
         "Loading Value Tree"},
    };

    DefaultModel model;
    PresetManagerUI manager (productName);
    // Init is loaded before the listener and the counter are attached, so those record only the
    // failed loads.
    manager.loadInitPreset (model.state.tree);
    RecordingListener listener (manager);
    // Counts the tree's redirects and announcements. Both must stay 0, because a failed load must
    // not touch the tree at all.
    LoadCounter loads (model.state.tree);
    const auto treeBefore = model.state.tree;
    const auto currentBefore = manager.getCurrentPreset();

    for (const auto& c : cases)
    {
        try
        {
            manager.loadPreset (manager.makePresetInfo (c.file), model.state.tree);
            ADD_FAILURE() << "loaded " << c.file.getFullPathName();
        }
        catch (const PresetException& e)
        {
            EXPECT_STREQ (e.what(), c.message) << c.file.getFullPathName();
            EXPECT_EQ (e.getContext(), c.context) << c.file.getFullPathName();
        }

        EXPECT_EQ (model.state.tree, treeBefore); // the very same tree object
        EXPECT_EQ (manager.getCurrentPreset(), currentBefore);
    }

    // No listener event, not even a list refresh, follows a failed load.
    EXPECT_TRUE (listener.events.isEmpty());
    EXPECT_EQ (loads.redirects + loads.announcements, 0);
}

TEST_F (PresetManagerTest, APresetLackingParametersLoadsCompleteWithoutTouchingTheUndoHistory)
{
    DefaultModel model;
    // Opens a transaction and makes one undoable edit in bank 1, so there is history that the load
    // must keep.
    model.undoManager.beginNewTransaction();
    model.state.setParameter (ids::fader1_cc, 99, 1);
    PresetManagerUI manager (productName);
    const auto actionsBefore = model.undoManager.getNumActionsInCurrentTransaction();

    manager.loadPreset (manager.makePresetInfo (fixture ("partial.preset")), model.state.tree);

    // Bank 0 takes the file's value, read back as the string "42". Bank 1 returns to its factory
    // value. max2_msb reads 127.0 after the load, so the loaded tree is complete.
    EXPECT_EQ (model.state.getParameter (ids::fader1_cc, 0), juce::var ("42"));
    EXPECT_EQ (model.state.getParameter (ids::fader1_cc, 1), juce::var (20)); // not 99: the file's bank B is factory
    EXPECT_EQ (model.state.getParameter (ids::max2_msb, 0), juce::var (127.0));
    EXPECT_TRUE (model.undoManager.canUndo()); // the earlier edit is still in the history
    // The transaction holds as many actions as before, so the load itself was not recorded as an
    // undoable action.
    EXPECT_EQ (model.undoManager.getNumActionsInCurrentTransaction(), actionsBefore);
}

TEST_F (PresetManagerTest, StartUpWritesInitOnceAndMakesItCurrent)
{
    DefaultModel model;
    {
        // The inner scope destroys this manager and its listener before the second start below.
        PresetManagerUI manager (productName);
        RecordingListener listener (manager);
        manager.loadInitPreset (model.state.tree);

        const auto init = userPresetFolder().getChildFile ("Init.preset");
        ASSERT_TRUE (init.existsAsFile());
        // Every node of the factory configuration, in its order and with its value, as the
        // committed fixture holds it.
        EXPECT_EQ (describeNodes (presetFile::read (init)),
                   describeNodes (presetFile::read (fixture ("factory.preset"))));
        EXPECT_EQ (manager.getCurrentPreset().name, "Init");
        // Init is the only preset, so the list holds one entry and Init sits at index 0.
        EXPECT_EQ (listener.events.joinIntoString ("|"), "list 1|changed Init 0");
    }

    // A later start with another configuration leaves the file as it is.
    const auto before = userPresetFolder().getChildFile ("Init.preset").loadFileAsString();
    // Changing the channel before the second start means a rewritten Init would differ from
    // before.
    model.state.setParameter (ids::channel_select, 12, ids::globalBank);
    PresetManagerUI again (productName);
    again.loadInitPreset (model.state.tree);
    EXPECT_EQ (userPresetFolder().getChildFile ("Init.preset").loadFileAsString(), before);
}

//==============================================================================
TEST_F (PresetManagerTest, SavingProposesANameInTheUserFolderAndLeavesNothingBehind)
{
    // A temporary folder of this test's own: other tests running beside it use the system's.
    struct OwnTemporaryFolder
    {
        explicit OwnTemporaryFolder (const juce::File& folder)
        {
            // The earlier value, if any, is saved so the destructor can restore it; otherwise the
            // variable is unset again.
            if (const char* value = std::getenv ("TMPDIR"))
                previous = value;
            ::setenv ("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~OwnTemporaryFolder()
        {
            if (previous.has_value())
                ::setenv ("TMPDIR", previous->c_str(), 1);
            else
                ::unsetenv ("TMPDIR");
        }

        std::optional<std::string> previous;
    };

    const auto temp = userPresetFolder().getSiblingFile ("temporary-files");
    ASSERT_TRUE (temp.createDirectory());
    const OwnTemporaryFolder ownTemporaryFolder (temp);
    // Confirms that JUCE's temp directory follows TMPDIR, so leftovers of the save would land in
    // temp, where they are counted below.
    ASSERT_EQ (juce::File::getSpecialLocation (juce::File::tempDirectory), temp);

    DefaultModel model;
    PresetManagerUI manager (productName);
    // Before any save, the proposal is preset_name.preset in the user folder.
    EXPECT_EQ (manager.getProposedSaveFile(), userPresetFolder().getChildFile ("preset_name.preset"));

    int dialogs = 0;
    // An empty File from the dialog stands for a cancelled dialog.
    manager.runSaveDialog = [&dialogs] (juce::FileChooser&)
    {
        ++dialogs;
        return juce::File();
    }; // cancelled
    RecordingListener listener (manager);
    manager.savePreset (model.state.tree);

    EXPECT_EQ (dialogs, 1);
    EXPECT_TRUE (listener.events.isEmpty());
    EXPECT_EQ (userPresetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // A cancelled save must leave no file, whether in the library or in the temp folder.
    EXPECT_EQ (temp.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (PresetManagerTest, SavingIntoTheUserFolderListsTheFileAndMakesItCurrent)
{
    DefaultModel model;
    model.state.setParameter (ids::channel_select, 4, ids::globalBank);
    PresetManagerUI manager (productName);
    // Init is loaded first, so after the save the list holds Init and Bass. Bass gets index 1
    // because files in the root come before subfolders.
    manager.loadInitPreset (model.state.tree);
    RecordingListener listener (manager);
    const auto target = userPresetFolder().getChildFile ("Sub/Bass.preset");
    // The dialog returns a path in a subfolder, which must exist for the write to succeed.
    target.getParentDirectory().createDirectory();
    manager.runSaveDialog = [&target] (juce::FileChooser&) { return target; };

    manager.savePreset (model.state.tree);

    EXPECT_EQ (channelOf (presetFile::read (target)), juce::var ("4"));
    EXPECT_EQ (listener.events.joinIntoString ("|"), "list 2|changed Bass 1");
    EXPECT_EQ (manager.getCurrentPreset().file, target);
}

TEST_F (PresetManagerTest, SavingOutsideTheUserFolderWritesButListsNothingNew)
{
    DefaultModel model;
    PresetManagerUI manager (productName);
    manager.loadInitPreset (model.state.tree);
    RecordingListener listener (manager);
    const auto outside =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vaxo-outside.preset");
    manager.runSaveDialog = [&outside] (juce::FileChooser&) { return outside; };

    manager.savePreset (model.state.tree);

    EXPECT_TRUE (outside.existsAsFile());
    // The saved file becomes current under its own name, but it is not in the list, so its index
    // falls back to 0.
    EXPECT_EQ (listener.events.joinIntoString ("|"), "list 1|changed vaxo-outside 0");
    EXPECT_EQ (manager.getNumPresets(), 1);
    outside.deleteFile();
}

TEST_F (PresetManagerTest, AFileWithoutThePresetExtensionIsRefusedWithTheSavingFailedBox)
{
    DefaultModel model;
    PresetManagerUI manager (productName);
    manager.loadInitPreset (model.state.tree);
    RecordingListener listener (manager);
    const auto target = userPresetFolder().getChildFile ("Bass.xml");
    manager.runSaveDialog = [&target] (juce::FileChooser&) { return target; };

    // Answers the modal boxes the save opens and records their text, so the test does not block.
    ModalBoxAnswerer answerer;
    manager.savePreset (model.state.tree);

    EXPECT_EQ (answerer.seen.joinIntoString ("|"), "Saving Failed. use '.preset' for file extension");
    EXPECT_FALSE (target.exists());
    EXPECT_TRUE (listener.events.isEmpty());
    EXPECT_EQ (manager.getCurrentPreset().name, "Init");
}

TEST_F (PresetManagerTest, ASaveThatCannotBeWrittenIsReportedAndChangesNothing)
{
    DefaultModel model;
    PresetManagerUI manager (productName);
    manager.loadInitPreset (model.state.tree);
    const auto old = writeFile (userPresetFolder().getChildFile ("Old.preset"), "<vaxo/>");
    RecordingListener listener (manager);
    manager.runSaveDialog = [&old] (juce::FileChooser&) { return old; };

    juce::String message, context;
    {
        // The scope restores the file-size limit before the checks below read any files.
        FailingWrites failing;

        try
        {
            manager.savePreset (model.state.tree);
        }
        catch (const PresetException& e)
        {
            message = e.what();
            context = e.getContext();
        }
    }

    EXPECT_EQ (context, "Saving");
    EXPECT_TRUE (message.startsWith ("The preset file could not be written")) << message;
    // The old file keeps its content, so the failed write did not truncate the target.
    EXPECT_EQ (old.loadFileAsString(), "<vaxo/>");
    EXPECT_TRUE (listener.events.isEmpty());
    EXPECT_EQ (manager.getCurrentPreset().name, "Init");
    EXPECT_EQ (manager.getNumPresets(), 1); // the list was not rebuilt
    // Only Init.preset and Old.preset remain: no partial or temporary file was left behind.
    EXPECT_EQ (userPresetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

// A save that fails says why in words the user can act on, before the file's path.
TEST_F (PresetManagerTest, ASaveThatFailsForAFullDiskOrAPermissionSaysWhich)
{
    DefaultModel model;
    PresetManagerUI manager (productName);

    // Returns the exception's text, or "written" when the save succeeds, so each case compares one
    // string.
    const auto failureOf = [&] (const juce::File& file) -> juce::String
    {
        try
        {
            manager.savePresetTo (model.state.tree, file);
        }
        catch (const PresetException& e)
        {
            return e.what();
        }
        return "written";
    };

    {
        const auto folder = userPresetFolder().getChildFile ("Locked");
        folder.createDirectory();
        // A read-only folder is enough only because PermissionsHeld makes the superuser obey
        // permissions as well.
        ASSERT_TRUE (folder.setReadOnly (true));
        const auto file = folder.getChildFile ("Kept out.preset");
        juce::String failure;
        {
            const PermissionsHeld held;
            failure = failureOf (file);
        }
        // Made writable again afterwards, so the folder can be cleaned up.
        folder.setReadOnly (false);
        EXPECT_EQ (failure, "The preset file could not be written: permission denied.\n" + file.getFullPathName());
        EXPECT_FALSE (file.exists());
    }

    {
        // Room for less than one preset: the disk fills up part-way through the write.
        const TinyFileSystem full ("size=4k");
        // Skipping ends the whole test, so the read-only case below does not run either.
        if (!full.mounted)
            GTEST_SKIP() << "no tmpfs can be mounted here";

        const auto file = full.folder.getChildFile ("Full.preset");
        EXPECT_EQ (failureOf (file),
                   "The preset file could not be written: the disk is full.\n" + file.getFullPathName());
        EXPECT_FALSE (file.exists());
        // No ignoreHiddenFiles flag is passed, so hidden temporary files would be counted too.
        EXPECT_EQ (full.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0)
            << "nothing left behind";
    }

    {
        const TinyFileSystem readOnly ("ro");
        const auto file = readOnly.folder.getChildFile ("Locked.preset");
        EXPECT_EQ (failureOf (file),
                   "The preset file could not be written: the disk is read-only.\n" + file.getFullPathName());
    }
}

TEST_F (PresetManagerTest, AnErrorIsShownAsynchronouslyTitledWithItsContext)
{
    // A temporary exception is shown directly; no load or save is needed to raise the alert.
    PresetException ("Could not parse preset", "Loading XML").showErrorMessage();

    // The alert's title is built from the context: "Error while " followed by the context.
    EXPECT_EQ (openAlertTexts().joinIntoString ("|"), "Error while Loading XML. Could not parse preset");
    ASSERT_EQ (openAlerts().size(), 1u);
    // The alert offers a single button to dismiss it.
    EXPECT_EQ (openAlerts().front()->getNumButtons(), 1);
}
