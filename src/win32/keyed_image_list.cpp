#include "win32/keyed_image_list.h"

namespace win32 {

bool KeyedImageList::Create(int width, int height) {
    width_ = width;
    height_ = height;
    list_.reset(ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 64, 256));
    if (list_) ImageList_SetBkColor(list_.get(), GetSysColor(COLOR_WINDOW));
    return static_cast<bool>(list_);
}

bool KeyedImageList::Add(const std::wstring& key, HBITMAP picture) {
    if (indexByKey_.contains(key)) return false;
    const int index = ImageList_AddMasked(list_.get(), picture, kMaskColour);
    if (index < 0) return false;
    indexByKey_.emplace(key, index);
    return true;
}

bool KeyedImageList::AddIcon(const std::wstring& key, HICON icon) {
    if (indexByKey_.contains(key)) return false;
    const int index = ImageList_AddIcon(list_.get(), icon);
    if (index < 0) return false;
    indexByKey_.emplace(key, index);
    return true;
}

bool KeyedImageList::Share(const std::wstring& key, int index) {
    if (index < 0 || index >= Count()) return false;
    return indexByKey_.emplace(key, index).second;
}

std::optional<int> KeyedImageList::IndexOf(const std::wstring& key) const {
    const auto found = indexByKey_.find(key);
    if (found == indexByKey_.end()) return std::nullopt;
    return found->second;
}

int KeyedImageList::Count() const { return ImageList_GetImageCount(list_.get()); }

void KeyedImageList::Clear() {
    ImageList_RemoveAll(list_.get());
    indexByKey_.clear();
}

UniqueBitmap KeyedImageList::PictureOf(const std::wstring& key) const {
    const auto index = IndexOf(key);
    if (!index) return {};
    WindowDc screen(nullptr);
    UniqueBitmap picture(CreateCompatibleBitmap(screen.get(), width_, height_));
    UniqueMemoryDc dc(CreateCompatibleDC(screen.get()));
    if (!picture || !dc) return {};
    SelectedObject selected(dc.get(), picture.get());
    DrawPicture(key, dc.get());
    return picture;
}

bool KeyedImageList::DrawPicture(const std::wstring& key, HDC dc) const {
    const auto index = IndexOf(key);
    if (!index) return false;
    // The mask colour under the transparent pixels gives them back as they were added.
    const HGDIOBJ brushBefore = SelectObject(dc, GetStockObject(DC_BRUSH));
    const COLORREF colourBefore = SetDCBrushColor(dc, kMaskColour);
    PatBlt(dc, 0, 0, width_, height_, PATCOPY);
    SetDCBrushColor(dc, colourBefore);
    SelectObject(dc, brushBefore);
    return ImageList_Draw(list_.get(), *index, dc, 0, 0, ILD_TRANSPARENT) != FALSE;
}

}  // namespace win32
