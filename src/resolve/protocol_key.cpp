// A link's layers: the per-user choice under UrlAssociations, the scheme's
// own key with its URL Protocol value, the programs that offer the scheme
// through their Capabilities, and the browsers and mail programs registered
// under Software\Clients.
#include "resolve/explainer.h"
#include "resolve/texts.h"

namespace resolve::detail {
namespace {

constexpr wchar_t kRegisteredApplications[] = L"Software\\RegisteredApplications";
constexpr wchar_t kClients[] = L"Software\\Clients\\";

std::wstring Quoted(const std::wstring& text) { return L"“" + text + L"”"; }

// The client type whose programs register the scheme, if any: browsers for
// web links, mail programs for mailto.
const wchar_t* ClientTypeOf(const std::wstring& scheme) {
    if (SameRegistryName(scheme, L"http") || SameRegistryName(scheme, L"https")) return L"StartMenuInternet";
    if (SameRegistryName(scheme, L"mailto")) return L"Mail";
    return nullptr;
}

}  // namespace

Resolution Explainer::RunProtocol() {
    const std::wstring& scheme = result_.protocol;
    if (scheme.empty() || scheme.find(L'\\') != std::wstring::npos) return std::move(result_);
    ReadUserChoices();
    for (const wchar_t* choice : {L"\\UserChoiceLatest", L"\\UserChoice"}) {
        const RegistryKey key = RegistryKey::Open(roots_.currentUser.key, ChoicesPath() + choice);
        const RegistryValue value = ReadValue(key.get(), L"ProgId");
        if (!value.exists) continue;
        result_.className = DescribeValue(value);
        break;
    }
    const bool chosen = result_.hasWinner;
    ReadSchemeKey();
    if (chosen) FollowCurVer();
    ReadCapabilities();
    ReadClients();
    const std::wstring schemeName = result_.friendlyTypeName;
    ReadTypeValues();
    // A link's type is its scheme's, whoever opens it.
    if (!schemeName.empty()) result_.friendlyTypeName = schemeName;
    CollectVerbs();
    CheckVerbPrograms();
    NameApplication();
    return std::move(result_);
}

// The scheme's key in the merged view: URL Protocol declares it a link
// scheme; without a per-user choice its own shell verbs open the link.
void Explainer::ReadSchemeKey() {
    const std::wstring& scheme = result_.protocol;
    const ClassKey user = view_.OpenInUser(scheme);
    const ClassKey machine = view_.OpenInMachine(scheme);
    const bool decided = result_.hasWinner;
    if (!user) AddStep(Layer::ProtocolKey, view_.UserPath(scheme), L"", L"", false, L"当前用户下没有此键。");
    const ClassKey& key = user ? user : machine;
    if (!key) {
        AddStep(Layer::ProtocolKey, view_.MachinePath(scheme), L"", L"", false,
                L"本机下也没有此键：" + SubjectText() + L" 没有注册为链接协议。");
        return;
    }
    const RegistryValue urlProtocol = ReadValue(key.key.get(), L"URL Protocol");
    if (urlProtocol.exists) {
        AddStep(Layer::ProtocolKey, key.fullPath, L"URL Protocol", DescribeValue(urlProtocol), true,
                L"有 URL Protocol 值：此键声明了链接协议 " + SubjectText() + L"。");
    } else {
        AddStep(Layer::ProtocolKey, key.fullPath, L"URL Protocol", L"", false,
                L"没有 URL Protocol 值：Windows 不把此键当作链接协议，指向它的链接不会启动程序。");
        AddProblem(
            ProblemKind::NotUrlProtocol, key.fullPath,
            L"链接协议键没有 URL Protocol 值，" + SubjectText() + L" 链接不会启动程序（" + key.fullPath + L"）。",
            decided ? Severity::Warning : Severity::Error);
    }
    const RegistryValue name = ReadValue(key.key.get(), L"");
    result_.friendlyTypeName = name.Text();
    const bool applies = !decided && urlProtocol.exists;
    std::wstring why;
    if (decided)
        why = L"用户选择已经决定了由谁打开 " + SubjectText() + L" 链接，此键自己的命令不起作用。";
    else if (!urlProtocol.exists)
        why = L"此键不是链接协议，它的命令不会为链接运行。";
    else
        why = L"没有有效的用户选择：此键自己的 shell 动词打开 " + SubjectText() + L" 链接，链接作为 %1 传给命令。";
    AddStep(Layer::ProtocolKey, key.fullPath, L"", DescribeValue(name), applies, std::move(why));
    if (user && machine)
        AddStep(Layer::ProtocolKey, machine.fullPath, L"", DescribeValue(ReadValue(machine.key.get(), L"")), false,
                L"被当前用户下的同名键遮盖：两个 Software\\Classes 逐键合并，当前用户的键优先。");
    if (!applies) return;
    result_.progId = scheme;
    result_.progIdSource = Layer::ProtocolKey;
    result_.hasWinner = true;
}

// RegisteredApplications names each program's Capabilities key, below the
// same hive; its URLAssociations maps schemes to the program's ProgIDs.
// They offer the scheme in Settings; they decide nothing on their own.
void Explainer::ReadCapabilities() {
    for (const RegistryRoot* root : {&roots_.currentUser, &roots_.localMachine}) {
        const RegistryKey applications = RegistryKey::Open(root->key, kRegisteredApplications);
        if (!applications) continue;
        for (const std::wstring& application : ValueNames(applications.get(), kMaxListEntries)) {
            const RegistryValue path = ReadValue(applications.get(), application);
            if (path.IsText() && !path.Text().empty()) ReadCapability(*root, application, path.Text());
        }
    }
}

void Explainer::ReadCapability(const RegistryRoot& root, const std::wstring& application, const std::wstring& path) {
    const std::wstring below = path + L"\\URLAssociations";
    const RegistryKey associations = RegistryKey::Open(root.key, below);
    const RegistryValue value = ReadValue(associations.get(), result_.protocol);
    if (!value.exists) return;
    const std::wstring progId = value.Text();
    const std::wstring fullPath = root.name + L"\\" + below;
    const bool registered = IsRegistered(progId);
    const bool isWinner = registered && result_.hasWinner && SameRegistryName(progId, result_.progId);
    std::wstring why = L"程序 " + Quoted(application) + L" 提供 " + SubjectText() + L" 链接的 ProgID " + Quoted(progId);
    if (!registered)
        why += L"，但它没有注册。";
    else if (isWinner)
        why += L"：它就是打开链接的 ProgID。";
    else
        why += L"；它只供选择，不决定由谁打开链接。";
    AddStep(Layer::Capabilities, fullPath, result_.protocol, DescribeValue(value), registered, std::move(why));
    if (!registered && !progId.empty())
        AddProblem(ProblemKind::CapabilityProgIdMissing, progId,
                   L"程序 " + Quoted(application) + L" 为 " + SubjectText() + L" 提供的 ProgID " + Quoted(progId) +
                       L" 不存在（" + fullPath + L"）。");
}

// Browsers under Clients\StartMenuInternet and mail programs under
// Clients\Mail: the client type's default value names the default program
// (the current user's over the machine's), which Simple MAPI still uses for
// mail; since Windows 8 it does not decide what opens a link.
void Explainer::ReadClients() {
    const wchar_t* clientType = ClientTypeOf(result_.protocol);
    if (clientType == nullptr) return;
    const std::wstring below = kClients + std::wstring(clientType);
    const bool mail = SameRegistryName(clientType, L"Mail");
    bool defaultSeen = false;
    for (const RegistryRoot* root : {&roots_.currentUser, &roots_.localMachine}) {
        const RegistryKey clients = RegistryKey::Open(root->key, below);
        if (!clients) continue;
        const std::wstring fullPath = root->name + L"\\" + below;
        if (const RegistryValue chosen = ReadValue(clients.get(), L""); chosen.exists && !chosen.Text().empty()) {
            AddStep(Layer::Clients, fullPath, L"", DescribeValue(chosen), false,
                    defaultSeen ? std::wstring(L"被当前用户的默认程序遮盖。")
                    : mail      ? L"默认邮件程序 " + Quoted(chosen.Text()) +
                                 L"：简单 MAPI 使用它；mailto: 链接由用户选择或 mailto 键决定。"
                           : L"旧版 Windows 的默认浏览器 " + Quoted(chosen.Text()) + L"；它不决定由谁打开链接。");
            defaultSeen = true;
        }
        for (const std::wstring& client : SubkeyNames(clients.get(), kMaxListEntries)) {
            if (mail) {
                const std::wstring command = client + L"\\Protocols\\mailto\\shell\\open\\command";
                const RegistryKey commandKey = RegistryKey::Open(clients.get(), command);
                if (!commandKey) continue;
                AddStep(Layer::Clients, fullPath + L"\\" + command, L"",
                        DescribeValue(ReadValue(commandKey.get(), L"")), false,
                        L"邮件程序 " + Quoted(client) + L" 为 mailto 注册的命令；它不决定由谁打开链接。");
            } else {
                const RegistryKey clientKey = RegistryKey::Open(clients.get(), client);
                AddStep(Layer::Clients, fullPath + L"\\" + client, L"", DescribeValue(ReadValue(clientKey.get(), L"")),
                        false, L"已注册的浏览器 " + Quoted(client) + L"；它不决定由谁打开链接。");
            }
        }
    }
}

}  // namespace resolve::detail
