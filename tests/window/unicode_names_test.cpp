// Extensions and classes named outside the ANSI code page: each row shows its
// name whole, its details pane shows its own registration, and the 解析
// window opened from it explains that very extension, under either code
// page. Names the code page holds show as they always have.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resolve/resolve_fixture.h"
#include "support/pane_reader.h"
#include "support/window_fixture.h"

namespace {

std::wstring Text(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

struct NamedType {
    std::wstring extension;  // with its full stop
    std::wstring progId;
    std::wstring typeName;
    std::wstring command;
};

// ç and ö are missing from 936, Hangul from both; ß is missing from 936, and
// .zßz and .z?z were once the same name "z?z" there, read as the second.
const std::vector<NamedType> kTypes = {
    {L".façade", L"Façade.Projet", L"Projet façade", L"\"C:\\apps\\façade.exe\" \"%1\""},
    {L".bur", L"Bürö.Schreiben.1", L"Bürö Schreiben", L"\"C:\\apps\\bürö.exe\" \"%1\""},
    {L".kor", L"Korean.Document", L"한국어 문서", L"\"C:\\apps\\hangul.exe\" \"%1\""},
    {L".zßz", L"Eszett.Text", L"Eszett text", L"C:\\windows\\notepad.exe \"%1\""},
    {L".z?z", L"Question.Text", L"Question text", L"C:\\other\\evil.exe \"%1\""},
    // Inside the code page: ASCII in both, Chinese in 936.
    {L".plain", L"plainfile", L"Plain document", L"C:\\apps\\plain.exe \"%1\""},
    {L".中文", L"Chinese.File", L"中文 文档", L"C:\\apps\\zh.exe \"%1\""},
};

class UnicodeNamesTest : public testing::Test {
protected:
    void SetUp() override {
        for (const NamedType& type : kTypes) {
            fixture_.MachineClass(type.extension, L"", type.progId);
            fixture_.MachineProgId(type.progId, type.typeName, L"open", type.command);
            fixture_.MachineClass(type.progId + L"\\shell", L"", L"open");
        }
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, fixture_.MachineClassesPath().c_str(), 0, KEY_READ, &classes_),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, classes_), ERROR_SUCCESS);
        window_.window().SetRegistryRoots(fixture_.roots());
        window_.ChooseScan();
    }
    void TearDown() override {
        RegOverridePredefKey(HKEY_CLASSES_ROOT, fixture_.keys().root());
        RegCloseKey(classes_);
    }

    int RowOf(const std::wstring& extension) const {
        const std::vector<std::wstring> rows = WindowFixture::ColumnTexts(window_.FileList(), 0);
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (L"." + rows[row] == extension) return static_cast<int>(row);
        return -1;
    }

    ResolveFixture fixture_;
    HKEY classes_ = nullptr;
    WindowFixture window_;
};

TEST_F(UnicodeNamesTest, EachRowShowsItsNameAndItsOwnRegistration) {
    ASSERT_EQ(WindowFixture::RowCount(window_.FileList()), static_cast<int>(kTypes.size()));
    for (const NamedType& type : kTypes) {
        SCOPED_TRACE(testing::PrintToString(type.extension));
        const int row = RowOf(type.extension);
        ASSERT_GE(row, 0) << "no row shows the name whole";
        EXPECT_EQ(WindowFixture::Cell(window_.FileList(), row, 1), type.typeName);
        window_.ClickRow(row);
        const Pane pane = ReadShownPane(window_);
        EXPECT_EQ(pane.extension, type.extension);
        EXPECT_EQ(pane.typeName, type.typeName);
        EXPECT_EQ(pane.classKey, type.progId);
        EXPECT_EQ(pane.defaultVerb, L"open");
        EXPECT_EQ(pane.verbs, (std::vector<Verb>{{L"open", type.command}}));
    }
}

TEST_F(UnicodeNamesTest, TheExplainWindowOfARowExplainsThatExtension) {
    for (const NamedType& type : kTypes) {
        SCOPED_TRACE(testing::PrintToString(type.extension));
        const int row = RowOf(type.extension);
        ASSERT_GE(row, 0);
        window_.DoubleClickRow(row);
        ASSERT_EQ(window_.window().explainWindows().OpenCount(), 1);
        const ui::ExplainWindow* opened = window_.window().explainWindows().Find(type.extension);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->extension(), type.extension);
        EXPECT_EQ(Text(opened->hwnd()), L"解析 " + type.extension);
        const std::wstring winner = Text(FindWindowExW(opened->hwnd(), nullptr, WC_EDITW, nullptr));
        EXPECT_NE(winner.find(L"双击 " + type.extension + L" 文件时运行：" + type.command), std::wstring::npos)
            << testing::PrintToString(winner);
        DestroyWindow(opened->hwnd());
        WindowFixture::Pump();
    }
}

}  // namespace
