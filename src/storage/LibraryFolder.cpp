#include "LibraryFolder.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
const juce::String makerFolderName{"MorrowHale"};

#if JUCE_LINUX || JUCE_BSD
// The bytes of an environment variable, copied as they are (JUCE's own lookup reads them as UTF-8
// and may change them): juce::String keeps such bytes when built from a range. Empty when unset.
juce::String environmentPath (const char* name)
{
    const char* value = std::getenv (name);

    if (value == nullptr)
        return {};

    return juce::String (juce::CharPointer_UTF8 (value), juce::CharPointer_UTF8 (value + std::strlen (value)));
}
#endif
} // namespace

juce::File getUserConfigurationFolder()
{
#if JUCE_LINUX || JUCE_BSD
    // JUCE's lookup of this folder reads another program's settings file (user-dirs.dirs) and
    // resolves an empty or relative HOME against the file-system root or the working directory.
    // The desktop conventions name the folder directly: XDG_CONFIG_HOME when it is an absolute
    // path, else .config in the home folder.
    for (const auto& [variable, child] : {std::pair{"XDG_CONFIG_HOME", ""}, std::pair{"HOME", ".config"}})
    {
        const auto path = environmentPath (variable);

        if (path.startsWithChar ('/'))
            return juce::File (path).getChildFile (child);
    }

    return {};
#else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
#endif
}

juce::File getLibraryFolder (const juce::String& productName)
{
    const auto configuration = getUserConfigurationFolder();

    if (configuration == juce::File())
        return {};

    return configuration.getChildFile (makerFolderName).getChildFile (productName).getChildFile ("Library");
}

juce::File getInstalledFolder (const juce::String& productName)
{
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
        .getChildFile (makerFolderName)
        .getChildFile (productName);
}
