#include "bench_class_root.h"

#include <stdexcept>

namespace {

void Check(LONG status, const char* what) {
    if (status != ERROR_SUCCESS) throw std::runtime_error(std::string(what) + " failed: " + std::to_string(status));
}

std::wstring Padded(int number, int digits) {
    std::wstring text = std::to_wstring(number);
    if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<std::size_t>(digits) - text.size(), L'0');
    return text;
}

// A fixed permutation of the numbers, so that type names do not follow the
// extension order. 7919 is prime and so coprime with 100000.
int Scrambled(int number) { return static_cast<int>((static_cast<long long>(number) * 7919 + 12345) % 100000); }

std::wstring RootPathOf(DWORD processId) { return L"Software\\Brisvane-bench\\" + std::to_wstring(processId); }

HKEY CreateKey(HKEY parent, const std::wstring& name) {
    HKEY key = nullptr;
    Check(RegCreateKeyExW(parent, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
          "creating a benchmark key");
    return key;
}

// A text value; a null name is the key's default value.
void SetText(HKEY key, const wchar_t* name, const std::wstring& value) {
    Check(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
          "writing a benchmark value");
}

void SetDefault(HKEY key, const std::wstring& value) { SetText(key, nullptr, value); }

}  // namespace

void bench::AddNumberedExtensionKeys(HKEY root, int first, int last) {
    for (int number = first; number < last; ++number) {
        const std::wstring digits = Padded(number, 5);
        const std::wstring className = L"bvfile." + digits;
        HKEY extension = CreateKey(root, L".bv" + digits);
        SetDefault(extension, className);
        RegCloseKey(extension);
        HKEY classKey = CreateKey(root, className);
        SetDefault(classKey, L"Bench 文档 " + Padded(Scrambled(number), 5));
        RegCloseKey(classKey);
    }
}

BenchClassRoot::BenchClassRoot() : path_(RootPathOf(GetCurrentProcessId())) {
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    Check(RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root_, nullptr),
          "creating the benchmark root");
    Check(RegOverridePredefKey(HKEY_CLASSES_ROOT, root_), "remapping HKEY_CLASSES_ROOT");
}

BenchClassRoot::BenchClassRoot(DWORD ownerProcessId) : path_(RootPathOf(ownerProcessId)), owned_(false) {
    Check(RegOpenKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &root_), "opening the benchmark root");
    Check(RegOverridePredefKey(HKEY_CLASSES_ROOT, root_), "remapping HKEY_CLASSES_ROOT");
}

BenchClassRoot::~BenchClassRoot() {
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    RegCloseKey(root_);
    if (!owned_) return;
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    // Leaves no empty parent behind once the last benchmark is done.
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Brisvane-bench");
}

void BenchClassRoot::RemapClassRoot() {
    Check(RegOverridePredefKey(HKEY_CLASSES_ROOT, root_), "remapping HKEY_CLASSES_ROOT");
}

void BenchClassRoot::Empty() { Check(RegDeleteTreeW(root_, nullptr), "emptying the benchmark root"); }

void BenchClassRoot::AddNumberedExtensions(int first, int last) { bench::AddNumberedExtensionKeys(root_, first, last); }

void BenchClassRoot::AddExtensionWithVerbs(const std::wstring& extension, const std::wstring& className, int verbs) {
    HKEY extensionKey = CreateKey(root_, extension);
    SetDefault(extensionKey, className);
    SetText(extensionKey, L"Content Type", L"application/x-brisvane-bench");
    RegCloseKey(extensionKey);

    HKEY classKey = CreateKey(root_, className);
    SetDefault(classKey, L"Bench 文档 with verbs");
    HKEY icon = CreateKey(classKey, L"DefaultIcon");
    SetDefault(icon, L"%SystemRoot%\\system32\\shell32.dll,3");
    RegCloseKey(icon);
    HKEY shell = CreateKey(classKey, L"shell");
    SetDefault(shell, L"verb0000");
    for (int number = 0; number < verbs; ++number) {
        HKEY verb = CreateKey(shell, L"verb" + Padded(number, 4));
        SetDefault(verb, L"动作 " + Padded(number, 4));
        HKEY command = CreateKey(verb, L"command");
        SetDefault(command, L"\"C:\\Program Files\\Bench\\bench.exe\" /verb " + Padded(number, 4) + L" \"%1\"");
        RegCloseKey(command);
        RegCloseKey(verb);
    }
    RegCloseKey(shell);
    RegCloseKey(classKey);
}
