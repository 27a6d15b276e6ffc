#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PresetBar;

// Opens the files the editor is handed from outside (its command line, a later start of the
// editor, a double-click on a preset) as the user would from the preset menu: a .preset file as
// a preset chosen in the menu, a .syx file as an import. What cannot be loaded is reported in
// the same box as there, and nothing unsaved is replaced without the same question.
//
// A file is opened on a later pass of the message loop, never in the middle of what runs now:
// after the start-up preset has been read, and while a question or a dialog waits for the user,
// once it has been answered.
class FileOpener final : private juce::AsyncUpdater, private juce::Timer
{
public:
    // `findPresetBar` gives the bar to open files with, or none while there is no editor.
    explicit FileOpener (std::function<PresetBar*()> findPresetBar);
    ~FileOpener() override;

    void open (const juce::File& file);

private:
    std::function<PresetBar*()> findPresetBar;
    juce::Array<juce::File> waiting;

    void openWaitingFiles();
    void handleAsyncUpdate() override;
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileOpener)
};
