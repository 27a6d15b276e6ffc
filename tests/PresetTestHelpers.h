#pragma once

// Shared by the preset test programs: a model filled like the application's, the user preset
// folder of the temporary HOME, and access to the alert boxes the program opens.

#include "model/ControllerState.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolders.h"
#include "support/DefaultModel.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace preset_testing
{
inline const juce::String productName{"vaxo"};

inline juce::File fixture (const juce::String& name)
{
    return juce::File (VAXO_FIXTURES_DIR).getChildFile ("presets").getChildFile (name);
}

inline juce::File userPresetFolder() { return juce::File (getUserPresetFolderPath (productName)); }

// Each test starts from an empty library.
inline void clearUserPresetFolder() { userPresetFolder().deleteRecursively(); }

inline juce::File writeFile (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text, false, false, nullptr);
    return file;
}

using testing_support::DefaultModel;

// Counts preset loads the way the editor sees them: the tree is replaced, then announced.
struct LoadCounter final : juce::ValueTree::Listener
{
    explicit LoadCounter (juce::ValueTree& treeToWatch) : tree (treeToWatch) { tree.addListener (this); }
    ~LoadCounter() override { tree.removeListener (this); }

    void valueTreeRedirected (juce::ValueTree&) override { ++redirects; }
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        if (property == ids::hostSetStateRequest)
            ++announcements;
    }

    juce::ValueTree& tree;
    int redirects = 0;
    int announcements = 0;
};

// A preset in the user folder that differs from the factory configuration in its MIDI channel only.
inline juce::File writeChannelPreset (const juce::String& name, int channel)
{
    DefaultModel model;
    model.state.setParameter (ids::channel_select, channel, ids::globalBank);
    const auto file = userPresetFolder().getChildFile (name);
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (savePresetToFile (model.state.tree, file));
    return file;
}

inline std::vector<juce::AlertWindow*> openAlerts()
{
    std::vector<juce::AlertWindow*> alerts;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i));
            alert != nullptr && alert->isVisible())
            alerts.push_back (alert);

    return alerts;
}

// The title and text of every open alert box, as "title. text".
inline juce::StringArray openAlertTexts()
{
    juce::StringArray texts;

    for (auto* alert : openAlerts())
        texts.add (alert->getDescription());

    return texts;
}

inline void dismissAlerts()
{
    for (auto* alert : openAlerts())
        alert->exitModalState (0);

    testing_support::pumpMessages();
}

// Each test starts from an empty library and leaves no alert box behind.
class PresetLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override { clearUserPresetFolder(); }
    void TearDown() override
    {
        dismissAlerts();
        clearUserPresetFolder();
    }
};

// Answers the next modal box that appears while a modal loop runs, pressing its first button, and
// remembers what it said.
class ModalBoxAnswerer final : private juce::Timer
{
public:
    ModalBoxAnswerer() { startTimer (20); }
    ~ModalBoxAnswerer() override { stopTimer(); }

    juce::StringArray seen;

private:
    void timerCallback() override
    {
        for (auto* alert : openAlerts())
        {
            if (alert->isCurrentlyModal())
            {
                seen.add (alert->getDescription());
                alert->exitModalState (1);
            }
        }
    }
};
} // namespace preset_testing
