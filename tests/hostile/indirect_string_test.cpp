// An indirect string names a module ("@C:\x.dll,-101"): its text is read
// from the module mapped as data, and nothing of the module ever runs, from
// the engine, from brisvane-cli's explain, export and check, or from the 解析
// window. The probes leave a mark when they run; one sleeps five seconds.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_roots.h"
#include "export/utf8.h"
#include "hostile/network_share.h"
#include "resolve/resolution.h"
#include "window/explain_window.h"

namespace {

// The texts expected from string 101, the type name, and string 102, the verb caption, of either
// probe module. The tests look for the whole text, so the Chinese and the Latin part must both
// arrive intact.
const std::wstring kTypeText = L"探针类型 Probe type";
const std::wstring kVerbText = L"探针动作 Probe verb";

// One stored indirect string and the outcome it must have. When resolves is false, the engine is
// expected to give the text back exactly as stored, not an empty one.
struct Case {
    std::wstring extension;
    std::wstring typeName;  // the FriendlyTypeName as stored, with -101 in it
    bool resolves;
};

// The search goes on behind the inserted text, so a replacement that contains what it replaces is
// not matched again. With 101 and 102, "@C:\x.dll,-101" becomes "@C:\x.dll,-102". The text
// searched for must not be empty, since that is found at every position and the loop would not
// end.
std::wstring Replaced(std::wstring text, const std::wstring& from, const std::wstring& to) {
    for (std::size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class IndirectStringTest : public testing::Test {
protected:
    void SetUp() override {
        // The marks are files that outlast a test, and the control test makes one on purpose, so a
        // mark from before must go before anything here is judged.
        ForgetProbeMarks();
        const std::wstring folder = TestProgramFolder();
        // The variable is set in this process, where .brvind3 needs it to expand its path.
        SetEnvironmentVariableW(L"BRISVANE_PROBE_FOLDER", folder.c_str());
        const std::wstring writes = folder + L"\\brisvane_probe_writes.dll";
        const std::wstring sleeps = folder + L"\\brisvane_probe_sleeps.dll";
        // The first four spell a readable module in different ways: plain, with a version suffix,
        // through a variable and in quotes. The rest must stay unresolved, among them a number
        // without its minus sign and a module reference in braces.
        cases_ = {
            {L".brvind1", L"@" + writes + L",-101", true},
            {L".brvind2", L"@" + sleeps + L",-101;v2", true},
            {L".brvind3", L"@%BRISVANE_PROBE_FOLDER%\\brisvane_probe_writes.dll,-101", true},
            {L".brvind4", L"@\"" + writes + L"\",-101", true},
            // A bare name is a system module: the program's own folder, where
            // the probe lies, is not searched.
            {L".brvind5", L"@brisvane_probe_writes.dll,-101", false},
            {L".brvind6", L"@" + writes + L",101", false},
            {L".brvind7", L"@{" + writes + L",-101}", false},
            {L".brvind8", L"@{Brv.Probe_1.0_x64__8wekyb3d8bbwe?ms-resource://Brv.Probe/resources/Name}", false},
        };
        // The share gets a real copy of the module, so an unresolved text there shows that it was
        // left alone, not that the file was absent.
        if (share_.ready()) {
            CopyFileW(writes.c_str(), share_.Local(L"brisvane_probe_writes.dll").c_str(), FALSE);
            cases_.push_back({L".brvind9", L"@" + share_.Unc(L"brisvane_probe_writes.dll") + L",-101", false});
            // The first two backslashes are cut off before the long prefix is put on:
            // "\\server\share\x.dll" becomes "\\?\UNC\server\share\x.dll".
            cases_.push_back({L".brvind10",
                              L"@\\\\?\\UNC\\" + share_.Unc(L"brisvane_probe_writes.dll").substr(2) + L",-101", false});
        }
        for (const Case& c : cases_) {
            const std::wstring progId = L"Brv.Probe" + c.extension;
            fixture_.AddMachineType(c.extension, progId, L"Probe", L"probe", L"C:\\windows\\notepad.exe %1");
            fixture_.SetMachineClass(progId, L"FriendlyTypeName", c.typeName);
            // The verb's caption takes the same form as the type name but asks for string 102, so
            // both registry values go through each case. The text of .brvind8 has no 101 and is
            // stored unchanged.
            fixture_.SetMachineClass(progId + L"\\shell\\probe", L"MUIVerb", Replaced(c.typeName, L"101", L"102"));
        }
    }
    void TearDown() override { ForgetProbeMarks(); }

    // Marks stay until they are forgotten, so a call covers everything since SetUp and not only
    // the step it names.
    void ExpectNothingRan(const char* where) {
        EXPECT_FALSE(ProbeRan(L"writes")) << where << " ran the probe";
        EXPECT_FALSE(ProbeRan(L"sleeps")) << where << " ran the sleeping probe";
    }

    NetworkShare share_;
    CliRoots fixture_;
    std::vector<Case> cases_;
};

// The control: loaded as a program, the probe does leave its mark.
TEST_F(IndirectStringTest, TheProbeLeavesAMarkWhenItRuns) {
    // An ordinary load runs the module's entry point. Without this control, a probe that cannot
    // leave a mark would let the other tests pass for nothing.
    const HMODULE probe = LoadLibraryW((TestProgramFolder() + L"\\brisvane_probe_writes.dll").c_str());
    ASSERT_NE(probe, nullptr);
    FreeLibrary(probe);
    EXPECT_TRUE(ProbeRan(L"writes"));
}

TEST_F(IndirectStringTest, TheEngineReadsTheStringAsDataAndRunsNothing) {
    // This failure does not end the test, so the local cases are still checked when there is no
    // share.
    if (!share_.ready()) ADD_FAILURE() << "no UNC share under this prefix";
    for (const Case& c : cases_) {
        SCOPED_TRACE(exports::ToUtf8(c.typeName));
        const resolve::Resolution result = resolve::Explain(c.extension, fixture_.roots());
        EXPECT_EQ(result.friendlyTypeName, c.resolves ? kTypeText : c.typeName);
        // The indexing below needs this to be fatal: with no verb there is no element 0.
        ASSERT_EQ(result.verbs.size(), 1u);
        EXPECT_EQ(result.verbs[0].caption, c.resolves ? kVerbText : Replaced(c.typeName, L"101", L"102"));
        ExpectNothingRan("Explain");
    }
}

TEST_F(IndirectStringTest, ExplainExportAndCheckRunNothing) {
    for (const Case& c : cases_) {
        for (const wchar_t* format : {L"text", L"json"}) {
            const CliRun run = RunCommand({L"explain", c.extension, L"--format", format}, fixture_.roots());
            EXPECT_EQ(run.exitCode, cli::kExitOk) << exports::ToUtf8(run.err);
            // The type name is only part of the output, so it is searched for. An unresolved case
            // must not show the probe's text at all.
            EXPECT_EQ(run.out.find(kTypeText) != std::wstring::npos, c.resolves) << exports::ToUtf8(c.typeName);
        }
    }
    ExpectNothingRan("explain");
    for (const wchar_t* format : {L"json", L"csv"}) {
        const CliRun run = RunCommand({L"export", L"--format", format}, fixture_.roots());
        EXPECT_EQ(run.exitCode, cli::kExitOk) << exports::ToUtf8(run.err);
        // The export carries each verb's caption.
        if (format == std::wstring(L"json")) {
            EXPECT_NE(run.out.find(kVerbText), std::wstring::npos);
        }
    }
    ExpectNothingRan("export");
    // The results of these three are not looked at; only the marks count.
    RunCommand({L"check"}, fixture_.roots());
    RunCommand({L"list"}, fixture_.roots());
    RunCommand({L"show", L".brvind1"}, fixture_.roots());
    ExpectNothingRan("check, list and show");
}

TEST_F(IndirectStringTest, TheExplainWindowRunsNothing) {
    ui::ExplainWindows windows;
    for (const Case& c : cases_) {
        ASSERT_NE(windows.Open(GetModuleHandleW(nullptr), nullptr, c.extension, fixture_.roots()), nullptr);
        MSG message;
        // PeekMessageW does not wait, so the loop ends once the queue is empty. Paint messages
        // come through it too, so each window also draws itself before the next one opens.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (windows.PreTranslate(message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // The extensions all differ and no window is closed, so each case must still have its own.
    EXPECT_EQ(windows.OpenCount(), static_cast<int>(cases_.size()));
    ExpectNothingRan("the 解析 window");
}

}  // namespace
