#include "window/list_find.h"

namespace ui {

bool ListFind::PreTranslateDialog(MSG& message) { return dialog_.hwnd() && IsDialogMessageW(dialog_.hwnd(), &message); }

bool ListFind::PreTranslateKeys(const MSG& message) {
    if (message.message != WM_KEYDOWN) return false;
    if (message.wParam == 'F' && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        Open();
        return true;
    }
    if (message.wParam == VK_F3) {
        FindNext();
        return true;
    }
    return false;
}

bool ListFind::HandleMessage(UINT message, LPARAM lParam) {
    if (message != win32::FindDialog::Message()) return false;
    const win32::FindDialog::Request request = dialog_.Read(lParam);
    if (request.closing) {
        if (target_.closed) target_.closed();
    } else if (request.findNext) {
        Find(request);
    }
    return true;
}

// Before any search, the dialog.
void ListFind::FindNext() {
    const win32::FindDialog::Request last = dialog_.Last();
    if (last.text.empty())
        Open();
    else
        Find(last);
}

void ListFind::Find(const win32::FindDialog::Request& request) {
    const RowSearch search{request.text, request.forward, request.matchCase};
    const std::optional<int> row = FindRow(search, target_.rowCount(), target_.selectedRow(), target_.cell);
    if (row)
        target_.found(*row);
    else
        target_.notFound(request.text);
}

}  // namespace ui
