#include "e2e/synthetic_class_root.h"

#include <windows.h>

#include <cstdint>

#include "e2e/prefix_record.h"
#include "e2e/registry_tools.h"
#include "support/locale.h"

namespace outside {

namespace {

constexpr int kExtensionCount = 1500;
constexpr int kClassCount = 397;

// REGEDIT4 files are read in the ANSI code page, so the type names use
// Chinese only where that code page can carry it.
bool AnsiCarriesChinese() { return test_locale::AnsiIsChinese(); }

std::wstring TypeNameOf(int classIndex) {
    if (AnsiCarriesChinese() && classIndex % 3 == 0) return L"中文类型 " + std::to_wstring(classIndex % 50);
    // Equal names in different case, so that sorting meets ties.
    return (classIndex % 2 ? L"e2e document " : L"E2E Document ") + std::to_wstring(classIndex % 100);
}

std::wstring ClassName(int classIndex) { return L"E2E.Type" + std::to_wstring(classIndex); }

std::wstring Quoted(const std::wstring& text) {
    std::wstring quoted = L"\"";
    for (wchar_t c : text) {
        if (c == L'\\' || c == L'"') quoted += L'\\';
        quoted += c;
    }
    return quoted + L"\"";
}

std::wstring Key(const std::wstring& path) { return L"\r\n[HKEY_CLASSES_ROOT\\" + path + L"]\r\n"; }

std::string ToAnsi(const std::wstring& text) {
    const int length =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr, nullptr);
    return bytes;
}

// A REG_EXPAND_SZ value as REGEDIT4 writes it: hex(2): bytes, NUL included.
std::wstring ExpandableText(const std::wstring& text) {
    std::wstring line = L"hex(2):";
    const std::string bytes = ToAnsi(text) + '\0';
    wchar_t hex[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        swprintf(hex, 4, L"%02x", static_cast<unsigned char>(bytes[i]));
        line += (i ? L"," : L"") + std::wstring(hex);
    }
    return line;
}

std::wstring ClassKeys(int k) {
    const std::wstring name = ClassName(k);
    std::wstring text = Key(name) + L"@=" + Quoted(TypeNameOf(k)) + L"\r\n";
    if (k % 5 == 1) {
        text += Key(name + L"\\DefaultIcon") + L"@=" +
                ExpandableText(L"%SystemRoot%\\system32\\shell32.dll," + std::to_wstring(k)) + L"\r\n";
    } else if (k % 5 != 0) {
        text += Key(name + L"\\DefaultIcon") + L"@=" + Quoted(L"C:\\e2e\\icons.dll,-" + std::to_wstring(k)) + L"\r\n";
    }
    if (k % 4 == 0) return text;  // no verbs at all
    text += Key(name + L"\\shell");
    if (k % 3 == 0) text += L"@=\"open\"\r\n";
    const std::wstring caption = AnsiCarriesChinese() ? L"打开 " : L"Open ";
    text += Key(name + L"\\shell\\open") + L"@=" + Quoted(caption + std::to_wstring(k)) + L"\r\n";
    text += Key(name + L"\\shell\\open\\command") + L"@=" +
            Quoted(L"\"C:\\e2e\\viewer.exe\" \"%1\" /k" + std::to_wstring(k)) + L"\r\n";
    text += Key(name + L"\\shell\\print\\command") + L"@=" + Quoted(L"C:\\e2e\\print.exe /p \"%1\"") + L"\r\n";
    if (k % 2 == 0) text += Key(name + L"\\shell\\Edit") + L"@=\"Edit with E2E\"\r\n";
    return text;
}

std::wstring ExtensionKeys(const SyntheticExtension& extension, int index) {
    std::wstring text = Key(extension.name);
    if (!extension.classKey.empty()) text += L"@=" + Quoted(extension.classKey) + L"\r\n";
    if (index % 7 == 0) text += L"\"Content Type\"=" + Quoted(L"application/x-e2e-" + std::to_wstring(index)) + L"\r\n";
    if (index % 20 == 0) {
        // No class key: the extension key holds its own verbs.
        text += Key(extension.name + L"\\shell\\open\\command") + L"@=" + Quoted(L"own.exe \"%1\"") + L"\r\n";
    }
    return text;
}

std::vector<SyntheticExtension> Generate() {
    std::vector<SyntheticExtension> extensions;
    std::uint32_t random = 12345;
    for (int i = 0; i < kExtensionCount; ++i) {
        std::wstring name = L".";
        random = random * 1664525u + 1013904223u;
        const int letters = 1 + static_cast<int>((random >> 24) % 4);
        for (int j = 0; j < letters; ++j) {
            random = random * 1664525u + 1013904223u;
            const wchar_t base = (random >> 31) ? L'A' : L'a';
            name += static_cast<wchar_t>(base + static_cast<wchar_t>((random >> 16) % 26));
        }
        name += std::to_wstring(i);  // unique, whatever the case of the letters
        SyntheticExtension extension{name, {}, false, {}};
        if (i % 10 == 1) {
            extension.classKey = L"E2E.Missing" + std::to_wstring(i);
        } else if (i % 10 != 0) {
            const int k = i % kClassCount;
            extension.classKey = ClassName(k);
            extension.classExists = true;
            extension.typeName = TypeNameOf(k);
        }
        extensions.push_back(extension);
    }
    return extensions;
}

}  // namespace

const std::vector<SyntheticExtension>& SyntheticExtensions() {
    static const std::vector<SyntheticExtension> extensions = Generate();
    return extensions;
}

namespace {
bool imported = false;
}  // namespace

bool EnsureSyntheticClassRootImported() {
    if (imported) return true;
    std::wstring text = L"REGEDIT4\r\n";
    for (int k = 0; k < kClassCount; ++k) text += ClassKeys(k);
    const auto& extensions = SyntheticExtensions();
    for (std::size_t i = 0; i < extensions.size(); ++i) text += ExtensionKeys(extensions[i], static_cast<int>(i));

    imported = ImportRegText(ToAnsi(text), L"brisvane-e2e-classes.reg");
    if (imported) {
        std::vector<std::wstring> names;
        for (const SyntheticExtension& extension : extensions) names.push_back(extension.name);
        NoteImportedExtensions(names);
    }
    return imported;
}

}  // namespace outside
