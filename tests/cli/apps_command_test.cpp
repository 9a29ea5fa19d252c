// brisvane-cli apps and app: the programs registered for Default apps, what
// each claims, whether it holds each default now and, if not, who does and
// why; and the problems of a registration that Settings cannot show whole.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "cli/cli_roots.h"
#include "export/utf8.h"

namespace {

using exports::ToUtf8;
using Json = nlohmann::ordered_json;

const std::wstring kNotepad = L"\"C:\\windows\\notepad.exe\" \"%1\"";
const std::wstring kWordpad = L"\"C:\\Program Files\\Windows NT\\Accessories\\wordpad.exe\" \"%1\"";

// Two editors claim .brvdoc; the extension key gives it to Brv.Edit, so
// Brv Editor holds it and Brv Writer does not. Brv Writer also claims a
// scheme through a ProgID that is gone, and a type whose ProgID's program is
// missing. Brv Ghost names a Capabilities key that does not exist.
class AppsCommandTest : public testing::Test {
protected:
    void SetUp() override {
        fixture_.AddMachineType(L".brvdoc", L"Brv.Edit", L"文档", L"open", kNotepad);
        fixture_.AddMachineType(L".brvold", L"Brv.Old", L"旧文档", L"open", L"\"C:\\nowhere\\old.exe\" \"%1\"");
        fixture_.SetMachineClass(L"Brv.Write\\shell\\open\\command", L"", kWordpad);
        const std::wstring registered = L"Software\\RegisteredApplications";
        fixture_.SetMachine(registered, L"Brv Editor", L"Software\\Brv\\Editor\\Capabilities");
        fixture_.SetMachine(registered, L"Brv Writer", L"Software\\Brv\\Writer\\Capabilities");
        fixture_.SetMachine(registered, L"Brv Ghost", L"Software\\Brv\\Ghost\\Capabilities");
        const std::wstring editor = L"Software\\Brv\\Editor\\Capabilities";
        fixture_.SetMachine(editor, L"ApplicationName", L"Brv 编辑器");
        fixture_.SetMachine(editor, L"ApplicationDescription", L"编辑 Brv 文档");
        fixture_.SetMachine(editor + L"\\FileAssociations", L".brvdoc", L"Brv.Edit");
        const std::wstring writer = L"Software\\Brv\\Writer\\Capabilities";
        fixture_.SetMachine(writer + L"\\FileAssociations", L".brvdoc", L"Brv.Write");
        fixture_.SetMachine(writer + L"\\FileAssociations", L".brvold", L"Brv.Old");
        fixture_.SetMachine(writer + L"\\URLAssociations", L"brvnews", L"Brv.News.Gone");
    }
    CliRoots fixture_;
};

TEST_F(AppsCommandTest, AppsListsEveryProgramWithItsClaimsDefaultsAndProblems) {
    const CliRun run = RunCommand({L"apps"}, fixture_.roots());
    EXPECT_EQ(run.exitCode, cli::kExitOk) << ToUtf8(run.err);
    EXPECT_EQ(run.out,
              L"Brv 编辑器\tBrv Editor\tHKEY_LOCAL_MACHINE\t1\t1\t0\n"
              L"Brv Ghost\tBrv Ghost\tHKEY_LOCAL_MACHINE\t0\t0\t1\n"
              L"Brv Writer\tBrv Writer\tHKEY_LOCAL_MACHINE\t3\t1\t2\n");
}

TEST_F(AppsCommandTest, AppSaysForEachClaimWhoHoldsItAndWhy) {
    const CliRun writer = RunCommand({L"app", L"brv writer"}, fixture_.roots());
    EXPECT_EQ(writer.exitCode, cli::kExitOk) << ToUtf8(writer.err);
    for (const std::wstring& line : {
             std::wstring(L"程序：Brv Writer\n"),
             std::wstring(L"声明的类型和协议：3 个，现为默认的 1 个\n"),
             std::wstring(L"  .brvdoc\tBrv.Write\t现在由 “notepad.exe” 打开（ProgID “Brv.Edit”，来自 扩展名键"),
             std::wstring(L"  .brvold\tBrv.Old\t是默认程序\n"),
             std::wstring(L"  brvnews:\tBrv.News.Gone\t它为 brvnews: 登记的 ProgID “Brv.News.Gone” 没有注册"),
             std::wstring(L"要运行的程序 “C:\\nowhere\\old.exe” 不存在。\n"),
         })
        EXPECT_NE(writer.out.find(line), std::wstring::npos) << ToUtf8(line) << "\nin\n" << ToUtf8(writer.out);

    // By the name Settings shows, as JSON.
    const CliRun editor = RunCommand({L"app", L"Brv 编辑器", L"--format", L"json"}, fixture_.roots());
    ASSERT_EQ(editor.exitCode, cli::kExitOk) << ToUtf8(editor.err);
    const Json json = Json::parse(ToUtf8(editor.out));
    EXPECT_EQ(json.at("registeredName"), "Brv Editor");
    EXPECT_EQ(json.at("description"), ToUtf8(L"编辑 Brv 文档"));
    EXPECT_EQ(json.at("defaultsHeld"), 1);
    EXPECT_EQ(json.at("types").at(0).at("holdsDefault"), true);
    EXPECT_EQ(json.at("types").at(0).at("holderSource"), "extension-key");
    EXPECT_EQ(json.at("problems"), Json::array());

    const CliRun ghost = RunCommand({L"app", L"Brv Ghost"}, fixture_.roots());
    EXPECT_NE(ghost.out.find(L"（不存在）"), std::wstring::npos) << ToUtf8(ghost.out);
    EXPECT_NE(ghost.out.find(L"“默认应用”不会列出它"), std::wstring::npos);

    const CliRun unknown = RunCommand({L"app", L"Brv Nobody"}, fixture_.roots());
    EXPECT_EQ(unknown.exitCode, cli::kExitNotRegistered);
    EXPECT_NE(unknown.err.find(L"没有名为 “Brv Nobody” 的已登记程序"), std::wstring::npos) << ToUtf8(unknown.err);
}

TEST_F(AppsCommandTest, AppsAsJsonCarriesTheProblemsByKind) {
    const CliRun run = RunCommand({L"apps", L"--format", L"json"}, fixture_.roots());
    ASSERT_EQ(run.exitCode, cli::kExitOk);
    const Json json = Json::parse(ToUtf8(run.out));
    EXPECT_EQ(json.at("format"), "brisvane-apps");
    const Json& applications = json.at("applications");
    ASSERT_EQ(applications.size(), 3u);
    EXPECT_EQ(applications.at(1).at("problems").at(0).at("kind"), "capabilities-missing");
    std::vector<std::string> kinds;
    for (const Json& problem : applications.at(2).at("problems")) kinds.push_back(problem.at("kind"));
    EXPECT_EQ(kinds, (std::vector<std::string>{"program-missing", "capability-progid-missing"}));
}

// export carries every registered application with its claims; the export
// reads back whole, and diff names the applications added and removed and
// each member or claim that changed, but not against an export older than
// the applications.
TEST_F(AppsCommandTest, ExportCarriesTheApplicationsAndDiffComparesThem) {
    const TempFile before(L"apps-before.json"), after(L"apps-after.json");
    const CliRun exported = RunCommand({L"export", L"-o", before.path()}, fixture_.roots());
    ASSERT_EQ(exported.exitCode, cli::kExitOk) << ToUtf8(exported.err);
    const Json document = Json::parse(before.Read());
    EXPECT_EQ(document.at("minorVersion"), 3);
    const Json expectedEditor =
        Json::parse(ToUtf8(LR"({
        "registeredName": "Brv Editor", "hive": "HKEY_LOCAL_MACHINE", "name": "Brv 编辑器",
        "description": "编辑 Brv 文档", "icon": "", "capabilities": "Software\\Brv\\Editor\\Capabilities",
        "problems": "",
        "types": [{"name": ".brvdoc", "progId": "Brv.Edit", "holder": "Brv.Edit", "holderSource": "extension-key",
                   "holderApplication": "notepad.exe"}]})"));
    const Json& applications = document.at("applications");
    ASSERT_EQ(applications.size(), 3u);
    EXPECT_EQ(applications.at(0), expectedEditor) << applications.at(0).dump(1);
    EXPECT_EQ(applications.at(1).at("problems"), "capabilities-missing");
    EXPECT_EQ(applications.at(2).at("problems"), "program-missing capability-progid-missing");
    EXPECT_EQ(applications.at(2).at("types").size(), 3u);

    // The same machine again: the same.
    EXPECT_EQ(RunCommand({L"diff", before.path(), before.path()}, fixture_.roots()).exitCode, cli::kExitOk);

    // Brv Ghost goes, Brv Reader comes, Brv Editor is renamed and .brvdoc
    // passes to Brv Writer.
    fixture_.SetMachine(L"Software\\RegisteredApplications", L"Brv Reader", L"Software\\Brv\\Reader\\Capabilities");
    fixture_.SetMachine(L"Software\\Brv\\Reader\\Capabilities\\FileAssociations", L".brvdoc", L"Brv.Edit");
    fixture_.SetMachine(L"Software\\Brv\\Editor\\Capabilities", L"ApplicationName", L"Brv 编辑器二");
    fixture_.SetMachineClass(L".brvdoc", L"", L"Brv.Write");
    ASSERT_EQ(RunCommand({L"export", L"-o", after.path()}, fixture_.roots()).exitCode, cli::kExitOk);
    Json afterDocument = Json::parse(after.Read());
    afterDocument.at("applications").erase(1);  // Brv Ghost
    after.Write(afterDocument.dump(2));

    const CliRun diff = RunCommand({L"diff", before.path(), after.path()}, fixture_.roots());
    EXPECT_EQ(diff.exitCode, cli::kExitFound);
    for (const std::wstring& line : {
             std::wstring(L"新增程序 Brv Reader\n"),
             std::wstring(L"移除程序 Brv Ghost\n"),
             std::wstring(L"更改 程序 Brv Editor name：「Brv 编辑器」 → 「Brv 编辑器二」\n"),
             std::wstring(L"更改 程序 Brv Editor types[.brvdoc].holder：「Brv.Edit」 → 「Brv.Write」\n"),
             std::wstring(L"更改 程序 Brv Writer types[.brvdoc].holder：「Brv.Edit」 → 「Brv.Write」\n"),
         })
        EXPECT_NE(diff.out.find(line), std::wstring::npos) << ToUtf8(line) << "\nin\n" << ToUtf8(diff.out);
    const Json diffJson = Json::parse(
        ToUtf8(RunCommand({L"diff", before.path(), after.path(), L"--format", L"json"}, fixture_.roots()).out));
    EXPECT_EQ(diffJson.at("addedApplications"), Json::array({"Brv Reader"}));
    EXPECT_EQ(diffJson.at("removedApplications"), Json::array({"Brv Ghost"}));
    bool named = false;
    for (const Json& change : diffJson.at("changed"))
        named = named || (change.contains("application") && change.at("application") == "Brv Editor" &&
                          change.at("field") == "name");
    EXPECT_TRUE(named) << diffJson.at("changed").dump(1);

    // An export of minor version 2 holds no applications: none is compared.
    Json older = document;
    older["minorVersion"] = 2;
    older.erase("applications");
    before.Write(older.dump(2));
    const CliRun olderDiff = RunCommand({L"diff", before.path(), after.path()}, fixture_.roots());
    EXPECT_EQ(olderDiff.out.find(L"程序 "), std::wstring::npos) << ToUtf8(olderDiff.out);
}

}  // namespace
