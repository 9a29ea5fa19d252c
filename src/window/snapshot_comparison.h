#pragma once
// 与快照比较…: what a snapshot (an export saved earlier) and what is in effect
// now differ by, as the extension list marks it: the types added since, the
// types gone since (which get rows of their own), and the types changed,
// each with what changed in the words of brisvane-cli diff.
#include <map>
#include <string>
#include <vector>

#include "export/export_records.h"
#include "win32/text.h"
#include "window/file_list_rows.h"

namespace ui {

struct SnapshotComparison {
    struct Mark {
        FileListRows::Mark kind = FileListRows::Mark::None;
        std::wstring tip;  // a changed type's changes, one line each
    };
    // By extension without its full stop, as the list's rows name them.
    std::map<std::wstring, Mark, win32::LessIgnoringCase> marks;
    // The types the snapshot has and the machine no longer has, as rows.
    std::vector<FileListRows::Row> removedRows;
    std::size_t added = 0, removed = 0, changed = 0;
};

SnapshotComparison CompareWithSnapshot(const exports::ExportDocument& snapshot, const exports::ExportDocument& now);

}  // namespace ui
