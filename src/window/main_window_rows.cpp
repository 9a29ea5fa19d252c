// What lvwFile shows: it keeps no texts of its own and asks the window for a
// row's texts and icon, by the row's position, whenever it needs them.
#include <algorithm>

#include "window/main_window.h"

void MainWindow::OnFileListDisplayInfo(NMLVDISPINFOW& request) const {
    LVITEMW& item = request.item;
    // A row the window does not know shows nothing, rather than whatever the
    // list's buffer held.
    static const FileListRows::Row kNoRow{{}, {}, I_IMAGENONE};
    const FileListRows::Row* found = fileListRows_.At(item.iItem);
    const FileListRows::Row& row = found ? *found : kNoRow;
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        static const std::wstring kNoText;
        const std::wstring& text = item.iSubItem == 0 ? row.extension : item.iSubItem == 1 ? row.typeName : kNoText;
        // The caller's buffer gets what fits, as a list that held the text would copy it.
        const std::size_t length = std::min(text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
        std::copy_n(text.c_str(), length, item.pszText);
        item.pszText[length] = L'\0';
    }
    if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0) item.iImage = row.image;
}
