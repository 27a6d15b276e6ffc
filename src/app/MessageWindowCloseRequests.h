#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// On Windows a program is asked to close by a WM_CLOSE to each of its top-level windows (taskkill
// without /F, installers and updaters closing the programs they replace), and the hidden window
// through which JUCE delivers its own messages is one of them. Left alone, that window takes the
// request as meant for itself and is destroyed: from then on no timer, asynchronous call or
// request to quit is delivered, so the program never ends and answers nothing, its close box
// included. While an object of this class exists, a close request to that window calls the given
// function instead and the window stays. Elsewhere there is no such window and it does nothing.
class MessageWindowCloseRequests final
{
public:
    explicit MessageWindowCloseRequests (std::function<void()> closeRequested);
    ~MessageWindowCloseRequests();

private:
    std::function<void()> closeRequested;

    JUCE_DECLARE_NON_COPYABLE (MessageWindowCloseRequests)
};
