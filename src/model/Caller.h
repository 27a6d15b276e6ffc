#pragma once

#include <juce_core/juce_core.h>

// Keeps a list of listeners it does not own and calls them. A listener may add or remove
// listeners while it is being called.
template <typename ListenerType> class Caller
{
public:
    virtual ~Caller() = default;

    // Adding a listener that is already in the list changes nothing.
    void addListener (ListenerType* listener) { listeners.add (listener); }

    void removeListener (ListenerType* listener) { listeners.remove (listener); }

    // While it runs, ListenerList::call keeps a pointer to its iterator (on the stack) in the list
    // and takes it out again at the end; once that is inlined here, g++ 12 sees a dangling pointer.
    template <typename Callback> void call (Callback&& callback)
    {
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdangling-pointer")
        listeners.call (std::forward<Callback> (callback));
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }

private:
    juce::ListenerList<ListenerType> listeners;
};
