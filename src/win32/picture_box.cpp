#include "win32/picture_box.h"

namespace win32 {

namespace {
constexpr wchar_t kClassName[] = L"BrisvanePictureBox";
}

bool PictureBox::RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    return WindowBase::RegisterWindowClass(instance, kClassName, windowClass);
}

PictureBox::~PictureBox() {
    if (dc_ && originalBitmap_) SelectObject(dc_.get(), originalBitmap_);
}

bool PictureBox::Create(HWND parent, int id, const RECT& place, int backgroundColour, bool visible) {
    backgroundColour_ = backgroundColour;
    visible_ = visible;
    size_ = {place.right - place.left, place.bottom - place.top};
    WindowDc screen(nullptr);
    dc_.reset(CreateCompatibleDC(screen.get()));
    image_.reset(CreateCompatibleBitmap(screen.get(), size_.cx, size_.cy));
    if (!dc_ || !image_) return false;
    originalBitmap_ = SelectObject(dc_.get(), image_.get());
    Clear();

    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0);
    return CreateFor(0, kClassName, L"", style, place, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                     reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE))) != nullptr;
}

HDC PictureBox::Clear() {
    const RECT all{0, 0, size_.cx, size_.cy};
    FillRect(dc_.get(), &all, GetSysColorBrush(backgroundColour_));
    // A hidden box has nothing on screen to update.
    if (hwnd() && visible_) InvalidateRect(hwnd(), nullptr, FALSE);
    return dc_.get();
}

void PictureBox::SetPicture(HBITMAP picture) {
    Clear();
    if (picture == nullptr) return;
    UniqueMemoryDc source(CreateCompatibleDC(dc_.get()));
    SelectedObject selected(source.get(), picture);
    BitBlt(dc_.get(), 0, 0, size_.cx, size_.cy, source.get(), 0, 0, SRCCOPY);
}

void PictureBox::SetPicture(const PictureBox& source) {
    Clear();
    BitBlt(dc_.get(), 0, 0, size_.cx, size_.cy, source.dc_.get(), 0, 0, SRCCOPY);
}

UniqueBitmap PictureBox::Picture() const {
    UniqueBitmap copy(CreateCompatibleBitmap(dc_.get(), size_.cx, size_.cy));
    UniqueMemoryDc target(CreateCompatibleDC(dc_.get()));
    SelectedObject selected(target.get(), copy.get());
    BitBlt(target.get(), 0, 0, size_.cx, size_.cy, dc_.get(), 0, 0, SRCCOPY);
    return copy;
}

void PictureBox::Paint() {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(hwnd(), &paint);
    BitBlt(dc, 0, 0, size_.cx, size_.cy, dc_.get(), 0, 0, SRCCOPY);
    EndPaint(hwnd(), &paint);
}

LRESULT PictureBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;
    }
    return DefaultHandling(message, wParam, lParam);
}

PictureBox::LentImage::LentImage(HDC dc, HBITMAP image, HGDIOBJ standIn) : dc_(dc), image_(image) {
    SelectObject(dc_, standIn);
}

PictureBox::LentImage::~LentImage() { SelectObject(dc_, image_); }

}  // namespace win32
