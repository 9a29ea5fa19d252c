#pragma once
// An export as JSON: one object with "format": "brisvane-export",
// "version": 1, the header and the "extensions" array. The same text the
// command line writes and the window's 导出… saves.
#include <optional>
#include <string>
#include <string_view>

#include "export/export_records.h"
#include "export/input_error.h"

namespace exports {

inline constexpr const char* kExportFormat = "brisvane-export";
inline constexpr int kExportVersion = 1;

// UTF-8 JSON, indented, ending with a line break.
std::string ToJson(const ExportDocument& document);

// Reads an export back. Takes UTF-8 with or without a byte-order mark, and
// UTF-16 with one (what a PowerShell redirection writes). On a fault, fills
// the error with its line and column, or with the field concerned.
std::optional<ExportDocument> ReadJsonExport(std::string_view bytes, InputError& error);

// Where a byte offset lies in a text: 1-based line and column (characters).
void LocateOffset(std::string_view utf8, std::size_t offset, int& line, int& column);

}  // namespace exports
