#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <unordered_map>

// Every parameter value of a settings tree by bank and identifier, found in one pass over the
// tree. Reading through the table creates nothing and takes no lock, and a lookup does not walk a
// list, so code that reads the whole configuration many times a second (the encoder behind the
// marks of what is saved and what the unit holds) stays cheap.
//
// It sees the tree as ControllerState does: the first list of each bank, the first node with a
// given identifier in it. The table holds copies of the values, so it stays valid while the tree
// changes, and does not follow those changes.
class ParameterTable
{
public:
    explicit ParameterTable (const juce::ValueTree& settings);

    // The value stored for the parameter, or nullptr when it has no node. An undefined or void
    // value is returned as stored.
    const juce::var* find (const juce::Identifier& parameter, int bank) const;

    // The value the encoder reads for the parameter: the one stored, or the factory value when the
    // parameter has no node or an undefined value.
    juce::var valueAsSent (const juce::Identifier& parameter, int bank) const;

    // That value as the one data byte the unit receives (0 to 127).
    int dataByteAsSent (const juce::Identifier& parameter, int bank) const;

    // True when the tree holds the same parameters with the same values as this table: numbers
    // compare by value whatever their type (a preset file's "64" equals a slider's 64.0), texts by
    // their characters. A parameter whose value is undefined counts as missing, so reads that
    // created empty nodes change nothing. The order of lists and nodes does not matter.
    bool holdsSameValuesAs (const juce::ValueTree& settings) const;

    // The same comparison for one value.
    static bool sameValue (const juce::var& a, const juce::var& b);

private:
    struct StringHash
    {
        size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hash(); }
    };

    struct Entry
    {
        juce::var value;
        int slot; // numbers the entries of all banks from 0
    };

    using Bank = std::unordered_map<juce::String, Entry, StringHash>;
    std::array<Bank, 5> banks;
    int numEntries = 0;
    int numDefined = 0;

    // Looks for a difference from the most recently written end of the tree. True when it finds
    // one; false says nothing.
    bool differsNearTheEnd (const juce::ValueTree& settings) const;
};
