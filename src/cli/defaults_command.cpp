// compare-defaults: a default-associations file against what is in effect.
#include "cli/cli.h"
#include "cli/commands.h"
#include "export/files.h"
#include "export/default_associations.h"

namespace cli {
namespace {

std::wstring Line(const exports::DefaultsComparison& comparison) {
    const exports::DefaultAssociation& wanted = comparison.wanted;
    const std::wstring where = L"（第 " + std::to_wstring(wanted.line) + L" 行）";
    switch (comparison.verdict) {
        case exports::DefaultsVerdict::Matches:
            return L"一致 " + wanted.identifier + L"：" + wanted.progId + where;
        case exports::DefaultsVerdict::Differs:
            return L"不一致 " + wanted.identifier + L"：应为 " + wanted.progId + L"，实际为 " +
                   comparison.effectiveProgId + L"（来自 " + comparison.effectiveSource + L"）" + where;
        case exports::DefaultsVerdict::NotRegistered:
            return L"不一致 " + wanted.identifier + L"：应为 " + wanted.progId + L"，实际没有程序打开它" + where;
        case exports::DefaultsVerdict::NotCompared:
            break;
    }
    return L"未比较 " + wanted.identifier + L"：既不是扩展名，也不是链接协议" + where;
}

}  // namespace

int CompareDefaultsCommand(const CommandContext& context, const std::wstring& path) {
    std::string bytes;
    std::wstring reason;
    if (!exports::ReadWholeFile(path, bytes, reason)) {
        context.err.Write(L"brisvane-cli：无法读取文件 " + path + L"：" + reason + L"\n");
        return kExitFileError;
    }
    exports::InputError error;
    const auto wanted = exports::ReadDefaultAssociations(bytes, error);
    if (!wanted) {
        context.err.Write(L"brisvane-cli：" + path + L" 不是有效的默认关联文件：" + error.Describe() + L"\n");
        return kExitMalformed;
    }
    std::wstring text;
    std::size_t differences = 0;
    for (const exports::DefaultsComparison& comparison : exports::CompareDefaults(*wanted, context.roots)) {
        text += Line(comparison) + L"\n";
        if (comparison.verdict == exports::DefaultsVerdict::Differs ||
            comparison.verdict == exports::DefaultsVerdict::NotRegistered)
            ++differences;
    }
    text += differences == 0 ? std::wstring(L"与实际生效的关联一致。\n")
                             : L"共 " + std::to_wstring(differences) + L" 处不一致。\n";
    context.out.Write(text);
    return differences == 0 ? kExitOk : kExitFound;
}

}  // namespace cli
