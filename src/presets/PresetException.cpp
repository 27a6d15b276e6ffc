/*
 * Builds the exception, keeping the message as UTF-8 text and the failing step.
 */
#include "PresetException.h"

PresetException::PresetException (const juce::String& message, const juce::String& contextOfFailure)
    : std::runtime_error (message.toStdString()), context (contextOfFailure)
{
}
