#include "screen_area.h"

#include <cstdint>

namespace bench {
namespace {

// The screen's DC for one scope.
class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ~ScreenDc() { ReleaseDC(nullptr, dc_); }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

// A 32-bit top-down bitmap selected into a memory DC, to copy screen pixels into.
class PixelCopy {
public:
    PixelCopy(HDC like, int width, int height) : dc_(CreateCompatibleDC(like)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_ = CreateDIBSection(like, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_);
    }
    ~PixelCopy() {
        if (old_) SelectObject(dc_, old_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
    }
    PixelCopy(const PixelCopy&) = delete;
    PixelCopy& operator=(const PixelCopy&) = delete;

    bool usable() const { return old_ != nullptr && bits_ != nullptr; }
    HDC dc() const { return dc_; }
    const std::uint32_t* pixels() const { return static_cast<const std::uint32_t*>(bits_); }

private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

}  // namespace

bool ScreenAreaIsOneColour(const RECT& area) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return false;
    const ScreenDc screen;
    PixelCopy copy(screen.get(), width, height);
    if (!copy.usable() || !BitBlt(copy.dc(), 0, 0, width, height, screen.get(), area.left, area.top, SRCCOPY))
        return false;
    GdiFlush();
    const std::uint32_t* pixels = copy.pixels();
    const std::uint32_t first = pixels[0] & 0xFFFFFFu;
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t index = 1; index < count; ++index)
        if ((pixels[index] & 0xFFFFFFu) != first) return false;
    return true;
}

}  // namespace bench
