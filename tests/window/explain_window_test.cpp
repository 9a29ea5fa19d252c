// The 解析 window as a user meets it: its caption, the winner in words, the
// chain with the steps that don't apply greyed, the problems, and the keys
// that close it and copy from it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "export/defaults_policy.h"
#include "resolve/offers.h"
#include "resolve/resolution_text.h"
#include "resolve/resolve_fixture.h"
#include "support/window_fixture.h"
#include "window/explain_window.h"

namespace {

std::wstring Text(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

class ExplainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A per-user choice of a ProgID whose program does not exist, over a
        // machine-wide class default: some steps apply and some don't.
        fixture_.MachineClass(L".brz", L"", L"brz.machine");
        fixture_.MachineProgId(L"brz.machine", L"Machine BRZ", L"open", L"C:\\windows\\notepad.exe \"%1\"");
        fixture_.UserProgId(L"brz.user", L"User BRZ", L"open", L"\"C:\\Nowhere\\brz.exe\" \"%1\"");
        fixture_.FileExts(L".brz", L"UserChoice", L"ProgId", L"brz.user");
        fixture_.FileExts(L".brz", L"UserChoice", L"Hash", L"abc=");
    }

    ui::ExplainWindow* Open(const std::wstring& extension) {
        ui::ExplainWindow* opened = windows_.Open(GetModuleHandleW(nullptr), nullptr, extension, fixture_.roots());
        Pump();
        return opened;
    }

    // The program's pump: each open 解析 window sees its keys first.
    void Pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (windows_.PreTranslate(message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    static void PressKeys(std::initializer_list<WORD> keys) {
        std::vector<INPUT> inputs;
        for (WORD key : keys) inputs.push_back({INPUT_KEYBOARD, {.ki = {key, 0, 0, 0, 0}}});
        for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
            inputs.push_back({INPUT_KEYBOARD, {.ki = {*key, 0, KEYEVENTF_KEYUP, 0, 0}}});
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    }

    ResolveFixture fixture_;
    ui::ExplainWindows windows_;
};

TEST_F(ExplainWindowTest, ShowsTheWinnerTheChainAndTheProblems) {
    ui::ExplainWindow* window = Open(L".brz");
    ASSERT_NE(window, nullptr);
    const resolve::Resolution expected = resolve::Explain(L".brz", fixture_.roots());
    ASSERT_TRUE(expected.hasWinner);

    EXPECT_EQ(Text(window->hwnd()), L"解析 .brz");
    HWND winner = FindWindowExW(window->hwnd(), nullptr, WC_EDITW, nullptr);
    EXPECT_EQ(Text(winner), L"双击 .brz 文件时运行：\"C:\\Nowhere\\brz.exe\" \"%1\"（来自 " +
                                resolve::LayerName(expected.progIdSource) + L"）");

    HWND chain = FindWindowExW(window->hwnd(), nullptr, WC_LISTVIEWW, nullptr);
    ASSERT_EQ(WindowFixture::RowCount(chain), static_cast<int>(expected.steps.size()));
    EXPECT_EQ(WindowFixture::Headers(chain),
              (std::vector<std::wstring>{L"层级", L"键", L"值", L"数据", L"适用", L"说明"}));
    for (std::size_t row = 0; row < expected.steps.size(); ++row) {
        const resolve::Step& step = expected.steps[row];
        const int r = static_cast<int>(row);
        EXPECT_EQ(WindowFixture::Cell(chain, r, 0), resolve::LayerName(step.layer)) << row;
        EXPECT_EQ(WindowFixture::Cell(chain, r, 1), step.key) << row;
        EXPECT_EQ(WindowFixture::Cell(chain, r, 2), resolve::ValueNameText(step.valueName)) << row;
        EXPECT_EQ(WindowFixture::Cell(chain, r, 3), step.data) << row;
        EXPECT_EQ(WindowFixture::Cell(chain, r, 4), step.applies ? L"是" : L"否") << row;
        EXPECT_EQ(WindowFixture::Cell(chain, r, 5), step.why) << row;
    }

    // The machine's class default is looked at but loses to the user's choice.
    bool someApply = false, someDont = false;
    for (const resolve::Step& step : expected.steps) (step.applies ? someApply : someDont) = true;
    EXPECT_TRUE(someApply && someDont);

    // The program the choice runs is missing, and the problems say so.
    const std::wstring problems = Text(GetDlgItem(window->hwnd(), 104));
    EXPECT_NE(problems.find(L"C:\\Nowhere\\brz.exe"), std::wstring::npos) << problems.size();
}

TEST_F(ExplainWindowTest, StepsThatDontApplyAreGreyed) {
    ui::ExplainWindow* window = Open(L".brz");
    ASSERT_NE(window, nullptr);
    HWND chain = FindWindowExW(window->hwnd(), nullptr, WC_LISTVIEWW, nullptr);
    const resolve::Resolution expected = resolve::Explain(L".brz", fixture_.roots());
    UpdateWindow(chain);

    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    auto rowHasGrey = [&](int row) {
        RECT cell{};
        ListView_GetItemRect(chain, row, &cell, LVIR_LABEL);
        HDC dc = GetDC(chain);
        bool found = false;
        for (int x = cell.left; x < cell.right && !found; ++x)
            for (int y = cell.top; y < cell.bottom && !found; ++y) found = GetPixel(dc, x, y) == grey;
        ReleaseDC(chain, dc);
        return found;
    };
    for (std::size_t row = 0; row < expected.steps.size(); ++row) {
        // Only rows with a visible label can show their colour.
        if (resolve::LayerName(expected.steps[row].layer).empty()) continue;
        EXPECT_EQ(rowHasGrey(static_cast<int>(row)), !expected.steps[row].applies) << "row " << row;
    }
}

TEST_F(ExplainWindowTest, OpeningAgainBringsTheSameWindowForward) {
    ui::ExplainWindow* first = Open(L".brz");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Open(L"brz"), first);
    EXPECT_EQ(Open(L".BRZ"), first);
    EXPECT_EQ(windows_.OpenCount(), 1);
    EXPECT_EQ(GetForegroundWindow(), first->hwnd());
}

TEST_F(ExplainWindowTest, CtrlCCopiesTheSelectedStepOrTheWholeChainAndEscCloses) {
    ui::ExplainWindow* window = Open(L".brz");
    ASSERT_NE(window, nullptr);
    HWND chain = FindWindowExW(window->hwnd(), nullptr, WC_LISTVIEWW, nullptr);
    const resolve::Resolution expected = resolve::Explain(L".brz", fixture_.roots());
    SetForegroundWindow(window->hwnd());
    SetFocus(chain);
    Pump();

    PressKeys({VK_CONTROL, 'C'});
    Pump();
    const std::wstring whole = WindowFixture::ClipboardText();
    const resolve::TypeSections sections{resolve::ListOfferCandidates(L".brz", fixture_.roots()),
                                         exports::WontStickReasons(expected, fixture_.roots())};
    EXPECT_EQ(whole, resolve::ChainText(expected, resolve::AskPlatform(L".brz"), sections));
    // The columns' header is a line of its own after the sentence, and the
    // platform's answer comes last under its heading.
    EXPECT_NE(whole.find(L"\r\n\r\n层级\t键\t值\t数据\t适用\t说明\r\n"), std::wstring::npos) << whole;
    EXPECT_NE(whole.find(L"\r\n问题：\r\n"), std::wstring::npos) << whole;
    EXPECT_NE(whole.find(L"\r\n系统的答案（AssocQueryString）：\r\nProgID："), std::wstring::npos) << whole;
    // The candidates and the reasons a default won't stick follow it.
    EXPECT_NE(whole.find(L"\r\n\r\n可选的程序（打开方式、默认应用）：\r\n没有程序为此类型登记。\r\n\r\n"
                         L"默认程序为何不能保持：\r\n没有发现让默认程序被重设的原因。\r\n"),
              std::wstring::npos)
        << whole;

    ListView_SetItemState(chain, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    PressKeys({VK_CONTROL, 'C'});
    Pump();
    EXPECT_EQ(WindowFixture::ClipboardText(), resolve::StepLine(expected.steps[1]));

    PressKeys({VK_ESCAPE});
    Pump();
    EXPECT_EQ(window->hwnd(), nullptr);
    EXPECT_EQ(windows_.OpenCount(), 0);
}

// The type's shell extension handlers in a section of their own, those that
// don't load greyed, and Ctrl+C there copies the selected handler's row.
TEST_F(ExplainWindowTest, TheHandlersSectionGreysThoseThatDontLoad) {
    const std::wstring good = L"{B7B00001-0000-4000-8000-00000000B001}";
    const std::wstring gone = L"{B7B00002-0000-4000-8000-00000000B002}";
    fixture_.MachineClass(L"CLSID\\" + good + L"\\InprocServer32", L"", L"shell32.dll");
    fixture_.MachineClass(L"CLSID\\" + gone + L"\\InprocServer32", L"", L"C:\\nowhere\\brzgone.dll");
    fixture_.UserClass(L"brz.user\\shellex\\ContextMenuHandlers\\Able 菜单", L"", good);
    fixture_.UserClass(L"brz.user\\shellex\\ContextMenuHandlers\\Gone", L"", gone);
    fixture_.MachineClass(L"*\\shellex\\PropertySheetHandlers\\Leftover", L"",
                          L"{B7B00003-0000-4000-8000-00000000B003}");

    ui::ExplainWindow* window = Open(L".brz");
    ASSERT_NE(window, nullptr);
    HWND chain = FindWindowExW(window->hwnd(), nullptr, WC_LISTVIEWW, nullptr);
    HWND handlers = FindWindowExW(window->hwnd(), chain, WC_LISTVIEWW, nullptr);
    ASSERT_NE(handlers, nullptr);
    EXPECT_EQ(Text(GetWindow(handlers, GW_HWNDPREV)), L"外壳扩展：");
    EXPECT_EQ(WindowFixture::Headers(handlers),
              (std::vector<std::wstring>{L"类型", L"名称", L"来自", L"CLSID", L"DLL", L"问题"}));
    ASSERT_EQ(WindowFixture::RowCount(handlers), 3);
    wchar_t system[MAX_PATH]{};
    GetSystemDirectoryW(system, MAX_PATH);
    const std::vector<std::vector<std::wstring>> rows = {
        {L"上下文菜单", L"Able 菜单", L"ProgID", good, std::wstring(system) + L"\\shell32.dll", L""},
        {L"上下文菜单", L"Gone", L"ProgID", gone, L"C:\\nowhere\\brzgone.dll（不存在）",
         L"错误：外壳扩展 “Gone”（上下文菜单）的 DLL “C:\\nowhere\\brzgone.dll” "
         L"不存在（HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\" +
             gone + L"\\InprocServer32）。"},
        {L"属性页", L"Leftover", L"所有文件 (*)", L"{B7B00003-0000-4000-8000-00000000B003}", L"",
         L"警告：外壳扩展 “Leftover”（属性页）指定的类 {B7B00003-0000-4000-8000-00000000B003} "
         L"没有注册（HKEY_LOCAL_MACHINE\\Software\\Classes\\*\\shellex\\PropertySheetHandlers\\Leftover）。"},
    };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 6; ++column)
            EXPECT_TRUE(WindowFixture::Cell(handlers, row, column) == rows[row][column]) << row << "," << column;

    UpdateWindow(handlers);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    auto rowHasGrey = [&](int row) {
        RECT cell{};
        ListView_GetItemRect(handlers, row, &cell, LVIR_LABEL);
        HDC dc = GetDC(handlers);
        bool found = false;
        for (int x = cell.left; x < cell.right && !found; ++x)
            for (int y = cell.top; y < cell.bottom && !found; ++y) found = GetPixel(dc, x, y) == grey;
        ReleaseDC(handlers, dc);
        return found;
    };
    EXPECT_FALSE(rowHasGrey(0));
    EXPECT_TRUE(rowHasGrey(1));
    EXPECT_TRUE(rowHasGrey(2));

    // Tab from the chain reaches the handlers next.
    SetForegroundWindow(window->hwnd());
    SetFocus(chain);
    Pump();
    PressKeys({VK_TAB});
    Pump();
    EXPECT_EQ(GetFocus(), handlers);
    ListView_SetItemState(handlers, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    PressKeys({VK_CONTROL, 'C'});
    Pump();
    std::wstring line;
    for (const std::wstring& cell : rows[1]) line += (line.empty() ? L"" : L"\t") + cell;
    EXPECT_TRUE(WindowFixture::ClipboardText() == line);
}

// After the platform's answer: the programs Windows would offer for the
// type, those it would not greyed, and why its default won't stick; Ctrl+C
// on a candidate copies its row.
TEST_F(ExplainWindowTest, TheCandidatesAndTheReasonsADefaultWontStickFollowThePlatformsAnswer) {
    fixture_.MachineClass(L".brz\\OpenWithProgids", L"brz.machine", L"");
    fixture_.MachineClass(L".brz\\OpenWithProgids", L"brz.ghost", L"");
    fixture_.keys().SetString(L"user\\Software\\Microsoft\\Windows\\CurrentVersion\\ApplicationAssociationToasts",
                              L"brz.machine_.brz", L"");

    ui::ExplainWindow* window = Open(L".brz");
    ASSERT_NE(window, nullptr);
    HWND chain = FindWindowExW(window->hwnd(), nullptr, WC_LISTVIEWW, nullptr);
    HWND handlers = FindWindowExW(window->hwnd(), chain, WC_LISTVIEWW, nullptr);
    HWND candidates = FindWindowExW(window->hwnd(), handlers, WC_LISTVIEWW, nullptr);
    ASSERT_NE(candidates, nullptr);
    EXPECT_EQ(Text(GetWindow(candidates, GW_HWNDPREV)), L"可选的程序（打开方式、默认应用）：");
    EXPECT_EQ(WindowFixture::Headers(candidates),
              (std::vector<std::wstring>{L"列表", L"程序", L"ProgID", L"提供", L"来自", L"说明"}));
    const std::wstring key = L"HKEY_LOCAL_MACHINE\\Software\\Classes\\.brz\\OpenWithProgids";
    ASSERT_EQ(WindowFixture::RowCount(candidates), 2);
    const std::vector<std::vector<std::wstring>> rows = {
        {L"打开方式", L"brz.machine", L"brz.machine", L"是", key, L"列在 打开方式 中。"},
        {L"打开方式", L"brz.ghost", L"brz.ghost", L"否", key, L"ProgID “brz.ghost” 没有注册，Windows 不会列出它。"},
    };
    // In registry order, which Wine keeps by name: find each by its program.
    auto rowOf = [&](const std::wstring& program) {
        for (int row = 0; row < 2; ++row)
            if (WindowFixture::Cell(candidates, row, 1) == program) return row;
        return -1;
    };
    const int offered = rowOf(L"brz.machine"), ghost = rowOf(L"brz.ghost");
    ASSERT_TRUE(offered >= 0 && ghost >= 0);
    for (int column = 0; column < 6; ++column) {
        EXPECT_TRUE(WindowFixture::Cell(candidates, offered, column) == rows[0][column]) << column;
        EXPECT_TRUE(WindowFixture::Cell(candidates, ghost, column) == rows[1][column]) << column;
    }

    // The one Windows would not offer is greyed, on the screen.
    UpdateWindow(candidates);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    auto rowHasGrey = [&](int row) {
        RECT cell{};
        ListView_GetItemRect(candidates, row, &cell, LVIR_LABEL);
        HDC dc = GetDC(candidates);
        bool found = false;
        for (int x = cell.left; x < cell.right && !found; ++x)
            for (int y = cell.top; y < cell.bottom && !found; ++y) found = GetPixel(dc, x, y) == grey;
        ReleaseDC(candidates, dc);
        return found;
    };
    EXPECT_FALSE(rowHasGrey(offered));
    EXPECT_TRUE(rowHasGrey(ghost));

    HWND reasonsLabel = GetWindow(candidates, GW_HWNDNEXT);
    EXPECT_EQ(Text(reasonsLabel), L"默认程序为何不能保持：");
    const std::wstring reasons = Text(GetWindow(reasonsLabel, GW_HWNDNEXT));
    EXPECT_NE(reasons.find(L"Windows 记下了 “brz.machine” 与 .brz"), std::wstring::npos) << reasons.size();

    SetForegroundWindow(window->hwnd());
    SetFocus(candidates);
    ListView_SetItemState(candidates, ghost, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Pump();
    PressKeys({VK_CONTROL, 'C'});
    Pump();
    std::wstring line;
    for (const std::wstring& cell : rows[1]) line += (line.empty() ? L"" : L"\t") + cell;
    EXPECT_TRUE(WindowFixture::ClipboardText() == line);
}

}  // namespace
