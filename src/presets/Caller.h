#pragma once

#include <juce_core/juce_core.h>

// Keeps a list of listeners it does not own and calls them, the most recently added first. A
// listener may add or remove listeners while it is being called.
template <typename ListenerType> class Caller
{
public:
    virtual ~Caller() = default;

    // Adding a listener that is already in the list changes nothing.
    void addListener (ListenerType* listener) { listeners.add (listener); }

    void removeListener (ListenerType* listener) { listeners.remove (listener); }

    // Walks the list with its plain iterator, which steps from the end and copes with the list
    // shrinking or growing under it; unlike ListenerList::call it leaves no pointer to this stack
    // frame in the list.
    template <typename Callback> void call (Callback&& callback)
    {
        for (typename juce::ListenerList<ListenerType>::Iterator iter (listeners); iter.next();)
            callback (*iter.getListener());
    }

private:
    juce::ListenerList<ListenerType> listeners;
};
