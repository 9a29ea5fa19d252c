// 菜单 › 导出…: every registered extension, resolved, written to a file the
// user names in the standard save dialog. The one file Brisvane writes, and
// only when asked to. The work runs on a worker thread, with its progress in
// the status area; Esc or 导出… again cancels it.
#include <windows.h>
#include <commdlg.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "win32/message_pump.h"
#include "win32/text.h"
#include "window/main_window.h"
#include "window/texts.h"

namespace ui {
namespace {

bool EndsWith(const std::wstring& path, std::wstring_view ending) {
    return path.size() >= ending.size() &&
           win32::SameIgnoringCase(std::wstring_view(path).substr(path.size() - ending.size()), ending);
}

// The filters of the save dialog, in their order (nFilterIndex counts from 1).
struct ExportType {
    ExportJob::Format format;
    std::wstring_view extension;
};
constexpr ExportType kExportTypes[] = {{ExportJob::Format::Json, L".json"}, {ExportJob::Format::Csv, L".csv"}};

// The name with the chosen type's extension: the other type's extension is
// replaced, any other name gets it added.
std::wstring WithExtensionOf(std::wstring path, const ExportType& type) {
    if (EndsWith(path, type.extension)) return path;
    for (const ExportType& other : kExportTypes) {
        if (EndsWith(path, other.extension)) {
            path.resize(path.size() - other.extension.size());
            break;
        }
    }
    return path + std::wstring(type.extension);
}

// The dialog opens with the first type chosen.
constexpr DWORD kFirstType = 1;

// A type the user chose in the dialog decides; left as it opened, a name
// typed with the other type's extension decides; otherwise the first type.
const ExportType& ChosenType(const std::wstring& name, DWORD filterIndex, DWORD openedWith) {
    if (filterIndex != openedWith && filterIndex >= 1 && filterIndex <= std::size(kExportTypes))
        return kExportTypes[filterIndex - 1];
    for (const ExportType& type : kExportTypes)
        if (EndsWith(name, type.extension)) return type;
    return kExportTypes[openedWith - 1];
}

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

void MainWindow::OnExportCommand() {
    if (exportJob_.IsRunning()) {
        CancelExport();
        return;
    }
    if (scanning_) return;
    std::wstring path;
    ExportJob::Format format{};
    if (!AskExportPath(path, format)) return;
    StartExport(path, format);
}

// The standard save dialog, opened first in the user's Documents folder
// and then where the last export went. A type chosen in the dialog decides
// the format, and the name's extension follows it.
bool MainWindow::AskExportPath(std::wstring& path, ExportJob::Format& format) {
    std::wstring name(MAX_PATH, L'\0');
    name.replace(0, std::char_traits<wchar_t>::length(text::kExportDefaultName), text::kExportDefaultName);
    if (exportFolder_.empty()) exportFolder_ = DocumentsFolder();
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hwnd();
    dialog.lpstrFilter = text::kExportFilters;
    dialog.nFilterIndex = kFirstType;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrInitialDir = exportFolder_.empty() ? nullptr : exportFolder_.c_str();
    dialog.lpstrTitle = text::kExportDialogTitle;
    dialog.lpstrDefExt = L"json";
    // The working folder stays where the program put it: the shell must not
    // be steered by whatever folder the user browsed to. The file goes on
    // no list of recent documents.
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                   OFN_DONTADDTORECENT;
    if (!GetSaveFileNameW(&dialog)) return false;
    name.resize(std::char_traits<wchar_t>::length(name.c_str()));
    const ExportType& type = ChosenType(name, dialog.nFilterIndex, kFirstType);
    path = WithExtensionOf(name, type);
    format = type.format;
    // The dialog asked about the name as typed; a name it changed is asked about here.
    if (path != name && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
        MessageBoxW(hwnd(), text::ReplaceFileQuestion(path).c_str(), text::kExportDialogTitle,
                    MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return false;
    exportFolder_ = FolderOf(path);
    return true;
}

void MainWindow::StartExport(const std::wstring& path, ExportJob::Format format) {
    if (!exportJob_.Start(hwnd(), roots_, path, format)) {
        status_.SetText(text::ExportFailedText(path, text::kExportNotStarted));
        return;
    }
    status_.ResetProgress();
    status_.SetText(text::ExportingText(0, 0));
    EnableCommandsForExport(false);
}

void MainWindow::CancelExport() {
    if (!exportJob_.IsRunning()) return;
    exportJob_.Cancel();
    status_.SetText(text::kExportCancellingText);
}

void MainWindow::OnExportProgress(std::size_t done, std::size_t total) {
    if (!exportJob_.IsRunning() || total == 0) return;
    status_.SetProgress(static_cast<int>(done * 100 / total));
    status_.SetText(text::ExportingText(done, total));
}

void MainWindow::OnExportDone() {
    const std::wstring path = exportJob_.path();
    const ExportJob::Outcome outcome = exportJob_.Finish();
    status_.SetProgress(0);
    EnableCommandsForExport(true);
    if (outcome.cancelled) {
        status_.SetText(text::kExportCancelledText);
    } else if (outcome.written) {
        status_.SetText(text::ExportedText(outcome.count, path));
    } else {
        status_.SetText(text::ExportFailedText(path, outcome.reason));
    }
    lastExportWritten_ = outcome.written;
}

// While an export runs, a scan would compete for the status area: it waits,
// and 导出… says that choosing it again cancels.
void MainWindow::EnableCommandsForExport(bool enabled) {
    EnableScanCommand(enabled);
    ModifyMenuW(menu_, control_id::kExportCommand, MF_BYCOMMAND | MF_STRING, control_id::kExportCommand,
                enabled ? text::kExportCommand : text::kCancelExportCommand);
}

bool MainWindow::ExportTo(const std::wstring& path) {
    const ExportType& type = EndsWith(path, L".csv") ? kExportTypes[1] : kExportTypes[0];
    lastExportWritten_ = false;
    StartExport(path, type.format);
    // Done when the worker says so; the window answers meanwhile.
    win32::PumpOptions options = ProgramPumpOptions();
    while (exportJob_.IsRunning() && hwnd()) {
        MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        win32::PumpWaitingMessages(options);
    }
    return lastExportWritten_;
}

}  // namespace ui
