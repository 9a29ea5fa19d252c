#include "window/picture_box.h"

namespace {
constexpr wchar_t kClassName[] = L"BrisvanePictureBox";
}

bool PictureBox::RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (GetClassInfoExW(instance, kClassName, &windowClass)) return true;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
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
    window_ = CreateWindowExW(0, kClassName, L"", style, place.left, place.top, size_.cx, size_.cy, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), this);
    return window_ != nullptr;
}

HDC PictureBox::Clear() {
    const RECT all{0, 0, size_.cx, size_.cy};
    FillRect(dc_.get(), &all, GetSysColorBrush(backgroundColour_));
    // A hidden box has nothing on screen to update.
    if (window_ && visible_) InvalidateRect(window_, nullptr, FALSE);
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
    const HDC dc = BeginPaint(window_, &paint);
    BitBlt(dc, 0, 0, size_.cx, size_.cy, dc_.get(), 0, 0, SRCCOPY);
    EndPaint(window_, &paint);
}

LRESULT CALLBACK PictureBox::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* box = reinterpret_cast<PictureBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_PAINT:
            if (box) {
                box->Paint();
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            return 1;
        case WM_NCDESTROY:
            if (box) box->window_ = nullptr;
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
