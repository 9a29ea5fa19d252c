// Every kind of bad input gets its documented exit code and a message that
// says what is wrong, and where when the fault lies in a file.
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "cli/cli_roots.h"
#include "export/utf8.h"

namespace {

struct BadInput {
    const char* what;
    std::vector<std::wstring> args;
    int exitCode;
    std::wstring message;  // must appear on the error output
};

class BadInputTest : public testing::Test {
protected:
    void SetUp() override {
        fixture_.AddMachineType(L".brva", L"Brv.A", L"甲类型", L"open", L"notepad.exe %1");
        good_.Write(exports::ToUtf8(RunCommand({L"export"}, fixture_.roots()).out));
        badSyntax_.Write("{\n  \"format\": \"brisvane-export\",\n  \"version\": 1,\n  \"extensions\": [ , ]\n}\n");
        badShape_.Write(
            "{\"format\": \"brisvane-export\", \"version\": 1, \"computer\": \"A\", \"user\": \"B\", "
            "\"createdUtc\": \"C\", \"extensions\": [{\"extension\": \".x\"}, {\"typeName\": \"T\"}]}");
        notAnExport_.Write("{\"format\": \"something-else\"}");
    }
    CliRoots fixture_;
    TempFile good_{L"good.json"}, badSyntax_{L"bad-syntax.json"}, badShape_{L"bad-shape.json"},
        notAnExport_{L"other.json"};
};

TEST_F(BadInputTest, EachKindOfBadInputHasItsExitCodeAndMessage) {
    const std::wstring missing = L"C:\\no-such-folder\\无此文件.json";
    const BadInput cases[] = {
        {"no command", {}, cli::kExitUsage, L"请给出一个命令"},
        {"unknown command", {L"frob"}, cli::kExitUsage, L"未知的命令：frob"},
        {"unknown option", {L"list", L"--frob"}, cli::kExitUsage, L"无法识别的参数或选项"},
        {"missing argument", {L"explain"}, cli::kExitUsage, L"缺少必需的命令或参数"},
        {"bad format", {L"export", L"--format", L"xml"}, cli::kExitUsage, L"参数的值无效"},
        {"one file for diff", {L"diff", good_.path()}, cli::kExitUsage, L"缺少必需的命令或参数"},
        {"unregistered for show", {L"show", L".brvnone"}, cli::kExitNotRegistered, L"扩展名 .brvnone 未注册。"},
        {"unregistered for explain", {L"explain", L"brvnone"}, cli::kExitNotRegistered, L"扩展名 .brvnone 未注册。"},
        {"unreadable diff file", {L"diff", missing, good_.path()}, cli::kExitFileError, L"无法读取文件 " + missing},
        {"unreadable defaults file", {L"compare-defaults", missing}, cli::kExitFileError, L"无法读取文件 " + missing},
        {"unwritable export", {L"export", L"-o", missing}, cli::kExitFileError, L"无法写入文件 " + missing},
        {"malformed JSON",
         {L"diff", good_.path(), badSyntax_.path()},
         cli::kExitMalformed,
         L"第 4 行第 19 列：JSON 格式错误"},
        {"a field missing",
         {L"diff", badShape_.path(), good_.path()},
         cli::kExitMalformed,
         L"/extensions/1：缺少字段 \"extension\""},
        {"not an export",
         {L"diff", good_.path(), notAnExport_.path()},
         cli::kExitMalformed,
         L"不是 Brisvane 的导出文件"},
    };
    for (const BadInput& input : cases) {
        const CliRun run = RunCommand(input.args, fixture_.roots());
        EXPECT_EQ(run.exitCode, input.exitCode) << input.what;
        EXPECT_NE(run.err.find(input.message), std::wstring::npos) << input.what << ": " << exports::ToUtf8(run.err);
        EXPECT_TRUE(run.out.empty()) << input.what << " writes nothing to the standard output";
    }
}

TEST_F(BadInputTest, HelpForTheProgramAndEachCommandExitsZero) {
    for (const wchar_t* command :
         {L"", L"list", L"show", L"explain", L"export", L"diff", L"check", L"compare-defaults", L"export-defaults"}) {
        std::vector<std::wstring> args;
        if (*command != L'\0') args.push_back(command);
        args.push_back(L"--help");
        const CliRun run = RunCommand(args, fixture_.roots());
        EXPECT_EQ(run.exitCode, cli::kExitOk) << exports::ToUtf8(command);
        EXPECT_NE(run.out.find(L"Usage: brisvane-cli"), std::wstring::npos) << exports::ToUtf8(command);
        EXPECT_NE(run.out.find(L"退出码："), std::wstring::npos) << exports::ToUtf8(command);
        if (*command != L'\0') {
            EXPECT_NE(run.out.find(command), std::wstring::npos);
        }
    }
}

}  // namespace
