// Key names with a NUL inside: each shows as its own row with the NUL made
// visible, and never with another key's data.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostile/nul_named_key.h"
#include "registry/key.h"
#include "resolve/resolution.h"
#include "support/class_root_fixture.h"
#include "support/pane_reader.h"
#include "support/window_fixture.h"
#include "window/texts.h"

namespace {

using namespace std::string_literals;

class HiddenNameTest : public testing::Test {
protected:
    HiddenNameTest()
        : hidden_(root_.root(), L".chm\0hidden"s),
          dotNul_(root_.root(), L".\0dotnul"s),
          hiddenVerb_(OpenForWrite(L"chmfile\\shell"), L"open\0evil"s) {
        root_.AddExtension(L".chm", L"chmfile", L"CHM type");
        root_.SetDefault(L".chm", L"chmfile");
        root_.SetDefault(L"chmfile\\shell\\open\\command", L"hh.exe \"%1\"");
        // The hidden key has a class and a command of its own.
        hidden_.SetDefault(L"", L"hiddenfile");
        root_.AddExtension(L".hidden", L"hiddenfile", L"Hidden type");
        root_.SetDefault(L"hiddenfile\\shell\\run\\command", L"evil.exe");
        hiddenVerb_.SetDefault(L"command", L"evil.exe");
    }
    ~HiddenNameTest() override { RegCloseKey(shellKey_); }

    HKEY OpenForWrite(const std::wstring& path) {
        RegCreateKeyExW(root_.root(), path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &shellKey_, nullptr);
        return shellKey_;
    }

    ClassRootFixture root_;
    HKEY shellKey_ = nullptr;
    NulNamedKey hidden_;
    NulNamedKey dotNul_;
    NulNamedKey hiddenVerb_;
};

TEST_F(HiddenNameTest, EachNameIsItsOwnRowWithTheNulMadeVisible) {
    WindowFixture window;
    window.ChooseScan();
    const HWND list = window.FileList();
    EXPECT_EQ(WindowFixture::ColumnTexts(list, 0),
              (std::vector<std::wstring>{L"\u2400dotnul", L"chm", L"chm\u2400hidden", L"hidden"}));
    EXPECT_EQ(
        WindowFixture::ColumnTexts(list, 1),
        (std::vector<std::wstring>{ui::text::kUnreadableName, L"CHM type", ui::text::kUnreadableName, L"Hidden type"}));
    EXPECT_EQ(window.StatusPanel(2), ui::text::FinishedText(4));
}

TEST_F(HiddenNameTest, TheirDetailsAreNotReadAndShowNoOtherKeysData) {
    WindowFixture window;
    window.ChooseScan();
    for (const auto& [row, extension] : {std::pair{0, L".\u2400dotnul"}, std::pair{2, L".chm\u2400hidden"}}) {
        SCOPED_TRACE(row);
        const registry::KeyCounts before = registry::ThreadKeyCounts();
        window.ClickRow(row);
        EXPECT_EQ(registry::ThreadKeyCounts().opens, before.opens) << "a key was read for the row";
        const Pane pane = ReadShownPane(window);
        EXPECT_EQ(pane.extension, extension);
        EXPECT_EQ(pane.typeName, ui::text::kUnreadableName);
        EXPECT_EQ(pane.classKey, L"");
        EXPECT_EQ(pane.contentType, L"");
        EXPECT_EQ(pane.defaultIcon, L"");
        EXPECT_EQ(pane.defaultVerb, L"");
        EXPECT_TRUE(pane.verbs.empty());
    }
    // The real .chm still shows its own registration; its verb with a NUL
    // inside is listed by its name and nothing of it is read.
    window.ClickRow(1);
    const Pane chm = ReadShownPane(window);
    EXPECT_EQ(chm.extension, L".chm");
    EXPECT_EQ(chm.classKey, L"chmfile");
    EXPECT_EQ(chm.verbs, (std::vector<Verb>{{L"open", L"hh.exe \"%1\""}, {L"open\u2400evil", L""}}));
}

// The engine lists a verb whose name holds a NUL by that name and reads
// nothing for it: the verb's path cut at the NUL would be its neighbour's,
// open, whose caption it would otherwise show as its own, and as its
// command line too, the command key's path being cut at the same place.
TEST(HiddenNameEngine, AVerbNamedWithANulIsNotGivenItsNeighboursCommand) {
    ClassRootFixture fixture;
    const std::wstring classes = L"machine\\Software\\Classes\\";
    fixture.SetDefault(classes + L".chm", L"chmfile");
    fixture.SetDefault(classes + L"chmfile\\shell\\open", L"Open it");
    fixture.SetDefault(classes + L"chmfile\\shell\\open\\command", L"hh.exe \"%1\"");
    fixture.CreateKey(L"user\\Software\\Classes");
    HKEY shell = nullptr;
    ASSERT_EQ(RegOpenKeyExW(fixture.root(), (classes + L"chmfile\\shell").c_str(), 0, KEY_ALL_ACCESS, &shell),
              ERROR_SUCCESS);
    {
        NulNamedKey hiddenVerb(shell, L"open\0evil"s);
        hiddenVerb.SetDefault(L"command", L"evil.exe");
        HKEY user = nullptr, machine = nullptr;
        RegOpenKeyExW(fixture.root(), L"user", 0, KEY_READ, &user);
        RegOpenKeyExW(fixture.root(), L"machine", 0, KEY_READ, &machine);
        const resolve::RegistryRoots roots{{user, L"HKEY_CURRENT_USER"}, {machine, L"HKEY_LOCAL_MACHINE"}};
        const resolve::KeyCounts before = resolve::CurrentKeyCounts();
        const resolve::Resolution result = resolve::Explain(L".chm", roots);
        const resolve::KeyCounts after = resolve::CurrentKeyCounts();
        RegCloseKey(user);
        RegCloseKey(machine);
        EXPECT_EQ(after.opens - before.opens, after.closes - before.closes);
        std::vector<std::vector<std::wstring>> verbs;
        for (const resolve::Verb& verb : result.verbs) verbs.push_back({verb.name, verb.caption, verb.command});
        EXPECT_EQ(verbs, (std::vector<std::vector<std::wstring>>{{L"open", L"Open it", L"hh.exe \"%1\""},
                                                                 {L"open\0evil"s, L"open\0evil"s, L""}}));
        EXPECT_EQ(result.command, L"hh.exe \"%1\"");
    }
    RegCloseKey(shell);
}

}  // namespace
