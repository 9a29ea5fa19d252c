// 菜单 › 导出…: every registered extension, resolved, written to a file the
// user names in the standard save dialog. The one file Brisvane writes, and
// only when asked to.
#include <windows.h>
#include <commdlg.h>

#include "export/export_csv.h"
#include "export/export_json.h"
#include "export/export_records.h"
#include "export/files.h"
#include "window/main_window.h"
#include "window/texts.h"

namespace ui {
namespace {

bool EndsWithCsv(const std::wstring& path) {
    constexpr std::wstring_view kCsv = L".csv";
    return path.size() >= kCsv.size() &&
           CompareStringOrdinal(path.c_str() + path.size() - kCsv.size(), static_cast<int>(kCsv.size()), kCsv.data(),
                                static_cast<int>(kCsv.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

void MainWindow::OnExportCommand() {
    if (scanning_) return;
    std::wstring path(MAX_PATH, L'\0');
    path.replace(0, std::char_traits<wchar_t>::length(text::kExportDefaultName), text::kExportDefaultName);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hwnd();
    dialog.lpstrFilter = text::kExportFilters;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrTitle = text::kExportDialogTitle;
    dialog.lpstrDefExt = L"json";
    // The working folder stays where the program put it: the shell must not
    // be steered by whatever folder the user browsed to.
    dialog.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameW(&dialog)) return;
    path.resize(std::char_traits<wchar_t>::length(path.c_str()));
    // The CSV filter gives its own extension to a name typed without one.
    if (dialog.nFilterIndex == 2 && !EndsWithCsv(path) && dialog.nFileExtension == 0) path += L".csv";
    ExportTo(path);
}

bool MainWindow::ExportTo(const std::wstring& path) {
    SetBusyPointer(true);
    const exports::ExportDocument document = exports::CollectExport(roots_);
    const std::string bytes = EndsWithCsv(path) ? exports::ToCsv(document) : exports::ToJson(document);
    std::wstring reason;
    const bool written = exports::WriteWholeFile(path, bytes, reason);
    SetBusyPointer(false);
    status_.SetText(written ? text::ExportedText(document.records.size(), path) : text::ExportFailedText(path, reason));
    return written;
}

}  // namespace ui
