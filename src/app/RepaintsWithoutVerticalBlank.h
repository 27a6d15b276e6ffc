#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

// On Windows JUCE gathers what a window needs redrawn and hands it to the system only when the
// display's vertical blank arrives, which a thread of its own waits for through DXGI. Where that
// wait fails at once, as under Wine, which does not implement it, no vertical blank ever arrives
// and every window keeps its first picture while what it shows changes. While an object of this
// class exists, a window that has seen no vertical blank for a while has its pending repaints
// sent by a timer instead; on a display that reports its vertical blanks it leaves them to JUCE.
// Elsewhere JUCE draws without waiting for vertical blanks, and the object does nothing.
class RepaintsWithoutVerticalBlank final
{
public:
    RepaintsWithoutVerticalBlank();
    ~RepaintsWithoutVerticalBlank();

private:
#if JUCE_WINDOWS
    class Watch;
    std::unique_ptr<Watch> watch;
#endif

    JUCE_DECLARE_NON_COPYABLE (RepaintsWithoutVerticalBlank)
};
