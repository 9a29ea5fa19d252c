// brisvane-cli handlers: one type's shell extension handlers or the whole
// class root's with the overlay icons, as text and as JSON; check says each
// handler's problem once; explain's JSON carries the type's handlers.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "cli/cli_roots.h"
#include "export/utf8.h"

namespace {

using exports::ToUtf8;

const std::wstring kGood = L"{B7B00001-0000-4000-8000-00000000B001}";
const std::wstring kGone = L"{B7B00002-0000-4000-8000-00000000B002}";
const std::wstring kBlockedClass = L"{B7B00003-0000-4000-8000-00000000B003}";
const std::wstring kUnregistered = L"{B7B00004-0000-4000-8000-00000000B004}";
const std::wstring kGoneDll = L"C:\\nowhere\\brvgone.dll";
const std::wstring kOverlays = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ShellIconOverlayIdentifiers";

class HandlersCommandTest : public testing::Test {
protected:
    void SetUp() override {
        fixture_.AddMachineType(L".brv", L"brvfile", L"Brv 文档", L"open", L"\"C:\\windows\\notepad.exe\" \"%1\"");
        Server(kGood, L"shell32.dll");
        Server(kGone, kGoneDll);
        Server(kBlockedClass, L"shell32.dll");
        fixture_.SetMachine(L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Blocked", kBlockedClass,
                            L"");
        fixture_.SetMachineClass(L"brvfile\\shellex\\ContextMenuHandlers\\Able", L"", kGood);
        fixture_.SetMachineClass(L"brvfile\\shellex\\ContextMenuHandlers\\Gone", L"", kGone);
        fixture_.SetMachineClass(L"brvfile\\shellex\\PropertySheetHandlers\\Blocked", L"", kBlockedClass);
        // Shared by every file: its problem is one registration's, said once.
        fixture_.SetMachineClass(L"*\\shellex\\ContextMenuHandlers\\Leftover", L"", kUnregistered);
        fixture_.SetMachineClass(L"Directory\\shellex\\CopyHookHandlers\\Hook", L"", kGood);
        for (int i = 1; i <= 16; ++i)
            fixture_.SetMachine(kOverlays + L"\\Brv" + (i < 10 ? L"0" : L"") + std::to_wstring(i), L"", kGood);
    }
    void Server(const std::wstring& clsid, const std::wstring& dll) {
        fixture_.SetMachineClass(L"CLSID\\" + clsid, L"", L"处理程序 " + clsid.substr(1, 8));
        fixture_.SetMachineClass(L"CLSID\\" + clsid + L"\\InprocServer32", L"", dll);
        fixture_.SetMachineClass(L"CLSID\\" + clsid + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
    }
    CliRoots fixture_;
};

TEST_F(HandlersCommandTest, OneTypeAsText) {
    const CliRun run = RunCommand({L"handlers", L".brv"}, fixture_.roots());
    ASSERT_EQ(run.exitCode, cli::kExitOk) << ToUtf8(run.err);
    const std::wstring& out = run.out;
    EXPECT_EQ(out.rfind(L".brv 的外壳扩展：\n  上下文菜单  Able  " + kGood + L"（处理程序 B7B00001）\n", 0), 0u)
        << ToUtf8(out);
    EXPECT_NE(
        out.find(
            L"    来自：ProgID  HKEY_LOCAL_MACHINE\\Software\\Classes\\brvfile\\shellex\\ContextMenuHandlers\\Able\n"),
        std::wstring::npos)
        << ToUtf8(out);
    EXPECT_NE(out.find(L"  上下文菜单  Gone  " + kGone + L"（处理程序 B7B00002） [不加载]\n"), std::wstring::npos);
    EXPECT_NE(out.find(L"    DLL：" + kGoneDll + L"（不存在）  线程模型 Apartment\n"), std::wstring::npos);
    EXPECT_NE(out.find(L"    错误：外壳扩展 “Gone”（上下文菜单）的 DLL “" + kGoneDll + L"” 不存在"),
              std::wstring::npos);
    EXPECT_NE(out.find(L"  属性页  Blocked  " + kBlockedClass), std::wstring::npos);
    EXPECT_NE(out.find(L"    提示：外壳扩展 “Blocked”（属性页）的类 " + kBlockedClass), std::wstring::npos);
    EXPECT_NE(out.find(L"    警告：外壳扩展 “Leftover”（上下文菜单）指定的类 " + kUnregistered + L" 没有注册"),
              std::wstring::npos);
    // The folders' handlers are no file type's.
    EXPECT_EQ(out.find(L"Hook"), std::wstring::npos);
    const std::wstring summary = L"\n共 4 个外壳扩展，1 个会加载；1 个错误、1 个警告、1 个提示。\n";
    EXPECT_EQ(out.substr(out.size() - summary.size()), summary) << ToUtf8(out);
}

TEST_F(HandlersCommandTest, OneTypeAsJson) {
    const CliRun run = RunCommand({L"handlers", L"brv", L"--format", L"json"}, fixture_.roots());
    ASSERT_EQ(run.exitCode, cli::kExitOk) << ToUtf8(run.err);
    const nlohmann::json root = nlohmann::json::parse(ToUtf8(run.out));
    EXPECT_EQ(root.at("format"), "brisvane-handlers");
    EXPECT_EQ(root.at("extension"), ".brv");
    const nlohmann::json& handlers = root.at("handlers");
    ASSERT_EQ(handlers.size(), 4u);
    const std::vector<std::string> names = {"Able", "Gone", "Blocked", "Leftover"};
    const std::vector<std::string> kinds = {"context-menu", "context-menu", "property-sheet", "context-menu"};
    const std::vector<bool> loads = {true, false, false, false};
    const std::vector<std::string> problems = {"", "handler-dll-missing", "handler-blocked",
                                               "handler-class-not-registered"};
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(handlers[i].at("name"), names[i]);
        EXPECT_EQ(handlers[i].at("kind"), kinds[i]);
        EXPECT_EQ(handlers[i].at("loads"), loads[i]);
        const nlohmann::json& found = handlers[i].at("problems");
        EXPECT_EQ(found.empty() ? "" : found.at(0).at("kind").get<std::string>(), problems[i]);
    }
    EXPECT_EQ(handlers[0].at("layer"), "progid");
    EXPECT_EQ(handlers[3].at("layer"), "all-files");
    EXPECT_EQ(handlers[3].at("hangsOn"), "*");
    EXPECT_EQ(handlers[1].at("server").at("presence"), "missing");
    EXPECT_EQ(handlers[1].at("server").at("threadingModel"), "Apartment");
    EXPECT_EQ(handlers[1].at("problems").at(0).at("severity"), "error");
    EXPECT_EQ(handlers[2].at("problems").at(0).at("severity"), "note");
    EXPECT_EQ(handlers[0].at("server").at("presence"), "present");
    EXPECT_EQ(handlers[0].at("server32").at("registered"), false);
    EXPECT_EQ(handlers[0].at("displayName"), ToUtf8(L"处理程序 B7B00001"));

    // explain carries the same handlers.
    const CliRun explained = RunCommand({L"explain", L".brv", L"--format", L"json"}, fixture_.roots());
    ASSERT_EQ(explained.exitCode, cli::kExitOk);
    const nlohmann::json chain = nlohmann::json::parse(ToUtf8(explained.out));
    EXPECT_EQ(chain.at("handlers"), handlers);
}

TEST_F(HandlersCommandTest, TheWholeClassRootWithTheOverlays) {
    const CliRun run = RunCommand({L"handlers", L"--all"}, fixture_.roots());
    ASSERT_EQ(run.exitCode, cli::kExitOk) << ToUtf8(run.err);
    const std::wstring& out = run.out;
    EXPECT_NE(out.find(L"[Directory]\n  复制挂钩  Hook  " + kGood), std::wstring::npos) << ToUtf8(out);
    EXPECT_NE(out.find(L"[brvfile]\n  上下文菜单  Able"), std::wstring::npos);
    // One heading for the key's three handlers.
    EXPECT_EQ(out.find(L"[brvfile]"), out.rfind(L"[brvfile]"));
    EXPECT_NE(out.find(L"  15. 覆盖图标  Brv15"), std::wstring::npos);
    EXPECT_NE(out.find(L"  16. [不显示] 覆盖图标  Brv16"), std::wstring::npos);
    const std::wstring summary = L"\n共 5 个外壳扩展，2 个会加载；1 个错误、1 个警告、1 个提示；16 个覆盖图标。\n";
    EXPECT_EQ(out.substr(out.size() - summary.size()), summary) << ToUtf8(out);

    const CliRun json = RunCommand({L"handlers", L"--all", L"--format", L"json"}, fixture_.roots());
    ASSERT_EQ(json.exitCode, cli::kExitOk);
    const nlohmann::json root = nlohmann::json::parse(ToUtf8(json.out));
    EXPECT_FALSE(root.contains("extension"));
    EXPECT_EQ(root.at("handlers").size(), 5u);
    ASSERT_EQ(root.at("overlays").size(), 16u);
    EXPECT_EQ(root.at("overlays").at(14).at("shown"), true);
    EXPECT_EQ(root.at("overlays").at(15).at("shown"), false);
    EXPECT_EQ(root.at("overlays").at(15).at("position"), 16);
    EXPECT_EQ(root.at("overlays").at(15).at("kind"), "icon-overlay");
}

TEST_F(HandlersCommandTest, WhatItNeedsOnItsCommandLine) {
    struct Case {
        std::vector<std::wstring> args;
        int exitCode;
    };
    const Case cases[] = {
        {{L"handlers"}, cli::kExitUsage},
        {{L"handlers", L".brv", L"--all"}, cli::kExitUsage},
        {{L"handlers", L".brv", L"--format", L"csv"}, cli::kExitUsage},
        {{L"handlers", L".brvnone"}, cli::kExitNotRegistered},
        {{L"handlers", L"brvnone:"}, cli::kExitNotRegistered},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCommand(c.args, fixture_.roots());
        EXPECT_EQ(run.exitCode, c.exitCode) << ToUtf8(c.args.back());
        EXPECT_TRUE(run.out.empty()) << ToUtf8(run.out);
        EXPECT_FALSE(run.err.empty());
    }
}

TEST_F(HandlersCommandTest, CheckSaysEachHandlerProblemOnce) {
    // Two more types share * and its leftover handler.
    fixture_.AddMachineType(L".brw", L"brwfile", L"Brw 文档", L"open", L"\"C:\\windows\\notepad.exe\" \"%1\"");
    fixture_.AddMachineType(L".brx", L"brxfile", L"Brx 文档", L"open", L"\"C:\\windows\\notepad.exe\" \"%1\"");
    const CliRun run = RunCommand({L"check"}, fixture_.roots());
    EXPECT_EQ(run.exitCode, cli::kExitFound) << ToUtf8(run.out);
    const std::wstring& out = run.out;
    const std::wstring leftover = L"*\thandler-class-not-registered\t警告：外壳扩展 “Leftover”";
    EXPECT_NE(out.find(leftover), std::wstring::npos) << ToUtf8(out);
    EXPECT_EQ(out.find(leftover), out.rfind(leftover));
    EXPECT_NE(out.find(L"brvfile\thandler-dll-missing\t错误："), std::wstring::npos);
    EXPECT_NE(out.find(L"brvfile\thandler-blocked\t提示："), std::wstring::npos);
    const std::wstring summary = L"共 0 个扩展名、2 个挂有外壳扩展的键有 1 个错误、1 个警告、1 个提示。\n";
    EXPECT_EQ(out.substr(out.size() - summary.size()), summary) << ToUtf8(out);
}

// The export carries each type's handlers; diff shows the ones added and
// removed, once both exports are of the minor version that holds them.
TEST_F(HandlersCommandTest, ExportCarriesTheHandlersAndDiffShowsThoseAddedAndRemoved) {
    const TempFile before(L"handlers-before.json");
    ASSERT_EQ(RunCommand({L"export", L"-o", before.path()}, fixture_.roots()).exitCode, cli::kExitOk);
    const nlohmann::json exported = nlohmann::json::parse(before.Read());
    const nlohmann::json& record = exported.at("extensions").at(0);
    ASSERT_EQ(record.at("extension"), ".brv");
    const nlohmann::json& handlers = record.at("handlers");
    ASSERT_EQ(handlers.size(), 4u);
    wchar_t system[MAX_PATH]{};
    GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(handlers.at(0), (nlohmann::json{{"kind", "context-menu"},
                                              {"hangsOn", "brvfile"},
                                              {"name", "Able"},
                                              {"clsid", ToUtf8(kGood)},
                                              {"dll", ToUtf8(std::wstring(system) + L"\\shell32.dll")},
                                              {"threadingModel", "Apartment"},
                                              {"displayName", ToUtf8(L"处理程序 B7B00001")},
                                              {"problems", ""}}));
    EXPECT_EQ(handlers.at(1).at("problems"), "handler-dll-missing");
    EXPECT_EQ(handlers.at(3).at("hangsOn"), "*");

    // One handler gone, one new, one whose DLL moved.
    fixture_.DeleteMachineClass(L"brvfile\\shellex\\ContextMenuHandlers\\Gone");
    fixture_.SetMachineClass(L"brvfile\\shellex\\ContextMenuHandlers\\New 新", L"", kGood);
    fixture_.SetMachineClass(L"CLSID\\" + kBlockedClass + L"\\InprocServer32", L"", kGoneDll);
    const TempFile after(L"handlers-after.json");
    ASSERT_EQ(RunCommand({L"export", L"-o", after.path()}, fixture_.roots()).exitCode, cli::kExitOk);

    const CliRun run = RunCommand({L"diff", before.path(), after.path()}, fixture_.roots());
    EXPECT_EQ(run.exitCode, cli::kExitFound) << ToUtf8(run.err);
    const std::wstring expected =
        L"更改 .brv handlers[Gone]：「" + kGone + L"」 → （空）\n" + L"更改 .brv handlers[Blocked].dll：「" +
        std::wstring(system) + L"\\shell32.dll」 → 「" + kGoneDll + L"」\n" +
        L"更改 .brv handlers[Blocked].problems：「handler-blocked」 → 「handler-dll-missing handler-blocked」\n" +
        L"更改 .brv handlers[New 新]：（空） → 「" + kGood + L"」\n";
    EXPECT_NE(run.out.find(expected), std::wstring::npos) << ToUtf8(run.out);

    // Exports of the minor version before the handlers' hold none: their
    // handlers are not compared.
    for (const TempFile* file : {&before, &after}) {
        nlohmann::ordered_json json = nlohmann::ordered_json::parse(file->Read());
        json["minorVersion"] = 1;
        file->Write(json.dump(2));
    }
    const CliRun older = RunCommand({L"diff", before.path(), after.path()}, fixture_.roots());
    EXPECT_EQ(older.out.find(L"handlers["), std::wstring::npos) << ToUtf8(older.out);
}

}  // namespace
