// Times `handlers --all` (every shell extension handler of the class root,
// each CLSID followed to its DLL) on a synthetic registry with thousands of
// CLSIDs, against a bare loop that reads the same keys and looks at the same
// files. Leaves marks for scripts/count_requests.awk, so that the wine
// server requests of each part can be counted beside its time. Prints the
// figures with PASS or MISS; a measuring tool, never a test.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "resolve/handlers.h"

namespace {

constexpr double kRatioTarget = 2.0;
constexpr int kHandlersPerType = 2;
constexpr int kRounds = 3;

const char* Verdict(bool met) { return met ? "PASS" : "MISS"; }
void Mark(const char* what) { OutputDebugStringA((std::string("brisvane-bench-mark ") + what).c_str()); }

HKEY Create(HKEY parent, const std::wstring& path) {
    HKEY key = nullptr;
    RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    return key;
}

void Set(HKEY parent, const std::wstring& path, const wchar_t* name, const std::wstring& value) {
    HKEY key = Create(parent, path);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

std::wstring Clsid(int number) {
    wchar_t text[40];
    std::swprintf(text, 40, L"{B7B0%04X-0000-4000-8000-%012X}", number & 0xFFFF, number);
    return text;
}

// HKCU\Software\Brisvane-bench\handlers-<pid>\{user,machine}: types each with
// a class key whose right-click menu has two handlers of their own CLSIDs,
// and as many types again without handlers.
class SyntheticRoots {
public:
    SyntheticRoots() : path_(L"Software\\Brisvane-bench\\handlers-" + std::to_wstring(GetCurrentProcessId())) {
        base_ = Create(HKEY_CURRENT_USER, path_);
        user_ = Create(base_, L"user");
        machine_ = Create(base_, L"machine");
        RegCloseKey(Create(user_, L"Software\\Classes"));
        classes_ = Create(machine_, L"Software\\Classes");
    }
    ~SyntheticRoots() {
        for (HKEY key : {classes_, user_, machine_, base_}) RegCloseKey(key);
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    }
    resolve::RegistryRoots roots() const { return {{user_, L"HKEY_CURRENT_USER"}, {machine_, L"HKEY_LOCAL_MACHINE"}}; }

    void AddTypes(int count) {
        for (int number = 0; number < count; ++number) {
            const std::wstring name = std::to_wstring(number);
            Set(classes_, L".hx" + name, nullptr, L"hxfile." + name);
            Set(classes_, L".hy" + name, nullptr, L"hyfile." + name);
            for (int handler = 0; handler < kHandlersPerType; ++handler) {
                const std::wstring clsid = Clsid(number * kHandlersPerType + handler);
                Set(classes_, L"hxfile." + name + L"\\shellex\\ContextMenuHandlers\\Handler" + std::to_wstring(handler),
                    nullptr, clsid);
                Set(classes_, L"CLSID\\" + clsid, nullptr, L"基准处理程序 " + name);
                Set(classes_, L"CLSID\\" + clsid + L"\\InprocServer32", nullptr, L"C:\\windows\\system32\\shell32.dll");
                Set(classes_, L"CLSID\\" + clsid + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
            }
        }
    }

private:
    std::wstring path_;
    HKEY base_ = nullptr, user_ = nullptr, machine_ = nullptr, classes_ = nullptr;
};

std::vector<std::wstring> Subkeys(HKEY key) {
    std::vector<std::wstring> names;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, length);
    }
    return names;
}

std::wstring Text(HKEY key, const wchar_t* name) {
    wchar_t data[1024];
    DWORD size = sizeof data, type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    return std::wstring(data, size / sizeof(wchar_t)).c_str();
}

// The least any listing must do: every class key of both hives, its shellex
// in both hives, each handler list's entries, and each CLSID's class key in
// both hives and both views, its InprocServer32 and the DLL on disk.
std::size_t BareLoop(const resolve::RegistryRoots& roots) {
    std::size_t found = 0;
    HKEY user = nullptr, machine = nullptr;
    RegOpenKeyExW(roots.currentUser.key, L"Software\\Classes", 0, KEY_READ, &user);
    RegOpenKeyExW(roots.localMachine.key, L"Software\\Classes", 0, KEY_READ, &machine);
    std::vector<std::wstring> names = Subkeys(user);
    for (std::wstring& name : Subkeys(machine)) names.push_back(std::move(name));
    for (const std::wstring& name : names) {
        HKEY userShellex = nullptr, shellex = nullptr;
        RegOpenKeyExW(user, (name + L"\\shellex").c_str(), 0, KEY_READ, &userShellex);
        if (userShellex) RegCloseKey(userShellex);
        if (RegOpenKeyExW(machine, (name + L"\\shellex").c_str(), 0, KEY_READ, &shellex) != ERROR_SUCCESS) continue;
        for (const std::wstring& kind : Subkeys(shellex)) {
            HKEY list = nullptr;
            RegOpenKeyExW(shellex, kind.c_str(), 0, KEY_READ, &list);
            for (const std::wstring& handler : Subkeys(list)) {
                HKEY entry = nullptr, server = nullptr, type = nullptr;
                RegOpenKeyExW(list, handler.c_str(), 0, KEY_READ, &entry);
                const std::wstring clsid = Text(entry, nullptr);
                RegCloseKey(entry);
                // The current user's class would hide the machine's; the
                // 32-bit view is asked in both hives too.
                for (HKEY hive : {user, machine}) {
                    HKEY probe = nullptr;
                    if (hive == user && RegOpenKeyExW(hive, (L"CLSID\\" + clsid).c_str(), 0, KEY_READ, &probe) == 0)
                        RegCloseKey(probe);
                    if (RegOpenKeyExW(hive, (L"WOW6432Node\\CLSID\\" + clsid).c_str(), 0, KEY_READ, &probe) == 0)
                        RegCloseKey(probe);
                }
                RegOpenKeyExW(machine, (L"CLSID\\" + clsid).c_str(), 0, KEY_READ, &type);
                Text(type, nullptr);
                RegOpenKeyExW(type, L"InprocServer32", 0, KEY_READ, &server);
                const std::wstring dll = Text(server, nullptr);
                Text(server, L"ThreadingModel");
                RegCloseKey(server);
                RegCloseKey(type);
                found += GetFileAttributesW(dll.c_str()) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
            }
            RegCloseKey(list);
        }
        RegCloseKey(shellex);
    }
    RegCloseKey(user);
    RegCloseKey(machine);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    const int types = argc > 1 ? std::atoi(argv[1]) : 2500;
    SyntheticRoots registry;
    registry.AddTypes(types);
    const resolve::RegistryRoots roots = registry.roots();
    std::printf("handlers --all: %d types with %d handlers each (%d CLSIDs), %d types without\n", types,
                kHandlersPerType, types * kHandlersPerType, types);

    std::vector<double> bare, engine;
    std::size_t bareFound = 0, engineFound = 0;
    for (int round = 0; round < kRounds; ++round) {
        Mark(round == 0 ? "bare" : "end");
        bare.push_back(bench::TimeMs([&] { bareFound = BareLoop(roots); }));
        Mark(round == 0 ? "engine" : "end");
        engine.push_back(bench::TimeMs([&] { engineFound = resolve::ListAllHandlers(roots).size(); }));
        Mark("end");
    }
    const double bareMs = bench::Median(bare), engineMs = bench::Median(engine);
    const double ratio = engineMs / bareMs;
    std::printf("  bare loop: %.0f ms (%zu handlers found)\n", bareMs, bareFound);
    std::printf("  ListAllHandlers: %.0f ms (%zu handlers)\n", engineMs, engineFound);
    std::printf("  ratio %.2f (target %.1f) %s\n", ratio, kRatioTarget, Verdict(ratio <= kRatioTarget));
    return 0;
}
