#pragma once

#include "model/ControllerState.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"

namespace testing_support
{
// A model filled the way MainComponent fills it at start-up: the factory configuration, with
// nothing to undo.
struct DefaultModel
{
    DefaultModel()
    {
        defaults::addDefaultParameters (state);
        undoManager.clearUndoHistory();
    }

    juce::UndoManager undoManager;
    ControllerState state{ids::root, &undoManager};
};
} // namespace testing_support
