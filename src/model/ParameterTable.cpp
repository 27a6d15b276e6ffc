#include "ParameterTable.h"

#include "ControlRanges.h"
#include "Defaults.h"
#include "Identifiers.h"

#include <algorithm>
#include <array>

namespace
{
bool isMissing (const juce::var& value) { return value.isUndefined() || value.isVoid(); }

template <typename Visit> void forEachFirstList (const juce::ValueTree& settings, Visit&& visit)
{
    // Only the first list of a bank counts, as for ControllerState, which finds lists by type.
    std::array<bool, 5> seen{};

    for (const auto& list : settings)
    {
        const auto& type = list.getType();

        for (size_t bank = 0; bank < ids::listTypes.size(); ++bank)
        {
            if (type == ids::listTypes[bank])
            {
                if (!seen[bank])
                {
                    seen[bank] = true;
                    visit (list, (int) bank);
                }
                break;
            }
        }
    }
}
} // namespace

ParameterTable::ParameterTable (const juce::ValueTree& settings)
{
    forEachFirstList (
        settings,
        [this] (const juce::ValueTree& list, int bank)
        {
            auto& values = banks[(size_t) bank];
            values.reserve ((size_t) list.getNumChildren());

            for (const auto& node : list)
            {
                // The first node of an identifier wins, as in a lookup by property.
                const auto& value = node.getProperty (ids::value);
                if (values.try_emplace (node.getProperty (ids::id).toString(), Entry{value, numEntries}).second)
                {
                    ++numEntries;
                    if (!isMissing (value))
                        ++numDefined;
                }
            }
        });
}

const juce::var* ParameterTable::find (const juce::Identifier& parameter, int bank) const
{
    if (!juce::isPositiveAndBelow (bank, (int) banks.size()))
        return nullptr;

    const auto& values = banks[(size_t) bank];
    const auto found = values.find (parameter.toString());
    return found != values.end() ? &found->second.value : nullptr;
}

juce::var ParameterTable::valueAsSent (const juce::Identifier& parameter, int bank) const
{
    const auto* stored = find (parameter, bank);
    return stored == nullptr || isMissing (*stored) ? defaults::valueFor (parameter, bank) : *stored;
}

int ParameterTable::dataByteAsSent (const juce::Identifier& parameter, int bank) const
{
    return juce::jlimit (0, 127, controlRanges::wholeNumberAsSent (valueAsSent (parameter, bank)));
}

bool ParameterTable::sameValue (const juce::var& a, const juce::var& b)
{
    if (isMissing (a) || isMissing (b))
        return isMissing (a) && isMissing (b);

    if (a.isString() && b.isString())
        return a.toString() == b.toString();

    // A number on at least one side: preset files store numbers as text, the controls write them
    // as doubles and the toggles as bools.
    if (a.isString() || b.isString() || a.isDouble() || b.isDouble())
        return (double) a == (double) b;

    if (a.isInt() || a.isInt64() || a.isBool())
        return (b.isInt() || b.isInt64() || b.isBool()) && (juce::int64) a == (juce::int64) b;

    return a == b;
}

bool ParameterTable::differsNearTheEnd (const juce::ValueTree& settings) const
{
    // ControllerState moves each parameter it writes to the end of its list and the list to the end
    // of the tree, so what an edit changed is found first from that end.
    std::array<juce::ValueTree, 5> firstLists;
    forEachFirstList (settings,
                      [&firstLists] (const juce::ValueTree& list, int bank) { firstLists[(size_t) bank] = list; });

    for (auto l = settings.getNumChildren(); --l >= 0;)
    {
        const auto list = settings.getChild (l);
        const auto first = std::find (firstLists.begin(), firstLists.end(), list);

        if (first == firstLists.end())
            continue;

        const auto& values = banks[(size_t) std::distance (firstLists.begin(), first)];

        for (auto n = list.getNumChildren(); --n >= 0;)
        {
            const auto node = list.getChild (n);
            const auto& value = node.getProperty (ids::value);
            const auto id = node.getProperty (ids::id).toString();
            const auto found = values.find (id);

            const auto differs = found == values.end() ? !isMissing (value) : !sameValue (found->second.value, value);

            // Only the first node of an identifier is ever read; a later duplicate is no difference.
            if (differs && list.getChildWithProperty (ids::id, id) == node)
                return true;
        }
    }

    return false;
}

bool ParameterTable::holdsSameValuesAs (const juce::ValueTree& settings) const
{
    // Most comparisons are made while the configuration differs, and the difference is usually
    // found at once; only a configuration that seems equal needs the exact comparison below.
    if (differsNearTheEnd (settings))
        return false;

    // Which of this table's entries the tree has shown so far: a second node of an identifier is
    // a duplicate, which nobody reads.
    std::vector<bool> met ((size_t) numEntries, false);
    int matched = 0;
    bool same = true;

    forEachFirstList (settings,
                      [&] (const juce::ValueTree& list, int bank)
                      {
                          const auto& values = banks[(size_t) bank];

                          for (const auto& node : list)
                          {
                              if (!same)
                                  return;

                              const auto& value = node.getProperty (ids::value);
                              const auto found = values.find (node.getProperty (ids::id).toString());

                              if (found == values.end())
                              {
                                  same = isMissing (value);
                                  continue;
                              }

                              if (met[(size_t) found->second.slot])
                                  continue;

                              met[(size_t) found->second.slot] = true;

                              if (!sameValue (found->second.value, value))
                                  same = false;
                              else if (!isMissing (value))
                                  ++matched;
                          }
                      });

    // Every defined value of the table must have been met: one removed from the tree is a
    // difference too.
    return same && matched == numDefined;
}
