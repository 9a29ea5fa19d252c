#include "export/export_diff.h"

#include <windows.h>

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "export/utf8.h"

namespace exports {
namespace {

struct CaseInsensitiveLess {
    bool operator()(const std::wstring& left, const std::wstring& right) const {
        return CompareStringOrdinal(left.c_str(), static_cast<int>(left.size()), right.c_str(),
                                    static_cast<int>(right.size()), TRUE) == CSTR_LESS_THAN;
    }
};

using RecordIndex = std::map<std::wstring, const ExportRecord*, CaseInsensitiveLess>;

RecordIndex IndexOf(const ExportDocument& document) {
    RecordIndex index;
    for (const ExportRecord& record : document.records) index.emplace(record.extension, &record);
    return index;
}

class RecordComparer {
public:
    RecordComparer(const std::wstring& extension, std::vector<FieldChange>& changes)
        : extension_(extension), changes_(changes) {}

    void Field(const std::wstring& field, const std::wstring& before, const std::wstring& after) {
        if (before != after) changes_.push_back({extension_, field, before, after});
    }

    void Verbs(const std::vector<ExportVerb>& before, const std::vector<ExportVerb>& after) {
        const auto find = [](const std::vector<ExportVerb>& verbs, const std::wstring& name) -> const ExportVerb* {
            for (const ExportVerb& verb : verbs)
                if (!CaseInsensitiveLess{}(verb.verb, name) && !CaseInsensitiveLess{}(name, verb.verb)) return &verb;
            return nullptr;
        };
        for (const ExportVerb& old : before) {
            const std::wstring field = L"verbs[" + old.verb + L"]";
            const ExportVerb* now = find(after, old.verb);
            if (now == nullptr) {
                Field(field, old.command, L"");
                continue;
            }
            Field(field + L".caption", old.caption, now->caption);
            Field(field + L".command", old.command, now->command);
            Field(field + L".source", old.source, now->source);
        }
        for (const ExportVerb& now : after)
            if (find(before, now.verb) == nullptr) Field(L"verbs[" + now.verb + L"]", L"", now.command);
    }

    void Problems(const std::vector<std::wstring>& before, const std::vector<std::wstring>& after) {
        for (const std::wstring& problem : before)
            if (std::find(after.begin(), after.end(), problem) == after.end()) Field(L"problems", problem, L"");
        for (const std::wstring& problem : after)
            if (std::find(before.begin(), before.end(), problem) == before.end()) Field(L"problems", L"", problem);
    }

private:
    const std::wstring& extension_;
    std::vector<FieldChange>& changes_;
};

void CompareRecords(const ExportRecord& before, const ExportRecord& after, std::vector<FieldChange>& changes) {
    RecordComparer compare(before.extension, changes);
    compare.Field(L"typeName", before.typeName, after.typeName);
    compare.Field(L"class", before.className, after.className);
    compare.Field(L"contentType", before.contentType, after.contentType);
    compare.Field(L"perceivedType", before.perceivedType, after.perceivedType);
    compare.Field(L"defaultIcon", before.defaultIcon, after.defaultIcon);
    compare.Field(L"defaultVerb", before.defaultVerb, after.defaultVerb);
    compare.Field(L"effective.progId", before.effective.progId, after.effective.progId);
    compare.Field(L"effective.source", before.effective.source, after.effective.source);
    compare.Field(L"effective.command", before.effective.command, after.effective.command);
    compare.Field(L"effective.executable", before.effective.executable, after.effective.executable);
    compare.Verbs(before.verbs, after.verbs);
    compare.Problems(before.problems, after.problems);
}

std::wstring Quoted(const std::wstring& text) { return text.empty() ? L"（空）" : L"「" + text + L"」"; }

}  // namespace

ExportDiff DiffExports(const ExportDocument& before, const ExportDocument& after) {
    const RecordIndex old = IndexOf(before);
    const RecordIndex now = IndexOf(after);
    ExportDiff diff;
    for (const auto& [extension, record] : old) {
        const auto found = now.find(extension);
        if (found == now.end())
            diff.removed.push_back(record->extension);
        else
            CompareRecords(*record, *found->second, diff.changes);
    }
    for (const auto& [extension, record] : now)
        if (old.find(extension) == old.end()) diff.added.push_back(record->extension);
    return diff;
}

std::wstring DiffText(const ExportDiff& diff) {
    if (diff.Same()) return L"两份导出相同。\n";
    std::wstring text;
    for (const std::wstring& extension : diff.added) text += L"新增 " + extension + L"\n";
    for (const std::wstring& extension : diff.removed) text += L"移除 " + extension + L"\n";
    for (const FieldChange& change : diff.changes)
        text += L"更改 " + change.extension + L" " + change.field + L"：" + Quoted(change.before) + L" → " +
                Quoted(change.after) + L"\n";
    const std::size_t count = diff.added.size() + diff.removed.size() + diff.changes.size();
    text += L"共 " + std::to_wstring(count) + L" 处不同。\n";
    return text;
}

std::string DiffJson(const ExportDiff& diff) {
    using Json = nlohmann::ordered_json;
    Json added = Json::array();
    for (const std::wstring& extension : diff.added) added.push_back(ToUtf8(extension));
    Json removed = Json::array();
    for (const std::wstring& extension : diff.removed) removed.push_back(ToUtf8(extension));
    Json changed = Json::array();
    for (const FieldChange& change : diff.changes)
        changed.push_back({{"extension", ToUtf8(change.extension)},
                           {"field", ToUtf8(change.field)},
                           {"before", ToUtf8(change.before)},
                           {"after", ToUtf8(change.after)}});
    const Json root{{"format", "brisvane-diff"},     {"version", 1},
                    {"same", diff.Same()},           {"added", std::move(added)},
                    {"removed", std::move(removed)}, {"changed", std::move(changed)}};
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace exports
