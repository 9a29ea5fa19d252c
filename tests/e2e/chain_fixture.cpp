#include "e2e/chain_fixture.h"

#include <windows.h>

#include "e2e/prefix_record.h"
#include "e2e/registry_tools.h"

namespace outside {

namespace {

constexpr wchar_t kMachineClasses[] = L"HKEY_LOCAL_MACHINE\\Software\\Classes\\";
constexpr wchar_t kFileExts[] =
    L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";

std::wstring Quoted(const std::wstring& text) {
    std::wstring quoted = L"\"";
    for (wchar_t c : text) {
        if (c == L'\\' || c == L'"') quoted += L'\\';
        quoted += c;
    }
    return quoted + L"\"";
}

std::wstring Key(const std::wstring& path) { return L"\r\n[" + path + L"]\r\n"; }

std::wstring ProgIdKeys(const std::wstring& progId, const std::wstring& typeName, const std::wstring& command) {
    return Key(kMachineClasses + progId) + L"@=" + Quoted(typeName) + L"\r\n" +
           Key(kMachineClasses + progId + L"\\shell\\open\\command") + L"@=" + Quoted(command) + L"\r\n";
}

// The fixture's texts are ASCII, which every ANSI code page carries unchanged.
std::string Narrow(const std::wstring& text) {
    std::string bytes;
    for (wchar_t c : text) bytes += static_cast<char>(c);
    return bytes;
}

bool imported = false;

}  // namespace

const ChainFixture& TheChainFixture() {
    static const ChainFixture fixture{
        L".e2echain",
        L"E2E.ChainClassDefault",
        L"E2E class default file",
        L"\"C:\\windows\\notepad.exe\" /class \"%1\"",
        L"E2E.ChainChosen",
        L"E2E chosen file",
        L"\"C:\\windows\\notepad.exe\" /chosen \"%1\"",
        L"e2eChoiceHash=",
    };
    return fixture;
}

bool EnsureChainFixtureImported() {
    if (imported) return true;
    const ChainFixture& f = TheChainFixture();
    std::wstring text = L"REGEDIT4\r\n";
    text += Key(kMachineClasses + f.extension) + L"@=" + Quoted(f.classDefault) + L"\r\n";
    text += ProgIdKeys(f.classDefault, f.classTypeName, f.classCommand);
    text += ProgIdKeys(f.chosenProgId, f.chosenTypeName, f.chosenCommand);
    text += Key(kFileExts + f.extension + L"\\UserChoice") + L"\"ProgId\"=" + Quoted(f.chosenProgId) + L"\r\n" +
            L"\"Hash\"=" + Quoted(f.chosenHash) + L"\r\n";
    imported = ImportRegText(Narrow(text), L"brisvane-e2e-chain.reg");
    if (imported) NoteImportedExtensions({f.extension});
    return imported;
}

}  // namespace outside
