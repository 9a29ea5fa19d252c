// backup writes every key and value a type's resolution reads as a .reg
// file; Wine's own `reg import` of it puts back, value by value, what was
// there after the keys are gone: every value type, odd sizes, and names
// outside the code page. fix writes the remedy and its undo: importing the
// fix mends what check reported, importing the undo puts back what was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "cli/cli.h"
#include "cli/cli_roots.h"
#include "export/utf8.h"
#include "support/registry_snapshot.h"

namespace {

const std::wstring kClasses = L"Software\\Classes\\";
const std::wstring kFileExts = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";
// Thai and an emoji: outside both code pages the tests run under.
const std::wstring kOutside = L"ไทย😀";

// What the registry holds below a root, without the keys' write times,
// which an import renews.
std::vector<std::string> Contents(HKEY root, const std::wstring& path) {
    std::vector<std::string> contents;
    for (const std::string& entry : TakeRegistrySnapshot(root, path).entries) {
        if (entry.starts_with("value ")) contents.push_back(entry);
        if (entry.starts_with("key ")) contents.push_back(entry.substr(0, entry.find(" class ")));
    }
    std::sort(contents.begin(), contents.end());
    return contents;
}

// Runs Wine's reg.exe (or Windows' own) with the arguments; its exit code.
DWORD RunReg(const std::wstring& arguments) {
    wchar_t system[MAX_PATH]{};
    GetSystemDirectoryW(system, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(system) + L"\\reg.exe\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process))
        return static_cast<DWORD>(-1);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

std::wstring FileText(const std::string& bytes) {
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    return text;
}

class BackupTest : public testing::Test {
protected:
    void SetUp() override {
        // The machine's registration, which the user's class key hides in part.
        fixture_.AddMachineType(L".brvbak", L"Brv.Backup", L"备份 " + kOutside, L"open", L"notepad.exe \"%1\"");
        SetMachineText(kClasses + L"Brv.Backup\\shell\\" + kOutside + L"\\command", L"", L"notepad.exe /p \"%1\"");
        SetMachineText(kClasses + L"Brv.Backup\\DefaultIcon", L"", L"%SystemRoot%\\notepad.exe,0");
        fixture_.SetUserClass(L".brvbak", L"", L"Brv.Backup.User");
        fixture_.SetUserClass(L"Brv.Backup.User\\shell\\open\\command", L"", L"notepad.exe \"%1\"");
        fixture_.SetUserClass(L"Brv.Backup", L"FriendlyTypeName", L"每用户");
        fixture_.SetUserChoice(L".brvbak", L"Brv.Backup.User", true);
        SetUserRaw(kFileExts + L".brvbak\\OpenWithProgids", L"Brv.Backup", REG_NONE, "");
        SetUserRaw(kFileExts + L".brvbak\\OpenWithList", L"a", REG_SZ, L"notepad.exe");
        fixture_.SetMachineClass(L"Applications\\notepad.exe\\shell\\open\\command", L"", L"notepad.exe %1");

        // Every type of value, with names that need escaping.
        const std::wstring values = kClasses + L"Brv.Backup";
        SetMachineText(values, L"with \"quotes\" and \\back\\slashes\\", L"C:\\Program Files\\\"x\"\\");
        SetMachineText(values, L"名称 " + kOutside, L"数据 " + kOutside);
        SetMachineText(values, L"=@;[x]", L"");
        // Wine stores this one with a NUL added; Windows keeps it as given.
        SetMachineRaw(values, L"text without its NUL", REG_SZ, L"abc", 6);
        SetMachineRaw(values, L"text with a NUL inside", REG_SZ, L"ab\0cd", 12);
        SetMachineRaw(values, L"text over two lines", REG_SZ, L"one\r\ntwo", 18);
        SetMachineRaw(values, L"no bytes", REG_SZ, "", 0);
        SetMachineRaw(values, L"odd size", REG_SZ, "abc", 3);
        SetMachineRaw(values, L"expand", REG_EXPAND_SZ,
                      L"%SystemRoot%\\"
                      L"ไทย.exe",
                      42);
        SetMachineRaw(values, L"multi", REG_MULTI_SZ, L"one\0二\0ไทย\0\0", 22);
        const std::vector<BYTE> binary = Bytes(300);
        SetMachineRaw(values, L"binary", REG_BINARY, binary.data(), static_cast<DWORD>(binary.size()));
        const DWORD number = 0xDEADBEEF;
        SetMachineRaw(values, L"dword", REG_DWORD, &number, sizeof number);
        SetMachineRaw(values, L"short dword", REG_DWORD, "\x01\x02\x03", 3);
        SetMachineRaw(values, L"big-endian", REG_DWORD_BIG_ENDIAN, "\x01\x02\x03\x04", 4);
        const unsigned long long large = 0x0123456789ABCDEFull;
        SetMachineRaw(values, L"qword", REG_QWORD, &large, sizeof large);
        SetMachineRaw(values, L"none", REG_NONE, "", 0);
        SetMachineRaw(values, L"none with bytes", REG_NONE, "\xFF\x00", 2);
        SetMachineRaw(values, L"resource list", REG_RESOURCE_LIST, "\x10\x20", 2);
        SetMachineRaw(values, L"a type of its own", 0x1234, "\x7F", 1);
    }

    void SetMachineText(const std::wstring& path, const std::wstring& name, const std::wstring& text) {
        fixture_.SetMachineRaw(path, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * 2));
    }
    void SetMachineRaw(const std::wstring& path, const std::wstring& name, DWORD type, const void* data, DWORD size) {
        fixture_.SetMachineRaw(path, name, type, data, size);
    }
    void SetUserRaw(const std::wstring& path, const std::wstring& name, DWORD type, const wchar_t* text) {
        fixture_.SetUserRaw(path, name, type, text, static_cast<DWORD>((std::wcslen(text) + 1) * 2));
    }
    void SetUserRaw(const std::wstring& path, const std::wstring& name, DWORD type, const char*) {
        fixture_.SetUserRaw(path, name, type, "", 0);
    }
    static std::vector<BYTE> Bytes(std::size_t count) {
        std::vector<BYTE> bytes(count);
        for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<BYTE>(i * 7);
        return bytes;
    }
    std::vector<std::string> Everything() const {
        std::vector<std::string> contents = Contents(HKEY_CURRENT_USER, fixture_.UserPath());
        const std::vector<std::string> machine = Contents(HKEY_CURRENT_USER, fixture_.MachinePath());
        contents.insert(contents.end(), machine.begin(), machine.end());
        return contents;
    }

    CliRoots fixture_{CliRoots::Names::WhereTheyAre};
    TempFile file_{L"backup.reg"};
};

TEST_F(BackupTest, RegImportOfTheBackupPutsBackEveryValueExactly) {
    // Wine's reg import pads a REG_SZ of an odd number of bytes (61,62,63
    // comes back as 61,62,00,00,00), which Windows' keeps as it is; the file
    // itself holds it exactly (see below).
    HKEY values = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(fixture_.roots().localMachine.key, (kClasses + L"Brv.Backup").c_str(), 0, KEY_SET_VALUE, &values),
        ERROR_SUCCESS);
    RegDeleteValueW(values, L"odd size");
    RegCloseKey(values);
    const std::vector<std::string> before = Everything();
    const CliRun run = RunCommand({L"backup", L".brvbak", L"-o", file_.path()}, fixture_.roots());
    ASSERT_EQ(run.exitCode, cli::kExitOk) << exports::ToUtf8(run.err);
    EXPECT_EQ(run.err.find(L"未能备份"), std::wstring::npos) << exports::ToUtf8(run.err);

    fixture_.DeleteEverything();
    ASSERT_NE(Everything(), before);
    ASSERT_EQ(RunReg(L"import \"" + file_.path() + L"\""), 0u);
    const std::vector<std::string> after = Everything();
    EXPECT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
        const std::string was = i < before.size() ? before[i] : "(none)";
        const std::string is = i < after.size() ? after[i] : "(none)";
        if (was != is) {
            ADD_FAILURE() << "first difference:\n  was " << ReadablePlace(was) << "\n  is  " << ReadablePlace(is);
            break;
        }
    }
}

TEST_F(BackupTest, TheFileIsWhatRegeditWrites) {
    const CliRun run = RunCommand({L"backup", L".brvbak", L"-o", file_.path()}, fixture_.roots());
    ASSERT_EQ(run.exitCode, cli::kExitOk) << exports::ToUtf8(run.err);
    const std::string bytes = file_.Read();
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    const std::wstring text = FileText(bytes.substr(2));
    EXPECT_EQ(text.rfind(L"Windows Registry Editor Version 5.00\r\n", 0), 0u);
    const std::wstring machine = L"[" + fixture_.roots().localMachine.name + L"\\Software\\Classes\\";
    const std::wstring lines[] = {
        machine + L"Brv.Backup]\r\n",
        machine + L"Brv.Backup\\shell\\" + kOutside + L"\\command]\r\n",
        L"[" + fixture_.roots().currentUser.name + L"\\" + kFileExts + L".brvbak\\UserChoice]\r\n",
        L"\"with \\\"quotes\\\" and \\\\back\\\\slashes\\\\\"=\"C:\\\\Program Files\\\\\\\"x\\\"\\\\\"\r\n",
        L"\"名称 " + kOutside + L"\"=\"数据 " + kOutside + L"\"\r\n",
        std::wstring(L"\"=@;[x]\"=\"\"\r\n"),
        std::wstring(L"\"odd size\"=hex(1):61,62,63\r\n"),
        std::wstring(L"\"no bytes\"=hex(1):\r\n"),
        std::wstring(L"\"dword\"=dword:deadbeef\r\n"),
        std::wstring(L"\"short dword\"=hex(4):01,02,03\r\n"),
        std::wstring(L"\"qword\"=hex(b):ef,cd,ab,89,67,45,23,01\r\n"),
        std::wstring(L"\"none\"=hex(0):\r\n"),
        std::wstring(L"\"a type of its own\"=hex(1234):7f\r\n"),
        std::wstring(L"\"multi\"=hex(7):6f,00,6e,00,65,00,00,00,8c,4e,00,00,44,0e,17,0e,22,0e,00,00,\\\r\n  00,00\r\n"),
        std::wstring(L"\"binary\"=hex:00,07,0e,15,1c,23,2a,31,38,3f,46,4d,54,5b,62,69,70,77,7e,85,8c,\\\r\n"
                     L"  93,9a,a1,a8,af,b6,bd,c4,cb,d2,d9,e0,e7,ee,f5,fc,03,0a,11,18,1f,26,2d,34,3b,\\\r\n"),
    };
    for (const std::wstring& line : lines) EXPECT_NE(text.find(line), std::wstring::npos) << exports::ToUtf8(line);
    // Never a deletion: importing the backup only writes back.
    EXPECT_EQ(text.find(L"[-"), std::wstring::npos);
    EXPECT_EQ(text.find(L"=-"), std::wstring::npos);
}

TEST_F(BackupTest, AllTypesTheStandardOutputAndWhatCannotBeBackedUp) {
    fixture_.AddMachineType(L".brvsecond", L"Brv.Second", L"第二", L"open", L"notepad.exe %1");
    const CliRun all = RunCommand({L"backup", L"--all"}, fixture_.roots());
    ASSERT_EQ(all.exitCode, cli::kExitOk) << exports::ToUtf8(all.err);
    for (const wchar_t* key : {L"\\Software\\Classes\\.brvbak]", L"\\Software\\Classes\\Brv.Second]",
                               L"\\Software\\Classes\\Brv.Backup.User]"})
        EXPECT_NE(all.out.find(key), std::wstring::npos) << exports::ToUtf8(key);

    const struct {
        const char* what;
        std::vector<std::wstring> args;
        int exitCode;
        std::wstring message;
    } faults[] = {
        {"not registered", {L"backup", L".brvnone"}, cli::kExitNotRegistered, L"扩展名 .brvnone 未注册"},
        {"neither a type nor --all", {L"backup"}, cli::kExitUsage, L"backup 需要一个扩展名或链接协议，或 --all"},
        {"both", {L"backup", L".brvbak", L"--all"}, cli::kExitUsage, L"命令行有误"},
        {"a file that cannot be written",
         {L"backup", L".brvbak", L"-o", L"C:\\brisvane-no-such-folder\\b.reg"},
         cli::kExitFileError,
         L"无法写入文件 C:\\brisvane-no-such-folder\\b.reg"},
    };
    for (const auto& fault : faults) {
        const CliRun run = RunCommand(fault.args, fixture_.roots());
        EXPECT_EQ(run.exitCode, fault.exitCode) << fault.what;
        EXPECT_NE(run.err.find(fault.message), std::wstring::npos) << fault.what << ": " << exports::ToUtf8(run.err);
    }

    // An "open with" ProgID named like a folder of many takes no whole folder along.
    fixture_.SetMachineClass(L"CLSID\\{00000000-0000-0000-0000-0000000000b1}", L"", L"unrelated");
    fixture_.SetUserClass(L".brvbak\\OpenWithProgids", L"CLSID", L"");
    const CliRun folder = RunCommand({L"backup", L".brvbak"}, fixture_.roots());
    EXPECT_EQ(folder.exitCode, cli::kExitOk);
    EXPECT_NE(folder.out.find(L"\\.brvbak\\OpenWithProgids]\r\n\"CLSID\"=\"\"\r\n"), std::wstring::npos)
        << exports::ToUtf8(folder.out);
    EXPECT_EQ(folder.out.find(L"{00000000-0000-0000-0000-0000000000b1}"), std::wstring::npos);

    // A name with a line break cannot stand in a .reg file: it is left out,
    // and said so, while the rest is backed up.
    SetMachineText(kClasses + L"Brv.Backup", L"two\nlines", L"x");
    const CliRun gap = RunCommand({L"backup", L".brvbak"}, fixture_.roots());
    EXPECT_EQ(gap.exitCode, cli::kExitOk);
    EXPECT_NE(gap.err.find(L"名称中有换行符或空字符"), std::wstring::npos) << exports::ToUtf8(gap.err);
    EXPECT_NE(gap.out.find(L"\"dword\"=dword:deadbeef"), std::wstring::npos);
}

class FixTest : public testing::Test {
protected:
    void SetUp() override {
        fixture_.AddMachineType(L".brvfix", L"Brv.Fix", L"修复", L"open", L"C:\\windows\\system32\\notepad.exe %1");
        fixture_.AddMachineType(L".brvfix2", L"Brv.Fix2", L"修复二", L"open", L"C:\\windows\\system32\\notepad.exe %1");
        const std::wstring progIds = kFileExts + L".brvfix\\OpenWithProgids";
        fixture_.SetUserRaw(progIds, L"Brv.Gone" + kOutside, REG_NONE, "", 0);
        fixture_.SetUserRaw(progIds, L"Brv.Fix2", REG_NONE, "", 0);
        fixture_.SetUserRaw(progIds, L"Brv.\"Gone\"\\2", REG_BINARY, "\x01\x02", 2);
        fixture_.SetMachineClass(L".brvfix\\OpenWithProgids", L"Brv.MachineGone", L"");
        // "Open with" programs: one gone, one there, in MRU order.
        const std::wstring list = kFileExts + L".brvfix\\OpenWithList";
        fixture_.SetUserRaw(list, L"a", REG_SZ, L"brvgone.exe", 24);
        fixture_.SetUserRaw(list, L"b", REG_SZ, L"notepad.exe", 24);
        fixture_.SetUserRaw(list, L"MRUList", REG_SZ, L"ba", 6);
        fixture_.SetMachineClass(L"Applications\\brvgone.exe\\shell\\open\\command", L"",
                                 L"\"C:\\Nowhere\\brvgone.exe\" %1");
        fixture_.SetMachineClass(L"Applications\\notepad.exe\\shell\\open\\command", L"",
                                 L"C:\\windows\\system32\\notepad.exe %1");
        // A right-click handler whose DLL is gone, and one whose DLL is there.
        fixture_.SetMachineClass(L"Brv.Fix\\shellex\\ContextMenuHandlers\\Gone", L"", kGoneHandler);
        fixture_.SetMachineClass(L"CLSID\\" + kGoneHandler + L"\\InprocServer32", L"",
                                 L"C:\\Nowhere\\gone-handler.dll");
        fixture_.SetMachineClass(L"Brv.Fix\\shellex\\ContextMenuHandlers\\There", L"", kThereHandler);
        fixture_.SetMachineClass(L"CLSID\\" + kThereHandler + L"\\InprocServer32", L"", L"shell32.dll");
    }
    // A line of check's: where the handler hangs, its kind of problem, and how bad.
    static std::wstring HandlerLine(const std::wstring& kind, const std::wstring& severity) {
        return L"Brv.Fix\t" + kind + L"\t" + severity;
    }
    static inline const std::wstring kGoneHandler = L"{B7B0F1C5-0000-4000-8000-00000000F1C5}";
    static inline const std::wstring kThereHandler = L"{B7B0F1C6-0000-4000-8000-00000000F1C6}";
    std::vector<std::string> Everything() const {
        std::vector<std::string> contents = Contents(HKEY_CURRENT_USER, fixture_.UserPath());
        const std::vector<std::string> machine = Contents(HKEY_CURRENT_USER, fixture_.MachinePath());
        contents.insert(contents.end(), machine.begin(), machine.end());
        return contents;
    }
    std::wstring Check() const { return RunCommand({L"check"}, fixture_.roots()).out; }
    // Values of several types in the user's key, for the undo to put back.
    void SetUserRawForHide() {
        const DWORD flags = 0x00010000;
        fixture_.SetUserRaw(L"Software\\Classes\\Brv.Hide", L"EditFlags", REG_DWORD, &flags, sizeof flags);
        fixture_.SetUserRaw(L"Software\\Classes\\Brv.Hide\\DefaultIcon", L"", REG_EXPAND_SZ,
                            L"%SystemRoot%\\gone.exe,0", 48);
    }

    CliRoots fixture_{CliRoots::Names::WhereTheyAre};
    TempFile fix_{L"fix.reg"}, undo_{L"fix.undo.reg"};
};

TEST_F(FixTest, TheFixMendsWhatCheckFoundAndTheUndoPutsBackWhatWas) {
    const std::vector<std::string> before = Everything();
    const std::wstring found = Check();
    ASSERT_NE(found.find(L"C:\\Nowhere\\brvgone.exe"), std::wstring::npos) << exports::ToUtf8(found);
    for (const std::wstring& gone :
         {L"Brv.Gone" + kOutside, std::wstring(L"Brv.\"Gone\"\\2"), std::wstring(L"Brv.MachineGone")})
        ASSERT_NE(found.find(gone), std::wstring::npos) << exports::ToUtf8(found);
    ASSERT_NE(found.find(HandlerLine(L"handler-dll-missing", L"错误：")), std::wstring::npos) << exports::ToUtf8(found);

    // Without --machine, only the current user's entries.
    const CliRun run = RunCommand({L"fix", L".brvfix", L"-o", fix_.path()}, fixture_.roots());
    ASSERT_EQ(run.exitCode, cli::kExitOk) << exports::ToUtf8(run.err);
    EXPECT_NE(run.err.find(L"需要 --machine"), std::wstring::npos) << exports::ToUtf8(run.err);
    EXPECT_NE(run.err.find(L"已写入 4 处修复"), std::wstring::npos) << exports::ToUtf8(run.err);
    const std::wstring fix = FileText(fix_.Read().substr(2));
    EXPECT_EQ(fix.rfind(L"Windows Registry Editor Version 5.00\r\n", 0), 0u);
    EXPECT_NE(fix.find(L"\"Brv.\\\"Gone\\\"\\\\2\"=-\r\n"), std::wstring::npos) << exports::ToUtf8(fix);
    EXPECT_NE(fix.find(L"; “打开方式”列出的 ProgID “Brv.Gone" + kOutside + L"” 没有注册"), std::wstring::npos);
    EXPECT_EQ(fix.find(L"Brv.Fix2\"=-"), std::wstring::npos) << "a registered ProgID is left alone";
    EXPECT_EQ(fix.find(L"[HKEY_CURRENT_USER\\" + fixture_.MachinePath()), std::wstring::npos);
    EXPECT_EQ(fix.find(L"UserChoice]"), std::wstring::npos);
    EXPECT_NE(fix.find(L"OpenWithList]\r\n\"a\"=-\r\n\"MRUList\"=\"b\"\r\n"), std::wstring::npos)
        << exports::ToUtf8(fix);
    // The handler whose DLL is gone is blocked for the current user, and the comment says why.
    const std::wstring blocked = L"[" + fixture_.roots().currentUser.name +
                                 L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Blocked]\r\n\"" +
                                 kGoneHandler + L"\"=\"\"\r\n";
    EXPECT_NE(fix.find(blocked), std::wstring::npos) << exports::ToUtf8(fix);
    EXPECT_NE(fix.find(L"; 外壳扩展 “Gone”（上下文菜单）的 DLL “C:\\Nowhere\\gone-handler.dll” 不存在"),
              std::wstring::npos)
        << exports::ToUtf8(fix);
    EXPECT_EQ(fix.find(kThereHandler), std::wstring::npos) << "a handler whose DLL is there is left alone";

    ASSERT_EQ(RunReg(L"import \"" + fix_.path() + L"\""), 0u);
    const std::wstring mended = Check();
    EXPECT_EQ(mended.find(L"Brv.Gone" + kOutside), std::wstring::npos) << exports::ToUtf8(mended);
    EXPECT_EQ(mended.find(L"Brv.\"Gone\"\\2"), std::wstring::npos) << exports::ToUtf8(mended);
    EXPECT_EQ(mended.find(L"brvgone.exe"), std::wstring::npos) << exports::ToUtf8(mended);
    EXPECT_NE(mended.find(L"Brv.MachineGone"), std::wstring::npos) << exports::ToUtf8(mended);
    // Blocked, the handler is never loaded: its gone DLL harms nothing and is only noted.
    EXPECT_EQ(mended.find(HandlerLine(L"handler-dll-missing", L"错误：")), std::wstring::npos)
        << exports::ToUtf8(mended);
    EXPECT_NE(mended.find(HandlerLine(L"handler-dll-missing", L"提示：")), std::wstring::npos)
        << exports::ToUtf8(mended);
    EXPECT_NE(mended.find(HandlerLine(L"handler-blocked", L"提示：")), std::wstring::npos) << exports::ToUtf8(mended);
    EXPECT_NE(Everything(), before);

    ASSERT_EQ(RunReg(L"import \"" + undo_.path() + L"\""), 0u);
    EXPECT_TRUE(Everything() == before) << "the undo file did not put back what the fix changed";

    // With --machine, the local machine's entry too; its undo puts it back.
    const CliRun machine = RunCommand({L"fix", L"--all", L"--machine", L"-o", fix_.path()}, fixture_.roots());
    ASSERT_EQ(machine.exitCode, cli::kExitOk) << exports::ToUtf8(machine.err);
    EXPECT_NE(machine.err.find(L"已写入 5 处修复"), std::wstring::npos) << exports::ToUtf8(machine.err);
    EXPECT_NE(FileText(fix_.Read().substr(2))
                  .find(L"[" + fixture_.roots().localMachine.name +
                        L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Blocked]\r\n\"" +
                        kGoneHandler + L"\"=\"\"\r\n"),
              std::wstring::npos)
        << "with --machine, blocked for every user";
    ASSERT_EQ(RunReg(L"import \"" + fix_.path() + L"\""), 0u);
    const std::wstring machineMended = Check();
    EXPECT_EQ(machineMended.find(L"Brv.MachineGone"), std::wstring::npos);
    EXPECT_EQ(machineMended.find(HandlerLine(L"handler-dll-missing", L"错误：")), std::wstring::npos)
        << exports::ToUtf8(machineMended);
    ASSERT_EQ(RunReg(L"import \"" + undo_.path() + L"\""), 0u);
    EXPECT_TRUE(Everything() == before);
}

TEST_F(FixTest, NothingToMendWritesNothing) {
    const CliRun run = RunCommand({L"fix", L".brvfix2", L"-o", fix_.path()}, fixture_.roots());
    EXPECT_EQ(run.exitCode, cli::kExitOk);
    EXPECT_NE(run.err.find(L"没有可以安全修复的问题"), std::wstring::npos) << exports::ToUtf8(run.err);
    EXPECT_EQ(GetFileAttributesW(fix_.path().c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(undo_.path().c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(RunCommand({L"fix", L".brvfix"}, fixture_.roots()).exitCode, cli::kExitUsage);
}

TEST_F(FixTest, AUserClassWhoseProgramIsGoneGivesWayToTheMachineRegistrationItHides) {
    fixture_.AddMachineType(L".brvhide", L"Brv.Hide", L"遮住", L"open", L"C:\\windows\\system32\\notepad.exe %1");
    fixture_.SetUserClass(L"Brv.Hide", L"", L"每用户 " + kOutside);
    fixture_.SetUserClass(L"Brv.Hide\\shell\\open\\command", L"", L"\"C:\\Nowhere\\gone.exe\" %1");
    SetUserRawForHide();
    const std::vector<std::string> before = Everything();
    ASSERT_NE(Check().find(L"C:\\Nowhere\\gone.exe"), std::wstring::npos);

    const CliRun run = RunCommand({L"fix", L".brvhide", L"-o", fix_.path()}, fixture_.roots());
    ASSERT_EQ(run.exitCode, cli::kExitOk) << exports::ToUtf8(run.err);
    const std::wstring fix = FileText(fix_.Read().substr(2));
    EXPECT_NE(fix.find(L"[-" + fixture_.roots().currentUser.name + L"\\Software\\Classes\\Brv.Hide]\r\n"),
              std::wstring::npos)
        << exports::ToUtf8(fix);
    ASSERT_EQ(RunReg(L"import \"" + fix_.path() + L"\""), 0u);
    EXPECT_EQ(Check().find(L"C:\\Nowhere\\gone.exe"), std::wstring::npos);
    const CliRun shown = RunCommand({L"explain", L".brvhide"}, fixture_.roots());
    EXPECT_NE(shown.out.find(L"C:\\windows\\system32\\notepad.exe"), std::wstring::npos) << exports::ToUtf8(shown.out);

    ASSERT_EQ(RunReg(L"import \"" + undo_.path() + L"\""), 0u);
    EXPECT_TRUE(Everything() == before) << "the undo file did not put back the user's class key whole";

    // Where the machine's registration is broken too, the user's key stays.
    fixture_.SetMachineClass(L"Brv.Hide\\shell\\open\\command", L"", L"C:\\Nowhere\\also-gone.exe %1");
    const CliRun none = RunCommand({L"fix", L".brvhide", L"-o", fix_.path()}, fixture_.roots());
    EXPECT_NE(none.err.find(L"没有可以安全修复的问题"), std::wstring::npos) << exports::ToUtf8(none.err);
}

}  // namespace
