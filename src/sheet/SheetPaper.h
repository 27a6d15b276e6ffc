#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The paper the sheet is laid out for, in points (1/72 inch).
struct SheetPaper
{
    const char* name; // as --paper takes it
    float width;
    float height;
};

inline constexpr SheetPaper a4Paper{"a4", 210.0f / 25.4f * 72.0f, 297.0f / 25.4f * 72.0f};
inline constexpr SheetPaper letterPaper{"letter", 8.5f * 72.0f, 11.0f * 72.0f};

// The paper a name stands for ("a4", "letter", in any letter case); nothing for another name.
inline std::optional<SheetPaper> sheetPaperNamed (const juce::String& name)
{
    for (const auto& paper : {a4Paper, letterPaper})
        if (name.equalsIgnoreCase (paper.name))
            return paper;

    return std::nullopt;
}
