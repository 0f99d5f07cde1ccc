#pragma once

namespace quelt::panel {

// 24-bit RGB colours. Colours written to controls read back exactly: they are program state.
namespace Color {
inline constexpr int Red = 0xFF0000;
inline constexpr int Yellow = 0xFFFF00;
inline constexpr int Green = 0x00FF00;
inline constexpr int White = 0xFFFFFF;
inline constexpr int Black = 0x000000;
inline constexpr int Blue = 0x0000FF;
inline constexpr int Navy = 0x000080;
inline constexpr int Maroon = 0x800000;
inline constexpr int DarkGreen = 0x008000;
inline constexpr int Olive = 0x808000;
inline constexpr int Cyan = 0x00FFFF;
inline constexpr int Gray = 0xC0C0C0;
// Not a colour: a fill that lets the graph show through.
inline constexpr int Transparent = -1;
} // namespace Color

} // namespace quelt::panel
