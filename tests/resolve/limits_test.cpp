// Where the engine stops on purpose: a CurVer chain longer than it follows is
// a warning of its own, not a loop; and an environment string expands only
// as far as the platform's own limit of 32 K characters.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "resolve/resolution.h"
#include "resolve/resolve_fixture.h"

namespace {

using resolve::ProblemKind;

// A chain of `hops` CurVer hops from hop.0 on, each to a registered ProgID;
// with `loopsBack` the last one names hop.0 again.
void BuildChain(ResolveFixture& f, int hops, bool loopsBack) {
    f.MachineClass(L".brvhop", L"", L"hop.0");
    for (int i = 0; i <= hops; ++i) {
        const std::wstring name = L"hop." + std::to_wstring(i);
        f.MachineProgId(name, L"Hop " + std::to_wstring(i), L"open", L"C:\\windows\\notepad.exe \"%1\"");
        if (i < hops) f.MachineClass(name + L"\\CurVer", L"", L"hop." + std::to_wstring(i + 1));
    }
    if (loopsBack) f.MachineClass(L"hop." + std::to_wstring(hops) + L"\\CurVer", L"", L"HOP.0");
}

TEST(Limits, ALongCurVerChainIsAWarningOfItsOwnAndALoopStaysALoop) {
    const struct {
        const char* name;
        int hops;
        bool loopsBack;
        int winner;  // the hop the chain stops at
        bool tooLong, loop;
    } cases[] = {
        {"32 hops, all followed", 32, false, 32, false, false},
        {"33 hops", 33, false, 32, true, false},
        {"40 distinct hops", 40, false, 32, true, false},
        {"a loop of 20", 20, true, 20, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResolveFixture f;
        BuildChain(f, c.hops, c.loopsBack);
        const resolve::Resolution result = resolve::Explain(L".brvhop", f.roots());
        EXPECT_EQ(result.progId, L"hop." + std::to_wstring(c.winner));
        bool tooLong = false, loop = false;
        for (const resolve::Problem& problem : result.problems) {
            if (problem.kind == ProblemKind::CurVerChainTooLong) {
                tooLong = true;
                EXPECT_EQ(problem.severity, resolve::Severity::Warning);
                EXPECT_EQ(resolve::ProblemKindId(problem.kind), L"curver-chain-too-long");
            }
            if (problem.kind == ProblemKind::CurVerLoop) {
                loop = true;
                EXPECT_EQ(problem.severity, resolve::Severity::Error);
            }
        }
        EXPECT_EQ(tooLong, c.tooLong);
        EXPECT_EQ(loop, c.loop);
        EXPECT_EQ(result.problems.size(), (c.tooLong || c.loop) ? 1u : 0u);
    }
}

// A variable of 32,000 characters named many times would expand to hundreds
// of megabytes; past the platform's limit a command is taken as stored.
TEST(Limits, AnExpansionPastThePlatformLimitIsTakenAsStored) {
    const std::wstring big(32000, L'x');
    ASSERT_TRUE(SetEnvironmentVariableW(L"BRISVANE_BIG", big.c_str()));
    ASSERT_TRUE(SetEnvironmentVariableW(L"BRISVANE_SMALL", L"C:\\windows"));
    std::wstring many = L"%BRISVANE_SMALL%\\notepad.exe";
    for (int i = 0; i < 6500; ++i) many += L" %BRISVANE_BIG%";
    const struct {
        std::wstring command;
        std::wstring program;
        bool missing;
    } cases[] = {
        {L"%BRISVANE_SMALL%\\notepad.exe %1", L"C:\\windows\\notepad.exe", false},
        {L"%BRISVANE_SMALL%\\notepad.exe %BRISVANE_BIG% %BRISVANE_BIG%", L"%BRISVANE_SMALL%\\notepad.exe", true},
        {many, L"%BRISVANE_SMALL%\\notepad.exe", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.substr(0, 60));
        ResolveFixture f;
        f.MachineClass(L".brvenv", L"", L"brv.env");
        f.MachineProgId(L"brv.env", L"Env", L"open", c.command);
        const resolve::Resolution result = resolve::Explain(L".brvenv", f.roots());
        ASSERT_EQ(result.verbs.size(), 1u);
        EXPECT_EQ(result.verbs[0].program, c.program);
        EXPECT_EQ(!result.problems.empty() && result.problems[0].kind == ProblemKind::ProgramMissing, c.missing);
    }
    SetEnvironmentVariableW(L"BRISVANE_BIG", nullptr);
    SetEnvironmentVariableW(L"BRISVANE_SMALL", nullptr);
}

}  // namespace
