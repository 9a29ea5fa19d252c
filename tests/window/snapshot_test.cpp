// 菜单 › 保存快照… and 与快照比较… through the real dialogs: a snapshot is
// the export brisvane-cli writes, and comparing one marks each row of the
// list as the types changed since, with the changes as the mark's tip and a
// filter that leaves only the marked rows.
#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "export/export_json.h"
#include "export/export_records.h"
#include "resolve/resolve_fixture.h"
#include "support/dialog_answers.h"
#include "support/window_fixture.h"
#include "window/texts.h"

namespace {

const std::wstring kOpenBefore = L"C:\\windows\\notepad.exe \"%1\"";
const std::wstring kOpenAfter = L"C:\\windows\\notepad.exe /p \"%1\"";

std::wstring TempPath(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"brisvane-snapshot-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
}

std::string ReadFile(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::wstring& path, const std::string& bytes) {
    std::ofstream file(path.c_str(), std::ios::binary);
    file << bytes;
}

// The texts of this thread's tooltips that are showing now.
std::vector<std::wstring> ShownTips() {
    std::vector<std::wstring> texts;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
            wchar_t className[64] = {};
            GetClassNameW(window, className, 64);
            if (std::wstring(className) == TOOLTIPS_CLASSW && IsWindowVisible(window)) {
                TTTOOLINFOW tool{};
                tool.cbSize = sizeof tool;
                if (SendMessageW(window, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool))) {
                    std::vector<wchar_t> buffer(4096);
                    tool.lpszText = buffer.data();
                    SendMessageW(window, TTM_GETTEXTW, buffer.size(), reinterpret_cast<LPARAM>(&tool));
                    reinterpret_cast<std::vector<std::wstring>*>(found)->push_back(buffer.data());
                }
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

class SnapshotTest : public testing::Test {
protected:
    void SetUp() override {
        // One type that stays, one that goes, one whose command changes.
        fixture_.MachineClass(L".snkeep", L"", L"snkeep.file");
        fixture_.MachineProgId(L"snkeep.file", L"留下 文档", L"open", kOpenBefore);
        fixture_.MachineClass(L".sngone", L"", L"sngone.file");
        fixture_.MachineProgId(L"sngone.file", L"删除 文档", L"open", kOpenBefore);
        fixture_.MachineClass(L".snedit", L"", L"snedit.file");
        fixture_.MachineProgId(L"snedit.file", L"更改 文档", L"open", kOpenBefore);
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, fixture_.MachineClassesPath().c_str(), 0, KEY_ALL_ACCESS, &classes_),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, classes_), ERROR_SUCCESS);
        window_.window().SetRegistryRoots(fixture_.roots());
        window_.ChooseScan();
    }
    void TearDown() override {
        RegOverridePredefKey(HKEY_CLASSES_ROOT, fixture_.keys().root());
        RegCloseKey(classes_);
        for (const std::wstring& path : written_) DeleteFileW(path.c_str());
    }

    // What installing and removing software does to the fixture: one type
    // added, one removed, one's command changed.
    void ChangeTheMachine() {
        ASSERT_EQ(RegDeleteTreeW(classes_, L".sngone"), ERROR_SUCCESS);
        ASSERT_EQ(RegDeleteTreeW(classes_, L"sngone.file"), ERROR_SUCCESS);
        fixture_.MachineClass(L".snnew", L"", L"snnew.file");
        fixture_.MachineProgId(L"snnew.file", L"新 文档", L"open", kOpenBefore);
        fixture_.MachineClass(L"snedit.file\\shell\\open\\command", L"", kOpenAfter);
    }

    // Chooses the command as the menu sends it and answers its file dialog
    // with the path, then waits for the status area to say it ended.
    void ChooseWithFile(int command, const std::wstring& path) {
        AnswerNextFileDialog(path);
        const std::wstring before = window_.StatusPanel(2);
        SendMessageW(window_.hwnd(), WM_COMMAND, command, 0);
        for (int round = 0; round < 6000 && !Ended(); ++round) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            window_.PumpAsProgram();
        }
        ASSERT_TRUE(Ended()) << testing::PrintToString(window_.StatusPanel(2));
    }
    bool Ended() const {
        const std::wstring status = window_.StatusPanel(2);
        for (const wchar_t* ending : {L"已导出", L"无法导出", L"与快照 ", L"无法与快照比较", L"比较已取消"})
            if (status.rfind(ending, 0) == 0) return true;
        return false;
    }
    std::wstring SaveSnapshot() {
        const std::wstring path = TempPath(L"before.json");
        DeleteFileW(path.c_str());
        written_.push_back(path);
        ChooseWithFile(control_id::kSaveSnapshotCommand, path);
        return path;
    }

    // Each row's extension and its mark, in the order shown.
    std::vector<std::pair<std::wstring, std::wstring>> Marks() const {
        std::vector<std::pair<std::wstring, std::wstring>> marks;
        const HWND list = window_.FileList();
        for (int row = 0; row < WindowFixture::RowCount(list); ++row)
            marks.emplace_back(WindowFixture::Cell(list, row, 0), WindowFixture::Cell(list, row, 5));
        return marks;
    }
    UINT FilterState() const {
        return GetMenuState(GetMenu(window_.hwnd()), control_id::kOnlyMarkedCommand, MF_BYCOMMAND) &
               (MF_GRAYED | MF_CHECKED);
    }
    int RowNamed(const std::wstring& extension) const {
        const auto texts = WindowFixture::ColumnTexts(window_.FileList(), 0);
        for (std::size_t row = 0; row < texts.size(); ++row)
            if (texts[row] == extension) return static_cast<int>(row);
        return -1;
    }
    // Rests the pointer on a cell of the file list with real moves, long enough for a tip.
    void HoverOnCell(int row, int column) {
        const HWND list = window_.FileList();
        RECT cell{};
        cell.top = column;
        cell.left = LVIR_LABEL;
        SendMessageW(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
        // The columns after the designed ones may lie past the list's edge: scrolled to, as the user would.
        RECT client{};
        GetClientRect(list, &client);
        if (cell.right > client.right) {
            SendMessageW(list, LVM_SCROLL, cell.right - client.right, 0);
            window_.SettleAsProgram();
            cell.top = column;
            cell.left = LVIR_LABEL;
            SendMessageW(list, LVM_GETSUBITEMRECT, row, reinterpret_cast<LPARAM>(&cell));
        }
        POINT point{cell.left + 6, (cell.top + cell.bottom) / 2};
        ClientToScreen(list, &point);
        for (int offset : {3, 0}) {
            SetCursorPos(point.x + offset, point.y);
            INPUT move{};
            move.type = INPUT_MOUSE;
            move.mi.dwFlags = MOUSEEVENTF_MOVE;
            SendInput(1, &move, sizeof move);
            window_.SettleAsProgram();
        }
        for (int round = 0; round < 8; ++round) window_.SettleAsProgram();
    }

    ResolveFixture fixture_;
    HKEY classes_ = nullptr;
    WindowFixture window_;
    std::vector<std::wstring> written_;
};

// Everything but the moment it was made.
nlohmann::json WithoutTime(nlohmann::json document) {
    document.erase("createdUtc");
    return document;
}

TEST_F(SnapshotTest, ASnapshotIsTheExportTheCommandLineWrites) {
    const std::wstring path = SaveSnapshot();
    const std::string bytes = ReadFile(path);
    ASSERT_FALSE(bytes.empty()) << "no file written";
    const auto expected = nlohmann::json::parse(exports::ToJson(exports::CollectExport(fixture_.roots())));
    EXPECT_EQ(WithoutTime(nlohmann::json::parse(bytes)), WithoutTime(expected));
}

// Take a snapshot, change the machine, compare: the added, removed and
// changed types are marked, the removed one on a row of its own, and the
// changed one's mark has what changed as its tip, as brisvane-cli diff says it.
TEST_F(SnapshotTest, ComparingMarksTheTypesAddedRemovedAndChanged) {
    const std::wstring path = SaveSnapshot();
    EXPECT_EQ(WindowFixture::Headers(window_.FileList()).size(), 5u) << "no mark column before a comparison";
    ChangeTheMachine();
    ChooseWithFile(control_id::kCompareSnapshotCommand, path);
    EXPECT_EQ(window_.StatusPanel(2), L"与快照 " + path + L" 相比：新增 1 个，已删除 1 个，已更改 1 个文件类型");
    const auto headers = WindowFixture::Headers(window_.FileList());
    ASSERT_EQ(headers.size(), 6u);
    EXPECT_EQ(headers[5], L"与快照相比");
    // The scan the comparison ran lists the new type; the gone one comes after, on its own row.
    const std::vector<std::pair<std::wstring, std::wstring>> expected{
        {L"snedit", L"已更改"}, {L"snkeep", L""}, {L"snnew", L"新增"}, {L"sngone", L"已删除"}};
    EXPECT_EQ(Marks(), expected);
    EXPECT_EQ(WindowFixture::Cell(window_.FileList(), RowNamed(L"sngone"), 1), L"删除 文档")
        << "the removed type's name, as the snapshot has it";
    EXPECT_EQ(FilterState(), 0u) << "the filter is offered, off";

    SetForegroundWindow(window_.hwnd());
    window_.SettleAsProgram();
    HoverOnCell(RowNamed(L"snedit"), 5);
    const std::wstring changes = L"更改 .snedit effective.command：「" + kOpenBefore + L"」 → 「" + kOpenAfter +
                                 L"」\r\n" + L"更改 .snedit verbs[open].command：「" + kOpenBefore + L"」 → 「" +
                                 kOpenAfter + L"」";
    EXPECT_EQ(ShownTips(), std::vector<std::wstring>{changes});
    HoverOnCell(RowNamed(L"snnew"), 5);
    EXPECT_EQ(ShownTips(), std::vector<std::wstring>{ui::text::kFileListTooltip})
        << "an added type's mark says it all: the list's own invitation shows";
}

// The filter leaves only the marked rows and is checked while on; off, every
// row is back; a new scan ends the comparison and the window is as designed.
TEST_F(SnapshotTest, TheFilterShowsOnlyTheMarkedRows) {
    const std::wstring path = SaveSnapshot();
    ChangeTheMachine();
    ChooseWithFile(control_id::kCompareSnapshotCommand, path);
    window_.ClickRow(RowNamed(L"snnew"));
    SendMessageW(window_.hwnd(), WM_COMMAND, control_id::kOnlyMarkedCommand, 0);
    WindowFixture::Pump();
    const std::vector<std::pair<std::wstring, std::wstring>> marked{
        {L"snedit", L"已更改"}, {L"snnew", L"新增"}, {L"sngone", L"已删除"}};
    EXPECT_EQ(Marks(), marked);
    EXPECT_EQ(FilterState(), static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(WindowFixture::Cell(window_.FileList(), WindowFixture::SelectedRow(window_.FileList()), 0), L"snnew")
        << "the selection stays on its row";
    SendMessageW(window_.hwnd(), WM_COMMAND, control_id::kOnlyMarkedCommand, 0);
    WindowFixture::Pump();
    EXPECT_EQ(Marks().size(), 4u);
    EXPECT_EQ(FilterState(), 0u);

    SendMessageW(window_.hwnd(), WM_COMMAND, control_id::kOnlyMarkedCommand, 0);
    window_.ChooseScan();
    EXPECT_EQ(WindowFixture::Headers(window_.FileList()).size(), 5u) << "the mark column goes with a new scan";
    EXPECT_EQ(WindowFixture::ColumnTexts(window_.FileList(), 0),
              (std::vector<std::wstring>{L"snedit", L"snkeep", L"snnew"}))
        << "every type there is, and the gone one no more";
    EXPECT_EQ(FilterState(), static_cast<UINT>(MF_GRAYED));
}

// A file that is not a snapshot says why in the reader's words and changes
// nothing: no scan, no column, no marks, the status area as it was.
TEST_F(SnapshotTest, AMalformedSnapshotIsRefusedWithTheReadersWords) {
    const struct {
        const char* name;
        std::string bytes;
        std::wstring says;
    } cases[] = {
        {"cut short", "{\"format\": \"brisvane-export\", \"version\": 2,\n \"extensions\": [", L"第 2 行"},
        {"another document", "{\"format\": \"something-else\", \"version\": 2, \"extensions\": []}", L"format"},
        {"held by another program", "{}", L"无法读取文件"},
    };
    const std::wstring statusBefore = window_.StatusPanel(2);
    const auto rowsBefore = WindowFixture::ColumnTexts(window_.FileList(), 0);
    for (const auto& malformed : cases) {
        SCOPED_TRACE(malformed.name);
        const std::wstring path = TempPath(L"malformed.json");
        written_.push_back(path);
        DeleteFileW(path.c_str());
        WriteFile(path, malformed.bytes);
        // Held without sharing, as a program still writing it would.
        const bool held = std::string_view(malformed.name) == "held by another program";
        HANDLE holder = held ? CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                             : INVALID_HANDLE_VALUE;
        AnswerNextFileDialog(path);
        AnswerNextMessageBox();
        SendMessageW(window_.hwnd(), WM_COMMAND, control_id::kCompareSnapshotCommand, 0);
        WindowFixture::Pump();
        if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
        const std::wstring message = LastMessageBoxText();
        EXPECT_NE(message.find(malformed.says), std::wstring::npos) << testing::PrintToString(message);
        EXPECT_EQ(window_.StatusPanel(2), statusBefore);
        EXPECT_EQ(WindowFixture::ColumnTexts(window_.FileList(), 0), rowsBefore);
        EXPECT_EQ(WindowFixture::Headers(window_.FileList()).size(), 5u);
    }
}

// Thousands of types: Esc while what is in effect is collected stops the
// comparison, and the list is left without marks.
class LongSnapshotTest : public SnapshotTest {
protected:
    void SetUp() override {
        SnapshotTest::SetUp();
        for (int index = 0; index < 1500; ++index) {
            const std::wstring number = std::to_wstring(index);
            fixture_.MachineClass(L".snlong" + number, L"", L"snlong.file" + number);
            fixture_.MachineProgId(L"snlong.file" + number, L"Long " + number, L"open", kOpenBefore);
        }
    }
};

TEST_F(LongSnapshotTest, EscStopsTheComparisonAndLeavesTheListUnmarked) {
    const std::wstring path = SaveSnapshot();
    AnswerNextFileDialog(path);
    SendMessageW(window_.hwnd(), WM_COMMAND, control_id::kCompareSnapshotCommand, 0);
    WindowFixture::Pump();
    ASSERT_FALSE(Ended()) << testing::PrintToString(window_.StatusPanel(2));
    EXPECT_FALSE(window_.ScanCommandEnabled()) << "a scan waits for the comparison";
    SetForegroundWindow(window_.hwnd());
    window_.PressKeys({VK_ESCAPE});
    for (int round = 0; round < 6000 && !Ended(); ++round) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        window_.PumpAsProgram();
    }
    EXPECT_EQ(window_.StatusPanel(2), L"比较已取消，列表未变");
    EXPECT_EQ(WindowFixture::Headers(window_.FileList()).size(), 5u);
    EXPECT_EQ(WindowFixture::RowCount(window_.FileList()), 1503) << "the scan the comparison ran stays";
    EXPECT_EQ(FilterState(), static_cast<UINT>(MF_GRAYED));
    EXPECT_TRUE(window_.ScanCommandEnabled());
}

}  // namespace
