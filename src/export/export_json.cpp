#include "export/export_json.h"

#include <nlohmann/json.hpp>

#include "export/export_fields.h"
#include "export/utf8.h"
#include "export/utf8_stream.h"

namespace exports {
namespace {

using Json = nlohmann::ordered_json;

template <typename Object, std::size_t Count>
Json ObjectJson(const Object& object, const TextField<Object> (&fields)[Count]) {
    Json json = Json::object();
    for (const TextField<Object>& field : fields) json[field.name] = ToUtf8(object.*field.member);
    return json;
}

template <typename Object, std::size_t Count>
Json ArrayJson(const std::vector<Object>& objects, const TextField<Object> (&fields)[Count]) {
    Json json = Json::array();
    for (const Object& object : objects) json.push_back(ObjectJson(object, fields));
    return json;
}

template <std::size_t Count>
Json RecordJson(const ExportRecord& record, const TextField<ExportRecord> (&fields)[Count]) {
    Json json = ObjectJson(record, fields);
    json[kVerbsName] = ArrayJson(record.verbs, kVerbFields);
    json[kEffectiveName] = ObjectJson(record.effective, kEffectiveFields);
    json[kProblemsName] = ArrayJson(record.problems, kProblemFields);
    // Optional: a type without handlers leaves the member out.
    if (!record.handlers.empty()) json[kHandlersName] = ArrayJson(record.handlers, kHandlerFields);
    return json;
}

Json ApplicationJson(const ExportApplication& application) {
    Json json = ObjectJson(application, kApplicationFields);
    json[kClaimsName] = ArrayJson(application.types, kClaimFields);
    return json;
}

}  // namespace

std::string ToJson(const ExportDocument& document) {
    Json root{{"format", kExportFormat}, {"version", kExportVersion}, {"minorVersion", kExportMinorVersion}};
    root.update(ObjectJson(document.header, kHeaderFields));
    Json extensions = Json::array();
    for (const ExportRecord& record : document.records) extensions.push_back(RecordJson(record, kRecordFields));
    root["extensions"] = std::move(extensions);
    Json protocols = Json::array();
    for (const ExportRecord& record : document.protocols)
        protocols.push_back(RecordJson(record, kProtocolRecordFields));
    root[kProtocolsName] = std::move(protocols);
    Json applications = Json::array();
    for (const ExportApplication& application : document.applications)
        applications.push_back(ApplicationJson(application));
    root[kApplicationsName] = std::move(applications);
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string ToJsonLines(const ExportDocument& document) {
    const Json header = ObjectJson(document.header, kHeaderFields);
    std::string lines;
    const auto add = [&](Json members, const char* kind) {
        Json line = header;
        line["kind"] = kind;
        line.update(members);
        lines += line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    };
    for (const ExportRecord& record : document.records) add(RecordJson(record, kRecordFields), "extension");
    for (const ExportRecord& record : document.protocols) add(RecordJson(record, kProtocolRecordFields), "protocol");
    for (const ExportApplication& application : document.applications) add(ApplicationJson(application), "application");
    return lines;
}

void LocateOffset(std::string_view utf8, std::size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    for (std::size_t index = 0; index < offset && index < utf8.size(); ++index)
        AdvancePlace(static_cast<unsigned char>(utf8[index]), line, column);
}

std::optional<ExportDocument> ReadJsonExport(std::string_view bytes, InputError& error) {
    MemoryReader source(bytes);
    return ReadJsonExport(source, error);
}

}  // namespace exports
