// The program only reads: a full scan and the details of every row leave the
// registry unchanged byte for byte, and create, write or remove no file.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostile/icon_files.h"
#include "reliability/hostile_registry.h"
#include "reliability/pane_reading.h"
#include "export/defaults_policy.h"
#include "export/export_records.h"
#include "resolve/applications.h"
#include "resolve/handlers.h"
#include "resolve/offers.h"
#include "resolve/resolution.h"
#include "resolve/resolve_fixture.h"
#include "support/class_root_fixture.h"
#include "support/file_watch.h"
#include "support/registry_snapshot.h"
#include "support/window_fixture.h"

namespace {

// Both hives whole: the class root is made of HKLM\Software\Classes and
// HKCU\Software\Classes, and the program could conceivably write anywhere.
// The fixtures' own key is left out: the tests create and delete their
// class roots below it.
struct RegistryPicture {
    RegistrySnapshot machine;
    RegistrySnapshot user;
};

RegistryPicture TakePicture() {
    return {TakeRegistrySnapshot(HKEY_LOCAL_MACHINE, L""),
            TakeRegistrySnapshot(HKEY_CURRENT_USER, L"", {L"Software\\Brisvane-tests"})};
}

struct PicturePlaces {
    RegistryPlaces machine;
    RegistryPlaces user;
};

void ExpectSamePicture(const RegistryPicture& before, const RegistryPicture& after,
                       const PicturePlaces& winesOwn = {}) {
    EXPECT_EQ(FirstDifference(before.machine, after.machine, winesOwn.machine), "none") << "in HKEY_LOCAL_MACHINE";
    EXPECT_EQ(FirstDifference(before.user, after.user, winesOwn.user), "none") << "in HKEY_CURRENT_USER";
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\'));
}

// Starts a program and waits for it; returns its exit code, or a failure.
DWORD RunAndWait(std::wstring command) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process)) {
        ADD_FAILURE() << "cannot start " << reliability::Printable(command) << ": error " << GetLastError();
        return ~0u;
    }
    DWORD exitCode = ~0u;
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &exitCode);
    else
        ADD_FAILURE() << reliability::Printable(command) << " did not end within a minute";
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

DWORD RunBareWindowProbe(const std::wstring& arguments = L"") {
    return RunAndWait(L"\"" + ProgramFolder() + L"\\bare_window_probe.exe\" " + arguments);
}

// A key's path below its root as snapshot entries spell it.
std::string KeyPath(std::initializer_list<std::wstring> names) {
    std::string path;
    for (const std::wstring& name : names) path.append("\\").append(HexName(name));
    return path;
}

// The control run: what a bare process that makes a window changes in the
// registry is Wine's own bookkeeping, and only that may differ around the
// program. The class root is never among it: it is compared byte for byte.
PicturePlaces WinesOwnBookkeeping() {
    const RegistryPicture before = TakePicture();
    EXPECT_EQ(RunBareWindowProbe(), 0u) << "the bare window probe failed";
    const RegistryPicture after = TakePicture();
    PicturePlaces places{ChangedPlaces(before.machine, after.machine), ChangedPlaces(before.user, after.user)};
    const std::string classes = KeyPath({L"Software", L"Classes"});
    for (const std::string& place : places.machine)
        EXPECT_EQ(place.find(classes), std::string::npos) << "Wine itself changed the class root: " << place;
    std::printf("[ figures  ] Wine's own bookkeeping around a bare window: %zu places (HKLM) + %zu (HKCU)\n",
                places.machine.size(), places.user.size());
    for (const std::string& place : places.machine)
        std::printf("[ figures  ]   HKLM %s\n", ReadablePlace(place).c_str());
    for (const std::string& place : places.user) std::printf("[ figures  ]   HKCU %s\n", ReadablePlace(place).c_str());
    return places;
}

std::wstring CurrentDirectory() {
    wchar_t directory[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, directory);
    std::wstring path = directory;
    if (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

std::wstring TempDirectory() {
    wchar_t directory[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, directory);
    return std::wstring(directory) + L"brisvane-read-only-" + std::to_wstring(GetCurrentProcessId());
}

std::string ReadWholeFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

// Wine's own registry tool exports the key into a file; returns its bytes.
std::string ExportWithRegTool(const std::wstring& key, const std::wstring& file) {
    const DWORD exitCode = RunAndWait(L"reg.exe export \"" + key + L"\" \"" + file + L"\" /y");
    EXPECT_EQ(exitCode, 0u) << "reg.exe export " << reliability::Printable(key) << " failed";
    return ReadWholeFile(file);
}

// Watches every folder of the prefix's drive C: and of the working folder
// while it lives, and compares their listings at the end.
class FileActivity {
public:
    FileActivity()
        : workingDirectory_(CurrentDirectory()),
          listingC_(ListTree(L"C:")),
          listingWorking_(ListTree(workingDirectory_)),
          watchC_(L"C:"),
          watchWorking_(workingDirectory_) {}

    std::vector<std::wstring> Changes() {
        std::vector<std::wstring> changes;
        for (const std::wstring& change : watchC_.Stop()) changes.push_back(L"C: " + change);
        for (const std::wstring& change : watchWorking_.Stop()) changes.push_back(L"working folder: " + change);
        if (ListTree(L"C:") != listingC_) changes.push_back(L"the listing of drive C: changed");
        if (ListTree(workingDirectory_) != listingWorking_)
            changes.push_back(L"the listing of the working folder changed");
        return changes;
    }

    void ExpectNothingTouched() {
        for (const std::wstring& change : Changes()) ADD_FAILURE() << reliability::Printable(change);
        std::printf(
            "[ figures  ] watched %zu folders and %zu entries on drive C:, %zu folders and %zu entries in the "
            "working folder\n",
            watchC_.FolderCount(), listingC_.size(), watchWorking_.FolderCount(), listingWorking_.size());
    }

private:
    std::wstring workingDirectory_;
    std::vector<std::wstring> listingC_;
    std::vector<std::wstring> listingWorking_;
    TreeWatch watchC_;
    TreeWatch watchWorking_;
};

// Every row shown and, when asked, its 解析 window opened and closed again.
void ScanAndShowEveryRow(WindowFixture& window, bool explainEveryRow = false) {
    window.ChooseScan();
    const int rows = WindowFixture::RowCount(window.FileList());
    for (int row = 0; row < rows; ++row) {
        window.ClickRow(row);
        if (!explainEveryRow) continue;
        window.DoubleClickRow(row);
        const std::wstring extension = L"." + WindowFixture::Cell(window.FileList(), row, 0);
        const ui::ExplainWindow* opened = window.window().explainWindows().Find(extension);
        EXPECT_NE(opened, nullptr) << "no 解析 window for row " << row;
        if (opened) SendMessageW(opened->hwnd(), WM_CLOSE, 0, 0);
    }
}

// The instruments themselves: a value written and a file created while
// they watch are both seen.
TEST(ReadOnly, TheWatchesSeeAWriteAndAFile) {
    ClassRootFixture fixture;
    fixture.SetDefault(L".seen", L"before");
    const RegistrySnapshot before = TakeRegistrySnapshot(HKEY_CURRENT_USER, fixture.rootPath());
    FileActivity files;
    fixture.SetDefault(L".seen", L"after");
    const std::wstring file = CurrentDirectory() + L"\\read-only-probe.tmp";
    HANDLE created = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    CloseHandle(created);
    DeleteFileW(file.c_str());
    EXPECT_FALSE(before == TakeRegistrySnapshot(HKEY_CURRENT_USER, fixture.rootPath()));
    const std::vector<std::wstring> changes = files.Changes();
    EXPECT_NE(std::find(changes.begin(), changes.end(), L"working folder: added read-only-probe.tmp"), changes.end());
}

// What the proof leaves out is only what a bare process changes: one value
// that another process writes beside it is still seen, in a key of its own
// and in the parent key's write time.
TEST(ReadOnly, AValueWrittenBesideWinesOwnBookkeepingIsSeen) {
    const PicturePlaces winesOwn = WinesOwnBookkeeping();
    const std::wstring probeKey = L"Software\\Brisvane-read-only-probe-" + std::to_wstring(GetCurrentProcessId());
    const RegistryPicture before = TakePicture();
    ASSERT_EQ(RunBareWindowProbe(L"/write-value " + probeKey), 0u);
    const RegistryPicture after = TakePicture();
    RegDeleteTreeW(HKEY_CURRENT_USER, probeKey.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, probeKey.c_str());

    EXPECT_EQ(FirstDifference(before.machine, after.machine, winesOwn.machine), "none");
    const std::string difference = FirstDifference(before.user, after.user, winesOwn.user);
    EXPECT_NE(difference, "none");
    const RegistryPlaces changed = ChangedPlaces(before.user, after.user);
    const std::string probeValue =
        "value " + KeyPath({L"Software", probeKey.substr(probeKey.find(L'\\') + 1)}) + " " + HexName(L"probe");
    EXPECT_TRUE(changed.contains(probeValue)) << difference;
    EXPECT_FALSE(winesOwn.user.contains(probeValue));
}

TEST(ReadOnly, TheRealClassRootIsLeftAsItWasAndNoFileIsTouched) {
    const std::wstring temp = TempDirectory();
    CreateDirectoryW(temp.c_str(), nullptr);
    const std::string exportBefore = ExportWithRegTool(L"HKCR", temp + L"\\before.reg");
    ASSERT_FALSE(exportBefore.empty()) << "reg.exe exported nothing";

    const auto started = std::chrono::steady_clock::now();
    const PicturePlaces winesOwn = WinesOwnBookkeeping();
    const RegistryPicture before = TakePicture();
    int rows = 0;
    {
        WindowFixture window;
        FileActivity files;
        ScanAndShowEveryRow(window, true);
        rows = WindowFixture::RowCount(window.FileList());
        // The resolution engine and the platform's answer, for every extension of both hives,
        // with its candidates and why its default won't stick.
        for (const std::wstring& extension : resolve::ListExtensions(resolve::MachineRoots())) {
            const resolve::Resolution resolution = resolve::Explain(extension, resolve::MachineRoots());
            resolve::AskPlatform(extension);
            resolve::ListOfferCandidates(extension, resolve::MachineRoots());
            exports::WontStickReasons(resolution, resolve::MachineRoots());
        }
        resolve::ListRegisteredApplications(resolve::MachineRoots());
        // Every shell extension handler and overlay, in the engine and in the 外壳扩展 window.
        EXPECT_FALSE(resolve::ListAllHandlers(resolve::MachineRoots()).empty());
        resolve::ListOverlayIdentifiers(resolve::MachineRoots());
        SendMessageW(window.hwnd(), WM_COMMAND, control_id::kHandlersCommand, 0);
        EXPECT_NE(window.window().handlersWindow(), nullptr);
        // Every program registered for Default apps, in the 程序 window.
        SendMessageW(window.hwnd(), WM_COMMAND, control_id::kProgramsCommand, 0);
        EXPECT_NE(window.window().programsWindow(), nullptr);
        files.ExpectNothingTouched();
    }
    const RegistryPicture after = TakePicture();
    ExpectSamePicture(before, after, winesOwn);

    const std::string exportAfter = ExportWithRegTool(L"HKCR", temp + L"\\after.reg");
    EXPECT_EQ(exportBefore, exportAfter) << "Wine's export of HKEY_CLASSES_ROOT changed";
    DeleteFileW((temp + L"\\before.reg").c_str());
    DeleteFileW((temp + L"\\after.reg").c_str());
    RemoveDirectoryW(temp.c_str());

    EXPECT_GT(rows, 0);
    std::printf(
        "[ figures  ] real class root: %d rows shown; keys compared %zu (HKLM) + %zu (HKCU), values %zu; "
        "Wine's export of HKCR %zu bytes; %.1f s\n",
        rows, before.machine.KeyCount(), before.user.KeyCount(), before.machine.ValueCount() + before.user.ValueCount(),
        exportBefore.size(), std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

// Seeds of the hostile generator, with the whole registry pictured once
// around all of them and each fixture compared on its own.
TEST(ReadOnly, HostileClassRootsAreLeftAsTheyWereAndNoFileIsTouched) {
    ClassRootFixture parentExists;  // so that the fixtures' parent key is not created in between
    const std::wstring temp = TempDirectory();
    CreateDirectoryW(temp.c_str(), nullptr);
    const PicturePlaces winesOwn = WinesOwnBookkeeping();
    const RegistryPicture before = TakePicture();
    {
        FileActivity files;
        for (unsigned seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            ClassRootFixture fixture;
            hostile::Registry registry = hostile::Generate(seed);
            hostile::WrittenRegistry written(fixture, registry);
            const std::wstring fixturePath = L"HKCU\\" + fixture.rootPath();
            const std::string exportBefore = ExportWithRegTool(fixturePath, temp + L"\\before.reg");
            const RegistrySnapshot fixtureBefore = TakeRegistrySnapshot(HKEY_CURRENT_USER, fixture.rootPath());
            {
                WindowFixture window;
                ScanAndShowEveryRow(window);
            }
            const RegistrySnapshot fixtureAfter = TakeRegistrySnapshot(HKEY_CURRENT_USER, fixture.rootPath());
            EXPECT_TRUE(fixtureBefore == fixtureAfter) << FirstDifference(fixtureBefore, fixtureAfter);
            EXPECT_EQ(exportBefore, ExportWithRegTool(fixturePath, temp + L"\\after.reg"));
        }
        // The exports themselves are the only files written meanwhile.
        std::vector<std::wstring> changes = files.Changes();
        std::erase_if(changes, [](const std::wstring& change) {
            return change.find(L"brisvane-read-only-") != std::wstring::npos ||
                   change.find(L"listing of drive C:") != std::wstring::npos;
        });
        for (const std::wstring& change : changes) ADD_FAILURE() << reliability::Printable(change);
    }
    ExpectSamePicture(before, TakePicture(), winesOwn);
    DeleteFileW((temp + L"\\before.reg").c_str());
    DeleteFileW((temp + L"\\after.reg").c_str());
    RemoveDirectoryW(temp.c_str());
}

// The new paths for hostile input: malformed and good icon files read
// before the shell is asked, a value read only in part, a verb list cut
// short. Nothing is written, and no file is touched, the icon files included.
TEST(ReadOnly, HostileInputIsReadWithoutAWrite) {
    icon_files::TemporaryFolder folder;
    ClassRootFixture fixture;
    const auto malformed = icon_files::MalformedIcons();
    for (std::size_t n = 0; n < malformed.size(); ++n) {
        const std::wstring number = std::to_wstring(n + 1);
        fixture.AddExtension(L".bad" + number, L"bad" + number + L"file", L"Bad " + number);
        fixture.SetDefault(L"bad" + number + L"file\\DefaultIcon",
                           folder.Write(L"bad" + number + L".ico", malformed[n].bytes) + L",0");
    }
    fixture.AddExtension(L".good", L"goodfile", L"Good");
    fixture.SetDefault(L"goodfile\\DefaultIcon",
                       folder.Write(L"good.ico", icon_files::GoodIcon(32, 0xFF00FF00)) + L",0");
    fixture.SetDefault(L".giant", std::wstring(300000, L'g'));
    for (int verb = 0; verb < 600; ++verb) fixture.CreateKey(L"goodfile\\shell\\v" + std::to_wstring(1000 + verb));
    const RegistrySnapshot fixtureBefore = TakeRegistrySnapshot(HKEY_CURRENT_USER, fixture.rootPath());
    {
        FileActivity files;
        {
            WindowFixture window;
            ScanAndShowEveryRow(window);
            EXPECT_EQ(WindowFixture::RowCount(window.FileList()), static_cast<int>(malformed.size()) + 2);
        }
        files.ExpectNothingTouched();
    }
    const RegistrySnapshot fixtureAfter = TakeRegistrySnapshot(HKEY_CURRENT_USER, fixture.rootPath());
    EXPECT_TRUE(fixtureBefore == fixtureAfter) << FirstDifference(fixtureBefore, fixtureAfter);
}

// The reads behind the candidates and the reasons a default won't stick, over
// a fixture that has each of them: Open with's lists, SupportedTypes and
// NoOpenWith, registered applications, the policy naming a file that is
// read, toast entries, the protection driver's service key and a choice
// without a hash. The fixture and the whole registry stay as they were, and
// the policy's file is read, never written.
TEST(ReadOnly, TheCandidatesAndTheReasonsADefaultWontStickOnlyRead) {
    const std::wstring temp = TempDirectory();
    CreateDirectoryW(temp.c_str(), nullptr);
    const std::wstring policyFile = temp + L"\\defaults.xml";
    {
        const HANDLE file = CreateFileW(policyFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        const char xml[] =
            "<DefaultAssociations><Association Identifier=\".brvro\" ProgId=\"Brv.Ro\" "
            "ApplicationName=\"Ro\" /></DefaultAssociations>";
        DWORD written = 0;
        WriteFile(file, xml, sizeof xml - 1, &written, nullptr);
        CloseHandle(file);
    }
    ResolveFixture fixture;
    const std::wstring notepad = L"\"C:\\windows\\notepad.exe\" \"%1\"";
    fixture.MachineClass(L".brvro", L"", L"Brv.Ro");
    fixture.MachineProgId(L"Brv.Ro", L"只读", L"open", notepad);
    fixture.MachineClass(L"Brv.Ro", L"NoOpenWith", L"");
    fixture.MachineClass(L".brvro\\OpenWithProgids", L"Brv.Ro", L"");
    fixture.MachineClass(L".brvro\\OpenWithList\\brvro.exe", L"", L"");
    fixture.MachineClass(L"Applications\\brvro.exe\\SupportedTypes", L".other", L"");
    fixture.MachineClass(L"Applications\\brvro.exe", L"NoOpenWith", L"");
    fixture.MachineClass(L".pdf", L"", L"Brv.Ro");
    fixture.FileExts(L".brvro", L"UserChoice", L"ProgId", L"Brv.Ro");
    fixture.keys().SetString(L"machine\\Software\\RegisteredApplications", L"Brv Ro",
                             L"Software\\Brv\\Ro\\Capabilities");
    fixture.keys().SetString(L"machine\\Software\\Brv\\Ro\\Capabilities\\FileAssociations", L".brvro", L"Brv.Ro");
    fixture.keys().SetString(L"machine\\SOFTWARE\\Policies\\Microsoft\\Windows\\System",
                             L"DefaultAssociationsConfiguration", policyFile);
    fixture.keys().SetString(L"user\\Software\\Microsoft\\Windows\\CurrentVersion\\ApplicationAssociationToasts",
                             L"Brv.Ro_.brvro", L"");
    fixture.keys().SetString(L"machine\\SYSTEM\\CurrentControlSet\\Services\\UCPD", L"Start", L"1");

    const PicturePlaces winesOwn = WinesOwnBookkeeping();
    const RegistryPicture before = TakePicture();
    const RegistrySnapshot fixtureBefore = TakeRegistrySnapshot(HKEY_CURRENT_USER, fixture.keys().rootPath());
    std::size_t reasons = 0, candidates = 0;
    {
        FileActivity files;
        for (const wchar_t* subject : {L".brvro", L".pdf"}) {
            const resolve::Resolution resolution = resolve::Explain(subject, fixture.roots());
            candidates += resolve::ListOfferCandidates(subject, fixture.roots()).size();
            reasons += exports::WontStickReasons(resolution, fixture.roots()).size();
        }
        EXPECT_EQ(exports::CollectExport(fixture.roots()).applications.size(), 1u);
        {
            ui::ExplainWindows windows;
            EXPECT_NE(windows.Open(GetModuleHandleW(nullptr), nullptr, L".brvro", fixture.roots()), nullptr);
        }
        files.ExpectNothingTouched();
    }
    // Two candidates and a registered one; the policy, the toast and the missing hash for .brvro, the driver for .pdf.
    EXPECT_EQ(candidates, 3u);
    EXPECT_EQ(reasons, 4u);
    const RegistrySnapshot fixtureAfter = TakeRegistrySnapshot(HKEY_CURRENT_USER, fixture.keys().rootPath());
    EXPECT_TRUE(fixtureBefore == fixtureAfter) << FirstDifference(fixtureBefore, fixtureAfter);
    ExpectSamePicture(before, TakePicture(), winesOwn);
    DeleteFileW(policyFile.c_str());
    RemoveDirectoryW(temp.c_str());
}

}  // namespace
