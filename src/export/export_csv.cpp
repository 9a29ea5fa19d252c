#include "export/export_csv.h"

#include <cctype>

#include "export/export_fields.h"
#include "export/utf8.h"

namespace exports {
namespace {

// Between the parts of one verb or problem inside its cell: a full-width
// bar, which commands and captions practically never hold.
constexpr std::wstring_view kPartSeparator = L"\uFF5C";

std::wstring JoinLines(const std::vector<std::wstring>& lines) {
    std::wstring joined;
    for (const std::wstring& line : lines) {
        if (!joined.empty()) joined += L"\n";
        joined += line;
    }
    return joined;
}

// One verb or problem in its cell: its fields in table order.
template <typename Object, std::size_t Count>
std::wstring ItemLines(const std::vector<Object>& objects, const TextField<Object> (&fields)[Count]) {
    std::vector<std::wstring> lines;
    for (const Object& object : objects) {
        std::wstring line;
        for (const TextField<Object>& field : fields) {
            if (&field != fields) line += kPartSeparator;
            line += object.*field.member;
        }
        lines.push_back(std::move(line));
    }
    return JoinLines(lines);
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
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> names;
        for (const TextField<ExportRecord>& field : kRecordFields) names.push_back(field.name);
        for (const TextField<EffectiveHandler>& field : kEffectiveFields) {
            std::string name = field.name;
            name.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(name.front())));
            names.push_back(kEffectiveName + name);  // effectiveProgId
        }
        names.push_back(kVerbsName);
        names.push_back(kProblemsName);
        return names;
    }();
    return columns;
}

std::vector<std::wstring> CsvFields(const ExportRecord& record) {
    std::vector<std::wstring> fields;
    for (const TextField<ExportRecord>& field : kRecordFields) fields.push_back(record.*field.member);
    for (const TextField<EffectiveHandler>& field : kEffectiveFields) fields.push_back(record.effective.*field.member);
    fields.push_back(ItemLines(record.verbs, kVerbFields));
    fields.push_back(ItemLines(record.problems, kProblemFields));
    return fields;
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
