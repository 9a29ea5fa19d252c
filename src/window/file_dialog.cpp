#include "window/file_dialog.h"

#include <commdlg.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>

namespace ui {
namespace {

std::wstring DocumentsFolder() {
    PWSTR folder = nullptr;
    std::wstring path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &folder))) path = folder;
    CoTaskMemFree(folder);
    return path;
}

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

bool FileDialogPlace::AskSavePath(HWND owner, FileDialogRequest& request, std::wstring& path) {
    return Ask(owner, request, true, path);
}

bool FileDialogPlace::AskOpenPath(HWND owner, FileDialogRequest& request, std::wstring& path) {
    return Ask(owner, request, false, path);
}

bool FileDialogPlace::Ask(HWND owner, FileDialogRequest& request, bool save, std::wstring& path) {
    std::wstring name(MAX_PATH, L'\0');
    name.replace(0, std::min(request.name.size(), name.size() - 1), request.name);
    if (folder_.empty()) folder_ = DocumentsFolder();
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = request.filters;
    dialog.nFilterIndex = request.filterIndex;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrInitialDir = folder_.empty() ? nullptr : folder_.c_str();
    dialog.lpstrTitle = request.title;
    dialog.lpstrDefExt = request.defaultExtension;
    // The working folder stays where the program put it: the shell must not
    // be steered by whatever folder the user browsed to.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_DONTADDTORECENT |
                   (save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) return false;
    name.resize(std::char_traits<wchar_t>::length(name.c_str()));
    request.filterIndex = dialog.nFilterIndex;
    path = name;
    folder_ = FolderOf(path);
    return true;
}

}  // namespace ui
