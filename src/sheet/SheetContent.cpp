/*
 * Turns a configuration tree into the values a printed sheet shows: the channel, the 14-bit mode,
 * and for each bank four faders and four buttons. Every number is read through a ParameterTable as
 * sent to the unit and clamped, so the sheet shows what the unit receives.
 */
#include "SheetContent.h"

#include "model/ControlRanges.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"

namespace
{
constexpr int highestDataByte = 127;
constexpr int highestChannel = 16;
// A 14-bit fader sends its fine part 32 controllers above its coarse one.
constexpr int lsbControllerOffset = 32;
constexpr int fourteenBitStep = 128;

// The editor keeps this text in a name field nobody filled in; it names nothing.
const juce::String unsetName{"unset"};

class Reader
{
public:
    explicit Reader (const juce::ValueTree& configuration) : table (configuration) {}

    juce::var stored (const juce::Identifier& parameter, int bank) const { return table.valueAsSent (parameter, bank); }

    // The whole number the unit receives, within `highest`.
    int number (const juce::Identifier& parameter, int bank, int highest = highestDataByte) const
    {
        // Clamping keeps stored values within 0 to highest; the channel passes highestChannel, so
        // it stays within 0 to 16.
        return juce::jlimit (0, highest, controlRanges::wholeNumberAsSent (stored (parameter, bank)));
    }

private:
    ParameterTable table;
};
} // namespace

SheetContent sheetContentFor (const juce::ValueTree& configuration, const juce::String& presetName,
                              const juce::String& date)
{
    const Reader reader (configuration);

    SheetContent content;
    content.presetName = presetName;
    content.date = date;
    content.channel = reader.number (ids::channel_select, ids::globalBank, highestChannel);
    content.fourteenBit = reader.number (ids::midi14BitToggle, ids::globalBank) != 0;

    for (int b = 0; b < ids::numBanks; ++b)
    {
        auto& bank = content.banks[(size_t) b];

        for (size_t n = 0; n < 4; ++n)
        {
            auto& fader = bank.faders[n];
            fader.shownName = unitDisplayText (reader.stored (ids::faderText[n], b).toString());

            if (content.fourteenBit)
            {
                const auto msb = reader.number (ids::faderCc14b[n], b);
                // For example an msb of 7 gives "CC 7 / 39"; an msb of 100 gives only "CC 100".
                fader.controller = "CC " + juce::String (msb);
                // Above 95 there is no controller for the fine part.
                if (msb + lsbControllerOffset <= highestDataByte)
                    fader.controller << " / " << juce::String (msb + lsbControllerOffset);

                // Coarse part times 128 plus fine part: minMsb 1 and minLsb 5 give 133, and the
                // top, 127 and 127, gives 16383.
                const auto lowest =
                    reader.number (ids::minMsb[n], b) * fourteenBitStep + reader.number (ids::minLsb[n], b);
                const auto highest =
                    reader.number (ids::maxMsb[n], b) * fourteenBitStep + reader.number (ids::maxLsb[n], b);
                fader.range = controlRanges::describe ({lowest, highest});
            }
            else
            {
                // In 7-bit mode the fader uses its own controller and only the coarse bounds.
                fader.controller = "CC " + juce::String (reader.number (ids::faderCc[n], b));
                fader.range =
                    controlRanges::describe ({reader.number (ids::minMsb[n], b), reader.number (ids::maxMsb[n], b)});
            }

            auto& button = bank.buttons[n];
            button.note = reader.number (ids::buttonCc[n], b);
            const auto name = reader.stored (ids::textIds[4 + n], b).toString().trim();
            // A stored "unset", after trimming, prints as no name at all.
            button.name = name == unsetName ? juce::String() : name;
        }
    }

    return content;
}

// Today's local date as year, month and day, zero-padded.
juce::String sheetDateToday() { return juce::Time::getCurrentTime().formatted ("%Y-%m-%d"); }
