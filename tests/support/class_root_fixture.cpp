#include "support/class_root_fixture.h"

#include <atomic>
#include <stdexcept>

namespace {
std::atomic<int> fixtureNumber{0};
constexpr wchar_t kTestsKey[] = L"Software\\Brisvane-tests";

void Check(LONG status, const char* what) {
    if (status != ERROR_SUCCESS) throw std::runtime_error(std::string(what) + " failed: " + std::to_string(status));
}
}  // namespace

ClassRootFixture::ClassRootFixture() {
    rootPath_ = std::wstring(kTestsKey) + L"\\" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(fixtureNumber++);
    RegDeleteTreeW(HKEY_CURRENT_USER, rootPath_.c_str());
    Check(
        RegCreateKeyExW(HKEY_CURRENT_USER, rootPath_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root_, nullptr),
        "creating the fixture root");
    Check(RegOverridePredefKey(HKEY_CLASSES_ROOT, root_), "remapping HKEY_CLASSES_ROOT");
}

ClassRootFixture::~ClassRootFixture() {
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    RegCloseKey(root_);
    RegDeleteTreeW(HKEY_CURRENT_USER, rootPath_.c_str());
}

HKEY ClassRootFixture::OpenForWrite(const std::wstring& path) {
    HKEY key = nullptr;
    Check(RegCreateKeyExW(root_, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
          "creating a fixture key");
    return key;
}

void ClassRootFixture::CreateKey(const std::wstring& path) { RegCloseKey(OpenForWrite(path)); }

void ClassRootFixture::SetString(const std::wstring& path, const std::wstring& name, const std::wstring& value) {
    SetRaw(path, name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void ClassRootFixture::SetRaw(const std::wstring& path, const std::wstring& name, DWORD type, const void* data,
                              DWORD size) {
    HKEY key = OpenForWrite(path);
    const LONG status =
        RegSetValueExW(key, name.empty() ? nullptr : name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    Check(status, "writing a fixture value");
}

void ClassRootFixture::SetWide(const std::wstring& path, const std::wstring& name, DWORD type,
                               std::wstring_view units) {
    SetRaw(path, name, type, units.data(), static_cast<DWORD>(units.size() * sizeof(wchar_t)));
}

void ClassRootFixture::DeleteTree(const std::wstring& path) { RegDeleteTreeW(root_, path.c_str()); }

void ClassRootFixture::AddExtension(const std::wstring& extension, const std::wstring& className,
                                    const std::wstring& typeName) {
    SetDefault(extension, className);
    SetDefault(className, typeName);
}
