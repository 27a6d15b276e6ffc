#pragma once

#include "LoadedPreset.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Nothing unsaved is replaced without asking first: the question to save the changes, discard
// them or cancel, and the warning before a reset, which cannot be undone.
class DiscardGuard
{
public:
    // `saveAs` asks for a file and saves the configuration to it; true when the file was written.
    // The loaded preset must outlive the guard.
    DiscardGuard (LoadedPreset& loadedPreset, std::function<bool()> saveAs);

    // Runs `proceed` at once when nothing unsaved would be lost. Otherwise asks first whether to
    // save the changes, discard them or cancel, and runs it after a save that wrote the file, or
    // after a discard. `what` completes "Save them before ...?" ("loading another preset").
    void askBeforeDiscarding (const juce::String& what, std::function<void()> proceed);

    // The same for RESET, which cannot be undone: it asks even when nothing is unsaved.
    void askBeforeReset (std::function<void()> proceed);

    // Asks a question with a button that runs `proceed` and Cancel, and with Save first when
    // `offerSave` is set (Save runs `proceed` after a save that wrote the file).
    void ask (const juce::String& title, const juce::String& message, bool offerSave, const juce::String& proceedText,
              std::function<void()> proceed);

    // Whether a question is waiting for an answer.
    bool isAsking() const noexcept { return asking; }

private:
    LoadedPreset& loaded;
    std::function<bool()> save;
    bool asking = false;

    juce::String unsavedQuestion (const juce::String& what) const;

    JUCE_DECLARE_WEAK_REFERENCEABLE (DiscardGuard)
    JUCE_DECLARE_NON_COPYABLE (DiscardGuard)
};
