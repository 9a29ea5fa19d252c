// Captions and type names as the user reads them: MUIVerb over the default
// value, indirect strings loaded from the module that holds them, access
// markers dropped, whatever the code page; and the icon, the platform's own
// answer and the list of extensions.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "reliability/pane_reading.h"
#include "resolve/resolution.h"
#include "resolve/resolve_fixture.h"

namespace {

using reliability::Printable;

// Wine's shell32 has these strings in English and in Chinese; the test
// runs under both code pages, and the user interface language follows.
std::wstring Expected(const wchar_t* chinese, const wchar_t* english) { return GetACP() == 936 ? chinese : english; }

TEST(Texts, MuiVerbAndIndirectStringsAreResolvedAndAccessMarkersDropped) {
    ResolveFixture f;
    f.MachineClass(L".mui", L"", L"mui.file");
    f.MachineClass(L"mui.file", L"", L"MUI");
    f.MachineClass(L"mui.file", L"FriendlyTypeName", L"@shell32.dll,-24");  // "打开" / "Open"
    const std::wstring shell = L"mui.file\\shell\\";
    f.MachineClass(shell + L"rename", L"", L"Re&name && more");
    f.MachineClass(shell + L"rename\\command", L"", L"C:\\windows\\notepad.exe /r");
    f.MachineClass(shell + L"view", L"", L"ignored, MUIVerb comes first");
    f.MachineClass(shell + L"view", L"MUIVerb", L"@shell32.dll,-25");  // "大图标(&G)" / "Lar&ge Icons"
    f.MachineClass(shell + L"view\\command", L"", L"C:\\windows\\notepad.exe /v");
    f.MachineClass(shell + L"zedit", L"", L"编辑(&E)");
    f.MachineClass(shell + L"zedit\\command", L"", L"C:\\windows\\notepad.exe /e");
    f.MachineClass(shell + L"zz", L"MUIVerb", L"@brisvane-no-such-module.dll,-1");

    const resolve::Resolution result = resolve::Explain(L"mui", f.roots());
    EXPECT_EQ(Printable(result.extension), Printable(L".mui"));
    EXPECT_EQ(Printable(result.friendlyTypeName), Printable(Expected(L"打开", L"Open")));
    ASSERT_EQ(result.verbs.size(), 4u);
    EXPECT_EQ(Printable(result.verbs[0].caption), Printable(L"Rename & more"));
    EXPECT_EQ(Printable(result.verbs[1].caption), Printable(Expected(L"大图标", L"Large Icons")));
    EXPECT_EQ(Printable(result.verbs[2].caption), Printable(L"编辑"));
    // An indirect string that cannot be loaded is shown as it is stored.
    EXPECT_EQ(Printable(result.verbs[3].caption), Printable(L"@brisvane-no-such-module.dll,-1"));
    bool shownAsStored = false;
    for (const resolve::Step& step : result.steps)
        shownAsStored = shownAsStored || (step.valueName == L"FriendlyTypeName" && step.data == L"@shell32.dll,-24");
    EXPECT_TRUE(shownAsStored) << "the chain shows the value as stored";
}

TEST(Texts, DefaultIconIsResolvedToAFileAndAnIndex) {
    struct Case {
        const wchar_t* stored;
        std::wstring file;
        int index;
        bool itself;
        bool missing;
    };
    const Case cases[] = {
        {L"%SystemRoot%\\system32\\shell32.dll,4", L"C:\\windows\\system32\\shell32.dll", 4, false, false},
        {L"\"C:\\windows\\system32\\shell32.dll\",-154", L"C:\\windows\\system32\\shell32.dll", -154, false, false},
        {L"shell32.dll", L"shell32.dll", 0, false, false},
        {L"%1", L"%1", 0, true, false},
        {L"C:\\brisvane gone\\icons.dll,2", L"C:\\brisvane gone\\icons.dll", 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Printable(c.stored));
        ResolveFixture f;
        f.MachineClass(L".ico1", L"", L"ico1.file");
        f.MachineClass(L"ico1.file\\DefaultIcon", L"", c.stored);
        const resolve::Resolution result = resolve::Explain(L".ico1", f.roots());
        EXPECT_EQ(Printable(result.defaultIcon), Printable(c.stored));
        EXPECT_EQ(Printable(result.iconFile), Printable(c.file));
        EXPECT_EQ(result.iconIndex, c.index);
        EXPECT_EQ(result.iconIsTheFileItself, c.itself);
        const bool reported =
            !result.problems.empty() && result.problems[0].kind == resolve::ProblemKind::IconFileMissing;
        EXPECT_EQ(reported, c.missing);
    }
}

TEST(Extensions, BothHivesMergedSortedWithoutRegardToCaseEachOnce) {
    ResolveFixture f;
    f.UserClass(L".b", L"", L"b.file");
    f.UserClass(L".A", L"", L"a.file");
    f.UserClass(L"notanextension", L"", L"x");
    f.MachineClass(L".a", L"", L"a.file");
    f.MachineClass(L".c", L"", L"c.file");
    f.MachineClass(L".文档", L"", L"c.file");
    const std::vector<std::wstring> extensions = resolve::ListExtensions(f.roots());
    std::wstring shown;
    for (const std::wstring& extension : extensions) shown += extension + L" ";
    EXPECT_EQ(Printable(shown), Printable(L".A .b .c .文档 "));
}

// What Wine's AssocQueryStringW says for a fixture class root, next to what
// the engine says: Wine reads no per-user choice, the engine does.
TEST(Platform, TheAnswerComesFromThePlatformNotFromTheEngine) {
    ResolveFixture f;
    f.MachineClass(L".plat", L"", L"plat.file");
    f.MachineClass(L"plat.file", L"", L"Platform document");
    f.MachineClass(L"plat.file\\shell\\open\\command", L"", L"C:\\windows\\notepad.exe \"%1\"");
    f.MachineProgId(L"chosen.file", L"Chosen", L"open", L"C:\\windows\\notepad.exe /chosen \"%1\"");
    f.FileExts(L".plat", L"UserChoice", L"ProgId", L"chosen.file");
    f.FileExts(L".plat", L"UserChoice", L"Hash", L"h");

    HKEY classes = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, f.MachineClassesPath().c_str(), 0, KEY_READ, &classes), ERROR_SUCCESS);
    ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, classes), ERROR_SUCCESS);
    const resolve::PlatformAnswer answer = resolve::AskPlatform(L"plat");
    const resolve::PlatformAnswer unknown = resolve::AskPlatform(L".brisvane-unknown");
    RegOverridePredefKey(HKEY_CLASSES_ROOT, f.keys().root());
    RegCloseKey(classes);
    std::printf("[ platform ] progid %s | command %s | executable %s | app %s | doc %s\n",
                Printable(answer.progId).c_str(), Printable(answer.command).c_str(),
                Printable(answer.executable).c_str(), Printable(answer.friendlyAppName).c_str(),
                Printable(answer.friendlyDocName).c_str());

    // Wine 8 answers the command, the program and the type name from the
    // class default, gives no ProgID, and never reads the per-user choice.
    EXPECT_EQ(Printable(answer.command), Printable(L"C:\\windows\\notepad.exe \"%1\""));
    EXPECT_EQ(Printable(answer.executable), Printable(L"C:\\windows\\notepad.exe"));
    EXPECT_EQ(Printable(answer.friendlyDocName), Printable(L"Platform document"));
    EXPECT_EQ(Printable(unknown.command), Printable(L""));
    EXPECT_EQ(Printable(unknown.executable), Printable(L""));

    const resolve::Resolution ours = resolve::Explain(L".plat", f.roots());
    EXPECT_EQ(Printable(ours.progId), Printable(L"chosen.file"))
        << "the engine follows the per-user choice, whatever Wine says";
}

}  // namespace
