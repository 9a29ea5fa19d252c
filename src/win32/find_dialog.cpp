#include "win32/find_dialog.h"

namespace win32 {

UINT FindDialog::Message() {
    static const UINT message = RegisterWindowMessageW(FINDMSGSTRINGW);
    return message;
}

bool FindDialog::Open(HWND owner, HINSTANCE instance) {
    if (dialog_ && IsWindow(dialog_)) {
        SetActiveWindow(dialog_);
        return true;
    }
    find_ = FINDREPLACEW{};
    find_.lStructSize = sizeof find_;
    find_.hwndOwner = owner;
    find_.hInstance = instance;
    find_.Flags = (flags_ & (FR_DOWN | FR_MATCHCASE)) | FR_HIDEWHOLEWORD;
    find_.lpstrFindWhat = text_;
    find_.wFindWhatLen = kTextCapacity;
    dialog_ = FindTextW(&find_);
    return dialog_ != nullptr;
}

FindDialog::Request FindDialog::Read(LPARAM message) {
    const auto& find = *reinterpret_cast<const FINDREPLACEW*>(message);
    if (find.Flags & FR_DIALOGTERM) {
        dialog_ = nullptr;
        Request closing = Last();
        closing.closing = true;
        return closing;
    }
    flags_ = find.Flags;
    Request request = Last();
    request.findNext = (find.Flags & FR_FINDNEXT) != 0;
    return request;
}

FindDialog::Request FindDialog::Last() const {
    Request request;
    request.text = text_;
    request.forward = (flags_ & FR_DOWN) != 0;
    request.matchCase = (flags_ & FR_MATCHCASE) != 0;
    return request;
}

}  // namespace win32
