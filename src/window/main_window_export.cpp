// 菜单 › 导出…: every registered extension, resolved, written to a file the
// user names in the standard save dialog. The one file Brisvane writes, and
// only when asked to. The work runs on a worker thread, with its progress in
// the status area; Esc or 导出… again cancels it. 保存快照… writes the same
// document as JSON, the one format a comparison reads back.
#include <windows.h>

#include <span>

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
const ExportType& ChosenType(std::span<const ExportType> types, const std::wstring& name, DWORD filterIndex,
                             DWORD openedWith) {
    if (filterIndex != openedWith && filterIndex >= 1 && filterIndex <= types.size()) return types[filterIndex - 1];
    for (const ExportType& type : types)
        if (EndsWith(name, type.extension)) return type;
    return types[openedWith - 1];
}

}  // namespace

// What a save dialog of an export offers: its title, the name it proposes
// and the file types, in the order of their filters.
struct MainWindow::ExportDialog {
    const wchar_t* title;
    const wchar_t* defaultName;
    const wchar_t* filters;
    std::span<const ExportType> types;
};

void MainWindow::OnExportCommand() {
    if (exportJob_.IsRunning()) {
        CancelExport();
        return;
    }
    ExportThroughDialog({text::kExportDialogTitle, text::kExportDefaultName, text::kExportFilters, kExportTypes});
}

void MainWindow::OnSaveSnapshotCommand() {
    if (exportJob_.IsRunning()) return;
    ExportThroughDialog({text::kSaveSnapshotDialogTitle, text::kSnapshotDefaultName, text::kSnapshotFilters,
                         std::span(kExportTypes).first(1)});
}

void MainWindow::ExportThroughDialog(const ExportDialog& dialog) {
    if (scanning_) return;
    std::wstring path;
    ExportJob::Format format{};
    if (!AskExportPath(dialog, path, format)) return;
    StartExport(path, format);
}

// The standard save dialog. A type chosen in the dialog decides the format,
// and the name's extension follows it.
bool MainWindow::AskExportPath(const ExportDialog& dialog, std::wstring& path, ExportJob::Format& format) {
    FileDialogRequest request{dialog.title, dialog.filters, L"json", dialog.defaultName, kFirstType};
    std::wstring name;
    if (!exportFolder_.AskSavePath(hwnd(), request, name)) return false;
    const ExportType& type = ChosenType(dialog.types, name, request.filterIndex, kFirstType);
    path = WithExtensionOf(name, type);
    format = type.format;
    // The dialog asked about the name as typed; a name it changed is asked about here.
    if (path != name && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES &&
        MessageBoxW(hwnd(), text::ReplaceFileQuestion(path).c_str(), dialog.title,
                    MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return false;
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
    status_.SetText(exportJob_.Writes() ? text::kExportCancellingText : text::kCompareCancellingText);
}

void MainWindow::OnExportProgress(std::size_t done, std::size_t total) {
    if (!exportJob_.IsRunning() || total == 0) return;
    status_.SetProgress(static_cast<int>(done * 100 / total));
    status_.SetText(exportJob_.Writes() ? text::ExportingText(done, total) : text::ComparingText(done, total));
}

void MainWindow::OnExportDone() {
    const std::wstring path = exportJob_.path();
    const bool written = exportJob_.Writes();
    ExportJob::Outcome outcome = exportJob_.Finish();
    status_.SetProgress(0);
    EnableCommandsForExport(true);
    if (!written) {
        OnComparisonCollected(std::move(outcome));
    } else if (outcome.cancelled) {
        status_.SetText(text::kExportCancelledText);
    } else if (outcome.written) {
        status_.SetText(text::ExportedText(outcome.count, path));
    } else {
        status_.SetText(text::ExportFailedText(path, outcome.reason));
    }
    lastExportWritten_ = outcome.written;
}

// While an export runs, a scan would compete for the status area: it waits,
// and 导出… says that choosing it again cancels. While a comparison collects
// what is in effect, 导出… waits too; Esc cancels it.
void MainWindow::EnableCommandsForExport(bool enabled) {
    const bool writing = !enabled && exportJob_.Writes();
    ModifyMenuW(menu_, control_id::kExportCommand, MF_BYCOMMAND | MF_STRING, control_id::kExportCommand,
                writing ? text::kCancelExportCommand : text::kExportCommand);
    EnableScanCommand(enabled);
    if (!enabled && !writing) EnableMenuItem(menu_, control_id::kExportCommand, MF_BYCOMMAND | MF_GRAYED);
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
