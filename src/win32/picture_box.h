#pragma once
// A picture box that draws persistently: what is drawn on it goes into an
// image it keeps, shows, and hands back as its picture.
#include <windows.h>

#include "win32/unique_handle.h"
#include "win32/window_base.h"

namespace win32 {

class PictureBox final : public WindowBase {
public:
    PictureBox() = default;
    ~PictureBox() override;

    static bool RegisterWindowClass(HINSTANCE instance);

    // backgroundColour is a system colour index such as COLOR_BTNFACE.
    bool Create(HWND parent, int id, const RECT& place, int backgroundColour, bool visible);
    SIZE Size() const { return size_; }

    // Resets the persistent image to the plain background and returns its DC to draw on.
    HDC Clear();
    // Copies a picture into the persistent image; no picture leaves the plain background.
    void SetPicture(HBITMAP picture);
    // Copies the picture of another box.
    void SetPicture(const PictureBox& source);
    // A copy of the persistent image.
    UniqueBitmap Picture() const;
    HBITMAP PersistentImage() const { return image_.get(); }

    // The persistent image, out of the box's DC for as long as this lives. A
    // bitmap may be selected into one DC at a time; one still selected can
    // not be read into an image list, which then stores black at 16 bits per
    // pixel.
    class LentImage {
    public:
        LentImage(HDC dc, HBITMAP image, HGDIOBJ standIn);
        ~LentImage();
        LentImage(const LentImage&) = delete;
        LentImage& operator=(const LentImage&) = delete;
        HBITMAP get() const { return image_; }

    private:
        HDC dc_;
        HBITMAP image_;
    };
    LentImage LendImage() { return LentImage(dc_.get(), image_.get(), originalBitmap_); }
    COLORREF PixelAt(int x, int y) const { return GetPixel(dc_.get(), x, y); }

private:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint();

    SIZE size_{};
    int backgroundColour_ = COLOR_BTNFACE;
    bool visible_ = false;  // boxes never change visibility after creation
    UniqueMemoryDc dc_;
    UniqueBitmap image_;
    HGDIOBJ originalBitmap_ = nullptr;
};

}  // namespace win32
