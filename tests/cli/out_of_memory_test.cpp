// Out of memory anywhere in a command is exit 6 with a message: never exit 3
// ("not registered") from an answer cut short or from abort(). This
// program's own operator new fails on request: the n-th allocation of a run,
// for n across the whole run. A failure inside a destructor (freeing a JSON
// document allocates) ends the process through std::terminate, so those
// commands run in a child process, as brisvane-cli.exe runs them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_roots.h"
#include "cli/last_resort.h"
#include "cli/output.h"
#include "export/utf8.h"
#include "win32/unique_handle.h"

namespace {

// Counting down to the allocation that fails; zero or below: none fails.
long allocationsBeforeFailure = 0;
long allocationsCounted = 0;
bool counting = false;

void* Allocate(std::size_t size) {
    if (counting) ++allocationsCounted;
    if (allocationsBeforeFailure > 0 && --allocationsBeforeFailure == 0) throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
// A nothrow allocation's caller copes with null by design (std::stable_sort
// then sorts in place, as well): it never fails here, and is not counted.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size == 0 ? 1 : size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

class OutOfMemoryTest : public testing::Test {
protected:
    void SetUp() override {
        fixture_.AddMachineType(L".brvmem", L"Brv.Memory", L"内存", L"open", L"C:\\windows\\notepad.exe %1");
        fixture_.SetMachineClass(L"Brv.Memory\\DefaultIcon", L"", L"C:\\windows\\notepad.exe,0");
    }

    // How many allocations one whole run makes.
    long AllocationsOf(const std::vector<std::wstring>& args) {
        cli::TextOutput out, err;
        allocationsCounted = 0;
        counting = true;
        const int exitCode = cli::RunCli(args, fixture_.roots(), out, err);
        counting = false;
        EXPECT_EQ(exitCode, cli::kExitOk) << exports::ToUtf8(err.text());
        return allocationsCounted;
    }

    CliRoots fixture_;
};

TEST_F(OutOfMemoryTest, AnAllocationThatFailsAnywhereIsExitSixWithAMessage) {
    // check frees no JSON document, so every failure comes back to RunCli.
    const std::vector<std::vector<std::wstring>> commands = {{L"check"}};
    for (const auto& args : commands) {
        SCOPED_TRACE(exports::ToUtf8(args.front()));
        const long total = AllocationsOf(args);
        ASSERT_GT(total, 10);
        // About 150 runs a command, spread over every part of it.
        const long stride = total / 150 + 1;
        int failed = 0;
        for (long failing = 1; failing <= total; failing += stride) {
            cli::TextOutput out, err;
            allocationsBeforeFailure = failing;
            const int exitCode = cli::RunCli(args, fixture_.roots(), out, err);
            const bool reached = allocationsBeforeFailure == 0;
            allocationsBeforeFailure = 0;
            if (!reached) continue;  // this run took another path, with fewer allocations
            ++failed;
            EXPECT_EQ(exitCode, cli::kExitInternal) << "allocation " << failing << " of " << total;
            EXPECT_NE(err.text().find(L"内存不足"), std::wstring::npos)
                << "allocation " << failing << ": " << exports::ToUtf8(err.text());
        }
        EXPECT_GT(failed, 0);
    }
}

inline void CloseKernelHandle(HANDLE handle) { CloseHandle(handle); }
using UniqueKernelHandle = win32::UniqueHandle<HANDLE, CloseKernelHandle>;

// What the child is told, through its environment.
constexpr wchar_t kFailAtVariable[] = L"BRISVANE_OOM_FAIL_AT";
constexpr wchar_t kRootVariable[] = L"BRISVANE_OOM_ROOT";
constexpr wchar_t kCommandVariable[] = L"BRISVANE_OOM_COMMAND";
// The child's exit code when the run never reached the allocation to fail.
constexpr int kNotReached = 99;

std::wstring Environment(const wchar_t* name) {
    wchar_t value[1024]{};
    const DWORD length = GetEnvironmentVariableW(name, value, 1024);
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

std::vector<std::wstring> SplitAtBars(const std::wstring& text) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (size_t bar; (bar = text.find(L'|', start)) != std::wstring::npos; start = bar + 1)
        parts.push_back(text.substr(start, bar - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The child: the fixture's roots, which the parent made and removes, and the
// command, as brisvane-cli.exe's own wmain runs it.
TEST(OutOfMemoryChild, RunsTheCommandItIsGiven) {
    const std::wstring failAt = Environment(kFailAtVariable);
    if (failAt.empty()) GTEST_SKIP() << "run by OutOfMemoryTest only";
    const std::wstring root = Environment(kRootVariable);
    HKEY user = nullptr, machine = nullptr, classes = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (root + L"\\user").c_str(), 0, KEY_READ, &user), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (root + L"\\machine").c_str(), 0, KEY_READ, &machine), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExW(machine, L"Software\\Classes", 0, KEY_READ, &classes), ERROR_SUCCESS);
    RegOverridePredefKey(HKEY_CLASSES_ROOT, classes);
    const resolve::RegistryRoots roots{{user, L"HKEY_CURRENT_USER"}, {machine, L"HKEY_LOCAL_MACHINE"}};
    const std::vector<std::wstring> args = SplitAtBars(Environment(kCommandVariable));

    cli::EndTerminatedRunsWithInternalError();
    cli::HandleOutput out(GetStdHandle(STD_OUTPUT_HANDLE));
    cli::HandleOutput err(GetStdHandle(STD_ERROR_HANDLE));
    allocationsBeforeFailure = std::stol(failAt);
    const int exitCode = cli::RunCli(args, roots, out, err);
    const bool reached = allocationsBeforeFailure == 0;
    allocationsBeforeFailure = 0;
    ExitProcess(reached ? exitCode : kNotReached);
}

struct ChildRun {
    DWORD exitCode = 0;
    std::string err;  // UTF-8, as the program writes to a file
};

class OutOfMemoryInChildTest : public OutOfMemoryTest {
protected:
    ChildRun RunChild(const std::vector<std::wstring>& args, long failAt) {
        std::wstring command;
        for (const std::wstring& arg : args) command += (command.empty() ? L"" : L"|") + arg;
        SetEnvironmentVariableW(kFailAtVariable, std::to_wstring(failAt).c_str());
        SetEnvironmentVariableW(kRootVariable, fixture_.rootPath().c_str());
        SetEnvironmentVariableW(kCommandVariable, command.c_str());

        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        const TempFile errors(L"out-of-memory-" + std::to_wstring(failAt) + L".txt");
        ChildRun run;
        {
            const UniqueKernelHandle errorFile(CreateFileW(errors.path().c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                                           &inherit, CREATE_ALWAYS, 0, nullptr));
            const UniqueKernelHandle nothing(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                         &inherit, OPEN_EXISTING, 0, nullptr));
            wchar_t self[MAX_PATH]{};
            GetModuleFileNameW(nullptr, self, MAX_PATH);
            std::wstring line = L"\"" + std::wstring(self) + L"\" --gtest_filter=OutOfMemoryChild.*";
            STARTUPINFOW startup{};
            startup.cb = sizeof startup;
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdOutput = nothing.get();
            startup.hStdError = errorFile.get();
            startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
            PROCESS_INFORMATION process{};
            const BOOL started =
                CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
            SetEnvironmentVariableW(kFailAtVariable, nullptr);
            if (!started) {
                ADD_FAILURE() << "cannot start the child: " << GetLastError();
                return run;
            }
            const UniqueKernelHandle processHandle(process.hProcess), threadHandle(process.hThread);
            EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
            GetExitCodeProcess(process.hProcess, &run.exitCode);
        }
        run.err = errors.Read();
        return run;
    }
};

TEST_F(OutOfMemoryInChildTest, EveryCommandIsExitSixWithAMessageHoweverItEnds) {
    const std::vector<std::vector<std::wstring>> commands = {
        {L"list"},
        {L"show", L".brvmem"},
        {L"explain", L".brvmem"},
        {L"explain", L".brvmem", L"--format", L"json"},
        {L"export"},
        {L"export", L"--format", L"csv"},
    };
    const std::string message = exports::ToUtf8(L"内存不足");
    for (const auto& args : commands) {
        SCOPED_TRACE(exports::ToUtf8(args.front() + L" " + args.back()));
        const long total = AllocationsOf(args);
        ASSERT_GT(total, 10);
        // About 25 runs of each command, spread over every part of it; each
        // is a process of its own.
        const long stride = total / 25 + 1;
        int failed = 0;
        for (long failing = 1; failing <= total; failing += stride) {
            const ChildRun run = RunChild(args, failing);
            if (run.exitCode == kNotReached) continue;  // this run took another path, with fewer allocations
            ++failed;
            EXPECT_EQ(run.exitCode, static_cast<DWORD>(cli::kExitInternal))
                << "allocation " << failing << " of " << total << ": " << run.err;
            EXPECT_NE(run.err.find(message), std::string::npos) << "allocation " << failing << ": " << run.err;
        }
        EXPECT_GT(failed, 0);
    }
}

}  // namespace
