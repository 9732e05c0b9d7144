#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads windows back from the X server through a connection of its own. Kept apart from the
// JUCE and test headers, whose names clash with Xlib's macros.
namespace xscreen
{
struct Capture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb; // 0x00RRGGBB, row by row

    std::uint32_t at (int x, int y) const { return rgb[(std::size_t) (y * width + x)]; }
};

// What the server shows inside the window (its children included), at the window's own size.
// Empty when the window cannot be read.
Capture captureWindow (unsigned long window);

// The size of the default screen.
bool screenSize (int& width, int& height);

// Number of windows the server holds, counted from the root down.
int countWindows();
} // namespace xscreen
