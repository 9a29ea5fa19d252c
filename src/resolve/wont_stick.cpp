#include "resolve/wont_stick.h"

#include <algorithm>
#include <iterator>

#include "resolve/classes_view.h"
#include "resolve/protocol.h"
#include "resolve/registry_key.h"
#include "resolve/texts.h"
#include "win32/unique_handle.h"

namespace resolve {
namespace {

constexpr wchar_t kPolicyKey[] = L"SOFTWARE\\Policies\\Microsoft\\Windows\\System";
constexpr wchar_t kPolicyValue[] = L"DefaultAssociationsConfiguration";
constexpr wchar_t kToastsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\ApplicationAssociationToasts";
constexpr wchar_t kDriverService[] = L"UCPD";
constexpr wchar_t kDriverServiceKey[] = L"SYSTEM\\CurrentControlSet\\Services\\UCPD";
// More toast entries than any machine keeps; a hostile registry stops here.
constexpr std::size_t kMaxToasts = 100'000;

// ".txt" or "http": how toast names and the driver's list name the type.
std::wstring TypeName(const Resolution& resolution) {
    return resolution.protocol.empty() ? resolution.extension : resolution.protocol;
}

bool IsDriverProtected(const std::wstring& type) {
    for (const wchar_t* protectedType : kDriverProtectedTypes)
        if (SameRegistryName(type, protectedType)) return true;
    return false;
}

// Each value is named "<ProgID>_<type>", the type with its full stop for an
// extension and bare for a scheme. Windows notes there which programs it has
// told the user about for the type, after a reset or when a new program
// registered for it, so that it asks once.
void AddToasts(const Resolution& resolution, const RegistryRoots& roots, std::vector<StickReason>& reasons) {
    const RegistryKey toasts = RegistryKey::Open(roots.currentUser.key, kToastsKey);
    if (!toasts) return;
    const std::wstring suffix = L"_" + TypeName(resolution);
    const std::wstring keyPath = roots.currentUser.name + L"\\" + kToastsKey;
    for (const std::wstring& name : ValueNames(toasts.get(), kMaxToasts)) {
        if (name.size() <= suffix.size() || !SameRegistryName(name.substr(name.size() - suffix.size()), suffix))
            continue;
        const std::wstring progId = name.substr(0, name.size() - suffix.size());
        reasons.push_back({StickReasonKind::Toast, keyPath + L"\\" + name,
                           L"Windows 记下了 " + Quoted(progId) + L" 与 " + SubjectName(resolution) + L"（" + keyPath +
                               L" 的值 " + Quoted(name) +
                               L"）：它为此类型重置过默认程序，"
                               L"或有新程序注册了此类型，并已就此提示或将提示用户选择。"});
    }
}

// What the service manager says of the driver, asked only to connect and
// to read its status.
struct ServiceState {
    bool running = false;
    std::wstring text;
};

ServiceState DriverServiceState() {
    const win32::UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return {false, L"无法连接服务管理器（错误 " + std::to_wstring(GetLastError()) + L"）"};
    const win32::UniqueServiceHandle service(OpenServiceW(manager.get(), kDriverService, SERVICE_QUERY_STATUS));
    if (!service) {
        const DWORD error = GetLastError();
        return {false, error == ERROR_SERVICE_DOES_NOT_EXIST ? std::wstring(L"服务管理器中没有这个服务")
                                                             : L"无法查询服务（错误 " + std::to_wstring(error) + L"）"};
    }
    SERVICE_STATUS status{};
    if (!QueryServiceStatus(service.get(), &status))
        return {false, L"无法查询服务状态（错误 " + std::to_wstring(GetLastError()) + L"）"};
    switch (status.dwCurrentState) {
        case SERVICE_RUNNING:
            return {true, L"正在运行"};
        case SERVICE_STOPPED:
            return {false, L"已停止"};
        default:
            return {false, L"状态 " + std::to_wstring(status.dwCurrentState)};
    }
}

std::wstring StartText(const RegistryValue& start) {
    if (!start.exists || start.type != REG_DWORD || start.bytes.size() < sizeof(DWORD)) return L"没有 Start 值";
    DWORD value = 0;
    std::copy_n(start.bytes.data(), sizeof(DWORD), reinterpret_cast<BYTE*>(&value));
    static constexpr const wchar_t* kStartNames[] = {L"引导时", L"系统启动时", L"自动", L"手动", L"已禁用"};
    const std::wstring name = value < std::size(kStartNames) ? std::wstring(L"，") + kStartNames[value] : L"";
    return L"Start = " + std::to_wstring(value) + name;
}

void AddDriver(const Resolution& resolution, const RegistryRoots& roots, std::vector<StickReason>& reasons) {
    if (!IsDriverProtected(TypeName(resolution))) return;
    const RegistryKey service = RegistryKey::Open(roots.localMachine.key, kDriverServiceKey);
    if (!service) return;
    const std::wstring keyPath = roots.localMachine.name + L"\\" + kDriverServiceKey;
    const std::wstring present =
        L"服务键 " + keyPath + L" 存在（" + StartText(ReadValue(service.get(), L"Start")) + L"），服务管理器说：";
    const ServiceState state = DriverServiceState();
    // Only a running driver guards the choice; the key alone says it is installed.
    const std::wstring text = state.running
                                  ? SubjectName(resolution) +
                                        L" 的用户选择受 UserChoice 保护驱动保护：只有 Windows 自己的“设置”"
                                        L"能更改它，其他程序写入的选择会被拒绝。" +
                                        present + state.text + L"。"
                                  : L"UserChoice 保护驱动已安装，它保护 " + SubjectName(resolution) + L" 的用户选择；" +
                                        present + state.text + L"，所以它现在没有拦截，服务运行后才会拦截。";
    reasons.push_back({StickReasonKind::ProtectionDriver, keyPath, text});
}

void AddMissingHash(const Resolution& resolution, std::vector<StickReason>& reasons) {
    for (const Problem& problem : resolution.problems)
        if (problem.kind == ProblemKind::UserChoiceWithoutHash)
            reasons.push_back({StickReasonKind::NoHash, problem.subject,
                               L"用户选择没有 Hash 值（" + problem.subject +
                                   L"）：Windows 不承认这个选择，会把默认程序重置。Brisvane 不检查哈希本身。"});
}

}  // namespace

std::wstring StickReasonId(StickReasonKind kind) {
    switch (kind) {
        case StickReasonKind::Policy:
            return L"policy";
        case StickReasonKind::Toast:
            return L"toast";
        case StickReasonKind::ProtectionDriver:
            return L"protection-driver";
        case StickReasonKind::NoHash:
            return L"no-hash";
    }
    return L"";
}

DefaultsPolicy ReadDefaultsPolicy(const RegistryRoots& roots) {
    DefaultsPolicy policy;
    policy.key = roots.localMachine.name + L"\\" + kPolicyKey;
    const RegistryKey key = RegistryKey::Open(roots.localMachine.key, kPolicyKey);
    if (!key) return policy;
    const RegistryValue value = ReadValue(key.get(), kPolicyValue);
    if (!value.IsText()) return policy;
    policy.file = ExpandEnvironment(value.Text());
    policy.set = !policy.file.empty();
    return policy;
}

std::vector<StickReason> ListStickReasons(const Resolution& resolution, const RegistryRoots& roots) {
    std::vector<StickReason> reasons;
    AddToasts(resolution, roots, reasons);
    AddDriver(resolution, roots, reasons);
    AddMissingHash(resolution, reasons);
    return reasons;
}

}  // namespace resolve
