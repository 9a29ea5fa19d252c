// The type's single values: its name as the shell shows it, its tip and its
// icon, each from the first entry of the association array that has it, and
// what the winning ProgID says about itself (a shortcut, a hidden extension).
#include "resolve/explainer.h"
#include "resolve/texts.h"

namespace resolve::detail {
Layer Explainer::WinnerLayer() const {
    if (result_.progIdSource == Layer::Unknown || result_.progIdSource == Layer::ProtocolKey)
        return result_.progIdSource;
    return Layer::ProgId;
}

void Explainer::ReadTypeValues() {
    if (result_.hasWinner) {
        const ClassKey key = view_.Open(result_.progId);
        const RegistryValue friendly = ReadValue(key.key.get(), L"FriendlyTypeName");
        const RegistryValue name = ReadValue(key.key.get(), L"");
        if (friendly.exists) {
            bool resolved = false;
            result_.friendlyTypeName = ResolveIndirect(friendly.Text(), &resolved);
            AddStep(WinnerLayer(), key.fullPath, L"FriendlyTypeName", DescribeValue(friendly), true,
                    resolved ? L"间接字符串解析为 " + Quoted(result_.friendlyTypeName) + L"，作为类型名称显示。"
                             : L"作为类型名称显示，优先于默认值。");
        }
        if (!friendly.exists) result_.friendlyTypeName = name.Text();
        AddStep(WinnerLayer(), key.fullPath, L"", DescribeValue(name), !friendly.exists,
                friendly.exists ? L"有 FriendlyTypeName，默认值不作类型名称。"
                                : L"获胜的 ProgID " + Quoted(result_.progId) + L"：它的默认值是类型名称。");
        ReadShortcutValues();
    }
    if (result_.friendlyTypeName.empty()) ReadFirstText(L"FriendlyTypeName", result_.friendlyTypeName, L"类型名称");
    ReadFirstText(L"InfoTip", result_.infoTip, L"提示");
    ReadDefaultIcon();
}

// IsShortcut and NeverShowExt are facts about the winner, shown as such.
void Explainer::ReadShortcutValues() {
    const ClassKey key = view_.Open(result_.progId);
    if (const RegistryValue shortcut = ReadValue(key.key.get(), L"IsShortcut"); shortcut.exists) {
        result_.isShortcut = true;
        AddStep(WinnerLayer(), key.fullPath, L"IsShortcut", DescribeValue(shortcut), true,
                L"这是快捷方式：双击时 Windows 打开它指向的目标，而不是运行后面各层的动词。");
    }
    if (const RegistryValue hidden = ReadValue(key.key.get(), L"NeverShowExt"); hidden.exists) {
        result_.neverShowExtension = true;
        AddStep(WinnerLayer(), key.fullPath, L"NeverShowExt", DescribeValue(hidden), true,
                L"资源管理器从不显示此类文件的扩展名。");
    }
}

// A single value the winner lacks comes from the first later entry of the
// association array that has it.
void Explainer::ReadFirstText(const wchar_t* valueName, std::wstring& into, const wchar_t* what) {
    std::vector<ArrayEntry> entries;
    if (result_.hasWinner && !SameRegistryName(valueName, L"FriendlyTypeName"))
        entries.push_back({WinnerLayer(), result_.progId});
    for (ArrayEntry& entry : AssociationArray()) entries.push_back(std::move(entry));
    for (const ArrayEntry& entry : entries) {
        const ClassKey key = view_.Open(entry.path);
        const RegistryValue value = ReadValue(key.key.get(), valueName);
        if (!value.IsText() || value.Text().empty()) continue;
        into = ResolveIndirect(value.Text());
        AddStep(entry.layer, key.fullPath, valueName, DescribeValue(value), true,
                std::wstring(L"关联数组中第一个有") + what + L"的一层：" + Quoted(into) + L"。");
        return;
    }
}

void Explainer::ReadDefaultIcon() {
    std::vector<ArrayEntry> candidates;
    if (result_.hasWinner) candidates.push_back({WinnerLayer(), result_.progId});
    for (ArrayEntry& entry : AssociationArray()) candidates.push_back(std::move(entry));
    for (const ArrayEntry& candidate : candidates) {
        const ClassKey key = view_.Open(candidate.path + L"\\DefaultIcon");
        if (!key) continue;
        const RegistryValue value = ReadValue(key.key.get(), L"");
        if (!value.IsText() || value.Text().empty()) {
            AddStep(candidate.layer, key.fullPath, L"", DescribeValue(value), false,
                    L"DefaultIcon 没有文本默认值，不提供图标。");
            continue;
        }
        result_.defaultIcon = value.Text();
        const IconLocation icon = ParseDefaultIcon(result_.defaultIcon);
        result_.iconFile = icon.file;
        result_.iconIndex = icon.index;
        result_.iconIsTheFileItself = icon.isTheFileItself;
        std::wstring why;
        if (icon.isTheFileItself) {
            why = L"图标为 %1：每个文件显示它自己的图标。";
        } else {
            why = L"图标取自 " + Quoted(icon.file) + L" 的第 " + std::to_wstring(icon.index) + L" 号" +
                  (icon.exists      ? L"。"
                   : icon.onNetwork ? L"，" + std::wstring(kNotCheckedOnNetwork) + L"。"
                                    : L"，但该文件不存在。");
            if (!icon.exists && !icon.onNetwork)
                AddProblem(ProblemKind::IconFileMissing, icon.file,
                           L"DefaultIcon 指定的文件 " + Quoted(icon.file) + L" 不存在（" + key.fullPath + L"）。");
        }
        AddStep(candidate.layer, key.fullPath, L"", DescribeValue(value), true, std::move(why));
        return;
    }
}

}  // namespace resolve::detail
