// The class default: the extension key's default value, the current user's
// key hiding the local machine's, then the CurVer hops from ProgID to ProgID.
#include <algorithm>

#include "resolve/explainer.h"
#include "resolve/texts.h"

namespace resolve::detail {
void Explainer::ReadExtensionKey() {
    const std::wstring& extension = result_.extension;
    const ClassKey user = view_.OpenInUser(extension);
    const ClassKey machine = view_.OpenInMachine(extension);
    const bool decided = result_.hasWinner;

    if (!user) AddStep(Layer::ExtensionKey, view_.UserPath(extension), L"", L"", false, L"当前用户下没有此键。");
    const ClassKey& chosen = user ? user : machine;
    if (!chosen) {
        AddStep(Layer::ExtensionKey, view_.MachinePath(extension), L"", L"", false,
                L"本机下也没有此键：" + extension + L" 没有注册。");
        return;
    }
    const RegistryValue value = ReadValue(chosen.key.get(), L"");
    result_.className = DescribeValue(value);
    const std::wstring progId = value.Text();
    const bool registered = IsRegistered(progId);
    std::wstring why;
    if (!value.exists) {
        why = L"此键没有默认值，没有指定 ProgID。";
    } else if (!value.IsText()) {
        why = L"默认值不是文本，Windows 不把它当作 ProgID。";
    } else if (progId.empty()) {
        why = L"默认值为空，没有指定 ProgID。";
    } else if (!registered) {
        why = L"默认值指定的 ProgID " + Quoted(progId) + L" 没有注册。";
        AddProblem(ProblemKind::ProgIdNotRegistered, progId,
                   L"扩展名键指定的 ProgID " + Quoted(progId) + L" 没有注册（" + chosen.fullPath + L"）。");
    } else if (decided) {
        why = L"用户选择已经决定了 ProgID，扩展名键的默认值不起作用。";
    } else {
        why = L"没有有效的用户选择，扩展名键的默认值 " + Quoted(progId) + L" 决定 ProgID。";
    }
    const bool applies = !decided && registered && value.IsText();
    AddStep(Layer::ExtensionKey, chosen.fullPath, L"", DescribeValue(value), applies, std::move(why));
    if (applies) {
        result_.progId = progId;
        result_.progIdSource = Layer::ExtensionKey;
        result_.hasWinner = true;
    }
    if (user && machine) {
        AddStep(Layer::ExtensionKey, machine.fullPath, L"", DescribeValue(ReadValue(machine.key.get(), L"")), false,
                L"被当前用户下的同名键遮盖：两个 Software\\Classes 逐键合并，当前用户的键优先。");
    }

    const RegistryValue perceived = ReadValue(chosen.key.get(), L"PerceivedType");
    if (perceived.exists) {
        result_.perceivedType = perceived.Text();
        AddStep(Layer::ExtensionKey, chosen.fullPath, L"PerceivedType", DescribeValue(perceived),
                !result_.perceivedType.empty(), L"感知类型：SystemFileAssociations\\<感知类型> 也为它提供动词。");
    }
    const RegistryValue contentType = ReadValue(chosen.key.get(), L"Content Type");
    if (contentType.exists) {
        result_.contentType = contentType.Text();
        AddStep(Layer::ExtensionKey, chosen.fullPath, L"Content Type", DescribeValue(contentType),
                !result_.contentType.empty(), L"MIME 内容类型。");
    }
}

// A file whose type names no registered ProgID takes HKEY_CLASSES_ROOT\Unknown
// as the first entry of its association array; it usually offers "open with".
void Explainer::FallBackToUnknown() {
    const ClassKey unknown = view_.Open(L"Unknown");
    if (!unknown) {
        AddStep(Layer::Unknown, unknown.fullPath, L"", L"", false,
                L"没有注册的 ProgID，也没有 Unknown 键：没有程序打开此类文件。");
        return;
    }
    AddStep(Layer::Unknown, unknown.fullPath, L"", DescribeValue(ReadValue(unknown.key.get(), L"")), true,
            L"没有注册的 ProgID：Windows 把 Unknown 当作此类文件的类型，它通常提供“打开方式”。");
    result_.progId = L"Unknown";
    result_.progIdSource = Layer::Unknown;
    result_.hasWinner = true;
}

void Explainer::ReadClassOpenWithProgids() {
    const ClassKey key = view_.Open(result_.extension + L"\\OpenWithProgids");
    if (!key) return;
    for (const std::wstring& name : ValueNames(key.key.get(), kMaxListEntries))
        if (!name.empty()) AddOpenWithProgId(Layer::OpenWithProgids, key.fullPath, name);
}

void Explainer::FollowCurVer() {
    std::vector<std::wstring> visited{result_.progId};
    std::wstring current = result_.progId;
    for (int hop = 0;; ++hop) {
        const ClassKey curVer = view_.Open(current + L"\\CurVer");
        if (!curVer) break;
        const RegistryValue value = ReadValue(curVer.key.get(), L"");
        const std::wstring next = value.Text();
        const std::wstring data = DescribeValue(value);
        if (next.empty()) {
            AddStep(Layer::CurVer, curVer.fullPath, L"", data, false,
                    L"CurVer 没有指定 ProgID，仍使用 " + Quoted(current) + L"。");
            break;
        }
        const bool loops = std::any_of(visited.begin(), visited.end(),
                                       [&](const std::wstring& seen) { return SameRegistryName(seen, next); });
        if (!loops && hop == kMaxProgIdHops) {
            AddStep(Layer::CurVer, curVer.fullPath, L"", data, false,
                    L"CurVer 链超过 " + std::to_wstring(kMaxProgIdHops) + L" 步，不再跟随；停在 " + Quoted(current) +
                        L"。");
            AddProblem(ProblemKind::CurVerChainTooLong, curVer.fullPath,
                       L"CurVer 链超过 " + std::to_wstring(kMaxProgIdHops) + L" 步，停在 " + Quoted(current) + L"（" +
                           curVer.fullPath + L"）。");
            break;
        }
        if (loops) {
            AddStep(Layer::CurVer, curVer.fullPath, L"", data, false,
                    L"CurVer 指回已经经过的 " + Quoted(next) + L"，形成循环；停在 " + Quoted(current) + L"。");
            AddProblem(
                ProblemKind::CurVerLoop, curVer.fullPath,
                L"CurVer 形成循环：" + Quoted(current) + L" 指回 " + Quoted(next) + L"（" + curVer.fullPath + L"）。");
            break;
        }
        if (!IsRegistered(next)) {
            AddStep(Layer::CurVer, curVer.fullPath, L"", data, false,
                    L"CurVer 指向的 " + Quoted(next) + L" 没有注册，仍使用 " + Quoted(current) + L"。");
            AddProblem(ProblemKind::ProgIdNotRegistered, next,
                       L"CurVer 指定的 ProgID " + Quoted(next) + L" 没有注册（" + curVer.fullPath + L"）。");
            break;
        }
        AddStep(Layer::CurVer, curVer.fullPath, L"", data, true,
                L"CurVer 把 " + Quoted(current) + L" 转到当前版本 " + Quoted(next) + L"。");
        visited.push_back(next);
        current = next;
    }
    result_.progId = current;
}

}  // namespace resolve::detail
