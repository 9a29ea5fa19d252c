// The 解析 window's 备份… and 生成修复文件…: the .reg file of every key and
// value the resolution reads, or the fix and undo files of its problems that
// have a safe remedy, written where the user says in the standard save
// dialog. They write files only; the user applies them with reg import.
#include <windows.h>

#include "export/files.h"
#include "export/fix_file.h"
#include "export/reg_file.h"
#include "export/type_backup.h"
#include "window/explain_window.h"
#include "window/texts.h"

namespace ui {

bool ExplainWindow::AskSavePath(const std::wstring& defaultName, const wchar_t* title, std::wstring& path) {
    FileDialogRequest request{title, text::kBackupFilters, L"reg", defaultName};
    return backupFolder_.AskSavePath(hwnd(), request, path);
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
