#pragma once
// The standard open and save dialogs, as every window of the program asks
// for a file: opened first in the user's Documents folder, then where the
// last file went; the working folder left where the program put it, and the
// file put on no list of recent documents.
#include <windows.h>

#include <string>

namespace ui {

struct FileDialogRequest {
    const wchar_t* title = nullptr;
    const wchar_t* filters = nullptr;           // pairs of a name and a pattern, ending in two NULs
    const wchar_t* defaultExtension = nullptr;  // without its full stop
    std::wstring name;                          // the name the dialog proposes
    DWORD filterIndex = 1;                      // from 1; the one chosen, afterwards
};

// Where a window's dialogs open: Documents at first, then the folder of the file last chosen.
class FileDialogPlace {
public:
    // The save dialog, which asks before a file is replaced. False when the user cancelled.
    bool AskSavePath(HWND owner, FileDialogRequest& request, std::wstring& path);
    // The open dialog, for a file that exists. False when the user cancelled.
    bool AskOpenPath(HWND owner, FileDialogRequest& request, std::wstring& path);

private:
    bool Ask(HWND owner, FileDialogRequest& request, bool save, std::wstring& path);
    std::wstring folder_;
};

}  // namespace ui
