#include "cli/cli_roots.h"

#include "cli/cli.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

const std::wstring kUser = L"user";
const std::wstring kMachine = L"machine";
const std::wstring kClasses = L"\\Software\\Classes\\";

HKEY OpenBelow(HKEY parent, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot create a fixture key");
    return key;
}

}  // namespace

CliRoots::CliRoots(Names names) {
    base_.CreateKey(kUser + L"\\Software\\Classes");
    base_.CreateKey(kMachine + L"\\Software\\Classes");
    const bool real = names == Names::WhereTheyAre;
    roots_.currentUser = {OpenBelow(base_.root(), kUser),
                          real ? L"HKEY_CURRENT_USER\\" + UserPath() : L"HKEY_CURRENT_USER"};
    roots_.localMachine = {OpenBelow(base_.root(), kMachine),
                           real ? L"HKEY_CURRENT_USER\\" + MachinePath() : L"HKEY_LOCAL_MACHINE"};
    machineClasses_ = OpenBelow(base_.root(), kMachine + L"\\Software\\Classes");
    RegOverridePredefKey(HKEY_CLASSES_ROOT, machineClasses_);
}

void CliRoots::SetMachine(const std::wstring& path, const std::wstring& name, const std::wstring& value) {
    base_.SetString(kMachine + L"\\" + path, name, value);
}

void CliRoots::SetUser(const std::wstring& path, const std::wstring& name, const std::wstring& value) {
    base_.SetString(kUser + L"\\" + path, name, value);
}

CliRoots::~CliRoots() {
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    RegCloseKey(machineClasses_);
    RegCloseKey(roots_.currentUser.key);
    RegCloseKey(roots_.localMachine.key);
}

void CliRoots::SetUserClass(const std::wstring& path, const std::wstring& name, const std::wstring& value) {
    base_.SetString(kUser + kClasses + path, name, value);
}

void CliRoots::SetMachineClass(const std::wstring& path, const std::wstring& name, const std::wstring& value) {
    base_.SetString(kMachine + kClasses + path, name, value);
}

void CliRoots::DeleteMachineClass(const std::wstring& path) { base_.DeleteTree(kMachine + kClasses + path); }

void CliRoots::SetUserRaw(const std::wstring& path, const std::wstring& name, DWORD type, const void* data,
                          DWORD size) {
    base_.SetRaw(kUser + L"\\" + path, name, type, data, size);
}

void CliRoots::SetMachineRaw(const std::wstring& path, const std::wstring& name, DWORD type, const void* data,
                             DWORD size) {
    base_.SetRaw(kMachine + L"\\" + path, name, type, data, size);
}

void CliRoots::DeleteEverything() {
    for (const std::wstring& root : {kUser, kMachine}) base_.DeleteTree(root + L"\\Software");
}

std::wstring CliRoots::UserPath() const { return base_.rootPath() + L"\\" + kUser; }
std::wstring CliRoots::MachinePath() const { return base_.rootPath() + L"\\" + kMachine; }

void CliRoots::SetUserChoice(const std::wstring& extension, const std::wstring& progId, bool withHash) {
    const std::wstring key =
        kUser + L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\" + extension + L"\\UserChoice";
    base_.SetString(key, L"ProgId", progId);
    if (withHash) base_.SetString(key, L"Hash", L"q1w2e3r4t5y=");
}

void CliRoots::AddMachineType(const std::wstring& extension, const std::wstring& className,
                              const std::wstring& typeName, const std::wstring& verb, const std::wstring& command) {
    SetMachineClass(extension, L"", className);
    SetMachineClass(className, L"", typeName);
    SetMachineClass(className + L"\\shell\\" + verb + L"\\command", L"", command);
}

CliRun RunCommand(const std::vector<std::wstring>& args, const resolve::RegistryRoots& roots) {
    cli::TextOutput out, err;
    CliRun run;
    run.exitCode = cli::RunCli(args, roots, out, err);
    run.out = out.text();
    run.err = err.text();
    return run;
}

TempFile::TempFile(const std::wstring& name) {
    wchar_t folder[MAX_PATH]{};
    GetTempPathW(MAX_PATH, folder);
    path_ = std::wstring(folder) + L"brisvane-cli-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
}

TempFile::~TempFile() { DeleteFileW(path_.c_str()); }

void TempFile::Write(const std::string& bytes) const {
    std::ofstream file(std::filesystem::path(path_), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempFile::Read() const {
    std::ifstream file(std::filesystem::path(path_), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::wstring TestProgramFolder() {
    wchar_t path[MAX_PATH]{};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/"));
}
