#include "TerminalText.h"

namespace terminalText
{
namespace
{
    bool isControl (juce::juce_wchar c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

    // Characters a terminal does not show as themselves: line and paragraph separators, and the
    // directional marks, embeddings, overrides and isolates that let text display in another order
    // than it is stored.
    bool isLayoutControl (juce::juce_wchar c)
    {
        return c == 0x2028 || c == 0x2029 || c == 0x061c || c == 0x200e || c == 0x200f ||
               (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
    }

    juce::String escape (const juce::String& text, bool insideQuotes)
    {
        juce::String result;
        result.preallocateBytes (text.getNumBytesAsUTF8());

        for (auto p = text.getCharPointer(); !p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (c == '\n')
                result << "\\n";
            else if (c == '\r')
                result << "\\r";
            else if (c == '\t')
                result << "\\t";
            else if (insideQuotes && (c == '\\' || c == '"'))
                result << "\\" << juce::String::charToString (c);
            else if (isControl (c))
                result << "\\x" << juce::String::toHexString ((int) c).paddedLeft ('0', 2);
            else if (isLayoutControl (c))
                result << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
            else
                result << juce::String::charToString (c);
        }

        return result;
    }
} // namespace

juce::String escaped (const juce::String& text) { return escape (text, false); }

juce::String quoted (const juce::String& text) { return "\"" + escape (text, true) + "\""; }
} // namespace terminalText
