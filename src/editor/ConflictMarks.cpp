/*
 * Draws a small dot beside each of eight controller sliders whose control shares a message with
 * another control of the bank shown, and puts the conflict's wording in the dot's tooltip. The
 * editor calls addTo once, then place after the sliders are laid out, since place reads their
 * bounds. On each edit, show builds the Control for each slot and asks describe for its text. An
 * empty text hides that slot's mark.
 */
#include "ConflictMarks.h"

#include "SurfaceNames.h"
#include "ui/Palette.h"

namespace
{
constexpr int lsbControllerOffset = 32;
constexpr int highestDataByte = 127;
constexpr int smallestMark = 8, largestMark = 14;
constexpr int markGap = 3;

juce::String controlWord (conflicts::Control::Kind kind)
{
    return kind == conflicts::Control::Kind::fader ? "fader" : "button";
}

juce::String cc (int number) { return "CC " + juce::String (number); }

// "Also sends CC 16: fader 2", seen from `control`.
juce::String describeOne (const conflicts::Conflict& conflict, const conflicts::Control& control)
{
    using Kind = conflicts::Conflict::Kind;
    const auto& other = conflict.other (control);
    const auto otherName = controlWord (other.kind) + " " + juce::String (other.index + 1);

    switch (conflict.kind)
    {
    case Kind::sameController:
        return "Also sends " + cc (conflict.number) + ": " + otherName;
    case Kind::samePair:
        // The fine controller would fall past the last data byte, so only the coarse number is
        // named: 100 + 32 = 132 > 127.
        if (conflict.number + lsbControllerOffset > highestDataByte)
            return "Also sends " + cc (conflict.number) + " (14-bit): " + otherName;
        return "Also sends the 14-bit pair " + cc (conflict.number) + " and " +
               cc (conflict.number + lsbControllerOffset) + ": " + otherName;
    case Kind::overlappingPairs:
        // The first control sends `number` as its fine part, the second as its coarse part.
        return "Also sends " + cc (conflict.number) + ": " + otherName +
               (control == conflict.first ? " (its coarse part, this fader's fine part)"
                                          : " (its fine part, this fader's coarse part)");
    case Kind::sameNote:
        return "Also sends note " + juce::String (conflict.number) + ": " + otherName;
    }
    return {};
}
} // namespace

// The red of what the unit cannot take as it is: two controls the listener cannot tell apart.
const juce::Colour ConflictMarks::colour = palette::replacedCharacter;

ConflictMarks::ConflictMarks (std::array<juce::Slider, 8>& controllerSliders) : sliders (controllerSliders)
{
    // Slot i of the marks pairs with slot i of both the sliders and the strip names.
    for (size_t i = 0; i < marks.size(); ++i)
        marks[i].setComponentID (juce::String ("conflictMark_") + surfaceNames::strips[i]);
}

void ConflictMarks::addTo (juce::Component& editor)
{
    // addChildComponent leaves each mark hidden until show finds text for it.
    for (auto& mark : marks)
        editor.addChildComponent (mark);
}

juce::String ConflictMarks::describe (const conflicts::Control& control, const std::vector<conflicts::Conflict>& found)
{
    juce::StringArray lines;
    for (const auto& conflict : found)
        if (conflict.first == control || conflict.second == control)
            lines.add (describeOne (conflict, control));
    // Several conflicts give one line each; none gives an empty string, which show turns into a
    // hidden mark.
    return lines.joinIntoString ("\n");
}

void ConflictMarks::show (const std::vector<conflicts::Conflict>& found, int bank)
{
    for (size_t i = 0; i < marks.size(); ++i)
    {
        // Slots 0..3 are faders 0..3 and slots 4..7 are buttons 0..3, so slot 6 becomes button 2
        // of the bank.
        const conflicts::Control control{i < 4 ? conflicts::Control::Kind::fader : conflicts::Control::Kind::button,
                                         bank, (int) i % 4};
        const auto text = describe (control, found);

        // Only a change touches the mark: this runs on every edit.
        if (marks[i].getTooltip() != text)
            marks[i].setTooltip (text);
        if (marks[i].isVisible() != text.isNotEmpty())
            marks[i].setVisible (text.isNotEmpty());
    }
}

void ConflictMarks::place()
{
    for (size_t i = 0; i < marks.size(); ++i)
    {
        // Right of the number box, level with its text, in the gap between the columns.
        const auto box = sliders[i].getBounds();
        // A quarter of the box height, held to 8..14: a height of 40 gives 10, and 80 gives 14.
        const auto size = juce::jlimit (smallestMark, largestMark, box.getHeight() / 4);
        // The dot's centre sits a quarter height above the box bottom: for y 0, height 40 and size
        // 10, the top is 40 - 10 - 5 = 25.
        marks[i].setBounds (box.getRight() + markGap, box.getBottom() - box.getHeight() / 4 - size / 2, size, size);
    }
}

void ConflictMarks::Mark::paint (juce::Graphics& g)
{
    // Inset by half a pixel so that the 1-pixel outline stays inside the mark's bounds.
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (colour);
    g.fillEllipse (area);
    g.setColour (palette::foreground);
    g.drawEllipse (area, 1.0f);
}
