// Shell extension handlers: every kind on the layers of a type's association
// array and on the folders' keys, each CLSID followed to its DLL in both
// registry views, and what keeps a handler from loading.
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reliability/pane_reading.h"
#include "resolve/handlers.h"
#include "resolve/resolve_fixture.h"
#include "win32/text.h"

namespace {

using reliability::Printable;
using resolve::FilePresence;
using resolve::HandlerKind;
using resolve::Layer;
using resolve::ProblemKind;
using resolve::Severity;

const std::wstring kGood = L"{B7B00001-0000-4000-8000-00000000B001}";
const std::wstring kNamedByKey = L"{B7B00002-0000-4000-8000-00000000B002}";
const std::wstring kOther = L"{B7B00003-0000-4000-8000-00000000B003}";
const std::wstring kThumbnail = L"{e357fccd-a995-4576-b01f-234630154e96}";
const std::wstring kPreview = L"{8895b1c6-b41f-4c1c-a562-0d564250836f}";
const std::wstring kExtractImage = L"{BB2E617C-0920-11d1-9A0B-00C04FC2D6C1}";
const std::wstring kInfoTip = L"{00021500-0000-0000-C000-000000000046}";
const std::wstring kBlocked = L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Blocked";
const std::wstring kPropertyHandlers =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\PropertySystem\\PropertyHandlers";
const std::wstring kOverlays = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ShellIconOverlayIdentifiers";

std::wstring Folder(UINT(WINAPI* get)(LPWSTR, UINT)) {
    wchar_t folder[MAX_PATH]{};
    const UINT length = get(folder, MAX_PATH);
    return std::wstring(folder, length);
}

// A class registered in the local machine's 64-bit view with an expandable path.
void MachineServer(ResolveFixture& f, const std::wstring& clsid, const std::wstring& dll, DWORD type = REG_EXPAND_SZ,
                   const std::wstring& threading = L"Apartment") {
    f.MachineClass(L"CLSID\\" + clsid, L"", L"Brv 处理程序");
    f.MachineWide(L"CLSID\\" + clsid + L"\\InprocServer32", L"", type, std::wstring(dll) + L'\0');
    f.MachineClass(L"CLSID\\" + clsid + L"\\InprocServer32", L"ThreadingModel", threading);
}

// .brv opened by brvfile, perceived as text.
void BrvType(ResolveFixture& f) {
    f.MachineClass(L".brv", L"", L"brvfile");
    f.MachineClass(L".brv", L"PerceivedType", L"text");
    f.MachineProgId(L"brvfile", L"Brv 文档", L"open", L"\"C:\\windows\\notepad.exe\" \"%1\"");
}

void ContextMenu(ResolveFixture& f, const std::wstring& name, const std::wstring& clsid) {
    f.MachineClass(L"brvfile\\shellex\\ContextMenuHandlers\\" + name, L"", clsid);
}

std::vector<resolve::ShellHandler> HandlersOfBrv(ResolveFixture& f) {
    return resolve::ListHandlers(resolve::Explain(L".brv", f.roots()), f.roots());
}

struct Listed {
    HandlerKind kind;
    std::wstring name;
    std::wstring clsid;
    std::wstring hangsOn;
    std::optional<Layer> layer;
    bool operator==(const Listed&) const = default;
};

std::string Describe(const std::vector<Listed>& listed) {
    std::string text;
    for (const Listed& one : listed)
        text += Printable(resolve::HandlerKindId(one.kind) + L" " + one.name + L" " + one.clsid + L" @" + one.hangsOn +
                          L" " + (one.layer ? resolve::LayerId(*one.layer) : L"-")) +
                "\n";
    return text;
}

std::vector<Listed> ListedOf(const std::vector<resolve::ShellHandler>& handlers) {
    std::vector<Listed> listed;
    for (const resolve::ShellHandler& h : handlers) listed.push_back({h.kind, h.name, h.clsid, h.hangsOn, h.layer});
    return listed;
}

// Every kind a type's array can hold, on each of its layers and in both hives.
void EveryKind(ResolveFixture& f) {
    BrvType(f);
    MachineServer(f, kGood, L"%SystemRoot%\\system32\\shell32.dll");
    f.UserClass(L"CLSID\\" + kNamedByKey + L"\\InprocServer32", L"", L"shell32.dll");
    f.MachineClass(L".brv\\shellex\\" + kThumbnail, L"", kGood);
    ContextMenu(f, L"BrvMenu", kGood);
    f.MachineClass(L"brvfile\\shellex\\ContextMenuHandlers\\" + kNamedByKey, L"", L"");
    f.UserClass(L"brvfile\\shellex\\PropertySheetHandlers\\BrvSheet", L"", kGood);
    f.MachineClass(L"brvfile\\shellex\\IconHandler", L"", kGood);
    f.MachineClass(L"brvfile\\shellex\\DropHandler", L"", kGood);
    f.MachineClass(L"brvfile\\shellex\\" + kInfoTip, L"", kGood);
    f.MachineClass(L"SystemFileAssociations\\.brv\\shellex\\" + kPreview, L"", kGood);
    f.MachineClass(L"SystemFileAssociations\\.brv\\shellex\\" + kExtractImage, L"", kGood);
    f.MachineClass(L"SystemFileAssociations\\text\\shellex\\DataHandler", L"", kGood);
    f.MachineClass(L"*\\shellex\\ContextMenuHandlers\\AllFiles", L"", kGood);
    f.MachineClass(L"AllFilesystemObjects\\shellex\\DragDropHandlers\\AllObjects", L"", kGood);
    f.keys().SetString(L"machine\\" + kPropertyHandlers + L"\\.brv", L"", kGood);
    // The folders' keys, which no file type reaches.
    f.MachineClass(L"Directory\\shellex\\CopyHookHandlers\\BrvHook", L"", kGood);
    f.MachineClass(L"Directory\\Background\\shellex\\ContextMenuHandlers\\BrvBackground", L"", kGood);
    f.MachineClass(L"Folder\\shellex\\ContextMenuHandlers\\BrvFolder", L"", kGood);
    f.UserClass(L"Drive\\shellex\\PropertySheetHandlers\\BrvDrive", L"", kGood);
    // Another type's handler, and a class key's own CLSID keys, are no handlers of .brv.
    f.MachineClass(L"otherfile\\shellex\\ContextMenuHandlers\\Other", L"", kGood);
    f.MachineClass(L"CLSID\\" + kGood + L"\\shellex\\ContextMenuHandlers\\NotOne", L"", kGood);
}

TEST(Handlers, EveryKindOnEveryLayerOfTheType) {
    ResolveFixture f;
    EveryKind(f);
    const std::vector<Listed> expected = {
        {HandlerKind::Thumbnail, kThumbnail, kGood, L".brv", Layer::ExtensionKey},
        {HandlerKind::ContextMenu, L"BrvMenu", kGood, L"brvfile", Layer::ProgId},
        {HandlerKind::ContextMenu, kNamedByKey, kNamedByKey, L"brvfile", Layer::ProgId},
        {HandlerKind::PropertySheet, L"BrvSheet", kGood, L"brvfile", Layer::ProgId},
        {HandlerKind::Icon, L"IconHandler", kGood, L"brvfile", Layer::ProgId},
        {HandlerKind::Drop, L"DropHandler", kGood, L"brvfile", Layer::ProgId},
        {HandlerKind::InfoTip, kInfoTip, kGood, L"brvfile", Layer::ProgId},
        {HandlerKind::Preview, kPreview, kGood, L"SystemFileAssociations\\.brv", Layer::SystemFileAssociations},
        {HandlerKind::ExtractImage, kExtractImage, kGood, L"SystemFileAssociations\\.brv",
         Layer::SystemFileAssociations},
        {HandlerKind::Data, L"DataHandler", kGood, L"SystemFileAssociations\\text",
         Layer::PerceivedSystemFileAssociations},
        {HandlerKind::ContextMenu, L"AllFiles", kGood, L"*", Layer::AllFiles},
        {HandlerKind::DragDrop, L"AllObjects", kGood, L"AllFilesystemObjects", Layer::AllFilesystemObjects},
        {HandlerKind::Property, L".brv", kGood, L".brv", std::nullopt},
    };
    const std::vector<resolve::ShellHandler> handlers = HandlersOfBrv(f);
    const std::vector<Listed> listed = ListedOf(handlers);
    EXPECT_EQ(listed, expected) << Describe(listed);

    const std::wstring system = Folder(GetSystemDirectoryW);
    for (const resolve::ShellHandler& handler : handlers) {
        SCOPED_TRACE(Printable(handler.name));
        EXPECT_TRUE(handler.problems.empty()) << Printable(resolve::HandlerProblemsText(handler));
        EXPECT_TRUE(resolve::HandlerLoads(handler));
        EXPECT_TRUE(handler.native.registered);
        EXPECT_EQ(handler.native.presence, FilePresence::Present);
        EXPECT_FALSE(handler.wow32.registered);
        EXPECT_TRUE(win32::SameIgnoringCase(handler.native.dllPath, system + L"\\shell32.dll"))
            << Printable(handler.native.dllPath);
    }
    // The expandable path as stored, the name of the class, and the user's
    // own registration of the class named by its key.
    EXPECT_EQ(handlers[1].native.dll, L"%SystemRoot%\\system32\\shell32.dll");
    EXPECT_EQ(handlers[1].native.threadingModel, L"Apartment");
    EXPECT_EQ(handlers[1].displayName, L"Brv 处理程序");
    EXPECT_EQ(handlers[1].key, kMachineClasses + L"brvfile\\shellex\\ContextMenuHandlers\\BrvMenu");
    EXPECT_EQ(handlers[2].native.dll, L"shell32.dll");
    EXPECT_EQ(handlers[2].native.key, kUserClasses + L"CLSID\\" + kNamedByKey + L"\\InprocServer32");
    EXPECT_EQ(handlers[3].key, kUserClasses + L"brvfile\\shellex\\PropertySheetHandlers\\BrvSheet");
    EXPECT_EQ(handlers[12].key, L"HKEY_LOCAL_MACHINE\\" + kPropertyHandlers + L"\\.brv");
}

TEST(Handlers, TheWholeClassRootIncludesTheFoldersKeys) {
    ResolveFixture f;
    EveryKind(f);
    std::vector<std::wstring> places;
    for (const resolve::ShellHandler& handler : resolve::ListAllHandlers(f.roots())) {
        places.push_back(handler.hangsOn + L" " + handler.name);
        EXPECT_FALSE(handler.layer.has_value());
    }
    const std::vector<std::wstring> expected = {
        L"* AllFiles",
        L".brv " + kThumbnail,
        L"AllFilesystemObjects AllObjects",
        L"brvfile BrvMenu",
        L"brvfile " + kNamedByKey,
        L"brvfile BrvSheet",
        L"brvfile IconHandler",
        L"brvfile DropHandler",
        L"brvfile " + kInfoTip,
        L"Directory BrvHook",
        L"Directory\\Background BrvBackground",
        L"Drive BrvDrive",
        L"Folder BrvFolder",
        L"otherfile Other",
        L"SystemFileAssociations\\.brv " + kPreview,
        L"SystemFileAssociations\\.brv " + kExtractImage,
        L"SystemFileAssociations\\text DataHandler",
        L".brv .brv",
    };
    // The class keys come in the merged view's order, the current user's first.
    std::vector<std::wstring> sortedPlaces(places.begin(), places.end() - 1);
    std::vector<std::wstring> sortedExpected(expected.begin(), expected.end() - 1);
    const auto byKey = [](const std::wstring& a, const std::wstring& b) {
        return win32::CompareIgnoringCase(a.substr(0, a.find(L' ')), b.substr(0, b.find(L' '))) < 0;
    };
    std::stable_sort(sortedPlaces.begin(), sortedPlaces.end(), byKey);
    std::stable_sort(sortedExpected.begin(), sortedExpected.end(), byKey);
    EXPECT_EQ(sortedPlaces, sortedExpected);
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(places.back(), expected.back());
}

struct ExpectedProblem {
    ProblemKind kind;
    std::wstring subject;
    Severity severity;
};

struct ProblemCase {
    const char* what;
    std::wstring name;  // the context menu handler's subkey below brvfile
    std::wstring clsid;
    std::function<void(ResolveFixture&)> build;
    std::vector<ExpectedProblem> problems;
    bool loads;
    FilePresence presence;
};

const std::wstring kGone = L"C:\\nowhere\\brvgone.dll";

std::wstring WindowsFolder() { return Folder(GetWindowsDirectoryW); }

const ProblemCase kProblemCases[] = {
    {"a CLSID that is not registered",
     L"Leftover",
     kOther,
     [](ResolveFixture&) {},
     {{ProblemKind::HandlerClassNotRegistered, kOther, Severity::Warning}},
     false,
     FilePresence::Missing},
    {"a DLL that is gone",
     L"Gone",
     kOther,
     [](ResolveFixture& f) { MachineServer(f, kOther, kGone, REG_SZ); },
     {{ProblemKind::HandlerDllMissing, kGone, Severity::Error}},
     false,
     FilePresence::Missing},
    {"an expandable path to a DLL that is gone, reported expanded",
     L"GoneExpanded",
     kOther,
     [](ResolveFixture& f) { MachineServer(f, kOther, L"%SystemRoot%\\brvgone.dll"); },
     {{ProblemKind::HandlerDllMissing, WindowsFolder() + L"\\brvgone.dll", Severity::Error}},
     false,
     FilePresence::Missing},
    {"a bare name found in neither the system folder nor the Windows folder",
     L"GoneBare",
     kOther,
     [](ResolveFixture& f) { MachineServer(f, kOther, L"brvgone.dll", REG_SZ); },
     {{ProblemKind::HandlerDllMissing, Folder(GetSystemDirectoryW) + L"\\brvgone.dll", Severity::Error}},
     false,
     FilePresence::Missing},
    {"a bare name found in the Windows folder",
     L"InWindows",
     kOther,
     [](ResolveFixture& f) { MachineServer(f, kOther, L"hh.exe", REG_SZ); },
     {},
     true,
     FilePresence::Present},
    {"a class without InprocServer32",
     L"NoServer",
     kOther,
     [](ResolveFixture& f) { f.MachineClass(L"CLSID\\" + kOther, L"", L"No server"); },
     {{ProblemKind::HandlerDllMissing, kOther, Severity::Error}},
     false,
     FilePresence::Missing},
    {"a class registered only in the 32-bit view",
     L"ThirtyTwo",
     kOther,
     [](ResolveFixture& f) {
         f.MachineClass(L"WOW6432Node\\CLSID\\" + kOther + L"\\InprocServer32", L"", L"shell32.dll");
     },
     {{ProblemKind::HandlerOnly32Bit, kOther, Severity::Warning}},
     false,
     FilePresence::Missing},
    {"a class blocked by the local machine",
     L"BlockedHere",
     kGood,
     [](ResolveFixture& f) {
         MachineServer(f, kGood, L"shell32.dll", REG_SZ);
         f.keys().SetString(L"machine\\" + kBlocked, kGood, L"");
     },
     {{ProblemKind::HandlerBlocked, kGood, Severity::Note}},
     false,
     FilePresence::Present},
    {"a class blocked by the current user, named in other letter case",
     L"BlockedByUser",
     kGood,
     [](ResolveFixture& f) {
         MachineServer(f, kGood, L"shell32.dll", REG_SZ);
         std::wstring lower = kGood;
         for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
         f.keys().SetString(L"user\\" + kBlocked, lower, L"");
     },
     {{ProblemKind::HandlerBlocked, kGood, Severity::Note}},
     false,
     FilePresence::Present},
    {"the user's class key over the machine's, its InprocServer32 the machine's",
     L"MergedServer",
     kOther,
     [](ResolveFixture& f) {
         f.UserClass(L"CLSID\\" + kOther, L"", L"用户的名称");
         MachineServer(f, kOther, L"shell32.dll", REG_SZ);
     },
     {},
     true,
     FilePresence::Present},
    {"a DLL on a share, never looked at",
     L"OnShare",
     kOther,
     [](ResolveFixture& f) { MachineServer(f, kOther, L"\\\\brvserver\\share\\brv.dll", REG_SZ); },
     {},
     true,
     FilePresence::OnNetwork},
    {"a handler key with neither a CLSID nor a CLSID's name",
     L"Empty",
     L"",
     [](ResolveFixture& f) { f.MachineClass(L"brvfile\\shellex\\ContextMenuHandlers\\Empty", L"", L""); },
     {{ProblemKind::HandlerClassNotRegistered, kMachineClasses + L"brvfile\\shellex\\ContextMenuHandlers\\Empty",
       Severity::Warning}},
     false,
     FilePresence::Missing},
    {"names outside the code page, the user's class hiding the machine's",
     L"한국 扩展 Ω",
     kOther,
     [](ResolveFixture& f) {
         MachineServer(f, kOther, kGone, REG_SZ);
         f.UserClass(L"CLSID\\" + kOther, L"", L"처리기 处理程序");
         f.UserClass(L"CLSID\\" + kOther + L"\\InprocServer32", L"", L"%SystemRoot%\\system32\\shell32.dll");
     },
     {},
     true,
     FilePresence::Present},
};

class HandlerProblems : public testing::TestWithParam<ProblemCase> {};

TEST_P(HandlerProblems, AreFoundWithTheirSeverity) {
    const ProblemCase& c = GetParam();
    ResolveFixture f;
    BrvType(f);
    if (!c.clsid.empty()) ContextMenu(f, c.name, c.clsid);
    c.build(f);
    const std::vector<resolve::ShellHandler> handlers = HandlersOfBrv(f);
    ASSERT_EQ(handlers.size(), 1u);
    const resolve::ShellHandler& handler = handlers.front();
    EXPECT_EQ(handler.name, c.name);
    std::vector<std::string> found, expected;
    for (const resolve::Problem& p : handler.problems)
        found.push_back(
            Printable(resolve::ProblemKindId(p.kind) + L" " + p.subject + L" " + resolve::SeverityId(p.severity)));
    for (const ExpectedProblem& p : c.problems)
        expected.push_back(
            Printable(resolve::ProblemKindId(p.kind) + L" " + p.subject + L" " + resolve::SeverityId(p.severity)));
    EXPECT_EQ(found, expected);
    EXPECT_EQ(resolve::HandlerLoads(handler), c.loads);
    EXPECT_EQ(handler.native.presence, c.presence);
    for (const resolve::Problem& p : handler.problems) EXPECT_NE(p.text.find(c.name), std::wstring::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandlerProblems, testing::ValuesIn(kProblemCases),
                         [](const testing::TestParamInfo<ProblemCase>& param) {
                             return "case" + std::to_string(param.index);
                         });

TEST(Handlers, ThirtyTwoBitViewAndNamesOutsideTheCodePage) {
    ResolveFixture f;
    BrvType(f);
    ContextMenu(f, L"Both", kOther);
    MachineServer(f, kOther, L"shell32.dll", REG_SZ);
    f.MachineClass(L"WOW6432Node\\CLSID\\" + kOther, L"", L"32 位");
    f.MachineClass(L"WOW6432Node\\CLSID\\" + kOther + L"\\InprocServer32", L"", L"%SystemRoot%\\System32\\brv32.dll");
    f.MachineClass(L"WOW6432Node\\CLSID\\" + kOther + L"\\InprocServer32", L"ThreadingModel", L"Both");
    const std::vector<resolve::ShellHandler> handlers = HandlersOfBrv(f);
    ASSERT_EQ(handlers.size(), 1u);
    const resolve::ShellHandler& handler = handlers.front();
    EXPECT_TRUE(handler.problems.empty());
    ASSERT_TRUE(handler.wow32.registered);
    EXPECT_EQ(handler.wow32.key, kMachineClasses + L"WOW6432Node\\CLSID\\" + kOther + L"\\InprocServer32");
    EXPECT_EQ(handler.wow32.threadingModel, L"Both");
    // A 32-bit program's System32 is SysWOW64 where there is one.
    std::wstring wowSystem = Folder(GetSystemWow64DirectoryW);
    if (wowSystem.empty()) wowSystem = Folder(GetSystemDirectoryW);
    EXPECT_TRUE(win32::SameIgnoringCase(handler.wow32.dllPath, wowSystem + L"\\brv32.dll"))
        << Printable(handler.wow32.dllPath);
    EXPECT_EQ(handler.displayName, L"Brv 处理程序");

    // The user's class with names no ANSI code page holds whole.
    ResolveFixture g;
    BrvType(g);
    const std::wstring name = L"한국 扩展 Ω";
    g.UserClass(L"brvfile\\shellex\\ContextMenuHandlers\\" + name, L"", kOther);
    g.UserClass(L"CLSID\\" + kOther, L"", L"처리기 处理程序");
    g.UserClass(L"CLSID\\" + kOther + L"\\InprocServer32", L"", L"C:\\nowhere\\처리기.dll");
    const std::vector<resolve::ShellHandler> named = HandlersOfBrv(g);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].name, name);
    EXPECT_EQ(named[0].displayName, L"처리기 处理程序");
    ASSERT_EQ(named[0].problems.size(), 1u);
    EXPECT_EQ(named[0].problems[0].subject, L"C:\\nowhere\\처리기.dll");
    EXPECT_NE(named[0].problems[0].text.find(name), std::wstring::npos);
}

TEST(Handlers, OverlayIdentifiersInTheOrderOfTheirNamesPastTheFifteenthNotShown) {
    ResolveFixture f;
    MachineServer(f, kGood, L"shell32.dll", REG_SZ);
    // Made out of order; sync programs lead their names with spaces to come first.
    std::vector<std::wstring> names;
    for (int i = 17; i >= 1; --i) names.push_back(L"Brv" + std::wstring(i < 10 ? L"0" : L"") + std::to_wstring(i));
    names.push_back(L"   BrvFirst");
    names.push_back(L"brv10a");
    for (const std::wstring& name : names) f.keys().SetString(L"machine\\" + kOverlays + L"\\" + name, L"", kGood);
    f.keys().SetString(L"machine\\" + kOverlays + L"\\Brv16", L"", kOther);

    const std::vector<resolve::OverlayIdentifier> overlays = resolve::ListOverlayIdentifiers(f.roots());
    std::vector<std::wstring> order;
    for (const resolve::OverlayIdentifier& overlay : overlays) order.push_back(overlay.name);
    const std::vector<std::wstring> expected = {
        L"   BrvFirst", L"Brv01",  L"Brv02", L"Brv03", L"Brv04", L"Brv05", L"Brv06", L"Brv07", L"Brv08", L"Brv09",
        L"Brv10",       L"brv10a", L"Brv11", L"Brv12", L"Brv13", L"Brv14", L"Brv15", L"Brv16", L"Brv17"};
    EXPECT_EQ(order, expected);
    ASSERT_EQ(overlays.size(), expected.size());
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        EXPECT_EQ(overlays[i].position, static_cast<int>(i) + 1);
        EXPECT_EQ(overlays[i].shown, i < 15) << i;
    }
    EXPECT_EQ(overlays[17].handler.problems.size(), 1u);
    EXPECT_EQ(overlays[17].handler.problems[0].kind, ProblemKind::HandlerClassNotRegistered);
    EXPECT_TRUE(overlays[0].handler.problems.empty());
}

// Handlers are read, never loaded: a DLL named by a handler that nothing
// else in this process loads is still not loaded after every listing.
TEST(Handlers, NoHandlerDllIsLoaded) {
    const wchar_t* const probe = L"hhctrl.ocx";
    ASSERT_EQ(GetModuleHandleW(probe), nullptr);
    ResolveFixture f;
    BrvType(f);
    ContextMenu(f, L"Probe", kOther);
    MachineServer(f, kOther, Folder(GetSystemDirectoryW) + L"\\" + probe, REG_SZ);
    f.keys().SetString(L"machine\\" + kOverlays + L"\\Probe", L"", kOther);
    const std::vector<resolve::ShellHandler> handlers = HandlersOfBrv(f);
    ASSERT_EQ(handlers.size(), 1u);
    ASSERT_EQ(handlers[0].native.presence, FilePresence::Present);
    EXPECT_FALSE(resolve::ListAllHandlers(f.roots()).empty());
    EXPECT_EQ(resolve::ListOverlayIdentifiers(f.roots()).size(), 1u);
    EXPECT_EQ(GetModuleHandleW(probe), nullptr);
}

}  // namespace
