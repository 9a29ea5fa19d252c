// The 解析 window's 备份…: the .reg file of every key and value the
// resolution reads, written where the user says in the standard save dialog.
// It writes the file only; the registry is put back with reg import.
#include <windows.h>
#include <commdlg.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "export/type_backup.h"
#include "window/explain_window.h"
#include "window/texts.h"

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

// Opens in Documents, then where the last backup went.
bool ExplainWindow::AskBackupPath(std::wstring& path) {
    const std::wstring defaultName = text::BackupDefaultName(extension());
    std::wstring name(MAX_PATH, L'\0');
    name.replace(0, std::min(defaultName.size(), name.size() - 1), defaultName);
    if (backupFolder_.empty()) backupFolder_ = DocumentsFolder();
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hwnd();
    dialog.lpstrFilter = text::kBackupFilters;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrInitialDir = backupFolder_.empty() ? nullptr : backupFolder_.c_str();
    dialog.lpstrTitle = text::kBackupDialogTitle;
    dialog.lpstrDefExt = L"reg";
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                   OFN_DONTADDTORECENT;
    if (!GetSaveFileNameW(&dialog)) return false;
    name.resize(std::char_traits<wchar_t>::length(name.c_str()));
    path = name;
    backupFolder_ = FolderOf(path);
    return true;
}

void ExplainWindow::OnBackupCommand() {
    std::wstring path;
    if (!AskBackupPath(path)) return;
    // Read again now: the keys may have changed since the window opened.
    exports::RegFileGaps gaps;
    std::wstring reason;
    const std::wstring result =
        !exports::WriteBackupFile(path, resolve::ExplainNamed(extension(), roots_), roots_, gaps, reason)
            ? text::BackupFailedText(path, reason)
        : gaps.unwritable.empty() ? text::BackedUpText(path)
                                  : text::BackedUpWithGapsText(path, gaps.unwritable.size());
    SetWindowTextW(backupResult_, result.c_str());
}

std::wstring ExplainWindow::BackupResultText() const {
    const int length = GetWindowTextLengthW(backupResult_);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(backupResult_, text.data(), length + 1)));
    return text;
}

}  // namespace ui
