#pragma once
// An image list that holds pictures under text keys. Pixels of the mask
// colour, light grey, become transparent.
#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>
#include <unordered_map>

#include "win32/unique_handle.h"

namespace win32 {

class KeyedImageList {
public:
    static constexpr COLORREF kMaskColour = RGB(192, 192, 192);

    bool Create(int width, int height);
    HIMAGELIST get() const { return list_.get(); }
    SIZE ImageSize() const { return {width_, height_}; }

    // Adds a picture under a key. A key already taken keeps its first image
    // and the call returns false.
    bool Add(const std::wstring& key, HBITMAP picture);
    // Adds an icon under a key, drawn over the list's background; a key
    // already taken keeps its first image and the call returns false.
    bool AddIcon(const std::wstring& key, HICON icon);
    // Has a key show an image already stored, without storing it again; false
    // when the key is taken or no such image is stored.
    bool Share(const std::wstring& key, int index);
    std::optional<int> IndexOf(const std::wstring& key) const;
    // How many images are stored; keys that share an image count it once.
    int Count() const;
    void Clear();

    // The picture stored under the key, as it was added: the transparent
    // pixels come back as the mask colour. Empty when no image bears the key.
    UniqueBitmap PictureOf(const std::wstring& key) const;
    // Draws that same picture at the top left of a DC. Returns false, and
    // draws nothing, when no image bears the key.
    bool DrawPicture(const std::wstring& key, HDC dc) const;

private:
    UniqueImageList list_;
    std::unordered_map<std::wstring, int> indexByKey_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace win32
