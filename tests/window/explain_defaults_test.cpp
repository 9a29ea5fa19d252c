// The 解析 window's 在"设置"中更改… and 打开方式… with real clicks and the real
// shell. The test registers its own handler for ms-settings (Wine has
// none), so the real ShellExecuteExW starts it and the test reads which URI
// it was given; without it the failure is said in a message box. Open with
// is Wine's own dialog, found and closed. Each time the user comes back,
// the window shows what the registry says by then.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iostream>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "resolve/resolve_fixture.h"
#include "window/explain_window.h"

namespace {

const std::wstring kRegistered = L"Software\\RegisteredApplications";
const std::wstring kNotepad = L"\"C:\\windows\\notepad.exe\" \"%1\"";
const std::wstring kWrite = L"\"C:\\windows\\write.exe\" \"%1\"";

std::wstring TestFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring ReadUtf16(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    return text;
}

std::wstring TextOf(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return text;
}

// What the timer saw of the dialog or message box it answered, from inside
// its modal loop: its caption, its texts, and whether it was there at all.
struct Answered {
    HWND owner = nullptr;
    bool seen = false;
    std::wstring caption;
    std::vector<std::wstring> texts;
    std::vector<std::wstring> classes;
    std::function<void()> whileOpen;  // done while the dialog is up
    int ticksLeft = 0;
};
Answered answered;

BOOL CALLBACK CollectChild(HWND child, LPARAM) {
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    answered.classes.push_back(name);
    answered.texts.push_back(TextOf(child));
    return TRUE;
}

// Closes the window's modal dialog with Cancel once it shows.
void CALLBACK AnswerDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = nullptr;
    for (HWND candidate = FindWindowW(L"#32770", nullptr); candidate;
         candidate = FindWindowExW(nullptr, candidate, L"#32770", nullptr))
        if (IsWindowVisible(candidate) && GetWindow(candidate, GW_OWNER) == answered.owner) dialog = candidate;
    if (!dialog && --answered.ticksLeft > 0) return;
    KillTimer(nullptr, timer);
    if (!dialog) return;
    answered.seen = true;
    answered.caption = TextOf(dialog);
    EnumChildWindows(dialog, CollectChild, 0);
    if (answered.whileOpen) answered.whileOpen();
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

class ExplainDefaultsTest : public ::testing::Test {
protected:
    // Two programs claim .brvset and the extension key gives it to
    // Brv.Set, held by the machine's program with a name that needs
    // escaping; the current user's program holds .brvusr; nobody
    // registered holds .brvnone.
    void SetUp() override {
        fixture_.MachineClass(L".brvset", L"", L"Brv.Set");
        fixture_.MachineProgId(L"Brv.Set", L"Brv 设置", L"open", kNotepad);
        fixture_.MachineProgId(L"Brv.Other", L"Brv 其他", L"open", kWrite);
        fixture_.MachineClass(L".brvusr", L"", L"Brv.Usr");
        fixture_.MachineProgId(L"Brv.Usr", L"Brv 用户", L"open", kNotepad);
        fixture_.MachineClass(L".brvnone", L"", L"Brv.Other");
        fixture_.MachineClass(L"brvlink", L"URL Protocol", L"");
        fixture_.MachineClass(L"brvlink\\shell\\open\\command", L"", kNotepad);
        Machine(kRegistered, L"Brv Aaa", L"Software\\Brv\\Aaa\\Capabilities");
        Machine(L"Software\\Brv\\Aaa\\Capabilities\\FileAssociations", L".brvset", L"Brv.Other");
        Machine(kRegistered, L"Brv Set 编辑 & Co", L"Software\\Brv\\Set\\Capabilities");
        Machine(L"Software\\Brv\\Set\\Capabilities\\FileAssociations", L".brvset", L"Brv.Set");
        fixture_.keys().SetString(L"user\\" + kRegistered, L"Brv User", L"Software\\Brv\\User\\Capabilities");
        fixture_.keys().SetString(L"user\\Software\\Brv\\User\\Capabilities\\FileAssociations", L".brvusr", L"Brv.Usr");
        DeleteFileW(record_.c_str());
    }
    void TearDown() override {
        RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        DeleteFileW(record_.c_str());
    }

    void Machine(const std::wstring& path, const std::wstring& name, const std::wstring& value) {
        fixture_.keys().SetString(L"machine\\" + path, name, value);
    }

    // The test's handler for ms-settings: the recorder, told where to write
    // the command line it gets. It is registered in the fixture's own class
    // root, which this process's HKEY_CLASSES_ROOT then stands for, so the
    // real shell finds it there and the machine's registry is left alone.
    void RegisterRecorderForSettings() {
        fixture_.MachineClass(L"ms-settings", L"", L"URL:ms-settings");
        fixture_.MachineClass(L"ms-settings", L"URL Protocol", L"");
        fixture_.MachineClass(L"ms-settings\\shell\\open\\command", L"",
                              L"\"" + TestFolder() + L"\\command_line_recorder.exe\" \"" + record_ + L"\" \"%1\"");
        HKEY classes = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, fixture_.MachineClassesPath().c_str(), 0, KEY_READ, &classes),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, classes), ERROR_SUCCESS);
        RegCloseKey(classes);
    }

    ui::ExplainWindow* Open(const std::wstring& extension) {
        ui::ExplainWindow* window = windows_.Open(GetModuleHandleW(nullptr), nullptr, extension, fixture_.roots());
        EXPECT_NE(window, nullptr);
        Pump();
        return window;
    }

    // A real click on the button, the dialog it opens, if any, closed with
    // Cancel by a timer inside its own loop; then the program's loop until
    // the condition holds.
    template <typename Condition>
    bool ClickAndWait(ui::ExplainWindow& window, const wchar_t* caption, Condition done) {
        answered = Answered{};
        answered.owner = window.hwnd();
        answered.ticksLeft = 200;
        answered.whileOpen = whileOpen_;
        const UINT_PTR timer = SetTimer(nullptr, 0, 25, AnswerDialog);
        const HWND button = FindWindowExW(window.hwnd(), nullptr, WC_BUTTONW, caption);
        EXPECT_NE(button, nullptr) << "no button " << testing::PrintToString(std::wstring(caption));
        if (button == nullptr) return false;
        window.BringForward();
        Pump();
        RECT place{};
        GetWindowRect(button, &place);
        SetCursorPos((place.left + place.right) / 2, (place.top + place.bottom) / 2);
        INPUT clicks[2] = {{INPUT_MOUSE, {.mi = {0, 0, 0, MOUSEEVENTF_LEFTDOWN, 0, 0}}},
                           {INPUT_MOUSE, {.mi = {0, 0, 0, MOUSEEVENTF_LEFTUP, 0, 0}}}};
        SendInput(2, clicks, sizeof(INPUT));
        for (int round = 0; round < 500 && !done(); ++round) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            Pump();
        }
        KillTimer(nullptr, timer);
        return done();
    }
    void Pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (windows_.PreTranslate(message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    static std::wstring Winner(const ui::ExplainWindow& window) {
        return TextOf(FindWindowExW(window.hwnd(), nullptr, WC_EDITW, nullptr));
    }
    // Another window takes the activation, then the 解析 window gets it
    // back, as when the user returns from Settings.
    void LeaveAndComeBack(ui::ExplainWindow& window) {
        const HWND elsewhere = CreateWindowExW(0, L"STATIC", L"elsewhere", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                               100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetForegroundWindow(elsewhere);
        Pump();
        window.BringForward();
        Pump();
        DestroyWindow(elsewhere);
        Pump();
    }

    ResolveFixture fixture_;
    ui::ExplainWindows windows_;
    std::function<void()> whileOpen_;
    std::wstring record_ = TestFolder() + L"\\settings-asked-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
};

// The page asked for: the holder's, by the hive it is registered in, its
// name escaped; Default apps itself when no registered program holds the
// type. Back in the window, it explains the type again.
TEST_F(ExplainDefaultsTest, SettingsIsAskedForTheHoldersPageAndTheWindowExplainsAgainOnReturn) {
    RegisterRecorderForSettings();
    struct Case {
        const wchar_t* type;
        const wchar_t* uri;
    };
    const Case cases[] = {
        {L".brvset", L"ms-settings:defaultapps?registeredAppMachine=Brv%20Set%20%E7%BC%96%E8%BE%91%20%26%20Co"},
        {L".brvusr", L"ms-settings:defaultapps?registeredAppUser=Brv%20User"},
        {L".brvnone", L"ms-settings:defaultapps"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(each.type)));
        DeleteFileW(record_.c_str());
        ui::ExplainWindow* window = Open(each.type);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(ClickAndWait(*window, L"在\"设置\"中更改…", [&] {
            return GetFileAttributesW(record_.c_str()) != INVALID_FILE_ATTRIBUTES;
        })) << "the handler never ran";
        const std::wstring asked = ReadUtf16(record_);
        EXPECT_NE(asked.find(L"\"" + std::wstring(each.uri) + L"\""), std::wstring::npos)
            << testing::PrintToString(asked);
        EXPECT_FALSE(answered.seen) << "a box came up: " << testing::PrintToString(answered.texts);
    }

    // The default changes while the user is in Settings; back in the window,
    // it shows the new one.
    ui::ExplainWindow* window = windows_.Find(L".brvset");
    ASSERT_NE(window, nullptr);
    EXPECT_NE(Winner(*window).find(kNotepad), std::wstring::npos) << testing::PrintToString(Winner(*window));
    fixture_.MachineClass(L".brvset", L"", L"Brv.Other");
    LeaveAndComeBack(*window);
    EXPECT_NE(Winner(*window).find(kWrite), std::wstring::npos) << testing::PrintToString(Winner(*window));
}

// With no handler for ms-settings, as under Wine, the shell's failure is
// said in a message box with the system's reason; nothing is explained again.
TEST_F(ExplainDefaultsTest, SettingsThatCannotOpenIsSaidInAMessageBox) {
    ui::ExplainWindow* window = Open(L".brvusr");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(ClickAndWait(*window, L"在\"设置\"中更改…", [] { return answered.seen; })) << "no message box";
    std::wstring said;
    for (const std::wstring& text : answered.texts)
        if (text.find(L"设置") != std::wstring::npos) said = text;
    const std::wstring start = L"Windows 无法打开“设置”（ms-settings:defaultapps?registeredAppUser=Brv%20User）：";
    EXPECT_EQ(said.rfind(start, 0), 0u) << testing::PrintToString(answered.texts);
    EXPECT_GT(said.size(), start.size()) << "no reason given";
    EXPECT_EQ(answered.caption, L"更改默认程序");
}

// 打开方式… opens the platform's Open with dialog; when it closes, the window
// shows what the registry says by then. Wine (8) has no such dialog: its
// SHOpenWithDialog says it is not implemented, and the window says so in a
// message box, the reason in the system's words. A link has no Open with.
TEST_F(ExplainDefaultsTest, OpenWithOpensThePlatformsDialogOrSaysWhyNotAndTheWindowExplainsAgain) {
    ui::ExplainWindow* link = Open(L"brvlink:");
    ASSERT_NE(link, nullptr);
    const HWND linkButton = FindWindowExW(link->hwnd(), nullptr, WC_BUTTONW, L"打开方式…");
    ASSERT_NE(linkButton, nullptr);
    EXPECT_FALSE(IsWindowEnabled(linkButton));
    EXPECT_TRUE(IsWindowEnabled(FindWindowExW(link->hwnd(), nullptr, WC_BUTTONW, L"在\"设置\"中更改…")));

    ui::ExplainWindow* window = Open(L".brvset");
    ASSERT_NE(window, nullptr);
    EXPECT_NE(Winner(*window).find(kNotepad), std::wstring::npos);
    whileOpen_ = [this] { fixture_.MachineClass(L".brvset", L"", L"Brv.Other"); };
    ASSERT_TRUE(ClickAndWait(*window, L"打开方式…",
                             [&] { return answered.seen && Winner(*window).find(kWrite) != std::wstring::npos; }))
        << "seen: " << answered.seen << " winner: " << testing::PrintToString(Winner(*window));
    if (answered.caption == L"更改默认程序") {
        const std::wstring start = L"Windows 无法为 .brvset 打开“打开方式”对话框：";
        std::wstring said;
        for (const std::wstring& text : answered.texts)
            if (text.rfind(start, 0) == 0) said = text;
        EXPECT_GT(said.size(), start.size()) << testing::PrintToString(answered.texts);
        std::cout << "No Open with dialog here; the window said: " << testing::PrintToString(said) << "\n";
    } else {
        EXPECT_FALSE(answered.caption.empty()) << "the platform's Open with dialog";
    }
}

}  // namespace
