// The real brisvane-cli.exe writes UTF-8 bytes to a pipe, and the program's
// output goes through WriteConsoleW to a real console; names outside the
// ANSI code page come out whole both ways.
#include <gtest/gtest.h>

#include "cli/cli_roots.h"
#include "cli/output.h"
#include "export/export_diff.h"
#include "export/export_json.h"
#include "export/utf8.h"
#include "win32/unique_handle.h"

namespace {

// Checks the two ways program output leaves: as bytes through a pipe and as characters on a
// console screen. The pipe test writes two JSON exports, lets brisvane-cli.exe diff them through
// RunThroughPipe and compares the bytes it gets back. The console test gives this process a new
// console, writes through HandleOutput and reads the screen cells back. Both put kForeign in their
// text, so a conversion through an ANSI code page would show.
inline void CloseKernelHandle(HANDLE handle) { CloseHandle(handle); }
using UniqueKernelHandle = win32::UniqueHandle<HANDLE, CloseKernelHandle>;

const std::wstring kForeign = L".brvöß文ع";  // outside 936 and 1252 alike

// Two documents made with the same extension differ in typeName alone, so their diff has exactly
// one entry.
exports::ExportDocument OneRecord(const std::wstring& extension, const std::wstring& typeName) {
    exports::ExportDocument document;
    document.header = {L"电脑", L"用户", L"2025-03-01T08:30:00Z"};
    exports::ExportRecord record;
    record.extension = extension;
    record.typeName = typeName;
    document.records.push_back(record);
    return document;
}

// Runs the command line with its standard output on a pipe; what it wrote.
std::string RunThroughPipe(const std::wstring& commandLine, DWORD& exitCode) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    // On this return, as when the process cannot start, exitCode keeps the caller's value; the
    // test passes 0 and expects 1, so it fails.
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return {};
    UniqueKernelHandle reader(readEnd), writer(writeEnd);
    // The child needs the write end only, so the read end is taken out of inheritance.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    // Errors go into the same pipe, so an unexpected message shows up in the compared bytes.
    startup.hStdError = writeEnd;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    std::wstring line = commandLine;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process))
        return {};
    UniqueKernelHandle processHandle(process.hProcess), threadHandle(process.hThread);
    writer.reset();  // only the child holds the write end now, so the pipe ends with it
    // The pipe is drained before the wait: a child that filled its buffer would block on writing
    // and not end.
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    // The pipe can end shortly before the process does, and until then GetExitCodeProcess gives
    // STILL_ACTIVE.
    WaitForSingleObject(process.hProcess, 30000);
    GetExitCodeProcess(process.hProcess, &exitCode);
    return bytes;
}

TEST(OutputTest, ThroughAPipeTheProgramWritesUtf8) {
    const TempFile before(L"pipe-a.json"), after(L"pipe-b.json");
    before.Write(exports::ToJson(OneRecord(kForeign, L"类型 Prüfung")));
    after.Write(exports::ToJson(OneRecord(kForeign, L"类型 Änderung")));

    DWORD exitCode = 0;
    const std::wstring program = TestProgramFolder() + L"\\..\\brisvane-cli.exe";
    const std::string bytes =
        RunThroughPipe(L"\"" + program + L"\" diff \"" + before.path() + L"\" \"" + after.path() + L"\"", exitCode);
    // Exit code 1 goes with the one difference found; it is not a failure here.
    EXPECT_EQ(exitCode, 1u);
    const std::wstring expected =
        L"更改 " + kForeign + L" typeName：「类型 Prüfung」 → 「类型 Änderung」\n共 1 处不同。\n";
    // Comparing whole byte strings also rules out a byte-order mark or a carriage return added on
    // the way.
    EXPECT_EQ(bytes, exports::ToUtf8(expected));
}

TEST(OutputTest, ToAConsoleTheTextGoesThroughWriteConsole) {
    // A process can have only one console, so AllocConsole fails while an earlier one is attached.
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << "no console for the test";
    // CONOUT$ names the console's screen buffer even when standard output is redirected. Read
    // access is needed to get the cells back.
    const UniqueKernelHandle console(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                                 nullptr));
    ASSERT_NE(console.get(), INVALID_HANDLE_VALUE);
    cli::HandleOutput out(console.get());
    // Wine's console host needs a display (scripts/test gives one).
    if (!out.IsConsole()) GTEST_SKIP() << "no console without a display";

    // The cursor must be read before the writes, as it marks where the first line will start.
    CONSOLE_SCREEN_BUFFER_INFO before{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(console.get(), &before));
    const std::wstring text = L"扩展名 " + kForeign;
    out.Write(text + L"\n");
    // The second line takes the UTF-8 entry point, so both ways of writing reach the console.
    out.WriteUtf8(exports::ToUtf8(L"第二行 " + kForeign));

    std::wstring shown(text.size(), L'\0');
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(console.get(), shown.data(), static_cast<DWORD>(shown.size()),
                                            before.dwCursorPosition, &read));
    EXPECT_EQ(shown.substr(0, read), text);
    // The newline after the first text moves the cursor to column 0 of the next row: from row 0,
    // the second line is at row 1.
    COORD second = {0, static_cast<SHORT>(before.dwCursorPosition.Y + 1)};
    const std::wstring secondText = L"第二行 " + kForeign;
    std::wstring shownSecond(secondText.size(), L'\0');
    ASSERT_TRUE(ReadConsoleOutputCharacterW(console.get(), shownSecond.data(), static_cast<DWORD>(shownSecond.size()),
                                            second, &read));
    EXPECT_EQ(shownSecond.substr(0, read), secondText);
    FreeConsole();
}

}  // namespace
