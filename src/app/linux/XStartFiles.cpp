#include "XStartFiles.h"

#include "storage/RegularFile.h"

// JUCE's handle on the display is declared only with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Far more than any resource file holds; a larger one is not a resource file.
constexpr juce::int64 maxResourceFileBytes = 1 << 20;

// Adds the resources of one file to the database; a missing file adds nothing, as it does for the
// X library.
void mergeFile (const juce::File& file, XrmDatabase& database)
{
    if (!file.exists())
        return;

    const auto content = readRegularFile (file, maxResourceFileBytes);

    if (!content.has_value())
    {
        std::cerr << "vaxo: " << file.getFullPathName()
                  << " is not a regular file of at most 1 MiB; its X resources are not read\n";
        return;
    }

    const juce::String text (static_cast<const char*> (content->getData()), content->getSize());
    XrmMergeDatabases (XrmGetStringDatabase (text.toRawUTF8()), &database);
}

juce::File environmentFile()
{
    if (const auto named = juce::SystemStats::getEnvironmentVariable ("XENVIRONMENT", {}); named.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (named);

    char host[256] = {};
    ::gethostname (host, sizeof (host) - 1);
    return juce::File ("~").getChildFile (".Xdefaults-" + juce::String (host));
}

// Something the pointer library would open and read as a file but that is no regular file (a
// FIFO, a device, a socket); a folder it only fails to read, and a missing file it passes over.
bool wouldHoldPointerLibrary (const std::filesystem::path& path)
{
    std::error_code error;
    const auto kind = std::filesystem::status (path, error).type();
    using Kind = std::filesystem::file_type;
    return !error && kind != Kind::regular && kind != Kind::directory && kind != Kind::not_found;
}

// The first such thing in the themes of one folder of the pointer path: each theme's index.theme
// and everything in its cursors folder.
std::optional<std::filesystem::path> firstBlockingPointerFile (const std::filesystem::path& folder)
{
    std::error_code error;

    for (std::filesystem::directory_iterator theme (folder, error), end; !error && theme != end;
         theme.increment (error))
    {
        if (const auto index = theme->path() / "index.theme"; wouldHoldPointerLibrary (index))
            return index;

        std::error_code cursorsError;

        for (std::filesystem::directory_iterator pointer (theme->path() / "cursors", cursorsError), none;
             !cursorsError && pointer != none; pointer.increment (cursorsError))
            if (wouldHoldPointerLibrary (pointer->path()))
                return pointer->path();
    }

    return {};
}
} // namespace

void xStartFiles::readResourcesSafely()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (display == nullptr)
        return;

    XrmInitialize();

    // Never null, even when empty: a display without a database would make the X library read the
    // files itself on the first request.
    XrmDatabase database = XrmGetStringDatabase ("");

    if (const char* fromServer = XResourceManagerString (display); fromServer != nullptr)
        XrmMergeDatabases (XrmGetStringDatabase (fromServer), &database);
    else
        mergeFile (juce::File ("~").getChildFile (".Xdefaults"), database);

    mergeFile (environmentFile(), database);
    XrmSetDatabase (display, database);
}

void xStartFiles::keepPointerThemesFromBlocking()
{
    // Only the user's own folders can hold such a thing: the system's are written by the
    // system's packages. A path the user set is theirs too.
    auto path = juce::SystemStats::getEnvironmentVariable ("XCURSOR_PATH", {});

    if (path.isEmpty())
        path = "~/.local/share/icons:~/.icons";

    const auto home = juce::SystemStats::getEnvironmentVariable ("HOME", {});

    for (auto folder : juce::StringArray::fromTokens (path, ":", {}))
    {
        if (folder.startsWith ("~"))
        {
            if (home.isEmpty())
                continue;

            folder = home + folder.substring (1);
        }

        if (!folder.startsWith ("/"))
            continue;

        if (const auto blocking = firstBlockingPointerFile (folder.toStdString()))
        {
            std::cerr << "vaxo: " << blocking->string()
                      << " is not a regular file; the mouse pointer is drawn without the pointer themes\n";
            ::setenv ("XCURSOR_CORE", "1", 1);
            return;
        }
    }
}
