// The 解析 window's 备份… and 生成修复文件…: the .reg file of every key and
// value the resolution reads, or the fix and undo files of its problems that
// have a safe remedy, written where the user says in the standard save
// dialog. They write files only; the user applies them with reg import.
#include <windows.h>
#include <commdlg.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "export/files.h"
#include "export/fix_file.h"
#include "export/reg_file.h"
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

// Opens in Documents, then where the last file went.
bool ExplainWindow::AskSavePath(const std::wstring& defaultName, const wchar_t* title, std::wstring& path) {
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
    dialog.lpstrTitle = title;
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
    if (!AskSavePath(text::BackupDefaultName(extension()), text::kBackupDialogTitle, path)) return;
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

void ExplainWindow::OnFixCommand() {
    // Read again now, and asked where only when there is something to mend.
    const exports::FixFiles files =
        exports::FixFilesFor({resolve::ExplainNamed(extension(), roots_)}, roots_, false, extension());
    if (files.changes == 0) {
        SetWindowTextW(backupResult_, text::kNothingToFixText);
        return;
    }
    std::wstring path;
    if (!AskSavePath(text::FixDefaultName(extension()), text::kFixDialogTitle, path)) return;
    // The undo file first: a fix never stands without the file that undoes it.
    const std::wstring undoPath = exports::UndoPathFor(path);
    std::wstring reason;
    const bool written = exports::WriteWholeFile(undoPath, exports::AsUtf16File(files.undo), reason) &&
                         exports::WriteWholeFile(path, exports::AsUtf16File(files.fix), reason);
    const std::wstring result =
        written ? text::FixWrittenText(files.changes, path, undoPath) : text::FixFailedText(path, reason);
    SetWindowTextW(backupResult_, result.c_str());
}

std::wstring ExplainWindow::BackupResultText() const {
    const int length = GetWindowTextLengthW(backupResult_);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(backupResult_, text.data(), length + 1)));
    return text;
}

}  // namespace ui
