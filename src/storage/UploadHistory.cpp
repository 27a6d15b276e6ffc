#include "UploadHistory.h"

#include "AtomicFile.h"
#include "SyxFile.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace
{
const juce::String uploadsFolderName{"Uploads"};
const juce::String unnamedPreset{"Unnamed"};

// "2026-12-17 14-03-05.120": the date and time part of a name, always this long.
constexpr int stampLength = 23;
constexpr int maxPresetNameLength = 80;

juce::String twoDigits (int n) { return juce::String (n).paddedLeft ('0', 2); }

juce::String stampFor (juce::Time time)
{
    return juce::String (time.getYear()).paddedLeft ('0', 4) + "-" + twoDigits (time.getMonth() + 1) + "-" +
           twoDigits (time.getDayOfMonth()) + " " + twoDigits (time.getHours()) + "-" + twoDigits (time.getMinutes()) +
           "-" + twoDigits (time.getSeconds()) + "." + juce::String (time.getMilliseconds()).paddedLeft ('0', 3);
}

// A preset name as a file name allows it on every system: no separators or reserved characters,
// no leading or trailing dots or spaces, not too long.
juce::String legalPresetName (const juce::String& presetName)
{
    auto name = juce::File::createLegalFileName (presetName.replaceCharacters ("\r\n\t", "   "))
                    .substring (0, maxPresetNameLength)
                    .trim();

    while (name.startsWithChar ('.') || name.endsWithChar ('.'))
        name = name.trimCharactersAtStart (".").trimCharactersAtEnd (".").trim();

    return name.isEmpty() ? unnamedPreset : name;
}
} // namespace

juce::File UploadHistory::folderIn (const juce::File& libraryFolder)
{
    return libraryFolder == juce::File() ? juce::File() : libraryFolder.getChildFile (uploadsFolderName);
}

UploadHistory::UploadHistory (const juce::File& folderToUse) : folder (folderToUse) {}

juce::String UploadHistory::fileNameFor (juce::Time time, const juce::String& presetName)
{
    return stampFor (time) + " " + legalPresetName (presetName) + syxFile::extension;
}

namespace
{
struct Stamp
{
    int year, month, day, hours, minutes, seconds, milliseconds;

    // Local time, as the name was written. Not made while listing: it asks the system for the
    // time zone's rules each time.
    juce::Time toTime() const { return juce::Time (year, month - 1, day, hours, minutes, seconds, milliseconds, true); }
};

// The date and time a name of ours begins with, read from its bytes ("2026-12-17 14-03-05.120 ");
// nothing when the name does not begin so. Works on the raw bytes: the history folder is listed at
// every upload, and indexing a juce::String walks it from the start each time.
std::optional<Stamp> readStamp (const char* name, size_t length)
{
    constexpr const char* pattern = "dddd-dd-dd dd-dd-dd.ddd ";
    constexpr size_t patternLength = stampLength + 1;

    if (length < patternLength)
        return std::nullopt;

    for (size_t i = 0; i < patternLength; ++i)
    {
        const auto c = name[i];
        if (pattern[i] == 'd' ? (c < '0' || c > '9') : c != pattern[i])
            return std::nullopt;
    }

    const auto number = [name] (size_t start, size_t digits)
    {
        int value = 0;
        for (size_t i = start; i < start + digits; ++i)
            value = value * 10 + (name[i] - '0');
        return value;
    };

    const Stamp stamp{number (0, 4),  number (5, 2),  number (8, 2), number (11, 2),
                      number (14, 2), number (17, 2), number (20, 3)};

    if (stamp.month < 1 || stamp.month > 12 || stamp.day < 1 || stamp.day > 31 || stamp.hours > 23 ||
        stamp.minutes > 59 || stamp.seconds > 59)
        return std::nullopt;

    return stamp;
}

// A name of ours: the time, a space, a preset name of at least one character, ".syx".
bool isOwnName (const juce::String& name)
{
    const auto* bytes = name.toRawUTF8();
    const auto length = name.getNumBytesAsUTF8();

    return length > (size_t) stampLength + 1 + (size_t) syxFile::extension.length() &&
           name.endsWithIgnoreCase (syxFile::extension) && readStamp (bytes, length).has_value();
}
} // namespace

UploadHistory::Entry UploadHistory::parseFileName (const juce::File& file)
{
    const auto name = file.getFileName();

    if (!isOwnName (name))
        return {};

    const auto time = readStamp (name.toRawUTF8(), name.getNumBytesAsUTF8())->toTime();
    const auto presetName = name.substring (stampLength + 1, name.length() - syxFile::extension.length());
    return {file, time, presetName};
}

std::vector<juce::String> UploadHistory::listOwnNames() const
{
    if (folder == juce::File())
        return {};

    // The standard library's listing: JUCE's looks up every entry's size, times and attributes,
    // which for a full history costs more than the rest of an upload's keeping together.
    const auto utf8 = folder.getFullPathName().toStdString();
    const std::filesystem::path path (std::u8string (utf8.begin(), utf8.end()));
    std::error_code error;
    std::vector<juce::String> names;

    for (std::filesystem::directory_iterator it (path, error), end; !error && it != end; it.increment (error))
    {
        if (!it->is_regular_file (error))
            continue;

        const auto fileName = it->path().filename().u8string();
        auto name = juce::String::fromUTF8 (reinterpret_cast<const char*> (fileName.data()), (int) fileName.size());

        if (isOwnName (name))
            names.push_back (std::move (name));
    }

    // The names begin with the time, so name order is time order.
    std::sort (names.begin(), names.end());
    return names;
}

juce::Result UploadHistory::keep (const juce::MemoryBlock& bytes, juce::Time time, const juce::String& presetName) const
{
    if (folder == juce::File())
        return juce::Result::fail ("there is no folder for the upload history");

    if (const auto created = folder.createDirectory(); created.failed())
        return juce::Result::fail ("cannot create " + folder.getFullPathName() + ": " + created.getErrorMessage());

    // Two uploads within one millisecond: the later one moves on a millisecond, so that names stay
    // apart and keep sorting by time.
    auto file = folder.getChildFile (fileNameFor (time, presetName));
    for (int shift = 1; file.exists() && shift < 1000; ++shift)
        file = folder.getChildFile (fileNameFor (time + juce::RelativeTime::milliseconds (shift), presetName));

    if (const auto written = atomicFile::write (file, bytes.getData(), bytes.getSize()); written.failed())
        return juce::Result::fail ("cannot write " + file.getFullPathName() + ": " + written.getErrorMessage());

    const auto names = listOwnNames();
    for (size_t i = 0; i + maxEntries < names.size(); ++i)
        folder.getChildFile (names[i]).deleteFile();

    return juce::Result::ok();
}

void UploadHistory::keepInBackground (BackgroundWriter& writer, juce::MemoryBlock bytes, juce::Time time,
                                      juce::String presetName,
                                      std::function<void (const juce::Result&)> whenFailed) const
{
    writer.post (
        [history = *this, bytes = std::move (bytes), time, presetName = std::move (presetName),
         whenFailed = std::move (whenFailed)]
        {
            const auto kept = history.keep (bytes, time, presetName);
            if (kept.failed() && whenFailed != nullptr)
                whenFailed (kept);
        });
}

juce::Array<UploadHistory::Entry> UploadHistory::getRecent (int maxCount) const
{
    const auto names = listOwnNames();
    juce::Array<Entry> recent;

    for (auto name = names.rbegin(); name != names.rend() && recent.size() < maxCount; ++name)
        recent.add (parseFileName (folder.getChildFile (*name)));

    return recent;
}
