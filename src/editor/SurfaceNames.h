#pragma once

#include <array>

// What the surface calls the banks and the faders' and buttons' strips, as the unit's print does.
namespace surfaceNames
{
inline constexpr std::array<const char*, 4> banks{"A", "B", "C", "D"};
inline constexpr std::array<const char*, 8> strips{"F1", "F2", "F3", "F4", "B1", "B2", "B3", "B4"};
} // namespace surfaceNames
