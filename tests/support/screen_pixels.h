#pragma once
// A window's pixels as they are on screen, frame included, to compare what a
// partial repaint left there with what a full repaint draws.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<std::uint32_t> ScreenPixels(HWND window);
// A part of what a DC shows, one 0x00RRGGBB pixel each (the unused top byte
// cleared), top row first; empty when it cannot be read.
std::vector<std::uint32_t> PixelsOf(HDC source, const RECT& part);
// A window's client area as it is on screen.
struct ClientPixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
ClientPixels ReadClientPixels(HWND window);
// The window and its children painted whole, then read back.
std::vector<std::uint32_t> PixelsAfterFullRepaint(HWND window);
// A bitmap's pixels at 32 bits each, top row first; empty when it cannot be read.
std::vector<std::uint32_t> BitmapPixels(HBITMAP bitmap);
std::size_t DifferingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);
