// brisvane-cli with links: a scheme is written with its colon; explain,
// show, list --protocols and check read it through the same engine.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "cli/cli_roots.h"
#include "export/utf8.h"

namespace {

using exports::ToUtf8;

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

}  // namespace
