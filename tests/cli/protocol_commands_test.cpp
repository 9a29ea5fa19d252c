// brisvane-cli with links: a scheme is written with its colon; explain,
// show, list --protocols, check, export and diff read it through the same
// engine.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "cli/cli_roots.h"
#include "export/utf8.h"

namespace {

using exports::ToUtf8;
using Json = nlohmann::ordered_json;

const std::wstring kMailCommand = L"\"C:\\windows\\notepad.exe\" /mail \"%1\"";

class ProtocolCommandsTest : public testing::Test {
protected:
    void SetUp() override {
        fixture_.SetMachineClass(L"brvmail", L"", L"URL:邮件协议");
        fixture_.SetMachineClass(L"brvmail", L"URL Protocol", L"");
        fixture_.SetMachineClass(L"brvmail\\shell\\open\\command", L"", kMailCommand);
        fixture_.SetMachineClass(L"brvbroken", L"URL Protocol", L"");
        fixture_.SetMachineClass(L"brvbroken\\shell\\open\\command", L"", L"\"C:\\nowhere\\gone.exe\" \"%1\"");
        fixture_.SetMachineClass(L"brvplain\\shell\\open\\command", L"", kMailCommand);
    }
    CliRoots fixture_;
};

TEST_F(ProtocolCommandsTest, ExplainTellsWhatOpensTheLinkAsTextAndAsJson) {
    const CliRun text = RunCommand({L"explain", L"brvmail:"}, fixture_.roots());
    EXPECT_EQ(text.exitCode, cli::kExitOk) << ToUtf8(text.err);
    EXPECT_EQ(text.out.rfind(L"解析 brvmail:\n打开 brvmail: 链接时运行：" + kMailCommand, 0), 0u) << ToUtf8(text.out);
    EXPECT_NE(text.out.find(L"URL Protocol"), std::wstring::npos);

    const CliRun json = RunCommand({L"explain", L"brvmail:", L"--format", L"json"}, fixture_.roots());
    ASSERT_EQ(json.exitCode, cli::kExitOk);
    const nlohmann::json root = nlohmann::json::parse(ToUtf8(json.out));
    EXPECT_EQ(root.at("protocol"), "brvmail");
    EXPECT_FALSE(root.contains("extension"));
    EXPECT_EQ(root.at("effective").at("source"), "protocol-key");
    EXPECT_EQ(root.at("effective").at("command"), ToUtf8(kMailCommand));
    EXPECT_EQ(root.at("friendlyTypeName"), ToUtf8(L"URL:邮件协议"));
}

TEST_F(ProtocolCommandsTest, ShowAnUnknownSchemeAndASchemeWithoutUrlProtocol) {
    const CliRun shown = RunCommand({L"show", L"brvmail:"}, fixture_.roots());
    EXPECT_EQ(shown.exitCode, cli::kExitOk);
    EXPECT_NE(shown.out.find(L"链接协议：brvmail:\n名称：URL:邮件协议\n"), std::wstring::npos) << ToUtf8(shown.out);
    EXPECT_NE(shown.out.find(L"  命令：" + kMailCommand + L"\n"), std::wstring::npos);

    const CliRun unknown = RunCommand({L"explain", L"brvnone:"}, fixture_.roots());
    EXPECT_EQ(unknown.exitCode, cli::kExitNotRegistered);
    EXPECT_EQ(unknown.err, L"brisvane-cli：链接协议 brvnone: 未注册。\n");

    const CliRun plain = RunCommand({L"explain", L"brvplain:"}, fixture_.roots());
    EXPECT_EQ(plain.exitCode, cli::kExitOk);
    EXPECT_NE(plain.out.find(L"打开 brvplain: 链接时：没有找到打开它的程序。"), std::wstring::npos)
        << ToUtf8(plain.out);
    EXPECT_NE(plain.out.find(L"没有 URL Protocol 值"), std::wstring::npos);
}

TEST_F(ProtocolCommandsTest, ListProtocolsAndCheckCoverTheSchemes) {
    const CliRun list = RunCommand({L"list", L"--protocols"}, fixture_.roots());
    EXPECT_EQ(list.exitCode, cli::kExitOk);
    EXPECT_EQ(list.out,
              L"brvbroken:\t\tbrvbroken\tC:\\nowhere\\gone.exe\n"
              L"brvmail:\tURL:邮件协议\tbrvmail\tC:\\windows\\notepad.exe\n");

    const CliRun check = RunCommand({L"check"}, fixture_.roots());
    EXPECT_EQ(check.exitCode, cli::kExitFound);
    EXPECT_NE(check.out.find(L"brvbroken:\tprogram-missing\t错误："), std::wstring::npos) << ToUtf8(check.out);
    EXPECT_NE(check.out.find(L"1 个链接协议"), std::wstring::npos);
}

// The export's "protocols" holds every scheme with URL Protocol (brvplain has
// none and no choice, so it is no link), each as the engine explains it.
TEST_F(ProtocolCommandsTest, TheExportHoldsEverySchemeBesideTheExtensions) {
    const CliRun run = RunCommand({L"export"}, fixture_.roots());
    ASSERT_EQ(run.exitCode, cli::kExitOk) << ToUtf8(run.err);
    const Json exported = Json::parse(ToUtf8(run.out));
    EXPECT_EQ(exported.at("extensions"), Json::array());
    const Json expected =
        Json::parse(ToUtf8(LR"([
      {"protocol": "brvbroken", "typeName": "", "class": "", "defaultIcon": "", "defaultVerb": "open",
       "verbs": [{"verb": "open", "caption": "打开", "source": "protocol-key",
                  "command": "\"C:\\nowhere\\gone.exe\" \"%1\""}],
       "effective": {"progId": "brvbroken", "source": "protocol-key",
                     "command": "\"C:\\nowhere\\gone.exe\" \"%1\"", "executable": "C:\\nowhere\\gone.exe",
                     "application": "gone.exe"},
       "problems": [{"kind": "program-missing", "severity": "error", "subject": "C:\\nowhere\\gone.exe"}]},
      {"protocol": "brvmail", "typeName": "URL:邮件协议", "class": "", "defaultIcon": "", "defaultVerb": "open",
       "verbs": [{"verb": "open", "caption": "打开", "source": "protocol-key",
                  "command": "\"C:\\windows\\notepad.exe\" /mail \"%1\""}],
       "effective": {"progId": "brvmail", "source": "protocol-key",
                     "command": "\"C:\\windows\\notepad.exe\" /mail \"%1\"",
                     "executable": "C:\\windows\\notepad.exe", "application": "notepad.exe"},
       "problems": []}
    ])"));
    Json protocols = exported.at("protocols");
    // The sentence is the engine's to word.
    for (Json& record : protocols)
        for (Json& problem : record.at("problems")) {
            EXPECT_FALSE(problem.at("text").get<std::string>().empty());
            problem.erase("text");
        }
    EXPECT_EQ(protocols.dump(2), expected.dump(2));

    // Written to a file, the count says both.
    const TempFile file(L"protocols-export.json");
    const CliRun written = RunCommand({L"export", L"-o", file.path()}, fixture_.roots());
    EXPECT_EQ(written.exitCode, cli::kExitOk);
    EXPECT_NE(written.err.find(L"已导出 0 个扩展名和 2 个链接协议到 "), std::wstring::npos) << ToUtf8(written.err);
}

// A scheme added, one removed and one changed, as text and as JSON; an
// export older than the schemes compares none of them; a scheme's record
// without its name is a malformed file.
TEST_F(ProtocolCommandsTest, DiffComparesTheSchemesOfTwoExports) {
    const TempFile before(L"protocols-before.json"), after(L"protocols-after.json");
    ASSERT_EQ(RunCommand({L"export", L"-o", before.path()}, fixture_.roots()).exitCode, cli::kExitOk);
    fixture_.SetMachineClass(L"brvmail\\shell\\open\\command", L"", L"C:\\windows\\write.exe \"%1\"");
    fixture_.DeleteMachineClass(L"brvbroken");
    fixture_.SetMachineClass(L"brvplain", L"URL Protocol", L"");
    ASSERT_EQ(RunCommand({L"export", L"-o", after.path()}, fixture_.roots()).exitCode, cli::kExitOk);

    const CliRun text = RunCommand({L"diff", before.path(), after.path()}, fixture_.roots());
    EXPECT_EQ(text.exitCode, cli::kExitFound) << ToUtf8(text.err);
    for (const std::wstring& line : {
             std::wstring(L"新增 brvplain:\n"),
             std::wstring(L"移除 brvbroken:\n"),
             std::wstring(L"更改 brvmail: effective.command：「\"C:\\windows\\notepad.exe\" /mail \"%1\"」 → "
                          L"「C:\\windows\\write.exe \"%1\"」\n"),
         })
        EXPECT_NE(text.out.find(line), std::wstring::npos) << ToUtf8(line) << " in " << ToUtf8(text.out);

    const CliRun json = RunCommand({L"diff", before.path(), after.path(), L"--format", L"json"}, fixture_.roots());
    EXPECT_EQ(json.exitCode, cli::kExitFound);
    const Json diff = Json::parse(ToUtf8(json.out));
    EXPECT_EQ(diff.at("added"), Json::array());
    EXPECT_EQ(diff.at("addedProtocols"), Json::array({"brvplain"}));
    EXPECT_EQ(diff.at("removedProtocols"), Json::array({"brvbroken"}));
    const Json& first = diff.at("changed").at(0);
    EXPECT_EQ(first.at("protocol"), "brvmail");
    EXPECT_FALSE(first.contains("extension"));

    // An export of minor version 1 holds no schemes: nothing to compare.
    Json older = Json::parse(before.Read());
    older["minorVersion"] = 1;
    older.erase("protocols");
    const TempFile olderFile(L"protocols-older.json");
    olderFile.Write(older.dump(2));
    const CliRun same = RunCommand({L"diff", olderFile.path(), after.path()}, fixture_.roots());
    EXPECT_EQ(same.exitCode, cli::kExitOk) << ToUtf8(same.out);

    Json nameless = Json::parse(before.Read());
    nameless["protocols"][0].erase("protocol");
    const TempFile namelessFile(L"protocols-nameless.json");
    namelessFile.Write(nameless.dump(2));
    const CliRun malformed = RunCommand({L"diff", namelessFile.path(), after.path()}, fixture_.roots());
    EXPECT_EQ(malformed.exitCode, cli::kExitMalformed);
    EXPECT_NE(malformed.err.find(L"/protocols/0：缺少字段 \"protocol\""), std::wstring::npos) << ToUtf8(malformed.err);
}

}  // namespace
