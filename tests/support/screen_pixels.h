#pragma once
// A window's pixels as they are on screen, frame included, to compare what a
// partial repaint left there with what a full repaint draws.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<std::uint32_t> ScreenPixels(HWND window);
// The window and its children painted whole, then read back.
std::vector<std::uint32_t> PixelsAfterFullRepaint(HWND window);
// A bitmap's pixels at 32 bits each, top row first; empty when it cannot be read.
std::vector<std::uint32_t> BitmapPixels(HBITMAP bitmap);
std::size_t DifferingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);
