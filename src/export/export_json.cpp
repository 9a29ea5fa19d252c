#include "export/export_json.h"

#include <nlohmann/json.hpp>

#include "export/utf8.h"

namespace exports {
namespace {

using Json = nlohmann::ordered_json;

Json VerbJson(const ExportVerb& verb) {
    return Json{{"verb", ToUtf8(verb.verb)},
                {"caption", ToUtf8(verb.caption)},
                {"command", ToUtf8(verb.command)},
                {"source", ToUtf8(verb.source)}};
}

Json RecordJson(const ExportRecord& record) {
    Json verbs = Json::array();
    for (const ExportVerb& verb : record.verbs) verbs.push_back(VerbJson(verb));
    Json problems = Json::array();
    for (const std::wstring& problem : record.problems) problems.push_back(ToUtf8(problem));
    return Json{{"extension", ToUtf8(record.extension)},
                {"typeName", ToUtf8(record.typeName)},
                {"class", ToUtf8(record.className)},
                {"contentType", ToUtf8(record.contentType)},
                {"perceivedType", ToUtf8(record.perceivedType)},
                {"defaultIcon", ToUtf8(record.defaultIcon)},
                {"defaultVerb", ToUtf8(record.defaultVerb)},
                {"verbs", std::move(verbs)},
                {"effective",
                 {{"progId", ToUtf8(record.effective.progId)},
                  {"source", ToUtf8(record.effective.source)},
                  {"command", ToUtf8(record.effective.command)},
                  {"executable", ToUtf8(record.effective.executable)}}},
                {"problems", std::move(problems)}};
}

// A structural fault: names the field by its JSON pointer.
struct ShapeError {
    std::string pointer;
    std::wstring message;
};

const Json& Member(const Json& object, const char* name, const std::string& pointer) {
    if (!object.is_object()) throw ShapeError{pointer, L"应为对象"};
    const auto found = object.find(name);
    if (found == object.end()) throw ShapeError{pointer, L"缺少字段 \"" + FromUtf8(name) + L"\""};
    return *found;
}

std::wstring Text(const Json& object, const char* name, const std::string& pointer) {
    const Json& value = Member(object, name, pointer);
    if (!value.is_string()) throw ShapeError{pointer + "/" + name, L"应为字符串"};
    return FromUtf8(value.get_ref<const std::string&>());
}

const Json& Array(const Json& object, const char* name, const std::string& pointer) {
    const Json& value = Member(object, name, pointer);
    if (!value.is_array()) throw ShapeError{pointer + "/" + name, L"应为数组"};
    return value;
}

ExportRecord ReadRecord(const Json& element, const std::string& pointer) {
    ExportRecord record;
    record.extension = Text(element, "extension", pointer);
    record.typeName = Text(element, "typeName", pointer);
    record.className = Text(element, "class", pointer);
    record.contentType = Text(element, "contentType", pointer);
    record.perceivedType = Text(element, "perceivedType", pointer);
    record.defaultIcon = Text(element, "defaultIcon", pointer);
    record.defaultVerb = Text(element, "defaultVerb", pointer);
    const Json& verbs = Array(element, "verbs", pointer);
    for (std::size_t index = 0; index < verbs.size(); ++index) {
        const std::string at = pointer + "/verbs/" + std::to_string(index);
        record.verbs.push_back({Text(verbs[index], "verb", at), Text(verbs[index], "caption", at),
                                Text(verbs[index], "command", at), Text(verbs[index], "source", at)});
    }
    const Json& effective = Member(element, "effective", pointer);
    const std::string at = pointer + "/effective";
    record.effective = {Text(effective, "progId", at), Text(effective, "source", at), Text(effective, "command", at),
                        Text(effective, "executable", at)};
    const Json& problems = Array(element, "problems", pointer);
    for (std::size_t index = 0; index < problems.size(); ++index) {
        if (!problems[index].is_string())
            throw ShapeError{pointer + "/problems/" + std::to_string(index), L"应为字符串"};
        record.problems.push_back(FromUtf8(problems[index].get_ref<const std::string&>()));
    }
    return record;
}

ExportDocument ReadDocument(const Json& root) {
    const Json& format = Member(root, "format", "");
    if (format != kExportFormat) throw ShapeError{"/format", L"不是 Brisvane 的导出文件（应为 \"brisvane-export\"）"};
    const Json& version = Member(root, "version", "");
    if (version != kExportVersion) throw ShapeError{"/version", L"不支持的版本（本程序读取版本 1）"};
    ExportDocument document;
    document.header = {Text(root, "computer", ""), Text(root, "user", ""), Text(root, "createdUtc", "")};
    const Json& extensions = Array(root, "extensions", "");
    document.records.reserve(extensions.size());
    for (std::size_t index = 0; index < extensions.size(); ++index)
        document.records.push_back(ReadRecord(extensions[index], "/extensions/" + std::to_string(index)));
    return document;
}

// The text as UTF-8 without a byte-order mark.
std::string AsUtf8(std::string_view bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::wstring text((bytes.size() - 2) / 2, L'\0');
        for (std::size_t index = 0; index < text.size(); ++index) {
            const auto low = static_cast<unsigned char>(bytes[2 + 2 * index]);
            const auto high = static_cast<unsigned char>(bytes[3 + 2 * index]);
            text[index] = static_cast<wchar_t>(low | (high << 8));
        }
        return ToUtf8(text);
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return std::string(bytes);
}

}  // namespace

std::string ToJson(const ExportDocument& document) {
    Json extensions = Json::array();
    for (const ExportRecord& record : document.records) extensions.push_back(RecordJson(record));
    const Json root{{"format", kExportFormat},
                    {"version", kExportVersion},
                    {"computer", ToUtf8(document.header.computer)},
                    {"user", ToUtf8(document.header.user)},
                    {"createdUtc", ToUtf8(document.header.createdUtc)},
                    {"extensions", std::move(extensions)}};
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

void LocateOffset(std::string_view utf8, std::size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    for (std::size_t index = 0; index < offset && index < utf8.size(); ++index) {
        const auto byte = static_cast<unsigned char>(utf8[index]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;  // continuation bytes belong to the character before
        }
    }
}

std::optional<ExportDocument> ReadJsonExport(std::string_view bytes, InputError& error) {
    const std::string text = AsUtf8(bytes);
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& fault) {
        // The library counts bytes from 1 and points at the byte it choked on.
        const std::size_t offset = fault.byte > 0 ? fault.byte - 1 : 0;
        error = {L"JSON 格式错误", 0, 0};
        LocateOffset(text, offset, error.line, error.column);
        return std::nullopt;
    }
    try {
        return ReadDocument(root);
    } catch (const ShapeError& fault) {
        const std::wstring where = fault.pointer.empty() ? L"顶层" : FromUtf8(fault.pointer);
        error = {where + L"：" + fault.message, 0, 0};
        return std::nullopt;
    }
}

}  // namespace exports
