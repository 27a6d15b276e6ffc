// Draws the editor as the main window shows it, at 800 x 600, into a PNG file, so that the surface
// can be looked at on a machine without a screen (run it under xvfb-run there).
//
//     render_snapshots <output.png>

#include "app/MainComponent.h"
#include "device/MidiOutputs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

namespace
{
constexpr int snapshotWidth = 800;
constexpr int snapshotHeight = 600;

// Long enough for the messages queued at start-up to be handled before the picture is taken.
constexpr int settleMilliseconds = 300;

// The picture must not depend on the MIDI devices of the machine that draws it.
class NoOutputs final : public MidiOutputs
{
public:
    juce::Array<juce::MidiDeviceInfo> getAvailableDevices() override { return {}; }
    std::unique_ptr<Output> openDevice (const juce::String&) override { return {}; }
};

int render (const juce::File& target)
{
    NoOutputs outputs;
    MainComponent main (outputs);
    main.setSize (snapshotWidth, snapshotHeight);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (settleMilliseconds);

    const auto image = main.createComponentSnapshot (main.getLocalBounds(), true, 1.0f);

    target.deleteFile();
    juce::FileOutputStream stream (target);
    juce::PNGImageFormat png;
    if (!stream.openedOk() || !png.writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << target.getFullPathName() << "\n";
        return 1;
    }

    std::cout << target.getFullPathName() << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: render_snapshots <output.png>\n";
        return 2;
    }

    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    // Building the editor may write the start-up preset; keep that out of the user's library.
    const auto home = juce::File::createTempFile ("vaxo-snapshot-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = render (target);
    }

    home.deleteRecursively();
    return result;
}
