#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>

// Raised when a preset cannot be read, loaded or written. The context names the step that
// failed; the error box is titled "Error while " followed by it.
class PresetException : public std::runtime_error
{
public:
    PresetException (const juce::String& message, const juce::String& contextOfFailure);

    const juce::String& getContext() const noexcept { return context; }

    // Shows the error in an asynchronous alert box and returns at once. Needs the GUI library;
    // code that links only the core library reports errors its own way.
    void showErrorMessage() const;

private:
    juce::String context;
};
