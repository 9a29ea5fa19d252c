#pragma once
// The fields of an export, each said once. The JSON writer and reader, the
// CSV columns and the diff all follow these tables, so that a new field is
// added here and nowhere else.
#include <cstddef>
#include <string>
#include <string_view>

#include "export/export_records.h"

namespace exports {

// What the diff does with a field.
enum class DiffRole {
    Key,       // names the object among its siblings; matched case-insensitively, as the registry does
    Compared,  // a change is a difference
    Ignored,   // never compared: a sentence's wording, or what follows from the key
};

// A text member of one of the export's objects, under its JSON name. A
// required member missing from a file makes the file malformed; any other
// takes its default, the empty text.
template <typename Object>
struct TextField {
    const char* name;
    std::wstring Object::*member;
    DiffRole role;
    bool required = false;
    // The minor version of version 2 that added the field: an export older
    // than that lacks it, so the diff does not compare it there.
    int sinceMinorVersion = 0;
};

// Whether a document holds a field that version 2's minor version
// `sinceMinorVersion` added: made here, or read from a file that new.
inline bool HasFieldSince(const ExportDocument& document, int sinceMinorVersion) {
    if (!document.declared || sinceMinorVersion == 0) return true;
    const DeclaredVersion& declared = *document.declared;
    return declared.version > 2 || (declared.version == 2 && declared.minorVersion >= sinceMinorVersion);
}

inline constexpr TextField<ExportHeader> kHeaderFields[] = {
    {"computer", &ExportHeader::computer, DiffRole::Ignored},
    {"user", &ExportHeader::user, DiffRole::Ignored},
    {"createdUtc", &ExportHeader::createdUtc, DiffRole::Ignored},
};

// The record's own members. Its effective handler's, its verbs and its
// problems follow in objects and arrays of their own.
inline constexpr TextField<ExportRecord> kRecordFields[] = {
    {"extension", &ExportRecord::extension, DiffRole::Key, true},
    {"typeName", &ExportRecord::typeName, DiffRole::Compared},
    {"class", &ExportRecord::className, DiffRole::Compared},
    {"contentType", &ExportRecord::contentType, DiffRole::Compared},
    {"perceivedType", &ExportRecord::perceivedType, DiffRole::Compared},
    {"defaultIcon", &ExportRecord::defaultIcon, DiffRole::Compared},
    {"defaultVerb", &ExportRecord::defaultVerb, DiffRole::Compared},
};

// A scheme's record, in the "protocols" array that minor version 2 added:
// the members of an extension's record that apply to a link.
inline constexpr const char* kProtocolsName = "protocols";
inline constexpr int kProtocolsSinceMinorVersion = 2;
inline constexpr TextField<ExportRecord> kProtocolRecordFields[] = {
    {"protocol", &ExportRecord::protocol, DiffRole::Key, true},
    {"typeName", &ExportRecord::typeName, DiffRole::Compared},
    {"class", &ExportRecord::className, DiffRole::Compared},
    {"defaultIcon", &ExportRecord::defaultIcon, DiffRole::Compared},
    {"defaultVerb", &ExportRecord::defaultVerb, DiffRole::Compared},
};

// In the record's "effective" object; in the CSV as "effectiveProgId"…, in
// the diff as "effective.progId"….
inline constexpr const char* kEffectiveName = "effective";
inline constexpr TextField<EffectiveHandler> kEffectiveFields[] = {
    {"progId", &EffectiveHandler::progId, DiffRole::Compared},
    {"source", &EffectiveHandler::source, DiffRole::Compared},
    {"command", &EffectiveHandler::command, DiffRole::Compared},
    {"executable", &EffectiveHandler::executable, DiffRole::Compared},
    {"application", &EffectiveHandler::application, DiffRole::Compared, false, 1},
};

// Each element of "verbs", in this order in its CSV line too.
inline constexpr const char* kVerbsName = "verbs";
inline constexpr TextField<ExportVerb> kVerbFields[] = {
    {"verb", &ExportVerb::verb, DiffRole::Key, true},
    {"caption", &ExportVerb::caption, DiffRole::Compared},
    {"source", &ExportVerb::source, DiffRole::Compared},
    {"command", &ExportVerb::command, DiffRole::Compared},
};

// Each element of "problems". A problem is what it is about, never how the
// sentence puts it: rewording a message changes no diff.
inline constexpr const char* kProblemsName = "problems";
inline constexpr TextField<ExportProblem> kProblemFields[] = {
    {"kind", &ExportProblem::kind, DiffRole::Key, true},
    {"severity", &ExportProblem::severity, DiffRole::Ignored},
    {"subject", &ExportProblem::subject, DiffRole::Key},
    {"text", &ExportProblem::text, DiffRole::Ignored},
};

// Each element of "handlers": a handler is the kind and name it has on the
// key it hangs on. Only where both exports are new enough to hold them.
inline constexpr const char* kHandlersName = "handlers";
inline constexpr int kHandlersSinceMinorVersion = 2;
inline constexpr TextField<ExportHandler> kHandlerFields[] = {
    {"kind", &ExportHandler::kind, DiffRole::Key, true, kHandlersSinceMinorVersion},
    {"hangsOn", &ExportHandler::hangsOn, DiffRole::Key, false, kHandlersSinceMinorVersion},
    {"name", &ExportHandler::name, DiffRole::Key, false, kHandlersSinceMinorVersion},
    {"clsid", &ExportHandler::clsid, DiffRole::Compared, false, kHandlersSinceMinorVersion},
    {"dll", &ExportHandler::dll, DiffRole::Compared, false, kHandlersSinceMinorVersion},
    {"threadingModel", &ExportHandler::threadingModel, DiffRole::Compared, false, kHandlersSinceMinorVersion},
    {"displayName", &ExportHandler::displayName, DiffRole::Compared, false, kHandlersSinceMinorVersion},
    {"problems", &ExportHandler::problems, DiffRole::Compared, false, kHandlersSinceMinorVersion},
};

// Each element of "applications", the programs registered for Default apps,
// which minor version 3 added: a program is its registered name in its hive.
inline constexpr const char* kApplicationsName = "applications";
inline constexpr int kApplicationsSinceMinorVersion = 3;
inline constexpr TextField<ExportApplication> kApplicationFields[] = {
    {"registeredName", &ExportApplication::registeredName, DiffRole::Key, true, kApplicationsSinceMinorVersion},
    {"hive", &ExportApplication::hive, DiffRole::Key, false, kApplicationsSinceMinorVersion},
    {"name", &ExportApplication::name, DiffRole::Compared, false, kApplicationsSinceMinorVersion},
    {"description", &ExportApplication::description, DiffRole::Compared, false, kApplicationsSinceMinorVersion},
    {"icon", &ExportApplication::icon, DiffRole::Compared, false, kApplicationsSinceMinorVersion},
    {"capabilities", &ExportApplication::capabilities, DiffRole::Compared, false, kApplicationsSinceMinorVersion},
    {"problems", &ExportApplication::problems, DiffRole::Compared, false, kApplicationsSinceMinorVersion},
};

// Each element of an application's "types": a type or scheme it claims and
// who holds it now.
inline constexpr const char* kClaimsName = "types";
inline constexpr TextField<ExportClaim> kClaimFields[] = {
    {"name", &ExportClaim::name, DiffRole::Key, true, kApplicationsSinceMinorVersion},
    {"progId", &ExportClaim::progId, DiffRole::Compared, false, kApplicationsSinceMinorVersion},
    {"holder", &ExportClaim::holder, DiffRole::Compared, false, kApplicationsSinceMinorVersion},
    {"holderSource", &ExportClaim::holderSource, DiffRole::Compared, false, kApplicationsSinceMinorVersion},
    {"holderApplication", &ExportClaim::holderApplication, DiffRole::Compared, false, kApplicationsSinceMinorVersion},
};

// The field among the table with this JSON name; null when there is none.
template <typename Object, std::size_t Count>
const TextField<Object>* FindField(const TextField<Object> (&fields)[Count], std::string_view name) {
    for (const TextField<Object>& field : fields)
        if (name == field.name) return &field;
    return nullptr;
}

}  // namespace exports
