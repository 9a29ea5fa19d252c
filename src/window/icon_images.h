#pragma once
// The icons a scan found, small and large, each under its extension's image
// key. The file list shows the small ones; the details show both. Most
// extensions show one of a handful of the shell's icons, so each of the
// shell's pictures is stored once and every key that shows it shares it: a
// large icon is 64 by 64 pixels at 192 dpi, and a copy per extension made a
// long scan take gigabytes.
#include <windows.h>

#include <map>
#include <string>
#include <tuple>

#include "scan/extension_scan.h"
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
        storedByShellIcon_.clear();
    }
    // Where the shell's icons for a key are stored already, the key shares
    // them and the call returns true; the pictures then need not be drawn.
    bool ShareStored(const std::wstring& imageKey, const scan::ShellIcon& smallIcon, const scan::ShellIcon& largeIcon) {
        const auto stored = storedByShellIcon_.find(ShellIconsOf(smallIcon, largeIcon));
        if (stored == storedByShellIcon_.end()) return false;
        small.Share(imageKey, stored->second.first);
        large.Share(imageKey, stored->second.second);
        return true;
    }
    // Two names can show as the same text (a NUL made visible beside the
    // symbol itself) and so give the same key; the second then keeps the
    // images stored first.
    void Store(const std::wstring& imageKey, const scan::ShellIcon& smallIcon, const scan::ShellIcon& largeIcon,
               HBITMAP smallPicture, HBITMAP largePicture) {
        const bool smallAdded = small.Add(imageKey, smallPicture);
        const bool largeAdded = large.Add(imageKey, largePicture);
        if (smallAdded && largeAdded)
            storedByShellIcon_.emplace(ShellIconsOf(smallIcon, largeIcon),
                                       std::pair{*small.IndexOf(imageKey), *large.IndexOf(imageKey)});
    }

private:
    // A shell icon of each size; no list where the shell answered nothing.
    using ShellIcons = std::tuple<HIMAGELIST, int, HIMAGELIST, int>;
    static ShellIcons ShellIconsOf(const scan::ShellIcon& smallIcon, const scan::ShellIcon& largeIcon) {
        return {smallIcon.imageList, smallIcon.index, largeIcon.imageList, largeIcon.index};
    }
    // Where each pair of the shell's icons is stored: in the small list and in the large one.
    std::map<ShellIcons, std::pair<int, int>> storedByShellIcon_;
};

}  // namespace ui
