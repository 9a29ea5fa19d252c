#pragma once
// An export as JSON: one object with "format": "brisvane-export", its
// version, the header, the "extensions" array and the "protocols" array. The same text the command
// line writes and the window's 导出… saves.
//
// What a version promises: "version" rises only when a field changes its
// shape or its meaning, so that an older reader would misread it; this
// program reads every version up to its own, converting the older ones, and
// refuses a newer one. "minorVersion" rises when fields are added; a reader
// reads a newer minor version, ignoring the fields it does not know. Every
// field but a record's "extension" (a scheme's "protocol"), a verb's "verb" and a problem's "kind"
// may be missing and then reads as empty.
#include <optional>
#include <string>
#include <string_view>

#include "export/byte_reader.h"
#include "export/export_records.h"
#include "export/input_error.h"

namespace exports {

inline constexpr const char* kExportFormat = "brisvane-export";
// 2: problems are objects (kind, severity, subject, text); version 1 stored
// each as its sentence alone.
inline constexpr int kExportVersion = 2;
// Minor 1: effective.application. Minor 2: protocols, and each type's handlers.
// Minor 3: applications, the programs registered for Default apps.
inline constexpr int kExportMinorVersion = 3;
inline constexpr int kOldestExportVersion = 1;

// UTF-8 JSON, indented, ending with a line break.
std::string ToJson(const ExportDocument& document);

// JSON Lines, as log pipelines take them: one object on one line for each
// extension, then for each link scheme, each carrying the header's computer,
// user and createdUtc, then "kind" ("extension" or "protocol") and the
// record's members as ToJson writes them in "extensions" and "protocols".
std::string ToJsonLines(const ExportDocument& document);

// Reads an export as a stream, into the records directly, so that the
// memory it takes is the records' own. Takes UTF-8 with or without a
// byte-order mark, and UTF-16 with one (what a PowerShell redirection
// writes). On a fault in the text, fills the error with its line and
// column, or with the field concerned; a fault of the source itself is the
// source's to say.
std::optional<ExportDocument> ReadJsonExport(ByteReader& source, InputError& error);
std::optional<ExportDocument> ReadJsonExport(std::string_view bytes, InputError& error);

// An export file read as a stream, as diff and the window's 与快照比较… read
// one. Either the document, or why not: the file itself could not be read
// (fileFault, in the system's words), or its text is not an export
// (malformed, with its place).
struct ExportFileReading {
    std::optional<ExportDocument> document;
    std::wstring fileFault;
    InputError malformed;
};
ExportFileReading ReadExportFile(const std::wstring& path);

// Where a byte offset lies in a text: 1-based line and column (characters).
void LocateOffset(std::string_view utf8, std::size_t offset, int& line, int& column);

}  // namespace exports
