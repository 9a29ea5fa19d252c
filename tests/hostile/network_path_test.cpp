// Programs, libraries and icons on a share are never looked at: on Windows
// each look is an SMB request that may hang. They are said to be on the
// network, and never counted as missing. The share holds real files, so a
// look would find them and say so.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_roots.h"
#include "export/utf8.h"
#include "hostile/network_share.h"
#include "resolve/file_presence.h"
#include "resolve/resolution.h"
#include "scan/icon_file_check.h"

namespace {

// The note may stand inside a longer explanation, so it is searched for and not compared.
bool HasNote(const resolve::Resolution& result) {
    for (const resolve::Step& step : result.steps)
        if (step.why.find(resolve::kNotCheckedOnNetwork) != std::wstring::npos) return true;
    return false;
}

// The names are judged by their form, as the servers are made up. The hard pair is
// "\\?\UNC\server", which is on the network, and "\\?\C:\", which also begins with two backslashes
// but is local.
TEST(NetworkPath, UncNamesAreNetworkPathsAndLocalOnesAreNot) {
    const struct {
        const wchar_t* path;
        bool network;
    } cases[] = {
        {L"\\\\server\\share\\tool.exe", true},
        {L"//server/share/tool.exe", true},
        {L"\\\\?\\UNC\\server\\share\\tool.exe", true},
        {L"\\\\.\\UNC\\server\\share\\tool.exe", true},
        {L"\\\\?\\C:\\windows\\notepad.exe", false},
        {L"C:\\windows\\notepad.exe", false},
        {L"notepad.exe", false},
        {L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(resolve::IsNetworkPath(c.path), c.network) << exports::ToUtf8(c.path);
    // The three answers side by side. A share gives OnNetwork whether or not the file exists,
    // while the local answers depend on the disk, so notepad.exe has to be there.
    EXPECT_EQ(resolve::CheckFile(L"\\\\server\\share\\tool.exe"), resolve::FilePresence::OnNetwork);
    EXPECT_EQ(resolve::CheckFile(L"C:\\windows\\notepad.exe"), resolve::FilePresence::Present);
    EXPECT_EQ(resolve::CheckFile(L"C:\\brisvane-gone\\tool.exe"), resolve::FilePresence::Missing);
}

class NetworkPathTest : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty share name.
        ASSERT_TRUE(share_.ready()) << "no UNC share under this prefix";
        for (const wchar_t* name : {L"tool.exe", L"lib.dll", L"icons.ico"}) share_.Put(name);
        // One comparison covers two failures. GetFileAttributesW returns a value with all bits set
        // when it cannot reach the file, so the directory bit is set then as well as for a real
        // directory.
        ASSERT_EQ(GetFileAttributesW(share_.Unc(L"tool.exe").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u)
            << "Wine does not reach the share's files through their UNC names";
    }
    // Every call registers the same extension and ProgID, so callers that loop rely on the newest
    // command being the one explained.
    resolve::Resolution ExplainCommand(const std::wstring& command) {
        fixture_.AddMachineType(L".brvnet", L"Brv.Net", L"Net", L"open", command);
        return resolve::Explain(L".brvnet", fixture_.roots());
    }
    NetworkShare share_;
    CliRoots fixture_;
};

// The problems that say a file is missing, which a file on the network never is.
std::vector<resolve::Problem> MissingFiles(const resolve::Resolution& result) {
    // Only these three kinds are kept, so a problem of another kind does not fail the tests that
    // want this list empty.
    std::vector<resolve::Problem> missing;
    for (const resolve::Problem& problem : result.problems)
        if (problem.kind == resolve::ProblemKind::ProgramMissing ||
            problem.kind == resolve::ProblemKind::ApplicationProgramMissing ||
            problem.kind == resolve::ProblemKind::IconFileMissing)
            missing.push_back(problem);
    return missing;
}

TEST_F(NetworkPathTest, ProgramsAndLibrariesOnAShareAreNotCheckedNorMissing) {
    // An empty name leaves the closing backslash, "\\server\share\", so file names can be appended
    // directly.
    const std::wstring share = share_.Unc(L"");
    const std::wstring longShare = L"\\\\?\\UNC\\" + share.substr(2);
    // Files that exist and files that do not must give the same answer, which they could not if
    // they were looked for. The unquoted path with spaces leaves open where the program name ends,
    // and the rundll32 lines put the network path in the library argument behind a local program.
    const std::wstring commands[] = {
        L"\"" + share + L"tool.exe\" \"%1\"",  // there
        L"\"" + share + L"gone.exe\" \"%1\"",  // not there
        share + L"tool with spaces.exe %1",
        L"\"" + longShare + L"gone.exe\" %1",
        L"rundll32.exe " + share + L"lib.dll,Open %1",
        L"rundll32.exe \"" + share + L"gone.dll\",Open %1",
    };
    for (const std::wstring& command : commands) {
        SCOPED_TRACE(exports::ToUtf8(command));
        const resolve::Resolution result = ExplainCommand(command);
        const auto missing = MissingFiles(result);
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(missing.empty()) << exports::ToUtf8(missing.front().text);
        EXPECT_TRUE(HasNote(result));
    }
    // A local program that is gone is still missing.
    const resolve::Resolution local = ExplainCommand(L"\"C:\\brisvane-gone\\tool.exe\" \"%1\"");
    // Exactly one problem is expected, and the indexing below needs this to be fatal. It shows
    // that the network rule does not silence the check of local files.
    ASSERT_EQ(local.problems.size(), 1u);
    EXPECT_EQ(local.problems[0].kind, resolve::ProblemKind::ProgramMissing);
    EXPECT_FALSE(HasNote(local));
}

TEST_F(NetworkPathTest, AnIconOnAShareIsNotCheckedNorMissingNorRead) {
    // One icon is on the share and one is not, the first given by index and the second by a
    // negative resource number.
    for (const std::wstring& icon : {share_.Unc(L"icons.ico") + L",0", share_.Unc(L"gone.ico") + L",-3"}) {
        SCOPED_TRACE(exports::ToUtf8(icon));
        fixture_.SetMachineClass(L"Brv.Net\\DefaultIcon", L"", icon);
        // The command is local, so the note checked below can come only from the icon.
        const resolve::Resolution result = ExplainCommand(L"C:\\windows\\notepad.exe \"%1\"");
        const auto missing = MissingFiles(result);
        EXPECT_TRUE(missing.empty()) << exports::ToUtf8(missing.front().text);
        EXPECT_TRUE(HasNote(result));
    }
    // The shell is never let read an icon file there either.
    EXPECT_FALSE(scan::IconFileIsSafe(share_.Unc(L"gone.ico")));
    // Refused even though this file does exist, so the answer does not depend on finding it.
    EXPECT_FALSE(scan::IconFileIsSafe(share_.Unc(L"icons.ico")));
}

TEST_F(NetworkPathTest, AnApplicationsEntryOnAShareIsNotMissing) {
    // The ProgID is itself a key under Applications, unlike the fixed one that ExplainCommand
    // writes, so the type is registered directly. MissingFiles also collects the kind reported for
    // an application's program.
    fixture_.AddMachineType(L".brvnet", L"Applications\\nettool.exe", L"Net", L"open",
                            L"\"" + share_.Unc(L"gone.exe") + L"\" %1");
    const resolve::Resolution result = resolve::Explain(L".brvnet", fixture_.roots());
    const auto missing = MissingFiles(result);
    EXPECT_TRUE(missing.empty()) << exports::ToUtf8(missing.front().text);
    EXPECT_TRUE(HasNote(result));
}

}  // namespace
