// A write to the standard output that fails (a full disk, a handle that
// cannot be written) is exit 4 with the reason, whatever the command found;
// before, the answer was lost and the program said it had succeeded.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_roots.h"
#include "cli/output.h"
#include "export/utf8.h"
#include "win32/unique_handle.h"

namespace {

// Runs commands whose standard output cannot be written and checks the exit code and the message
// on standard error. One test calls RunCli in this process with a HandleOutput over a read-only
// handle; the other starts brisvane-cli.exe with inherited handles, so the program's own start and
// exit are covered too. UniqueKernelHandle closes the files and processes on every way out,
// including a failed ASSERT, which returns from the test at once.
inline void CloseKernelHandle(HANDLE handle) { CloseHandle(handle); }
using UniqueKernelHandle = win32::UniqueHandle<HANDLE, CloseKernelHandle>;

class OutputFailureTest : public testing::Test {
protected:
    // Gives explain and show a registered extension to answer for, so that they have something to
    // write.
    void SetUp() override {
        fixture_.AddMachineType(L".brvout", L"Brv.Out", L"输出", L"open", L"C:\\windows\\notepad.exe %1");
    }
    CliRoots fixture_;
};

// A handle open for reading only: every write to it fails.
TEST_F(OutputFailureTest, AFailedWriteToStandardOutputIsExitFourWithTheReason) {
    const TempFile target(L"read-only-output.txt");
    // Creates the file, which OPEN_EXISTING below needs.
    target.Write("");
    const std::vector<std::vector<std::wstring>> commands = {
        {L"list"},
        {L"export"},
        {L"export", L"--format", L"csv"},
        {L"explain", L".brvout", L"--format", L"json"},
        {L"explain", L".brvout"},
        {L"check"},
        {L"show", L".brvout"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(exports::ToUtf8(args.front() + L" " + args.back()));
        const UniqueKernelHandle readOnly(CreateFileW(target.path().c_str(), GENERIC_READ,
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                                      nullptr));
        ASSERT_NE(readOnly.get(), INVALID_HANDLE_VALUE);
        cli::HandleOutput out(readOnly.get());
        // Errors are kept in memory, apart from the failing handle, so the message can still be
        // read.
        cli::TextOutput err;
        EXPECT_EQ(cli::RunCli(args, fixture_.roots(), out, err), cli::kExitFileError);
        EXPECT_TRUE(out.Failed());
        EXPECT_NE(err.text().find(L"无法写入标准输出："), std::wstring::npos) << exports::ToUtf8(err.text());
        // The fixed text is 23 characters with its newline; anything longer means a reason stands
        // after the last colon.
        EXPECT_GT(err.text().size(), std::wstring(L"brisvane-cli：无法写入标准输出：\n").size());
    }
}

// From outside: the real program with its standard output on /dev/full.
TEST_F(OutputFailureTest, TheProgramWritingToAFullDiskSaysSo) {
    // TRUE makes the handles inheritable; without it the child could not use them as its standard
    // handles.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // Wine maps drive Z: to the Unix root by default, so this path reaches /dev/full.
    const UniqueKernelHandle full(CreateFileW(L"Z:\\dev\\full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              &inherit, OPEN_EXISTING, 0, nullptr));
    if (full.get() == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no /dev/full outside Wine";
    const TempFile errors(L"full-disk-errors.txt");
    const UniqueKernelHandle errorFile(
        CreateFileW(errors.path().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr));
    ASSERT_NE(errorFile.get(), INVALID_HANDLE_VALUE);
    // Any extension the prefix itself registers.
    const std::vector<std::wstring> registered = resolve::ListExtensions(resolve::MachineRoots());
    // The loop below calls front(), which is undefined on an empty vector.
    ASSERT_FALSE(registered.empty());
    for (const std::wstring& arguments :
         {std::wstring(L"list"), std::wstring(L"export"), L"explain " + registered.front() + L" --format json"}) {
        SCOPED_TRACE(exports::ToUtf8(arguments));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = full.get();
        startup.hStdError = errorFile.get();
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        PROCESS_INFORMATION process{};
        // CreateProcessW may write into its command line, so it gets a buffer of its own, made
        // anew for each run.
        std::wstring line = L"\"" + TestProgramFolder() + L"\\..\\brisvane-cli.exe\" " + arguments;
        ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                   &startup, &process));
        const UniqueKernelHandle processHandle(process.hProcess), threadHandle(process.hThread);
        ASSERT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0);
        DWORD exitCode = 0;
        GetExitCodeProcess(process.hProcess, &exitCode);
        EXPECT_EQ(exitCode, static_cast<DWORD>(cli::kExitFileError));
    }
    // The runs share one errorFile handle and therefore one file position, so a later message
    // follows an earlier one. The handle is still open here, hence its FILE_SHARE_READ.
    const std::wstring said = exports::FromUtf8(errors.Read());
    EXPECT_NE(said.find(L"无法写入标准输出："), std::wstring::npos) << exports::ToUtf8(said);
}

}  // namespace
