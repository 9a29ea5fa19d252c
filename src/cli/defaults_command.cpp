// compare-defaults: a default-associations file against what is in effect;
// export-defaults: such a file of what is in effect.
#include "cli/cli.h"
#include "cli/commands.h"
#include "export/default_associations.h"
#include "export/defaults_policy.h"
#include "export/files.h"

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

// Each association against what is in effect; exit 1 when any differs.
int Compare(const CommandContext& context, const std::vector<exports::DefaultAssociation>& wanted) {
    std::wstring text;
    std::size_t differences = 0;
    for (const exports::DefaultsComparison& comparison : exports::CompareDefaults(wanted, context.roots)) {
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

}  // namespace

int ComparePolicyDefaultsCommand(const CommandContext& context) {
    const exports::PolicyFile file = exports::ReadPolicyFile(resolve::ReadDefaultsPolicy(context.roots));
    const std::wstring& path = file.policy.file;
    switch (file.state) {
        case exports::PolicyFile::State::NotSet:
            context.err.Write(L"brisvane-cli：没有设置默认关联策略（" + file.policy.key +
                              L"\\DefaultAssociationsConfiguration 不存在或为空）\n");
            return kExitNotRegistered;
        case exports::PolicyFile::State::Unreadable:
        case exports::PolicyFile::State::TimedOut:
            context.err.Write(L"brisvane-cli：无法读取策略指定的文件 " + path + L"：" + file.reason + L"\n");
            return kExitFileError;
        case exports::PolicyFile::State::NotDeploymentFile:
            context.err.Write(L"brisvane-cli：策略指定的 " + path + L" 不是有效的默认关联文件：" + file.reason + L"\n");
            return kExitMalformed;
        case exports::PolicyFile::State::Read:
            break;
    }
    context.out.Write(L"策略指定的文件：" + path + L"\n");
    return Compare(context, file.associations);
}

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
    return Compare(context, *wanted);
}

int ExportDefaultsCommand(const CommandContext& context, const std::wstring& outputPath) {
    const exports::EffectiveDefaults defaults = exports::CollectEffectiveDefaults(context.roots);
    for (const std::wstring& identifier : defaults.unwritable)
        context.err.Write(L"brisvane-cli：未写入 " + identifier +
                          L"：名称中有 XML 属性无法原样保存的字符（控制字符或不成对的代理项）\n");
    std::string bytes;
    std::wstring reason;
    if (!exports::WriteDefaultAssociations(defaults.associations, bytes, reason)) {
        context.err.Write(L"brisvane-cli：" + reason + L"\n");
        return kExitInternal;
    }
    if (outputPath.empty()) {
        context.out.WriteUtf8(bytes);
        return kExitOk;
    }
    if (!exports::WriteWholeFile(outputPath, bytes, reason)) {
        context.err.Write(L"brisvane-cli：无法写入文件 " + outputPath + L"：" + reason + L"\n");
        return kExitFileError;
    }
    context.err.Write(L"已写入 " + std::to_wstring(defaults.associations.size()) + L" 个默认关联到 " + outputPath +
                      L"\n");
    return kExitOk;
}

}  // namespace cli
