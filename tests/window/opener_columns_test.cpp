// The main window says what really opens each type: the three columns after
// the designed two, the details pane's line where the registration shown is
// not what runs, and the context menu's actual and shown commands, read back
// from the real controls and the clipboard after real clicks.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resolve/resolve_fixture.h"
#include "support/program_files.h"
#include "support/window_fixture.h"
#include "window/texts.h"

namespace {

constexpr int kApplication = 2, kSource = 3, kProblems = 4;

std::wstring Quoted(const std::wstring& program) { return L"\"" + program + L"\" \"%1\""; }

POINT MiddleOfRow(HWND list, int row) {
    const RECT rect = WindowFixture::RowRect(list, row);
    return {rect.left + 6, (rect.top + rect.bottom) / 2};
}

// The image the list shows in a row's cell.
int CellImage(HWND list, int row, int column) {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iSubItem = column;
    return ListView_GetItem(list, &item) ? item.iImage : -100;
}

class OpenerColumnsTest : public testing::Test {
protected:
    void SetUp() override {
        described_ = programs_.Add(L"described.exe", VersionResource(L"样例查看器", {{0x0804, 1200}}));
        chosen_ = programs_.Add(L"chosen.exe", VersionResource(L"选中的程序", {{0x0804, 1200}}));
        plain_ = programs_.Add(L"plain.exe", std::nullopt);
        std::vector<unsigned char> broken = VersionResource(L"不该读到", {{0x0804, 1200}});
        broken.resize(broken.size() / 2);
        broken_ = programs_.Add(L"broken.exe", broken);

        // A per-user choice over the extension key's class.
        Class(L".brvchoice", L"Brv.Old", described_);
        Class(L".brvchosen", L"Brv.Chosen", chosen_);
        fixture_.FileExts(L".brvchoice", L"UserChoice", L"ProgId", L"Brv.Chosen");
        fixture_.FileExts(L".brvchoice", L"UserChoice", L"Hash", L"bm90IGNoZWNrZWQ=");
        // A per-user class that hides the machine's class of the same name.
        Class(L".brvuser", L"Brv.Shared", described_);
        fixture_.UserProgId(L"Brv.Shared", L"共享类型", L"open", Quoted(plain_));
        // A CurVer hop to a program whose version resource is malformed.
        Class(L".brvcurver", L"Brv.Versioned", described_);
        fixture_.MachineClass(L"Brv.Versioned\\CurVer", L"", L"Brv.Versioned.2");
        fixture_.MachineProgId(L"Brv.Versioned.2", L"新版类型", L"open", Quoted(broken_));
        // A class without verbs whose verb comes from SystemFileAssociations.
        fixture_.MachineClass(L".brvsfa", L"", L"Brv.Sfa");
        fixture_.MachineClass(L"Brv.Sfa", L"", L"关联类型");
        fixture_.MachineClass(L"SystemFileAssociations\\.brvsfa\\shell\\open\\command", L"", Quoted(described_));
        // The registration is the answer.
        Class(L".brvplain", L"Brv.Plain", described_);
        // A program that is gone, and one named unquoted with spaces, gone too.
        Class(L".brvgone", L"Brv.Gone", L"C:\\nowhere\\gone.exe");
        fixture_.MachineProgId(L"Brv.Spaces", L"空格类型", L"open", L"C:\\no where\\spaced.exe %1");
        fixture_.MachineClass(L".brvspaces", L"", L"Brv.Spaces");

        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, fixture_.MachineClassesPath().c_str(), 0, KEY_READ, &classes_),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, classes_), ERROR_SUCCESS);
        window_.window().SetRegistryRoots(fixture_.roots());
        SetForegroundWindow(window_.hwnd());
    }
    void TearDown() override {
        RegOverridePredefKey(HKEY_CLASSES_ROOT, fixture_.keys().root());
        RegCloseKey(classes_);
    }

    void Class(const std::wstring& extension, const std::wstring& progId, const std::wstring& program) {
        fixture_.MachineClass(extension, L"", progId);
        fixture_.MachineProgId(progId, progId + L" 类型", L"open", Quoted(program));
    }

    void WaitForOpeners() { ASSERT_TRUE(window_.WaitForOpeners()); }

    int RowOf(const std::wstring& extension) {
        const std::vector<std::wstring> extensions = WindowFixture::ColumnTexts(window_.FileList(), 0);
        for (std::size_t row = 0; row < extensions.size(); ++row)
            if (L"." + extensions[row] == extension) return static_cast<int>(row);
        ADD_FAILURE() << "no row for the extension";
        return -1;
    }

    // A real right click on the row, answered with the menu's item-th item,
    // a copying one: done once the clipboard holds a text again.
    void ChooseFromMenu(const std::wstring& extension, int item) {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        WindowFixture::AnswerNextMenu(item);
        WindowFixture::RealClick(window_.FileList(), MiddleOfRow(window_.FileList(), RowOf(extension)), true);
        for (int round = 0; round < 300 && WindowFixture::ClipboardText().empty(); ++round) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            window_.PumpAsProgram();
        }
    }

    ResolveFixture fixture_;
    ProgramFiles programs_;
    HKEY classes_ = nullptr;
    WindowFixture window_;
    std::wstring described_, chosen_, plain_, broken_;
};

TEST_F(OpenerColumnsTest, TheColumnsTheLineAndTheMenuSayWhatReallyRuns) {
    window_.ChooseScan();
    WaitForOpeners();
    const HWND list = window_.FileList();
    const auto line = [](const std::wstring& program, const wchar_t* source) {
        return L"双击时实际运行：" + program + L"（来自 " + source + L"）——详见 解析";
    };
    const struct {
        const wchar_t* extension;
        const wchar_t* application;
        const wchar_t* source;
        const wchar_t* problems;
        bool programIcon;  // the program has an icon of its own
        std::wstring paneLine;
    } cases[] = {
        {L".brvchoice", L"选中的程序", L"用户选择", L"", true, line(L"选中的程序", L"用户选择")},
        {L".brvuser", L"plain.exe", L"扩展名键", L"", false, line(L"plain.exe", L"扩展名键")},
        {L".brvcurver", L"broken.exe", L"当前版本 (CurVer)", L"", true, line(L"broken.exe", L"当前版本 (CurVer)")},
        {L".brvsfa", L"样例查看器", L"系统文件关联（扩展名）", L"", true,
         line(L"样例查看器", L"系统文件关联（扩展名）")},
        {L".brvplain", L"样例查看器", L"扩展名键", L"", true, L""},
        {L".brvgone", L"gone.exe", L"扩展名键", L"1", false, L""},
        // Missing, unquoted with a space, and an unquoted %1.
        {L".brvspaces", L"spaced.exe", L"扩展名键", L"3", false, L""},
    };
    for (const auto& c : cases) {
        const int row = RowOf(c.extension);
        EXPECT_EQ(WindowFixture::Cell(list, row, kApplication), c.application) << c.extension;
        EXPECT_EQ(WindowFixture::Cell(list, row, kSource), c.source) << c.extension;
        EXPECT_EQ(WindowFixture::Cell(list, row, kProblems), c.problems) << c.extension;
        if (c.programIcon)
            EXPECT_GE(CellImage(list, row, kApplication), 0) << c.extension;
        else
            EXPECT_EQ(CellImage(list, row, kApplication), I_IMAGENONE) << c.extension;
        WindowFixture::RealClick(list, MiddleOfRow(list, row));
        window_.SettleAsProgram();
        ASSERT_EQ(window_.Text(control_id::kExtensionText), c.extension);
        EXPECT_EQ(window_.Text(control_id::kActualRunLine), c.paneLine) << c.extension;
    }
    // The program's names show whole beside their icons: no label is cut.
    int widestLabel = 0;
    for (int row = 0; row < WindowFixture::RowCount(list); ++row) {
        const std::wstring name = WindowFixture::Cell(list, row, kApplication);
        RECT label{};
        ListView_GetSubItemRect(list, row, kApplication, LVIR_LABEL, &label);
        const int needed = ListView_GetStringWidth(list, name.c_str());
        EXPECT_GE(label.right - label.left, needed) << "row " << row;
        widestLabel = std::max(widestLabel, needed);
    }
    EXPECT_GT(widestLabel, 0);
    // The other two fit their widest entry, as the designed ones do.
    for (const int column : {kSource, kProblems}) {
        const int fitted = ListView_GetColumnWidth(list, column);
        ListView_SetColumnWidth(list, column, LVSCW_AUTOSIZE);
        EXPECT_EQ(fitted, ListView_GetColumnWidth(list, column)) << "column " << column;
    }
}

TEST_F(OpenerColumnsTest, TheMenuCopiesTheCommandThatRunsAndTheOneThePaneShows) {
    window_.ChooseScan();
    WaitForOpeners();
    ChooseFromMenu(L".brvchoice", 3);
    EXPECT_EQ(WindowFixture::LastMenuItems(),
              (std::vector<std::wstring>{L"解析…", L"复制扩展名", L"复制实际打开命令", L"复制详细信息中的打开命令"}));
    EXPECT_EQ(WindowFixture::ClipboardText(), Quoted(chosen_));
    ChooseFromMenu(L".brvchoice", 4);
    EXPECT_EQ(WindowFixture::ClipboardText(), Quoted(described_));
    ChooseFromMenu(L".brvuser", 4);
    EXPECT_EQ(WindowFixture::ClipboardText(), Quoted(described_));
    ChooseFromMenu(L".brvuser", 3);
    EXPECT_EQ(WindowFixture::ClipboardText(), Quoted(plain_));
    // Where the pane shows what runs, there is nothing else to copy.
    ChooseFromMenu(L".brvplain", 3);
    EXPECT_EQ(WindowFixture::LastMenuItems(),
              (std::vector<std::wstring>{L"解析…", L"复制扩展名", L"复制实际打开命令"}));
    EXPECT_EQ(WindowFixture::ClipboardText(), Quoted(described_));
}

TEST_F(OpenerColumnsTest, SortingByAColumnStillBeingFilledWaitsForItAndSaysSo) {
    window_.window().SetOpenerFill(false);
    window_.ChooseScan();
    const HWND list = window_.FileList();
    const std::vector<std::wstring> scanned = WindowFixture::ColumnTexts(list, 0);
    window_.ClickFileListHeader(kProblems);
    EXPECT_EQ(window_.StatusPanel(2), ui::text::kSortWaitsText);
    EXPECT_EQ(WindowFixture::ColumnTexts(list, 0), scanned);
    EXPECT_EQ(WindowFixture::Cell(list, 0, kApplication), L"");

    window_.window().SetOpenerFill(true);
    WaitForOpeners();
    // Fewest problems first, equal counts by extension.
    EXPECT_EQ(WindowFixture::ColumnTexts(list, 0),
              (std::vector<std::wstring>{L"brvchoice", L"brvchosen", L"brvcurver", L"brvplain", L"brvsfa", L"brvuser",
                                         L"brvgone", L"brvspaces"}));
    EXPECT_NE(window_.StatusPanel(2), ui::text::kSortWaitsText);
    window_.ClickFileListHeader(kProblems);
    EXPECT_EQ(WindowFixture::ColumnTexts(list, 0),
              (std::vector<std::wstring>{L"brvspaces", L"brvgone", L"brvuser", L"brvsfa", L"brvplain", L"brvcurver",
                                         L"brvchosen", L"brvchoice"}));

    // Once filled, a column sorts at once, in the user's collation.
    window_.ClickFileListHeader(kApplication);
    const std::vector<std::wstring> names = WindowFixture::ColumnTexts(list, kApplication);
    for (std::size_t row = 1; row < names.size(); ++row)
        EXPECT_LE(CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, names[row - 1].c_str(), -1,
                                  names[row].c_str(), -1, nullptr, nullptr, 0),
                  CSTR_EQUAL)
            << row;
}

}  // namespace
