#pragma once

class EditorCommands;
class Vaxo;

// What the surface's controls say under the pointer: what each does, its range where it has one,
// and the key that does the same where a command has one.
namespace surfaceTooltips
{
void dress (Vaxo& editor, const EditorCommands& commands);
} // namespace surfaceTooltips
