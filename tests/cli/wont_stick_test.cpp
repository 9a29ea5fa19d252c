// Why a default won't stick, in brisvane-cli explain and compare-defaults
// --policy: the administrators' policy file (readable, missing, on a share
// that never answers), the toast entries Windows keeps, the protection
// driver's service key, a choice without a hash; and explain's candidates.
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "cli/cli_roots.h"
#include "export/utf8.h"

namespace {

using exports::ToUtf8;
using Json = nlohmann::ordered_json;

const std::wstring kNotepad = L"\"C:\\windows\\notepad.exe\" \"%1\"";
const std::wstring kPolicyKey = L"SOFTWARE\\Policies\\Microsoft\\Windows\\System";
const std::wstring kPolicyValue = L"DefaultAssociationsConfiguration";
const std::wstring kToasts = L"Software\\Microsoft\\Windows\\CurrentVersion\\ApplicationAssociationToasts";
// An address reserved for documentation: nothing there ever answers.
const std::wstring kUnreachableShare = L"\\\\192.0.2.1\\share\\defaults.xml";

const std::string kPolicyXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<DefaultAssociations>
  <Association Identifier=".brvdoc" ProgId="Brv.Write" ApplicationName="Brv Writer" />
  <Association Identifier="http" ProgId="Brv.Web" ApplicationName="Brv Browser" />
</DefaultAssociations>
)";

// .brvdoc opens with Brv.Edit, which Brv Editor claims; Brv Writer claims it
// too. .pdf and http are types the protection driver guards.
class WontStickTest : public testing::Test {
public:
    void SetUp() override {
        fixture_.AddMachineType(L".brvdoc", L"Brv.Edit", L"文档", L"open", kNotepad);
        fixture_.SetMachineClass(L"Brv.Write\\shell\\open\\command", L"", kNotepad);
        fixture_.AddMachineType(L".pdf", L"Brv.Pdf", L"PDF", L"open", kNotepad);
        fixture_.SetMachineClass(L"http", L"URL Protocol", L"");
        fixture_.SetMachineClass(L"http\\shell\\open\\command", L"", kNotepad);
        const std::wstring registered = L"Software\\RegisteredApplications";
        fixture_.SetMachine(registered, L"Brv Editor", L"Software\\Brv\\Editor\\Capabilities");
        fixture_.SetMachine(registered, L"Brv Writer", L"Software\\Brv\\Writer\\Capabilities");
        fixture_.SetMachine(L"Software\\Brv\\Editor\\Capabilities\\FileAssociations", L".brvdoc", L"Brv.Edit");
        fixture_.SetMachine(L"Software\\Brv\\Writer\\Capabilities\\FileAssociations", L".brvdoc", L"Brv.Write");
        policyFile_.Write(kPolicyXml);
    }

    void SetPolicy(const std::wstring& file) { fixture_.SetMachine(kPolicyKey, kPolicyValue, file); }
    void SetToast(const std::wstring& name) {
        const DWORD zero = 0;
        fixture_.SetUserRaw(kToasts, name, REG_DWORD, &zero, sizeof zero);
    }
    void SetDriverKey(DWORD start) {
        fixture_.SetMachineRaw(L"SYSTEM\\CurrentControlSet\\Services\\UCPD", L"Start", REG_DWORD, &start, sizeof start);
    }

    // explain --format json's wontStick array.
    Json WontStick(const std::wstring& subject) {
        const CliRun run = RunCommand({L"explain", subject, L"--format", L"json"}, fixture_.roots());
        EXPECT_EQ(run.exitCode, cli::kExitOk) << ToUtf8(run.err);
        return Json::parse(ToUtf8(run.out)).at("wontStick");
    }

    CliRoots fixture_;
    TempFile policyFile_{L"policy-defaults.xml"};
};

struct ReasonCase {
    const char* what;
    std::function<void(WontStickTest&)> arrange;
    std::wstring subject;
    // The reasons explain gives, each as its kind and a part of its text, in order.
    std::vector<std::pair<std::string, std::wstring>> reasons;
};

TEST_F(WontStickTest, EachReasonIsGivenWhereItAppliesAndNowhereElse) {
    const std::vector<ReasonCase> cases = {
        {"nothing set", [](WontStickTest&) {}, L".brvdoc", {}},
        {"a readable policy file that lists the type",
         [](WontStickTest& t) { t.SetPolicy(t.policyFile_.path()); },
         L".brvdoc",
         {{"policy", L"第 3 行把 .brvdoc 设为 “Brv.Write”（Brv Writer）"}}},
        {"a readable policy file that leaves the type out",
         [](WontStickTest& t) { t.SetPolicy(t.policyFile_.path()); },
         L".pdf",
         {}},
        {"a policy file for a scheme",
         [](WontStickTest& t) { t.SetPolicy(t.policyFile_.path()); },
         L"http:",
         {{"policy", L"把 http: 设为 “Brv.Web”"}}},
        {"a policy naming a file that is not there",
         [](WontStickTest& t) { t.SetPolicy(t.policyFile_.path() + L".missing"); },
         L".brvdoc",
         {{"policy", L"无法读取"}}},
        {"a policy naming a file that is not a deployment file",
         [](WontStickTest& t) {
             t.policyFile_.Write("<Defaults/>");
             t.SetPolicy(t.policyFile_.path());
         },
         L".brvdoc",
         {{"policy", L"不是有效的默认关联文件"}}},
        {"a policy value that is empty", [](WontStickTest& t) { t.SetPolicy(L""); }, L".brvdoc", {}},
        {"toast entries for the type, and one for a longer extension",
         [](WontStickTest& t) {
             t.SetToast(L"Brv.Write_.brvdoc");
             t.SetToast(L"Brv_Old_.brvdoc");
             t.SetToast(L"Brv.Write_.brvdocx");
         },
         L".brvdoc",
         {{"toast", L"“Brv.Write” 与 .brvdoc"}, {"toast", L"“Brv_Old” 与 .brvdoc"}}},
        {"a toast entry for a scheme",
         [](WontStickTest& t) { t.SetToast(L"Brv.Web_http"); },
         L"http:",
         {{"toast", L"“Brv.Web” 与 http:"}}},
        {"the driver's key and a protected extension",
         [](WontStickTest& t) { t.SetDriverKey(1); },
         L".pdf",
         {{"protection-driver", L"Start = 1，系统启动时"}}},
        {"the driver's key and a protected scheme",
         [](WontStickTest& t) { t.SetDriverKey(4); },
         L"http:",
         {{"protection-driver", L"Start = 4，已禁用"}}},
        {"the driver's key and a type it does not guard", [](WontStickTest& t) { t.SetDriverKey(1); }, L".brvdoc", {}},
        {"a choice without a hash",
         [](WontStickTest& t) { t.fixture_.SetUserChoice(L".brvdoc", L"Brv.Write", false); },
         L".brvdoc",
         {{"no-hash", L"没有 Hash 值"}}},
        {"a choice with a hash",
         [](WontStickTest& t) { t.fixture_.SetUserChoice(L".brvdoc", L"Brv.Write", true); },
         L".brvdoc",
         {}},
    };
    for (const ReasonCase& reasonCase : cases) {
        SCOPED_TRACE(reasonCase.what);
        fixture_.DeleteEverything();
        SetUp();
        reasonCase.arrange(*this);
        const Json reasons = WontStick(reasonCase.subject);
        ASSERT_EQ(reasons.size(), reasonCase.reasons.size()) << reasons.dump(1);
        for (std::size_t n = 0; n < reasons.size(); ++n) {
            EXPECT_EQ(reasons[n].at("kind"), reasonCase.reasons[n].first);
            const std::string text = reasons[n].at("text");
            EXPECT_NE(text.find(ToUtf8(reasonCase.reasons[n].second)), std::string::npos) << text;
        }
    }
}

// The service manager is asked too: under Wine it has no such service, so
// the reason says the driver is installed but not guarding the choice now,
// in the service manager's words, rather than claiming a protection.
TEST_F(WontStickTest, TheDriverReasonSaysWhatTheServiceManagerSays) {
    SetDriverKey(1);
    const Json reasons = WontStick(L".pdf");
    ASSERT_EQ(reasons.size(), 1u);
    const std::string text = reasons[0].at("text");
    EXPECT_NE(text.find(ToUtf8(L"服务管理器说：服务管理器中没有这个服务，所以它现在没有拦截")), std::string::npos)
        << text;
    EXPECT_EQ(text.find(ToUtf8(L"受 UserChoice 保护驱动保护")), std::string::npos) << text;
}

// A file on a share that never answers: explain and compare-defaults --policy
// come back with the file named as unreadable, well before Windows' own
// network timeouts would have let them.
TEST_F(WontStickTest, APolicyFileOnAnUnreachableShareIsReportedUnreadInsteadOfWaitedFor) {
    SetPolicy(kUnreachableShare);
    const auto started = std::chrono::steady_clock::now();
    const Json reasons = WontStick(L".brvdoc");
    const CliRun compared = RunCommand({L"compare-defaults", L"--policy"}, fixture_.roots());
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0].at("kind"), "policy");
    const std::string text = reasons[0].at("text");
    EXPECT_NE(text.find(ToUtf8(kUnreachableShare)), std::string::npos) << text;
    EXPECT_NE(text.find(ToUtf8(L"无法读取")), std::string::npos) << text;
    EXPECT_EQ(compared.exitCode, cli::kExitFileError);
    EXPECT_NE(compared.err.find(L"无法读取策略指定的文件 " + kUnreachableShare), std::wstring::npos)
        << ToUtf8(compared.err);
    EXPECT_LT(seconds, 20.0) << "both together";
}

// A file that opens but never gives a byte, as a share can hang mid-read: a
// pipe whose server never writes. The read is given up at the bound, and
// the reason says it timed out.
TEST_F(WontStickTest, APolicyFileThatNeverFinishesIsGivenUpAtTheBound) {
    const std::wstring pipe = L"\\\\.\\pipe\\brisvane-policy-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE server = CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                           PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    SetPolicy(pipe);
    const auto started = std::chrono::steady_clock::now();
    const Json reasons = WontStick(L".brvdoc");
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(reasons.size(), 1u);
    const std::string text = reasons[0].at("text");
    EXPECT_NE(text.find(ToUtf8(L"2000 毫秒内没有读完")), std::string::npos) << text;
    EXPECT_LT(seconds, 20.0);
    CloseHandle(server);
}

TEST_F(WontStickTest, CompareDefaultsWithThePolicyComparesThePolicysOwnFile) {
    // No policy: said, with the value it looked for.
    const CliRun unset = RunCommand({L"compare-defaults", L"--policy"}, fixture_.roots());
    EXPECT_EQ(unset.exitCode, cli::kExitNotRegistered);
    EXPECT_NE(unset.err.find(L"没有设置默认关联策略"), std::wstring::npos) << ToUtf8(unset.err);
    EXPECT_NE(unset.err.find(kPolicyValue), std::wstring::npos) << ToUtf8(unset.err);

    SetPolicy(policyFile_.path());
    const CliRun compared = RunCommand({L"compare-defaults", L"--policy"}, fixture_.roots());
    EXPECT_EQ(compared.exitCode, cli::kExitFound) << ToUtf8(compared.err);
    EXPECT_NE(compared.out.find(L"策略指定的文件：" + policyFile_.path()), std::wstring::npos);
    EXPECT_NE(compared.out.find(L"不一致 .brvdoc：应为 Brv.Write，实际为 Brv.Edit"), std::wstring::npos)
        << ToUtf8(compared.out);

    policyFile_.Write("<DefaultAssociations><Association");
    const CliRun malformed = RunCommand({L"compare-defaults", L"--policy"}, fixture_.roots());
    EXPECT_EQ(malformed.exitCode, cli::kExitMalformed) << ToUtf8(malformed.err);

    // A file and --policy together, or neither, is a usage fault.
    EXPECT_EQ(RunCommand({L"compare-defaults", L"--policy", policyFile_.path()}, fixture_.roots()).exitCode,
              cli::kExitUsage);
    EXPECT_EQ(RunCommand({L"compare-defaults"}, fixture_.roots()).exitCode, cli::kExitUsage);
}

// explain's text carries both new sections after the platform's answer, in
// the words the 解析 window copies; its JSON carries each candidate.
TEST_F(WontStickTest, ExplainShowsTheCandidatesAndTheReasons) {
    SetPolicy(policyFile_.path());
    const CliRun text = RunCommand({L"explain", L".brvdoc"}, fixture_.roots());
    ASSERT_EQ(text.exitCode, cli::kExitOk) << ToUtf8(text.err);
    const std::size_t platform = text.out.find(L"系统的答案");
    const std::size_t candidates =
        text.out.find(L"可选的程序（打开方式、默认应用）：\n列表\t程序\tProgID\t提供\t来自\t说明\n");
    const std::size_t wontStick = text.out.find(L"默认程序为何不能保持：\n策略 ");
    ASSERT_NE(platform, std::wstring::npos);
    ASSERT_NE(candidates, std::wstring::npos) << ToUtf8(text.out);
    ASSERT_NE(wontStick, std::wstring::npos) << ToUtf8(text.out);
    EXPECT_LT(platform, candidates);
    EXPECT_LT(candidates, wontStick);
    EXPECT_NE(text.out.find(L"默认应用\tBrv Writer\tBrv.Write\t是\tHKEY_LOCAL_MACHINE\\Software\\Brv\\Writer\\"
                            L"Capabilities\\FileAssociations\t"),
              std::wstring::npos)
        << ToUtf8(text.out);

    const CliRun json = RunCommand({L"explain", L".brvdoc", L"--format", L"json"}, fixture_.roots());
    const Json parsed = Json::parse(ToUtf8(json.out));
    ASSERT_EQ(parsed.at("candidates").size(), 2u) << parsed.at("candidates").dump(1);
    EXPECT_EQ(parsed.at("candidates")[0].at("list"), "default-apps");
    EXPECT_EQ(parsed.at("candidates")[0].at("source"), "file-associations");
    EXPECT_EQ(parsed.at("candidates")[0].at("program"), "Brv Editor");
    EXPECT_EQ(parsed.at("candidates")[0].at("offered"), true);
}

}  // namespace
