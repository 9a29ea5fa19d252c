// The type's single values: its name as the shell shows it and its icon,
// each from the first entry of the association array that has it.
#include "resolve/explainer.h"
#include "resolve/texts.h"

namespace resolve::detail {
namespace {
std::wstring Quoted(const std::wstring& text) { return L"“" + text + L"”"; }
}  // namespace

void Explainer::ReadTypeValues() {
    if (result_.hasWinner) {
        const ClassKey key = view_.Open(result_.progId);
        const RegistryValue friendly = ReadValue(key.key.get(), L"FriendlyTypeName");
        const RegistryValue name = ReadValue(key.key.get(), L"");
        if (friendly.exists) {
            bool resolved = false;
            result_.friendlyTypeName = ResolveIndirect(friendly.Text(), &resolved);
            AddStep(Layer::ProgId, key.fullPath, L"FriendlyTypeName", DescribeValue(friendly), true,
                    resolved ? L"间接字符串解析为 " + Quoted(result_.friendlyTypeName) + L"，作为类型名称显示。"
                             : L"作为类型名称显示，优先于默认值。");
        }
        if (!friendly.exists) result_.friendlyTypeName = name.Text();
        AddStep(Layer::ProgId, key.fullPath, L"", DescribeValue(name), !friendly.exists,
                friendly.exists ? L"有 FriendlyTypeName，默认值不作类型名称。"
                                : L"获胜的 ProgID " + Quoted(result_.progId) + L"：它的默认值是类型名称。");
    }
    ReadDefaultIcon();
}

void Explainer::ReadDefaultIcon() {
    struct Candidate {
        Layer layer;
        std::wstring path;
    };
    std::vector<Candidate> candidates;
    if (result_.hasWinner) candidates.push_back({Layer::ProgId, result_.progId + L"\\DefaultIcon"});
    candidates.push_back(
        {Layer::SystemFileAssociations, L"SystemFileAssociations\\" + result_.extension + L"\\DefaultIcon"});
    for (const Candidate& candidate : candidates) {
        const ClassKey key = view_.Open(candidate.path);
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
