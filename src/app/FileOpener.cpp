#include "FileOpener.h"

#include "presets/PresetBar.h"
#include "presets/PresetException.h"
#include "presets/PresetFile.h"
#include "storage/SyxFile.h"

namespace
{
// How often a file waiting for a question to be answered looks again.
constexpr int waitingCheckMilliseconds = 200;

const juce::String openingContext{"Opening a File"};
} // namespace

FileOpener::FileOpener (std::function<PresetBar*()> findBar) : findPresetBar (std::move (findBar)) {}

FileOpener::~FileOpener()
{
    cancelPendingUpdate();
    stopTimer();
}

void FileOpener::open (const juce::File& file)
{
    waiting.add (file);
    triggerAsyncUpdate();
}

void FileOpener::handleAsyncUpdate() { openWaitingFiles(); }

void FileOpener::timerCallback() { openWaitingFiles(); }

void FileOpener::openWaitingFiles()
{
    stopTimer();

    while (!waiting.isEmpty())
    {
        auto* bar = findPresetBar();

        if (bar == nullptr)
            return;

        // A box or dialog waiting for the user (an unsaved-changes question, an error, the save
        // dialog) is answered first; the file then opens as if chosen after it.
        if (bar->isAsking() || juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        {
            startTimer (waitingCheckMilliseconds);
            return;
        }

        const auto file = waiting.removeAndReturn (0);

        if (file.hasFileExtension (presetFile::extension))
            bar->openPresetFile (file);
        else if (file.hasFileExtension (syxFile::extension))
            bar->importSyx (file);
        else
            PresetException ("vaxo opens presets (.preset) and SysEx files (.syx); \"" + file.getFileName() +
                                 "\" is neither.\n" + file.getFullPathName(),
                             openingContext)
                .showErrorMessage();
    }
}
