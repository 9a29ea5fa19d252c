// The per-user layers under FileExts\<ext>: the choice the user made in
// "open with" or the settings, and the lists the shell keeps for it.
#include "resolve/explainer.h"
#include "resolve/texts.h"

namespace resolve::detail {
namespace {
constexpr wchar_t kFileExts[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";
constexpr wchar_t kUrlAssociations[] = L"Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\";

}  // namespace

std::wstring Explainer::ChoicesPath() const {
    return protocol_ ? kUrlAssociations + result_.protocol : kFileExts + result_.extension;
}

std::wstring Explainer::SubjectText() const { return protocol_ ? result_.protocol + L":" : result_.extension; }

std::wstring Explainer::FileExtsPath() const { return roots_.currentUser.name + L"\\" + ChoicesPath(); }

// A key below ChoicesPath(). That key is opened once: where it is not there,
// nothing below it is, and nothing more is asked. Where it is refused, each
// key below is asked for on its own, as it may still open.
RegistryKey Explainer::OpenBelowChoices(const std::wstring& below) {
    if (!choices_.looked) {
        choices_.looked = true;
        choices_.key = RegistryKey::Open(roots_.currentUser.key, ChoicesPath(), &choices_.status);
    }
    if (choices_.key) return RegistryKey::Open(choices_.key.get(), below);
    if (choices_.status == ERROR_FILE_NOT_FOUND) return {};
    return RegistryKey::Open(roots_.currentUser.key, ChoicesPath() + L"\\" + below);
}

void Explainer::ReadUserChoices() {
    const bool decided = ReadChoice(Layer::UserChoiceLatest, L"UserChoiceLatest", false);
    ReadChoice(Layer::UserChoice, L"UserChoice", decided);
}

// One choice key; returns whether it decides the ProgID.
bool Explainer::ReadChoice(Layer layer, const wchar_t* keyName, bool decided) {
    const std::wstring path = FileExtsPath() + L"\\" + keyName;
    const RegistryKey key = OpenBelowChoices(keyName);
    if (!key) {
        AddStep(layer, path, L"ProgId", L"", false, L"此键不存在：这一层没有用户选择。");
        return false;
    }
    const RegistryValue value = ReadValue(key.get(), L"ProgId");
    const RegistryValue hash = ReadValue(key.get(), L"Hash");
    const std::wstring progId = value.Text();
    const bool registered = IsRegistered(progId);
    std::wstring why;
    if (!value.exists) {
        why = L"此键没有 ProgId 值，不是一个选择。";
    } else if (!value.IsText()) {
        why = L"ProgId 不是文本值，Windows 不采用它。";
    } else if (progId.empty()) {
        why = L"ProgId 为空，不是一个选择。";
    } else if (!registered) {
        why = L"ProgID " + Quoted(progId) + L" 没有注册，Windows 不采用这个选择。";
        AddProblem(ProblemKind::UserChoiceNotRegistered, progId,
                   L"用户选择 " + Quoted(progId) + L" 没有注册（" + path + L"）。");
    } else if (!hash.exists) {
        why = L"没有 Hash 值，Windows 认为这个选择无效而不采用它。";
        AddProblem(ProblemKind::UserChoiceWithoutHash, path,
                   L"用户选择 " + Quoted(progId) + L" 没有 Hash 值，Windows 会忽略它（" + path + L"）。");
    } else if (decided) {
        why = L"UserChoiceLatest 已经决定了，这个较旧的选择不起作用。";
    } else {
        why = L"用户为 " + SubjectText() + L" 选择了 " + Quoted(progId) +
              (protocol_ ? L"，它优先于链接协议键自己的命令。" : L"，它优先于扩展名键的默认值。");
    }
    const bool applies = !decided && registered && hash.exists && value.IsText();
    AddStep(layer, path, L"ProgId", DescribeValue(value), applies, std::move(why));
    AddStep(layer, path, L"Hash", DescribeValue(hash), applies,
            hash.exists ? L"有 Hash 值。Brisvane 不验证它；Windows 会验证，平台的回答可作对照。" : L"没有 Hash 值。");
    if (applies) {
        result_.progId = progId;
        result_.progIdSource = layer;
        result_.hasWinner = true;
    }
    return applies;
}

void Explainer::AddOpenWithProgId(Layer layer, const std::wstring& key, const std::wstring& progId) {
    const bool registered = IsRegistered(progId);
    AddStep(
        layer, key, progId, L"", registered,
        registered ? L"“打开方式”中列出的 ProgID；它不决定双击时运行什么。" : L"“打开方式”中列出的 ProgID 没有注册。");
    if (!registered)
        AddProblem(ProblemKind::OpenWithProgIdMissing, progId,
                   L"“打开方式”列出的 ProgID " + Quoted(progId) + L" 不存在（" + key + L"）。");
    for (const std::wstring& known : result_.openWithProgids)
        if (SameRegistryName(known, progId)) return;
    result_.openWithProgids.push_back(progId);
}

void Explainer::ReadUserOpenWith() {
    if (const RegistryKey progIds = OpenBelowChoices(L"OpenWithProgids")) {
        for (const std::wstring& name : ValueNames(progIds.get(), kMaxListEntries))
            if (!name.empty()) AddOpenWithProgId(Layer::OpenWithProgids, FileExtsPath() + L"\\OpenWithProgids", name);
    }
    const RegistryKey list = OpenBelowChoices(L"OpenWithList");
    if (!list) return;
    for (const std::wstring& name : ValueNames(list.get(), kMaxListEntries)) {
        if (name.empty() || SameRegistryName(name, L"MRUList")) continue;
        const RegistryValue value = ReadValue(list.get(), name);
        const std::wstring exe = value.Text();
        AddStep(Layer::OpenWithList, FileExtsPath() + L"\\OpenWithList", name, DescribeValue(value), !exe.empty(),
                exe.empty() ? L"不是程序名，忽略。" : L"“打开方式”列表中的程序；它不决定双击时运行什么。");
        if (exe.empty()) continue;
        result_.openWithList.push_back(exe);
        CheckApplication(exe, Severity::Warning);
    }
}

}  // namespace resolve::detail
