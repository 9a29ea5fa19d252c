#include "explain_figure.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "resolve/resolution.h"

namespace bench {
namespace {

constexpr int kRepeats = 101;
constexpr double kRatioTarget = 3.0;
constexpr wchar_t kProgId[] = L"bvexplainfile";
constexpr wchar_t kFileExts[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.bvexplain\\";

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

// One open of a key for reading; null when it does not exist.
class Key {
public:
    Key(HKEY parent, const std::wstring& path) {
        if (parent && RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~Key() {
        if (key_) RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// A value in the two calls the engine makes: its size, then its data.
std::wstring Read(HKEY key, const wchar_t* name) {
    DWORD type = 0, size = 0;
    if (!key || RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 2, L'\0');
    RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    return data.data();
}

// A class key of the merged view: the user's, else the machine's.
void OpenMerged(HKEY userClasses, HKEY machineClasses, const std::wstring& path, const std::function<void(HKEY)>& use) {
    Key user(userClasses, path);
    if (user.get()) return use(user.get());
    Key machine(machineClasses, path);
    use(machine.get());
}

}  // namespace

ExplainHives::ExplainHives()
    : path_(L"Software\\Brisvane-bench\\" + std::to_wstring(GetCurrentProcessId()) + L"-explain") {
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    RegCloseKey(Create(HKEY_CURRENT_USER, path_ + L"\\user\\Software\\Classes"));
    const std::wstring classes = path_ + L"\\machine\\Software\\Classes\\";
    Set(HKEY_CURRENT_USER, classes + kExplainExtension, nullptr, kProgId);
    Set(HKEY_CURRENT_USER, classes + kExplainExtension, L"Content Type", L"text/x-bvexplain");
    const std::wstring progId = classes + kProgId;
    Set(HKEY_CURRENT_USER, progId, nullptr, L"Explain bench file");
    Set(HKEY_CURRENT_USER, progId + L"\\DefaultIcon", nullptr, L"%SystemRoot%\\system32\\shell32.dll,3");
    Set(HKEY_CURRENT_USER, progId + L"\\shell", nullptr, L"verb5");
    for (int verb = 0; verb < kExplainVerbs; ++verb) {
        const std::wstring name = L"verb" + std::to_wstring(verb);
        Set(HKEY_CURRENT_USER, progId + L"\\shell\\" + name, nullptr, L"Verb &" + std::to_wstring(verb));
        Set(HKEY_CURRENT_USER, progId + L"\\shell\\" + name + L"\\command", nullptr,
            L"\"%SystemRoot%\\notepad.exe\" /" + name + L" \"%1\"");
    }
    RegOpenKeyExW(HKEY_CURRENT_USER, (path_ + L"\\user").c_str(), 0, KEY_READ, &user_);
    RegOpenKeyExW(HKEY_CURRENT_USER, (path_ + L"\\machine").c_str(), 0, KEY_READ, &machine_);
}
ExplainHives::~ExplainHives() {
    RegCloseKey(user_);
    RegCloseKey(machine_);
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
}

int BareExplainRead(const ExplainHives& hives) {
    Key userClasses(hives.user(), L"Software\\Classes");
    Key machineClasses(hives.machine(), L"Software\\Classes");
    for (const wchar_t* below : {L"UserChoiceLatest", L"UserChoice", L"OpenWithProgids", L"OpenWithList"})
        Key missing(hives.user(), kFileExts + std::wstring(below));
    const HKEY u = userClasses.get(), m = machineClasses.get();
    std::wstring progId;
    {
        Key user(u, kExplainExtension);
        Key machine(m, kExplainExtension);
        progId = Read(machine.get(), nullptr);
        OpenMerged(u, m, progId, [](HKEY) {});
        Read(machine.get(), L"PerceivedType");
        Read(machine.get(), L"Content Type");
    }
    OpenMerged(u, m, progId + L"\\CurVer", [](HKEY) {});
    OpenMerged(u, m, std::wstring(kExplainExtension) + L"\\OpenWithProgids", [](HKEY) {});
    OpenMerged(u, m, progId, [](HKEY key) {
        Read(key, L"FriendlyTypeName");
        Read(key, nullptr);
    });
    OpenMerged(u, m, progId + L"\\DefaultIcon", [](HKEY key) { Read(key, nullptr); });
    int verbs = 0;
    const std::wstring shell = progId + L"\\shell";
    {
        Key user(u, shell);
        Key machine(m, shell);
        wchar_t name[256];
        for (DWORD index = 0;; ++index) {
            DWORD length = 256;
            if (RegEnumKeyExW(machine.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            const std::wstring verb = shell + L"\\" + name;
            OpenMerged(u, m, verb + L"\\command", [](HKEY key) { Read(key, nullptr); });
            OpenMerged(u, m, verb, [](HKEY key) {
                Read(key, L"MUIVerb");
                Read(key, nullptr);
            });
            ++verbs;
        }
    }
    for (const wchar_t* layer :
         {L"SystemFileAssociations\\.bvexplain\\shell", L"*\\shell", L"AllFilesystemObjects\\shell"}) {
        Key user(u, layer);
        Key machine(m, layer);
    }
    OpenMerged(u, m, shell, [](HKEY key) { Read(key, nullptr); });
    return verbs;
}

void MeasureExplain() {
    ExplainHives hives;
    const resolve::RegistryRoots roots = hives.Roots();
    const resolve::Resolution check = resolve::Explain(kExplainExtension, roots);
    const int bareVerbs = BareExplainRead(hives);
    if (check.verbs.size() != kExplainVerbs || bareVerbs != kExplainVerbs || check.defaultVerb != L"verb5" ||
        !check.problems.empty()) {
        std::printf("explain %d verbs: not measured, the engine shows %zu verbs and %zu problems, the bare read %d\n",
                    kExplainVerbs, check.verbs.size(), check.problems.size(), bareVerbs);
        return;
    }
    std::vector<double> explain, bare;
    for (int round = 0; round < kRepeats; ++round) {
        explain.push_back(TimeMs([&] { resolve::Explain(kExplainExtension, roots); }));
        bare.push_back(TimeMs([&] { BareExplainRead(hives); }));
    }
    const double explainMs = Median(explain), bareMs = Median(bare);
    std::printf(
        "explain %d verbs: engine %.3f ms median of %d (min %.3f), bare read of the same keys %.3f ms, ratio %.2f, "
        "target <= %.0fx: %s\n",
        kExplainVerbs, explainMs, kRepeats, *std::min_element(explain.begin(), explain.end()), bareMs,
        explainMs / bareMs, kRatioTarget, explainMs / bareMs <= kRatioTarget ? "PASS" : "MISS");
    std::fflush(stdout);
}

}  // namespace bench
