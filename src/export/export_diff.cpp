#include "export/export_diff.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <string_view>

#include <nlohmann/json.hpp>

#include "export/export_fields.h"
#include "export/utf8.h"
#include "win32/text.h"

namespace exports {
namespace {

// What names an object among its siblings: its key fields, in table order,
// viewed in the object itself. Compared field by field, case-insensitively,
// so that records and verbs keep the order of their names.
using Key = std::vector<std::wstring_view>;

struct KeyLess {
    bool operator()(const Key& left, const Key& right) const {
        return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                            win32::LessIgnoringCase{});
    }
};

template <typename Object>
using Index = std::map<Key, const Object*, KeyLess>;

template <typename Object, std::size_t Count>
Key KeyOf(const Object& object, const TextField<Object> (&fields)[Count]) {
    Key key;
    for (const TextField<Object>& field : fields)
        if (field.role == DiffRole::Key) key.push_back(object.*field.member);
    return key;
}

// The first of each key, as the registry would hold one.
template <typename Object, std::size_t Count>
Index<Object> IndexOf(const std::vector<Object>& objects, const TextField<Object> (&fields)[Count]) {
    Index<Object> index;
    for (const Object& object : objects) index.emplace(KeyOf(object, fields), &object);
    return index;
}

// Compares one extension's, scheme's or application's members; `subject`
// names it in each change.
class RecordComparer {
public:
    RecordComparer(FieldChange subject, std::vector<FieldChange>& changes, const ExportDocument& before,
                   const ExportDocument& after)
        : subject_(std::move(subject)), changes_(changes), before_(before), after_(after) {}

    void Field(const std::wstring& field, const std::wstring& before, const std::wstring& after) {
        if (before == after) return;
        FieldChange change = subject_;
        change.field = field;
        change.before = before;
        change.after = after;
        changes_.push_back(std::move(change));
    }

    template <typename Object, std::size_t Count>
    void Fields(const std::wstring& prefix, const Object& before, const Object& after,
                const TextField<Object> (&fields)[Count]) {
        for (const TextField<Object>& field : fields)
            if (field.role == DiffRole::Compared && HasFieldSince(before_, field.sinceMinorVersion) &&
                HasFieldSince(after_, field.sinceMinorVersion))
                Field(prefix + FromUtf8(field.name), before.*field.member, after.*field.member);
    }

    // Verbs or problems matched by their keys, each list indexed once. One
    // that is added or removed shows as "verbs[open]" with the text given;
    // one in both, as each compared field that changed.
    template <typename Object, std::size_t Count>
    void Lists(const char* listName, const std::vector<Object>& before, const std::vector<Object>& after,
               const TextField<Object> (&fields)[Count], std::wstring Object::*named, std::wstring Object::*shown) {
        const Index<Object> old = IndexOf(before, fields);
        const Index<Object> now = IndexOf(after, fields);
        const std::wstring list = FromUtf8(listName);
        const auto label = [&](const Object& object) { return list + L"[" + object.*named + L"]"; };
        for (const Object& item : before) {
            const auto found = now.find(KeyOf(item, fields));
            if (found == now.end())
                Field(label(item), item.*shown, L"");
            else
                Fields(label(item) + L".", item, *found->second, fields);
        }
        for (const Object& item : after)
            if (old.find(KeyOf(item, fields)) == old.end()) Field(label(item), L"", item.*shown);
    }

private:
    FieldChange subject_;
    std::vector<FieldChange>& changes_;
    const ExportDocument& before_;
    const ExportDocument& after_;
};

// A field one of the two exports is too old to hold is not compared: it
// would differ for every extension without anything having changed.
template <std::size_t Count>
void CompareRecords(const ExportRecord& before, const ExportRecord& after,
                    const TextField<ExportRecord> (&fields)[Count], std::vector<FieldChange>& changes,
                    const ExportDocument& beforeDocument, const ExportDocument& afterDocument) {
    RecordComparer compare({before.extension, before.protocol, {}, {}, {}, {}}, changes, beforeDocument, afterDocument);
    compare.Fields(L"", before, after, fields);
    compare.Fields(FromUtf8(kEffectiveName) + L".", before.effective, after.effective, kEffectiveFields);
    compare.Lists(kVerbsName, before.verbs, after.verbs, kVerbFields, &ExportVerb::verb, &ExportVerb::command);
    compare.Lists(kProblemsName, before.problems, after.problems, kProblemFields, &ExportProblem::kind,
                  &ExportProblem::subject);
    if (HasFieldSince(beforeDocument, kHandlersSinceMinorVersion) &&
        HasFieldSince(afterDocument, kHandlersSinceMinorVersion))
        compare.Lists(kHandlersName, before.handlers, after.handlers, kHandlerFields, &ExportHandler::name,
                      &ExportHandler::clsid);
}

// A field's value in a change line: 「value」, or （空） for none.
std::wstring ShownValue(const std::wstring& text) { return text.empty() ? L"（空）" : L"「" + text + L"」"; }

// The records of one kind, matched by their names: those only before, those
// only after, and field by field those in both.
template <std::size_t Count>
void DiffRecords(const ExportDocument& before, const ExportDocument& after,
                 std::vector<ExportRecord> ExportDocument::*list, const TextField<ExportRecord> (&fields)[Count],
                 std::vector<std::wstring>& added, std::vector<std::wstring>& removed,
                 std::vector<FieldChange>& changes) {
    const Index<ExportRecord> old = IndexOf(before.*list, fields);
    const Index<ExportRecord> now = IndexOf(after.*list, fields);
    const std::wstring ExportRecord::*name = fields[0].member;
    for (const auto& [key, record] : old) {
        const auto found = now.find(key);
        if (found == now.end())
            removed.push_back(record->*name);
        else
            CompareRecords(*record, *found->second, fields, changes, before, after);
    }
    for (const auto& [key, record] : now)
        if (old.find(key) == old.end()) added.push_back(record->*name);
}

// The registered applications, matched by their registered names in their
// hives: those only before, those only after, and in those in both each
// member and each claimed type that changed.
void DiffApplications(const ExportDocument& before, const ExportDocument& after, ExportDiff& diff) {
    const Index<ExportApplication> old = IndexOf(before.applications, kApplicationFields);
    const Index<ExportApplication> now = IndexOf(after.applications, kApplicationFields);
    for (const auto& [key, application] : old) {
        const auto found = now.find(key);
        if (found == now.end()) {
            diff.removedApplications.push_back(application->registeredName);
            continue;
        }
        RecordComparer compare({{}, {}, application->registeredName, {}, {}, {}}, diff.changes, before, after);
        compare.Fields(L"", *application, *found->second, kApplicationFields);
        compare.Lists(kClaimsName, application->types, found->second->types, kClaimFields, &ExportClaim::name,
                      &ExportClaim::progId);
    }
    for (const auto& [key, application] : now)
        if (old.find(key) == old.end()) diff.addedApplications.push_back(application->registeredName);
}

}  // namespace

ExportDiff DiffExports(const ExportDocument& before, const ExportDocument& after) {
    ExportDiff diff;
    DiffRecords(before, after, &ExportDocument::records, kRecordFields, diff.added, diff.removed, diff.changes);
    // An export older than the schemes holds none: every scheme would show as added.
    if (HasFieldSince(before, kProtocolsSinceMinorVersion) && HasFieldSince(after, kProtocolsSinceMinorVersion))
        DiffRecords(before, after, &ExportDocument::protocols, kProtocolRecordFields, diff.addedProtocols,
                    diff.removedProtocols, diff.changes);
    // Likewise the applications, which minor version 3 added.
    if (HasFieldSince(before, kApplicationsSinceMinorVersion) && HasFieldSince(after, kApplicationsSinceMinorVersion))
        DiffApplications(before, after, diff);
    return diff;
}

std::wstring ChangeLine(const FieldChange& change) {
    const std::wstring subject = !change.application.empty() ? L"程序 " + change.application
                                 : change.protocol.empty()   ? change.extension
                                                             : change.protocol + L":";
    return L"更改 " + subject + L" " + change.field + L"：" + ShownValue(change.before) + L" → " +
           ShownValue(change.after);
}

std::wstring DiffText(const ExportDiff& diff) {
    if (diff.Same()) return L"两份导出相同。\n";
    std::wstring text;
    for (const std::wstring& extension : diff.added) text += L"新增 " + extension + L"\n";
    for (const std::wstring& extension : diff.removed) text += L"移除 " + extension + L"\n";
    // A scheme with its colon, as the user types it.
    for (const std::wstring& scheme : diff.addedProtocols) text += L"新增 " + scheme + L":\n";
    for (const std::wstring& scheme : diff.removedProtocols) text += L"移除 " + scheme + L":\n";
    for (const std::wstring& name : diff.addedApplications) text += L"新增程序 " + name + L"\n";
    for (const std::wstring& name : diff.removedApplications) text += L"移除程序 " + name + L"\n";
    for (const FieldChange& change : diff.changes) text += ChangeLine(change) + L"\n";
    const std::size_t count = diff.added.size() + diff.removed.size() + diff.addedProtocols.size() +
                              diff.removedProtocols.size() + diff.addedApplications.size() +
                              diff.removedApplications.size() + diff.changes.size();
    text += L"共 " + std::to_wstring(count) + L" 处不同。\n";
    return text;
}

std::string DiffJson(const ExportDiff& diff) {
    using Json = nlohmann::ordered_json;
    const auto names = [](const std::vector<std::wstring>& list) {
        Json json = Json::array();
        for (const std::wstring& name : list) json.push_back(ToUtf8(name));
        return json;
    };
    Json changed = Json::array();
    for (const FieldChange& change : diff.changes) {
        Json entry = Json::object();
        if (!change.application.empty())
            entry["application"] = ToUtf8(change.application);
        else if (change.protocol.empty())
            entry["extension"] = ToUtf8(change.extension);
        else
            entry["protocol"] = ToUtf8(change.protocol);
        entry["field"] = ToUtf8(change.field);
        entry["before"] = ToUtf8(change.before);
        entry["after"] = ToUtf8(change.after);
        changed.push_back(std::move(entry));
    }
    const Json root{{"format", "brisvane-diff"},
                    {"version", kDiffVersion},
                    {"same", diff.Same()},
                    {"added", names(diff.added)},
                    {"removed", names(diff.removed)},
                    {"addedProtocols", names(diff.addedProtocols)},
                    {"removedProtocols", names(diff.removedProtocols)},
                    {"addedApplications", names(diff.addedApplications)},
                    {"removedApplications", names(diff.removedApplications)},
                    {"changed", std::move(changed)}};
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace exports
