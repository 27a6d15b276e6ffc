/*
 * Keeps each upload's bytes as a .syx file in one folder, named by the upload's time and preset
 * name, and reads them back. fileNameFor and parseFileName mirror each other: listing, trimming to
 * maxEntries and getRecent find entries only by names parseFileName accepts, and name order stands
 * for time order. keep writes one file and then deletes the oldest beyond maxEntries;
 * keepInBackground hands that same work to a BackgroundWriter.
 */
#include "UploadHistory.h"

#include "AtomicFile.h"
#include "PresetFile.h"

namespace
{
const juce::String uploadsFolderName{"Uploads"};
const juce::String syxExtension{".syx"};
const juce::String unnamedPreset{"Unnamed"};

// "2026-12-17 14-03-05.120": the date and time part of a name, always this long.
constexpr int stampLength = 23;
constexpr int maxPresetNameLength = 80;

juce::String twoDigits (int n) { return juce::String (n).paddedLeft ('0', 2); }

juce::String stampFor (juce::Time time)
{
    // Months are zero-based in juce::Time, hence the +1; every field is zero-padded to a fixed
    // width, so the stamp is always stampLength characters long and sorts as text.
    return juce::String (time.getYear()).paddedLeft ('0', 4) + "-" + twoDigits (time.getMonth() + 1) + "-" +
           twoDigits (time.getDayOfMonth()) + " " + twoDigits (time.getHours()) + "-" + twoDigits (time.getMinutes()) +
           "-" + twoDigits (time.getSeconds()) + "." + juce::String (time.getMilliseconds()).paddedLeft ('0', 3);
}

bool allDigits (const juce::String& text) { return text.isNotEmpty() && text.containsOnly ("0123456789"); }

// A preset name as a file name allows it on every system: no separators or reserved characters,
// no leading or trailing dots or spaces, not too long.
juce::String legalPresetName (const juce::String& presetName)
{
    // Line breaks and tabs become spaces so that words stay apart; the cut comes before the trim,
    // so a space left at the cut is removed.
    auto name = juce::File::createLegalFileName (presetName.replaceCharacters ("\r\n\t", "   "))
                    .substring (0, maxPresetNameLength)
                    .trim();

    // Repeats because trimming can uncover more: ". .name." loses its first dot, then the space,
    // then the last dot, and ends as "name".
    while (name.startsWithChar ('.') || name.endsWithChar ('.'))
        name = name.trimCharactersAtStart (".").trimCharactersAtEnd (".").trim();

    return name.isEmpty() ? unnamedPreset : name;
}
} // namespace

juce::File UploadHistory::folderIn (const juce::File& libraryFolder)
{
    // An empty library folder gives an empty history folder, for which keep fails and every
    // listing is empty.
    return libraryFolder == juce::File() ? juce::File() : libraryFolder.getChildFile (uploadsFolderName);
}

UploadHistory::UploadHistory (const juce::File& folderToUse) : folder (folderToUse) {}

juce::String UploadHistory::fileNameFor (juce::Time time, const juce::String& presetName)
{
    return stampFor (time) + " " + legalPresetName (presetName) + syxExtension;
}

UploadHistory::Entry UploadHistory::parseFileName (const juce::File& file)
{
    const auto name = file.getFileName();

    // The shortest accepted name has 29 characters: the 23-character stamp, a space, at least one
    // name character and ".syx".
    if (!name.endsWithIgnoreCase (syxExtension) || name.length() < stampLength + 1 + syxExtension.length() + 1 ||
        name[stampLength] != ' ')
        return {};

    // yyyy-mm-dd hh-mm-ss.mmm
    const auto stamp = name.substring (0, stampLength);
    const int fieldStarts[] = {0, 5, 8, 11, 14, 17, 20};
    const int fieldLengths[] = {4, 2, 2, 2, 2, 2, 3};
    const juce::juce_wchar separators[] = {'-', '-', ' ', '-', '-', '.'};
    int fields[7]{};

    for (int i = 0; i < 7; ++i)
    {
        const auto field = stamp.substring (fieldStarts[i], fieldStarts[i] + fieldLengths[i]);
        if (!allDigits (field))
            return {};
        fields[i] = field.getIntValue();

        // A separator follows each of the first six fields; the milliseconds end the stamp.
        if (i < 6 && stamp[fieldStarts[i] + fieldLengths[i]] != separators[i])
            return {};
    }

    // Digits alone already exclude negatives, so only the upper bounds and the one-based month and
    // day minimums need checking.
    if (fields[1] < 1 || fields[1] > 12 || fields[2] < 1 || fields[2] > 31 || fields[3] > 23 || fields[4] > 59 ||
        fields[5] > 59)
        return {};

    // The month goes back to zero-based, and the final true reads the stamp as local time, as
    // stampFor wrote it.
    const juce::Time time (fields[0], fields[1] - 1, fields[2], fields[3], fields[4], fields[5], fields[6], true);
    const auto presetName = name.substring (stampLength + 1, name.length() - syxExtension.length());
    return {file, time, presetName};
}

juce::Array<juce::File> UploadHistory::listOwnFiles() const
{
    juce::Array<juce::File> files;

    if (folder == juce::File())
        return files;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (parseFileName (entry.getFile()).file != juce::File())
            files.add (entry.getFile());

    // The names begin with the time, so name order is time order.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
    return files;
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

    const auto files = listOwnFiles();
    // Files come oldest first, so the first size minus maxEntries are the oldest; with maxEntries
    // or fewer files the bound is not positive and nothing is deleted.
    for (int i = 0; i < files.size() - maxEntries; ++i)
        files.getReference (i).deleteFile();

    return juce::Result::ok();
}

void UploadHistory::keepInBackground (BackgroundWriter& writer, juce::MemoryBlock bytes, juce::Time time,
                                      juce::String presetName,
                                      std::function<void (const juce::Result&)> whenFailed) const
{
    // The job holds its own copy of this history, the bytes and the name, so the caller's objects
    // need not outlive it; whenFailed runs wherever the writer runs the job.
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
    const auto files = listOwnFiles();
    juce::Array<Entry> recent;

    // Walks back from the newest file, so the result is newest first and stops at maxCount; a
    // maxCount of 0 gives an empty array.
    for (int i = files.size(); --i >= 0 && recent.size() < maxCount;)
        recent.add (parseFileName (files.getReference (i)));

    return recent;
}

juce::Result UploadHistory::read (const juce::File& file, juce::MemoryBlock& bytes)
{
    // A file larger than maxFileBytes or not a readable regular file gives no content, and bytes
    // is then left as it was.
    auto content = presetFile::readRegularFile (file, maxFileBytes);

    if (!content.has_value())
        return juce::Result::fail ("not a readable file of at most " + juce::String (maxFileBytes) +
                                   " bytes: " + file.getFullPathName());

    bytes = std::move (*content);
    return juce::Result::ok();
}
