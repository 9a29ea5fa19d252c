#include "export/export_csv.h"

#include "export/utf8.h"

namespace exports {
namespace {

// Between the parts of one verb inside its cell: a full-width bar, which
// commands and captions practically never hold.
constexpr std::wstring_view kVerbPartSeparator = L"\uFF5C";

std::wstring JoinLines(const std::vector<std::wstring>& lines) {
    std::wstring joined;
    for (const std::wstring& line : lines) {
        if (!joined.empty()) joined += L"\n";
        joined += line;
    }
    return joined;
}

std::wstring VerbLine(const ExportVerb& verb) {
    std::wstring line = verb.verb;
    for (const std::wstring* part : {&verb.caption, &verb.source, &verb.command}) {
        line += kVerbPartSeparator;
        line += *part;
    }
    return line;
}

void AppendRow(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t index = 0; index < fields.size(); ++index) {
        if (index > 0) out += ',';
        out += CsvField(fields[index]);
    }
    out += "\r\n";
}

}  // namespace

const std::vector<std::string>& CsvColumns() {
    static const std::vector<std::string> columns{
        "extension",           "typeName",    "class",           "contentType",     "perceivedType",
        "defaultIcon",         "defaultVerb", "effectiveProgId", "effectiveSource", "effectiveCommand",
        "effectiveExecutable", "verbs",       "problems"};
    return columns;
}

std::vector<std::wstring> CsvFields(const ExportRecord& record) {
    std::vector<std::wstring> verbLines;
    for (const ExportVerb& verb : record.verbs) verbLines.push_back(VerbLine(verb));
    return {record.extension,
            record.typeName,
            record.className,
            record.contentType,
            record.perceivedType,
            record.defaultIcon,
            record.defaultVerb,
            record.effective.progId,
            record.effective.source,
            record.effective.command,
            record.effective.executable,
            JoinLines(verbLines),
            JoinLines(record.problems)};
}

std::string CsvField(std::string_view utf8) {
    const bool needsQuotes = utf8.find_first_of(",\"\r\n") != std::string_view::npos ||
                             (!utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' '));
    if (!needsQuotes) return std::string(utf8);
    std::string quoted = "\"";
    for (const char character : utf8) {
        if (character == '"') quoted += '"';
        quoted += character;
    }
    quoted += '"';
    return quoted;
}

std::string ToCsv(const ExportDocument& document) {
    std::string out = "\xEF\xBB\xBF";
    AppendRow(out, CsvColumns());
    std::vector<std::string> row;
    for (const ExportRecord& record : document.records) {
        row.clear();
        for (const std::wstring& field : CsvFields(record)) row.push_back(ToUtf8(field));
        AppendRow(out, row);
    }
    return out;
}

}  // namespace exports
