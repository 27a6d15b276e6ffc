#include "TerminalText.h"

#include <string>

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
        // Built as bytes and made a String once: appending to a juce::String looks for its end
        // every time, which made a long value take seconds.
        std::string result;
        result.reserve (text.getNumBytesAsUTF8());

        const auto hex = [&result] (juce::juce_wchar c, const char* prefix, int digits)
        { result += (prefix + juce::String::toHexString ((int) c).paddedLeft ('0', digits)).toStdString(); };

        for (auto p = text.getCharPointer(); !p.isEmpty();)
        {
            const auto* characterStart = p.getAddress();
            const auto c = p.getAndAdvance();

            if (c == '\n')
                result += "\\n";
            else if (c == '\r')
                result += "\\r";
            else if (c == '\t')
                result += "\\t";
            else if (insideQuotes && (c == '\\' || c == '"'))
                result += {'\\', (char) c};
            else if (isControl (c))
                hex (c, "\\x", 2);
            else if (isLayoutControl (c))
                hex (c, "\\u", 4);
            else
                result.append (characterStart, (size_t) (p.getAddress() - characterStart));
        }

        return juce::String::fromUTF8 (result.data(), (int) result.size());
    }
} // namespace

juce::String escaped (const juce::String& text) { return escape (text, false); }

juce::String quoted (const juce::String& text) { return "\"" + escape (text, true) + "\""; }
juce::String named (const juce::String& text) { return "'" + escaped (text) + "'"; }

juce::String counted (size_t count, const juce::String& thing)
{
    return juce::String ((juce::int64) count) + " " + thing + (count == 1 ? "" : "s");
}
} // namespace terminalText
