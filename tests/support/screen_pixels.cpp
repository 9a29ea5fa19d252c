/*
 * Copies what a window or bitmap shows into vectors of 32-bit pixels, so that two pictures can be
 * compared element by element. The window readers go through PixelsOf and differ in the DC and
 * rectangle they hand it, while BitmapPixels reads a bitmap directly. An empty vector stands for a
 * failed read or an area of no size, so check for it before indexing.
 */
#include "support/screen_pixels.h"

std::vector<std::uint32_t> PixelsOf(HDC source, const RECT& part) {
    const int width = part.right - part.left;
    const int height = part.bottom - part.top;
    if (width <= 0 || height <= 0) return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks for top-down rows. At 32 bits a pixel the rows have no padding, so
    // pixel (x, y) lies at y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP copy = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC memory = CreateCompatibleDC(source);
    std::vector<std::uint32_t> pixels;
    if (copy && memory) {
        const HGDIOBJ before = SelectObject(memory, copy);
        BitBlt(memory, 0, 0, width, height, source, part.left, part.top, SRCCOPY);
        // GDI may batch the blit, so it is flushed before the bits are read through the pointer.
        GdiFlush();
        const auto* first = static_cast<const std::uint32_t*>(bits);
        pixels.assign(first, first + static_cast<std::size_t>(width) * height);
        for (std::uint32_t& pixel : pixels) pixel &= 0x00FFFFFF;
        // The bitmap has to leave the DC before it can be deleted.
        SelectObject(memory, before);
    }
    if (memory) DeleteDC(memory);
    if (copy) DeleteObject(copy);
    return pixels;
}

std::vector<std::uint32_t> ScreenPixels(HWND window) {
    RECT place{};
    GetWindowRect(window, &place);
    const HDC screen = GetWindowDC(window);
    // A window DC has its origin at the window's own corner: a window from (100, 50) to (500, 350)
    // is read as {0, 0, 400, 300}.
    std::vector<std::uint32_t> pixels = PixelsOf(screen, {0, 0, place.right - place.left, place.bottom - place.top});
    ReleaseDC(window, screen);
    return pixels;
}

ClientPixels ReadClientPixels(HWND window) {
    ClientPixels shot;
    RECT client{};
    GetClientRect(window, &client);
    const HDC screen = GetDC(window);
    shot.pixels = PixelsOf(screen, client);
    ReleaseDC(window, screen);
    // The size is set only along with pixels, so a failed read stays 0 by 0.
    if (!shot.pixels.empty()) {
        shot.width = client.right;
        shot.height = client.bottom;
    }
    return shot;
}

std::vector<std::uint32_t> PixelsAfterFullRepaint(HWND window) {
    // RDW_UPDATENOW paints before the call returns; without it the pixels could be read before the
    // repaint.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return ScreenPixels(window);
}

std::vector<std::uint32_t> BitmapPixels(HBITMAP bitmap) {
    BITMAP facts{};
    if (!bitmap || !GetObjectW(bitmap, sizeof facts, &facts)) return {};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = facts.bmWidth;
    info.bmiHeader.biHeight = -facts.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(facts.bmWidth) * facts.bmHeight);
    const HDC screen = GetDC(nullptr);
    const int lines =
        GetDIBits(screen, bitmap, 0, static_cast<UINT>(facts.bmHeight), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (lines != facts.bmHeight) pixels.clear();
    return pixels;
}

std::size_t DifferingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    // Pictures of unequal size count as wholly different: 100 pixels against 80 give 100. Equal
    // sizes are compared by index, so both should have the same width.
    if (a.size() != b.size()) return a.size() > b.size() ? a.size() : b.size();
    std::size_t differing = 0;
    for (std::size_t index = 0; index < a.size(); ++index) differing += a[index] != b[index];
    return differing;
}
