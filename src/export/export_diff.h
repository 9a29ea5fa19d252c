#pragma once
// Two exports compared: the extensions and schemes added and removed, and
// field by field what changed in the ones both hold. Names match
// case-insensitively, as the registry does. Schemes are compared only where
// both exports are new enough to hold them.
#include <string>
#include <vector>

#include "export/export_records.h"

namespace exports {

// One field of one extension that differs. An added or removed verb or
// problem has an empty before or after; a verb shows its command, a problem
// its subject, under its kind. A problem's sentence is never compared.
struct FieldChange {
    std::wstring extension;    // the extension's name, or empty for a scheme's change...
    std::wstring protocol;     // ... which names its scheme here, without the colon
    std::wstring application;  // or, for a registered application's change, its registered name
    std::wstring field;        // e.g. "class", "effective.command", "verbs[open].command", "problems[program-missing]"
    std::wstring before;
    std::wstring after;
};

struct ExportDiff {
    std::vector<std::wstring> added;                // in the second export only
    std::vector<std::wstring> removed;              // in the first export only
    std::vector<std::wstring> addedProtocols;       // schemes, without the colon
    std::vector<std::wstring> removedProtocols;     // schemes, without the colon
    std::vector<std::wstring> addedApplications;    // registered names
    std::vector<std::wstring> removedApplications;  // registered names
    std::vector<FieldChange> changes;  // by extension, then by scheme, then by application, then in field order

    bool Same() const {
        return added.empty() && removed.empty() && addedProtocols.empty() && removedProtocols.empty() &&
               addedApplications.empty() && removedApplications.empty() && changes.empty();
    }
};

ExportDiff DiffExports(const ExportDocument& before, const ExportDocument& after);

// One change as DiffText says it, without its line break:
// 更改 .txt class：「txtfile」 → 「notepad.txt」.
std::wstring ChangeLine(const FieldChange& change);

// For people: one line per difference, in Chinese, and a closing count.
std::wstring DiffText(const ExportDiff& diff);
// 2: problems are named by their kind and shown by their subject; version 1
// showed their sentences under "problems".
inline constexpr int kDiffVersion = 2;

// For scripts: {"format": "brisvane-diff", "version": 2, "same", "added", "removed", "addedProtocols",
// "removedProtocols", "addedApplications", "removedApplications", "changed"}; a scheme's change names it
// under "protocol" in place of "extension", an application's under "application".
std::string DiffJson(const ExportDiff& diff);

}  // namespace exports
