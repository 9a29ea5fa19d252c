#pragma once
// The icons a scan found, small and large, each under its extension's image
// key. The file list shows the small ones; the details show both.
#include <windows.h>

#include <string>

#include "win32/keyed_image_list.h"

namespace ui {

// "#" + the extension without its full stop + "#".
inline std::wstring ImageKeyOf(const std::wstring& extension) { return L"#" + extension + L"#"; }

struct IconImages {
    win32::KeyedImageList small;
    win32::KeyedImageList large;

    // Each list takes the size of the pictures it is given.
    bool Create(SIZE smallSize, SIZE largeSize) {
        return small.Create(smallSize.cx, smallSize.cy) && large.Create(largeSize.cx, largeSize.cy);
    }
    void Clear() {
        small.Clear();
        large.Clear();
    }
    // Two names can become the same text in the ANSI code page and so give
    // the same key; the second then keeps the images stored first.
    void Store(const std::wstring& imageKey, HBITMAP smallPicture, HBITMAP largePicture) {
        small.Add(imageKey, smallPicture);
        large.Add(imageKey, largePicture);
    }
};

}  // namespace ui
