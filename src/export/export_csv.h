#pragma once
// An export as CSV for spreadsheets: one row per extension, fixed columns,
// fields quoted as RFC 4180 says, UTF-8 with a byte-order mark so that a
// spreadsheet opens Chinese names correctly.
#include <string>
#include <string_view>
#include <vector>

#include "export/export_records.h"

namespace exports {

// The header row, in column order.
const std::vector<std::string>& CsvColumns();

// The fields of one record, in the order of CsvColumns(). Verbs take one
// line each in their cell ("open｜打开｜progid｜command"); problems too
// ("program-missing｜error｜C:\x.exe｜sentence").
std::vector<std::wstring> CsvFields(const ExportRecord& record);

// The whole file: byte-order mark, header row, one row per record, CRLF.
std::string ToCsv(const ExportDocument& document);

// One field as RFC 4180 writes it: quoted, with quotes doubled, when it holds
// a comma, a quote, a line break or a leading or trailing space.
std::string CsvField(std::string_view utf8);

}  // namespace exports
