// The hostile registrations run against brisvane.exe from outside, in a Wine
// prefix of its own: the driver writes each case into the prefix's class
// root, starts the program, works it with posted commands and clicks, pings
// it from this process, and reads what it shows through the standard
// messages. Each case removes what it wrote.
#include <windows.h>
#include <commctrl.h>
#include <sddl.h>
#include <winternl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "e2e/remote_controls.h"
#include "e2e/remote_process.h"
#include "hostile/icon_files.h"
#include "res/resource_ids.h"

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using outside::ProgramUnderTest;

// Only the beginnings of the two end texts, to be matched with starts_with, as the full text goes
// on with details such as the count.
constexpr wchar_t kFinished[] = L"扫描完毕";
constexpr wchar_t kStopped[] = L"扫描未完成";

HKEY ClassesRoot() {
    // Opened once and shared by all the cases. Access is checked when a key is opened, so this
    // handle keeps its rights while DeniedRoot is in force and can be used to lift the denial
    // again. WRITE_DAC is there for that change.
    static HKEY root = [] {
        HKEY key = nullptr;
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes", 0, KEY_ALL_ACCESS | WRITE_DAC, &key);
        return key;
    }();
    return root;
}

void SetDefault(const std::wstring& path, const std::wstring& value) {
    HKEY key = nullptr;
    // Missing parents are created on the way: "bad1file\DefaultIcon" also makes "bad1file". A case
    // therefore has to list only the topmost key for removal.
    RegCreateKeyExW(ClassesRoot(), path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

// Keys a case wrote, deleted again at its end.
class WrittenKeys {
public:
    // The tree goes first, because RegDeleteKeyW does not delete a key that has subkeys. If the
    // key is already gone, the second call merely returns an error, which is ignored.
    ~WrittenKeys() {
        for (const std::wstring& path : paths_) {
            RegDeleteTreeW(ClassesRoot(), path.c_str());
            RegDeleteKeyW(ClassesRoot(), path.c_str());
        }
    }
    void Add(const std::wstring& path) { paths_.push_back(path); }

private:
    std::vector<std::wstring> paths_;
};

// Pings the program's window from a thread of this process and keeps the
// longest wait for an answer.
class Pinger {
public:
    // WM_NULL asks for nothing, so the time until it returns is the time the window's thread took
    // to get round to its messages.
    explicit Pinger(HWND window)
        : thread_([this, window] {
              while (!stop_) {
                  const auto sent = std::chrono::steady_clock::now();
                  DWORD_PTR result = 0;
                  if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result)) break;
                  const double ms =
                      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
                  // Only this thread writes the value, so comparing and then storing needs no
                  // exchange.
                  if (ms > longest_) longest_ = ms;
                  Sleep(2);
              }
          }) {}
    // Stops the thread also when a failed ASSERT leaves the test early; destroying a thread that
    // has not been joined would end the whole test process.
    ~Pinger() { Stop(); }
    double Stop() {
        stop_ = true;
        // A second call finds nothing to join and returns the same figure, so the destructor may
        // follow an explicit Stop.
        if (thread_.joinable()) thread_.join();
        return longest_;
    }

private:
    // The flag and the figure must stay declared before the thread: members are initialised in
    // this order, and the thread uses both as soon as it starts.
    std::atomic<bool> stop_{false};
    std::atomic<double> longest_{0};
    std::thread thread_;
};

struct Program {
    ProgramUnderTest process{outside::ProgramPath()};
    HWND status() const { return outside::ChildrenOfClass(process.window(), STATUSCLASSNAMEW).at(0); }
    std::wstring StatusText() const {
        return outside::StatusPartText(process.process(), status(), 1);
    }  // the third panel
    HWND FileList() const { return GetDlgItem(process.window(), control_id::kFileList); }
    // Starts a scan as the menu does and waits for its end text.
    bool Scan(std::chrono::seconds limit = 300s) {
        // Posted and not sent, so the test does not wait inside the program's handler.
        PostMessageW(process.window(), WM_COMMAND, control_id::kScanCommand, 0);
        // Gives the program time to replace the end text of an earlier scan, which would otherwise
        // be taken for the end of this one.
        Sleep(100);
        // True means that the waiting is over, not that the scan succeeded: a stopped scan and a
        // program that has exited count too. Callers look at the text or at running() afterwards.
        return outside::WaitUntil(
            [&] {
                const std::wstring text = StatusText();
                return text.starts_with(kFinished) || text.starts_with(kStopped) || !process.running();
            },
            limit, 50);
    }
    void ClickRow(int row) {
        const outside::RemoteListView list(process.process(), FileList());
        // Scrolling comes first, because the label's position is read from the screen after it.
        list.ScrollIntoView(row);
        RECT label = list.RowLabelOnScreen(row);
        // A point just inside the label, halfway down: a top of 100 and a bottom of 118 give 109.
        // It is then converted, since mouse messages carry client coordinates.
        POINT at{label.left + 4, (label.top + label.bottom) / 2};
        ScreenToClient(FileList(), &at);
        // Both messages are posted, so the call returns before the click has been handled and
        // callers must wait for its effect.
        PostMessageW(FileList(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        PostMessageW(FileList(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    std::wstring Box(int id) const { return outside::TextOf(GetDlgItem(process.window(), id)); }
};

TEST(Outside, MalformedIconFilesAndAPercentOneIconCostOnlyTheirIcons) {
    icon_files::TemporaryFolder folder;
    // Declared before the program, so it is destroyed after it, and the keys stay in place for as
    // long as the program runs.
    WrittenKeys keys;
    const auto malformed = icon_files::MalformedIcons();
    // Each malformed file gets an extension and a class of its own: the first gives .bad1, which
    // points to bad1file, whose icon is bad1.ico at index 0.
    for (std::size_t n = 0; n < malformed.size(); ++n) {
        const std::wstring number = std::to_wstring(n + 1);
        SetDefault(L".bad" + number, L"bad" + number + L"file");
        SetDefault(L"bad" + number + L"file\\DefaultIcon",
                   folder.Write(L"bad" + number + L".ico", malformed[n].bytes) + L",0");
        keys.Add(L".bad" + number);
        keys.Add(L"bad" + number + L"file");
    }
    SetDefault(L".pct2", L"pct2file");
    SetDefault(L"pct2file\\DefaultIcon", L"%1");
    keys.Add(L".pct2");
    keys.Add(L"pct2file");
    // The file is named like the extension itself, so an icon path of "%1" filled in with ".pct2"
    // would find it in the current directory.
    folder.Write(L".pct2", malformed[0].bytes);
    // The program is started from the folder that holds a malformed ".pct2".
    wchar_t before[MAX_PATH + 1]{};
    GetCurrentDirectoryW(MAX_PATH, before);
    // A started process inherits the current directory, so it is changed just for the start and
    // then put back.
    SetCurrentDirectoryW(folder.path().c_str());
    Program program;
    SetCurrentDirectoryW(before);
    ASSERT_TRUE(program.process.window());
    ASSERT_TRUE(program.Scan());
    EXPECT_TRUE(program.process.running()) << "the program died during the scan";
    EXPECT_TRUE(program.StatusText().starts_with(kFinished));
    const outside::RemoteListView list(program.process.process(), program.FileList());
    int found = 0;
    for (int row = 0; row < list.RowCount(); ++row) {
        const std::wstring cell = list.Cell(row, 0);
        if (cell.starts_with(L"bad") || cell == L"pct2") ++found;
    }
    // The pct2 row and four bad rows. The number has to change if MalformedIcons returns more or
    // fewer files.
    EXPECT_EQ(found, 5);
}

TEST(Outside, ThousandsOfOtherKeysAfterTheLastExtensionLeaveTheWindowAnswering) {
    constexpr int kOtherKeys = 100000;
    for (int n = 0; n < kOtherKeys; ++n) {
        wchar_t name[32];
        // Six digits with leading zeros, zzskip000000 to zzskip099999. With no dot in front they
        // are not extensions, and they sort behind the names that begin with one.
        swprintf(name, 32, L"zzskip%06d", n);
        HKEY key = nullptr;
        RegCreateKeyExW(ClassesRoot(), name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        RegCloseKey(key);
    }
    double longestMs = 0, closeMs = 0;
    {
        Program program;
        ASSERT_TRUE(program.process.window());
        Pinger pings(program.process.window());
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(program.Scan());
        const double scanMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        // The pings end before the close, so the program's shutdown does not count as an
        // unanswered wait.
        longestMs = pings.Stop();
        EXPECT_TRUE(program.StatusText().starts_with(kFinished));
        // A close 0.8 s into a second scan.
        PostMessageW(program.process.window(), WM_COMMAND, control_id::kScanCommand, 0);
        Sleep(800);
        const auto closing = std::chrono::steady_clock::now();
        PostMessageW(program.process.window(), WM_SYSCOMMAND, SC_CLOSE, 0);
        // The wait allows far more than the 2 seconds demanded below, so a slow close still gives
        // a figure to print.
        EXPECT_EQ(WaitForSingleObject(program.process.process(), 15000), WAIT_OBJECT_0);
        closeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - closing).count();
        std::printf(
            "[ figures  ] %d other keys: scan %.0f ms, longest unanswered %.1f ms; closed %.0f ms after a "
            "close 0.8 s into a scan\n",
            kOtherKeys, scanMs, longestMs, closeMs);
    }
    for (int n = 0; n < kOtherKeys; ++n) {
        wchar_t name[32];
        swprintf(name, 32, L"zzskip%06d", n);
        RegDeleteKeyW(ClassesRoot(), name);
    }
    // The limits are checked last, after the figures have been printed and the keys deleted.
    EXPECT_LT(longestMs, 500);
    EXPECT_LT(closeMs, 2000);
}

void SetRootAccess(const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The call allocates the descriptor, and LocalFree is the function that must release it.
    ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr);
    RegSetKeySecurity(ClassesRoot(), DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
}

// The class root's access, denied to listing for as long as this lives.
class DeniedRoot {
public:
    // Entries are evaluated in order, so the denial has to stand before the entry that grants
    // everything. All other access stays granted.
    DeniedRoot() { SetRootAccess(L"D:(D;;0x8;;;WD)(A;;KA;;;WD)"); }
    ~DeniedRoot() { SetRootAccess(L"D:(A;;KA;;;WD)"); }
};

TEST(Outside, ADeniedClassRootIsReportedAsDenied) {
    std::wstring shown;
    {
        // Destroyed after the program, so access is denied from its start to its end.
        const DeniedRoot denied;
        Program program;
        ASSERT_TRUE(program.process.window());
        ASSERT_TRUE(program.Scan());
        shown = program.StatusText();
    }
    // The whole text is compared, with its count of 0: the refusal must be reported as such and
    // not pass for an empty but finished scan.
    EXPECT_EQ(shown, L"扫描未完成！读取注册表失败（拒绝访问），此前共扫描到： 0 个文件类型注册 ！");
}

TEST(Outside, NamesWithANulInsideShowAsTheirOwnRows) {
    using CreateKey = LONG(NTAPI*)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*, ULONG, UNICODE_STRING*, ULONG, ULONG*);
    using DeleteKey = LONG(NTAPI*)(HANDLE);
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto create = reinterpret_cast<CreateKey>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtCreateKey")));
    const auto remove = reinterpret_cast<DeleteKey>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtDeleteKey")));
    // The s suffix keeps what follows the NUL, 11 characters in all. Built from a plain literal,
    // the string would end after ".chm".
    const std::wstring name = L".chm\0hidden"s;
    UNICODE_STRING keyName{static_cast<USHORT>(name.size() * 2), static_cast<USHORT>(name.size() * 2),
                           const_cast<wchar_t*>(name.data())};
    OBJECT_ATTRIBUTES attributes{};
    attributes.Length = sizeof attributes;
    attributes.RootDirectory = ClassesRoot();
    attributes.ObjectName = &keyName;
    attributes.Attributes = OBJ_CASE_INSENSITIVE;
    HANDLE hidden = nullptr;
    ASSERT_EQ(create(&hidden, KEY_ALL_ACCESS, &attributes, 0, nullptr, 0, nullptr), 0);
    // The rows are copied here so that the program can close and the key be deleted before
    // anything is judged.
    std::vector<std::wstring> rows;
    {
        Program program;
        ASSERT_TRUE(program.process.window());
        ASSERT_TRUE(program.Scan());
        const outside::RemoteListView list(program.process.process(), program.FileList());
        for (int row = 0; row < list.RowCount(); ++row) rows.push_back(list.Cell(row, 0));
    }
    remove(hidden);
    CloseHandle(hidden);
    // The list shows names without their dot, and the NUL appears as the visible symbol U+2400.
    EXPECT_NE(std::find(rows.begin(), rows.end(), L"chm\u2400hidden"), rows.end());
    // The ordinary .chm must have its one row. A second one would mean that the hidden name had
    // been cut off at its NUL.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), L"chm"), 1);
}

TEST(Outside, OneClickOnAGiantClassNameOrAHugeShellKeyStaysQuick) {
    WrittenKeys keys;
    SetDefault(L".giant", std::wstring(32 * 1024 * 1024, L'g'));  // 64 MB
    keys.Add(L".giant");
    constexpr int kVerbs = 100000;
    SetDefault(L".hugeshell", L"hugefile");
    keys.Add(L".hugeshell");
    keys.Add(L"hugefile");
    HKEY shell = nullptr;
    RegCreateKeyExW(ClassesRoot(), L"hugefile\\shell", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &shell, nullptr);
    // The names run from v100000 to v199999, all of the same width, so their alphabetical order is
    // also their numeric order.
    for (int n = 0; n < kVerbs; ++n) {
        HKEY verb = nullptr;
        RegCreateKeyExW(shell, (L"v" + std::to_wstring(100000 + n)).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &verb, nullptr);
        RegCloseKey(verb);
    }
    RegCloseKey(shell);
    Program program;
    ASSERT_TRUE(program.process.window());
    ASSERT_TRUE(program.Scan());
    const outside::RemoteListView list(program.process.process(), program.FileList());
    for (const wchar_t* extension : {L"giant", L"hugeshell"}) {
        int row = -1;
        for (int r = 0; r < list.RowCount(); ++r)
            if (list.Cell(r, 0) == extension) row = r;
        ASSERT_GE(row, 0);
        Pinger pings(program.process.window());
        // The pauses before and after the click let pings run on both sides of it, so work that
        // begins only after the box has been filled is measured too.
        Sleep(50);
        program.ClickRow(row);
        // The click was only posted, so the extension appearing in its box is the sign that the
        // program has acted on it.
        ASSERT_TRUE(outside::WaitUntil(
            [&] { return program.Box(control_id::kExtensionText) == L"." + std::wstring(extension); }, 60s, 10));
        Sleep(50);
        const double longestMs = pings.Stop();
        std::printf("[ figures  ] a click on .%ls: longest unanswered %.1f ms; class box %zu characters\n", extension,
                    longestMs, program.Box(control_id::kClassText).size());
        EXPECT_LT(longestMs, 500);
    }
    const HWND verbs = GetDlgItem(program.process.window(), control_id::kVerbList);
    const outside::RemoteListView verbList(program.process.process(), verbs);
    // The loop clicked hugeshell last, so the list still holds its verbs. It must stop at 501 rows
    // although the key has 100000 subkeys.
    EXPECT_EQ(verbList.RowCount(), 501);
    EXPECT_TRUE(program.process.running());
}

}  // namespace
