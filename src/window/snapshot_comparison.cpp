#include "window/snapshot_comparison.h"

#include <windows.h>
#include <commctrl.h>

#include "export/export_diff.h"

namespace ui {
namespace {

// The list names a type without its full stop; the export with it.
std::wstring RowName(const std::wstring& extension) {
    return !extension.empty() && extension.front() == L'.' ? extension.substr(1) : extension;
}

const exports::ExportRecord* RecordNamed(const exports::ExportDocument& document, const std::wstring& extension) {
    for (const exports::ExportRecord& record : document.records)
        if (win32::SameIgnoringCase(record.extension, extension)) return &record;
    return nullptr;
}

}  // namespace

SnapshotComparison CompareWithSnapshot(const exports::ExportDocument& snapshot, const exports::ExportDocument& now) {
    const exports::ExportDiff diff = exports::DiffExports(snapshot, now);
    SnapshotComparison comparison;
    for (const std::wstring& extension : diff.added) {
        comparison.marks[RowName(extension)] = {FileListRows::Mark::Added, {}};
        ++comparison.added;
    }
    for (const std::wstring& extension : diff.removed) {
        FileListRows::Row row;
        row.extension = RowName(extension);
        if (const exports::ExportRecord* record = RecordNamed(snapshot, extension)) row.typeName = record->typeName;
        row.image = I_IMAGENONE;
        // Nothing of it is left to read, resolve or show details of.
        row.readable = false;
        row.opener.filled = true;
        row.opener.image = I_IMAGENONE;
        row.mark = FileListRows::Mark::Removed;
        comparison.removedRows.push_back(std::move(row));
        ++comparison.removed;
    }
    // The list shows types only: a scheme's change is brisvane-cli diff's to say.
    for (const exports::FieldChange& change : diff.changes) {
        if (change.extension.empty()) continue;
        SnapshotComparison::Mark& mark = comparison.marks[RowName(change.extension)];
        if (mark.kind != FileListRows::Mark::Changed) ++comparison.changed;
        mark.kind = FileListRows::Mark::Changed;
        if (!mark.tip.empty()) mark.tip += L"\r\n";
        mark.tip += exports::ChangeLine(change);
    }
    return comparison;
}

}  // namespace ui
