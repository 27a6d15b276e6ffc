#include "ParameterTable.h"

#include "Identifiers.h"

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

bool ParameterTable::holdsSameValuesAs (const juce::ValueTree& settings) const
{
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
