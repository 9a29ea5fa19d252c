// What list, show, check, explain and export print for fixture roots, in
// full, including names that neither code page 936 nor 1252 can hold.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "cli/cli_roots.h"
#include "export/utf8.h"

namespace {

using Json = nlohmann::ordered_json;

// ö and ß are outside code page 936, 文 outside 1252.
const std::wstring kForeign = L".brvöß文";
const std::wstring kNotepad = L"C:\\windows\\system32\\notepad.exe";
const std::wstring kMissingProgram = L"C:\\Programme\\Prüfung\\prüf.exe";

// A text type chosen by the user, a foreign name whose program is gone, and
// an extension naming a class that is not registered.
void AddGoldenTypes(CliRoots& fixture) {
    fixture.AddMachineType(L".brvtxt", L"Brv.Text", L"Brv 文本文档", L"open", L"\"" + kNotepad + L"\" \"%1\"");
    fixture.SetMachineClass(L".brvtxt", L"Content Type", L"text/plain");
    fixture.SetMachineClass(L".brvtxt", L"PerceivedType", L"text");
    fixture.SetMachineClass(L"Brv.Text\\DefaultIcon", L"", kNotepad + L",0");
    fixture.SetUserChoice(L".brvtxt", L"Brv.Text", true);

    fixture.AddMachineType(kForeign, L"Brv.Öffnen文", L"Prüfung 文档", L"öffnen",
                           L"\"" + kMissingProgram + L"\" \"%1\"");
    fixture.SetMachineClass(L"Brv.Öffnen文\\shell\\öffnen", L"", L"Öffnen(&O)");

    fixture.SetMachineClass(L".brvgone", L"", L"Brv.Gone");
}

class GoldenTest : public testing::Test {
protected:
    void SetUp() override { AddGoldenTypes(fixture_); }
    CliRun Run(const std::vector<std::wstring>& args) { return RunCommand(args, fixture_.roots()); }
    CliRoots fixture_;
};

TEST_F(GoldenTest, ListGivesOneLinePerExtensionWithTypeNameClassAndProgram) {
    const CliRun run = Run({L"list"});
    EXPECT_EQ(run.exitCode, cli::kExitOk) << run.err;
    EXPECT_EQ(run.out,
              L".brvgone\tBrv.Gone file\tBrv.Gone\t（无）\t\n"  // the shell's own name for an unknown class
              L".brvtxt\tBrv 文本文档\tBrv.Text\t" +
                  kNotepad + L"\tnotepad.exe\n" + kForeign + L"\tPrüfung 文档\tBrv.Öffnen文\t" + kMissingProgram +
                  L"\tprüf.exe\n");
}

TEST_F(GoldenTest, ExportJsonHoldsEveryFieldOfEveryExtension) {
    const CliRun run = Run({L"export", L"--format", L"json"});
    ASSERT_EQ(run.exitCode, cli::kExitOk) << run.err;
    Json exported = Json::parse(exports::ToUtf8(run.out));
    EXPECT_EQ(exported["format"], "brisvane-export");
    EXPECT_EQ(exported["version"], 2);
    EXPECT_EQ(exported["minorVersion"], 3);
    for (const char* field : {"computer", "user"}) EXPECT_FALSE(exported[field].get<std::string>().empty()) << field;
    EXPECT_EQ(exported["createdUtc"].get<std::string>().size(), 20u);  // 2025-03-01T08:30:00Z
    const Json expected =
        Json::parse(exports::ToUtf8(LR"([
      {"extension": ".brvgone", "typeName": "Brv.Gone file", "class": "Brv.Gone", "contentType": "", "perceivedType": "",
       "defaultIcon": "", "defaultVerb": "", "verbs": [],
       "effective": {"progId": "", "source": "", "command": "", "executable": "", "application": ""},
       "problems": [{"kind": "progid-not-registered", "severity": "error", "subject": "Brv.Gone",
                     "text": "扩展名键指定的 ProgID “Brv.Gone” 没有注册（HKEY_LOCAL_MACHINE\\Software\\Classes\\.brvgone）。"}]},
      {"extension": ".brvtxt", "typeName": "Brv 文本文档", "class": "Brv.Text", "contentType": "text/plain",
       "perceivedType": "text", "defaultIcon": "C:\\windows\\system32\\notepad.exe,0", "defaultVerb": "open",
       "verbs": [{"verb": "open", "caption": "打开", "source": "progid",
                  "command": "\"C:\\windows\\system32\\notepad.exe\" \"%1\""}],
       "effective": {"progId": "Brv.Text", "source": "user-choice",
                     "command": "\"C:\\windows\\system32\\notepad.exe\" \"%1\"",
                     "executable": "C:\\windows\\system32\\notepad.exe", "application": "notepad.exe"},
       "problems": []},
      {"extension": ".brvöß文", "typeName": "Prüfung 文档", "class": "Brv.Öffnen文", "contentType": "",
       "perceivedType": "", "defaultIcon": "", "defaultVerb": "öffnen",
       "verbs": [{"verb": "öffnen", "caption": "Öffnen", "source": "progid",
                  "command": "\"C:\\Programme\\Prüfung\\prüf.exe\" \"%1\""}],
       "effective": {"progId": "Brv.Öffnen文", "source": "extension-key",
                     "command": "\"C:\\Programme\\Prüfung\\prüf.exe\" \"%1\"",
                     "executable": "C:\\Programme\\Prüfung\\prüf.exe", "application": "prüf.exe"},
       "problems": [{"kind": "program-missing", "severity": "error", "subject": "C:\\Programme\\Prüfung\\prüf.exe",
                     "text": "动词 “öffnen” 的命令要运行的程序 “C:\\Programme\\Prüfung\\prüf.exe” 不存在（HKEY_LOCAL_MACHINE\\Software\\Classes\\Brv.Öffnen文\\shell\\öffnen）。"}]}
    ])"));
    EXPECT_EQ(exported["extensions"].dump(2), expected.dump(2));
}

TEST_F(GoldenTest, ShowGivesTheDetailsFieldsVerbsAndTheEffectiveHandler) {
    const CliRun run = Run({L"show", L"brvtxt"});
    EXPECT_EQ(run.exitCode, cli::kExitOk) << run.err;
    const std::wstring head =
        L"扩展名：.brvtxt\n类型：Brv 文本文档\n注册键值：Brv.Text\n上下文关联：text/plain\n默认图标：" + kNotepad +
        L",0\n默认打开：（空）\n打开方式\t打开命令：\n  open\t\"" + kNotepad +
        L"\" \"%1\"\n实际打开方式：\n  ProgID：Brv.Text（来自 用户选择）\n";
    EXPECT_EQ(run.out.substr(0, head.size()), head);
    EXPECT_NE(run.out.find(L"\n系统的答案（AssocQueryString）：\n  ProgID："), std::wstring::npos) << run.out;
}

TEST_F(GoldenTest, CheckListsEveryProblemAndExitsOne) {
    const CliRun run = Run({L"check"});
    EXPECT_EQ(run.exitCode, cli::kExitFound);
    EXPECT_EQ(run.out,
              L".brvgone\tprogid-not-registered\t错误：扩展名键指定的 ProgID “Brv.Gone” 没有注册"
              L"（HKEY_LOCAL_MACHINE\\Software\\Classes\\.brvgone）。\n" +
                  kForeign + L"\tprogram-missing\t错误：动词 “öffnen” 的命令要运行的程序 “" + kMissingProgram +
                  L"” 不存在（HKEY_LOCAL_MACHINE\\Software\\Classes\\Brv.Öffnen文\\shell\\öffnen）。\n"
                  L"共 2 个扩展名有 2 个错误、0 个警告。\n");
}

TEST_F(GoldenTest, CheckWithoutProblemsSaysSoAndExitsZero) {
    fixture_.DeleteMachineClass(L".brvgone");
    fixture_.DeleteMachineClass(kForeign);
    const CliRun run = Run({L"check"});
    EXPECT_EQ(run.exitCode, cli::kExitOk);
    EXPECT_EQ(run.out, L"没有发现问题。\n");
}

TEST_F(GoldenTest, ExplainTextShowsTheWinnerTheChainAndTheProblems) {
    const CliRun run = Run({L"explain", kForeign});
    EXPECT_EQ(run.exitCode, cli::kExitOk) << run.err;
    const std::wstring head = L"解析 " + kForeign + L"\n双击 " + kForeign + L" 文件时运行：\"" + kMissingProgram +
                              L"\" \"%1\"（来自 " + resolve::LayerName(resolve::Layer::ExtensionKey) + L"）\n";
    EXPECT_EQ(run.out.substr(0, head.size()), head);
    EXPECT_NE(run.out.find(L"HKEY_LOCAL_MACHINE\\Software\\Classes\\" + kForeign), std::wstring::npos) << run.out;
    EXPECT_NE(run.out.find(L"  öffnen（Öffnen） [默认]"), std::wstring::npos) << run.out;
    // The chain in the 解析 window's own words and columns, one line to a step.
    EXPECT_NE(run.out.find(L"\n\n层级\t键\t值\t数据\t适用\t说明\n用户选择（最新）\t"), std::wstring::npos) << run.out;
    EXPECT_NE(run.out.find(L"\n扩展名键\tHKEY_LOCAL_MACHINE\\Software\\Classes\\" + kForeign +
                           L"\t(默认)\tBrv.Öffnen文\t是\t"),
              std::wstring::npos)
        << run.out;
    EXPECT_NE(run.out.find(L"\n系统的答案（AssocQueryString）：\nProgID："), std::wstring::npos) << run.out;
    EXPECT_EQ(run.out.find(L"\r"), std::wstring::npos) << run.out;
    EXPECT_NE(run.out.find(kMissingProgram), std::wstring::npos);
}

TEST_F(GoldenTest, ExplainJsonGivesTheStepsInOrderWithTheirKeys) {
    const CliRun run = Run({L"explain", L".brvtxt", L"--format", L"json"});
    ASSERT_EQ(run.exitCode, cli::kExitOk) << run.err;
    const Json chain = Json::parse(exports::ToUtf8(run.out));
    EXPECT_EQ(chain["extension"], ".brvtxt");
    EXPECT_EQ(chain["effective"]["progId"], "Brv.Text");
    EXPECT_EQ(chain["effective"]["source"], "user-choice");
    ASSERT_FALSE(chain["steps"].empty());
    EXPECT_EQ(chain["steps"][0]["layer"], "user-choice-latest");
    bool sawUserChoice = false;
    for (const Json& step : chain["steps"])
        if (step["layer"] == "user-choice" && step["valueName"] == "ProgId") {
            sawUserChoice = true;
            EXPECT_EQ(step["data"], "Brv.Text");
            EXPECT_TRUE(step["applies"].get<bool>());
        }
    EXPECT_TRUE(sawUserChoice) << run.out;
    EXPECT_TRUE(chain["platform"].is_object());
}

}  // namespace

namespace {

TEST_F(GoldenTest, CheckListsWarningsMarkedAsSuchAndExitsOneOnlyOnErrors) {
    fixture_.DeleteMachineClass(L".brvgone");
    fixture_.DeleteMachineClass(kForeign);
    // An unquoted %1: names with spaces break, yet the file opens.
    fixture_.AddMachineType(L".brvwarn", L"Brv.Warn", L"Brv 警告", L"open", L"\"" + kNotepad + L"\" %1");
    const CliRun run = Run({L"check"});
    EXPECT_EQ(run.exitCode, cli::kExitOk);
    EXPECT_EQ(
        run.out,
        L".brvwarn\tunquoted-file-argument\t警告：动词 “open” 的命令中 %1 没有引号：名称含空格的文件会被拆成几个参数"
        L"（HKEY_LOCAL_MACHINE\\Software\\Classes\\Brv.Warn\\shell\\open）。\n"
        L"共 1 个扩展名有 0 个错误、1 个警告。\n");

    const CliRun json = Run({L"explain", L".brvwarn", L"--format", L"json"});
    ASSERT_EQ(json.exitCode, cli::kExitOk) << json.err;
    const Json chain = Json::parse(exports::ToUtf8(json.out));
    ASSERT_EQ(chain["problems"].size(), 1u);
    EXPECT_EQ(chain["problems"][0]["severity"], "warning");
    EXPECT_EQ(chain["problems"][0]["kind"], "unquoted-file-argument");

    const CliRun text = Run({L"explain", L".brvwarn"});
    EXPECT_NE(text.out.find(L"\n问题：\n警告：动词 “open” 的命令中 %1 没有引号"), std::wstring::npos) << text.out;
}

TEST_F(GoldenTest, FilesWithoutAnExtensionAndAChoiceWithoutAClassKeyAreListedExplainedAndExported) {
    fixture_.AddMachineType(L".", L"Brv.NoExt", L"无扩展名文件", L"open", L"\"" + kNotepad + L"\" \"%1\"");
    fixture_.SetUserChoice(L".brvonly", L"Brv.Text", true);

    const CliRun list = Run({L"list"});
    EXPECT_EQ(list.out.rfind(L".\t", 0), 0u) << list.out;
    EXPECT_NE(list.out.find(L"\n.brvonly\t"), std::wstring::npos) << list.out;

    const CliRun dot = Run({L"explain", L"."});
    EXPECT_EQ(dot.exitCode, cli::kExitOk) << dot.err;
    EXPECT_NE(dot.out.find(L"双击 . 文件时运行：\"" + kNotepad + L"\" \"%1\""), std::wstring::npos) << dot.out;

    const CliRun chosen = Run({L"explain", L".brvonly", L"--format", L"json"});
    ASSERT_EQ(chosen.exitCode, cli::kExitOk) << chosen.err;
    const Json chain = Json::parse(exports::ToUtf8(chosen.out));
    EXPECT_EQ(chain["effective"]["progId"], "Brv.Text");
    EXPECT_EQ(chain["effective"]["source"], "user-choice");

    const CliRun exported = Run({L"export"});
    const Json document = Json::parse(exports::ToUtf8(exported.out));
    std::vector<std::string> extensions;
    for (const Json& record : document["extensions"]) extensions.push_back(record["extension"]);
    EXPECT_EQ(extensions,
              (std::vector<std::string>{".", ".brvgone", ".brvonly", ".brvtxt", exports::ToUtf8(kForeign)}));
}

}  // namespace
