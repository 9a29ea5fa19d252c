// What the details pane shows for each kind of registration, read back from
// the real window after the real scan and a click on the extension's row.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "details/registration.h"
#include "registry/class_registry.h"

#include "details_fixture.h"
#include "support/locale.h"

namespace {

using namespace std::string_literals;

using test_locale::AnsiIsChinese;

// Writes a number where the pane expects text, for the cases that check how a value of the wrong
// type is shown.
void SetDword(ClassRootFixture& root, const std::wstring& path, const std::wstring& name, DWORD value) {
    root.SetRaw(path, name, REG_DWORD, &value, sizeof value);
}

// The usual shape: an extension naming its class key, which holds the icon
// and the verbs.
void ClassWithVerbs(ClassRootFixture& root, const std::wstring& extension, const std::wstring& className) {
    // className is used both as the value and as a key path, so a name with backslashes in it
    // makes nested keys.
    root.SetDefault(extension, className);
    root.SetString(extension, L"Content Type", L"text/x-case");
    root.SetDefault(className, L"Case file");
    root.SetDefault(className + L"\\DefaultIcon", L"case.dll,3");
    root.SetDefault(className + L"\\shell", L"open");
    // Only open gets a caption; print is left without one so that its key name has to stand in.
    // kClassVerbs holds the two rows this gives.
    root.SetDefault(className + L"\\shell\\open", L"Open it");
    root.SetDefault(className + L"\\shell\\open\\command", L"case.exe \"%1\"");
    root.SetDefault(className + L"\\shell\\print\\command", L"case.exe /p \"%1\"");
}

// One registration and the texts the pane must show for it. The cases fill the fields by position,
// so a field added or moved here shifts every initializer in Cases().
struct RegistrationCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // and underscores only.
    const char* name;
    std::wstring extension;  // with its full stop, as registered
    // Runs on a fresh fixture root before the scan. It must register exactly one extension,
    // because the test clicks row 0 and requires a single row.
    std::function<void(ClassRootFixture&)> registration;
    // What the pane must show; the extension and type-name boxes are checked against the row.
    std::wstring classKey, contentType, defaultIcon, defaultVerb;
    // In the order the verb list shows them, each as caption and command.
    std::vector<Verb> verbs;
};

class RegistrationTest : public testing::TestWithParam<RegistrationCase> {};

// Each case gets its own root and window: the registration is written, the real scan lists it, a
// click on its row fills the pane, and the pane is then compared box by box.
TEST_P(RegistrationTest, PaneShowsTheRegistration) {
    const RegistrationCase& c = GetParam();
    DetailsFixture f;
    c.registration(f.root);
    f.Scan();
    const std::wstring rowText = WindowFixture::Cell(f.window.FileList(), 0, 0);
    ASSERT_EQ(WindowFixture::RowCount(f.window.FileList()), 1);

    // Started after the scan, so that the balance covers only the keys the click opens.
    const KeyBalance keys;
    f.window.ClickRow(0);
    EXPECT_EQ(keys.Opened(), keys.Closed());

    const Pane pane = f.ReadPane();
    EXPECT_EQ(pane.extension, L"." + rowText);
    EXPECT_EQ(pane.typeName, f.TypeNameOfRow(0));
    EXPECT_EQ(pane.classKey, c.classKey);
    EXPECT_EQ(pane.contentType, c.contentType);
    EXPECT_EQ(pane.defaultIcon, c.defaultIcon);
    EXPECT_EQ(pane.defaultVerb, c.defaultVerb);
    EXPECT_EQ(pane.verbs, c.verbs);
    // The row count is checked on the control itself as well as through the verbs read back from
    // it.
    EXPECT_EQ(WindowFixture::RowCount(f.window.VerbList()), static_cast<int>(c.verbs.size()));
}

// What ClassWithVerbs must look like in the verb list: open by its caption "Open it", print by its
// key name.
const std::vector<Verb> kClassVerbs{{L"Open it", L"case.exe \"%1\""}, {L"print", L"case.exe /p \"%1\""}};

// The expected texts after each lambda are class key, content type, default icon, default verb and
// verbs, in that order. Texts reading "not-this" are decoys: they stand where the pane must not
// look, and would turn up in a box if it did.
std::vector<RegistrationCase> Cases() {
    std::vector<RegistrationCase> cases;
    cases.push_back({"ClassKeyNamedByDefaultValue", L".case",
                     [](ClassRootFixture& root) {
                         ClassWithVerbs(root, L".case", L"casefile");
                         // Only the extension key's content type counts.
                         root.SetString(L"casefile", L"Content Type", L"class/not-this");
                         // The extension's own subkeys are not looked at once it names a class.
                         root.SetDefault(L".case\\DefaultIcon", L"not-this.dll");
                         root.SetDefault(L".case\\shell\\own\\command", L"not-this.exe");
                     },
                     L"casefile", L"text/x-case", L"case.dll,3", L"open", kClassVerbs});
    // Without a class name, the extension key plays the part of the class key: its own DefaultIcon
    // and shell fill the pane.
    cases.push_back({"NoDefaultValueLooksInTheExtensionKey",
                     L".own",
                     [](ClassRootFixture& root) {
                         root.SetString(L".own", L"Content Type", L"text/own");
                         root.SetDefault(L".own\\DefaultIcon", L"own.dll,1");
                         root.SetDefault(L".own\\shell\\edit\\command", L"own.exe %1");
                     },
                     L"",
                     L"text/own",
                     L"own.dll,1",
                     L"",
                     {{L"edit", L"own.exe %1"}}});
    cases.push_back({"EmptyDefaultValueLooksInTheExtensionKey",
                     L".own",
                     [](ClassRootFixture& root) {
                         root.SetDefault(L".own", L"");
                         root.SetDefault(L".own\\shell\\edit\\command", L"own.exe %1");
                     },
                     L"",
                     L"",
                     L"",
                     L"",
                     {{L"edit", L"own.exe %1"}}});
    cases.push_back({"DefaultValueNotTextLooksInTheExtensionKey",
                     L".own",
                     [](ClassRootFixture& root) {
                         // A number in the default value names no class, so the lookup stays in
                         // the extension key, and own.dll,1 is found there.
                         SetDword(root, L".own", L"", 7);
                         SetDword(root, L".own", L"Content Type", 8);
                         root.SetDefault(L".own\\DefaultIcon", L"own.dll,1");
                     },
                     L"",
                     L"",
                     L"own.dll,1",
                     L"",
                     {}});
    cases.push_back({"ClassKeyThatDoesNotExist",
                     L".gone",
                     [](ClassRootFixture& root) {
                         // Naming a class settles where to look even when that class is missing.
                         // The box shows nosuchclass, and the extension's own icon and verb are
                         // not used in its place.
                         root.SetDefault(L".gone", L"nosuchclass");
                         root.SetDefault(L".gone\\DefaultIcon", L"not-this.dll");
                         root.SetDefault(L".gone\\shell\\open\\command", L"not-this.exe");
                     },
                     L"nosuchclass",
                     L"",
                     L"",
                     L"",
                     {}});
    // The class name is taken as a path below the root, so inner is opened as a subkey of outer
    // and everything under it is found as usual.
    cases.push_back({"ClassNameWithBackslashesIsAPath", L".deep",
                     [](ClassRootFixture& root) { ClassWithVerbs(root, L".deep", L"outer\\inner"); }, L"outer\\inner",
                     L"text/x-case", L"case.dll,3", L"open", kClassVerbs});
    cases.push_back({"ClassNameOfBackslashesOnly",
                     L".slash",
                     [](ClassRootFixture& root) {
                         // The value is two backslashes after C++ escaping. It still counts as a
                         // class name: the box shows both of them, and the extension's own icon
                         // stays unused.
                         root.SetDefault(L".slash", L"\\\\");
                         root.SetDefault(L".slash\\DefaultIcon", L"not-this.dll");
                     },
                     L"\\\\",
                     L"",
                     L"",
                     L"",
                     {}});
    cases.push_back({"ExpandableDefaultIconStaysUnexpanded",
                     L".exp",
                     [](ClassRootFixture& root) {
                         root.SetDefault(L".exp", L"expfile");
                         // The s suffix keeps the written \0 in the string's length, which a plain
                         // wide literal read as a pointer would lose. The percent signs must reach
                         // the pane as stored, in the icon here and in the default verb below.
                         root.SetWide(L"expfile\\DefaultIcon", L"", REG_EXPAND_SZ, L"%SystemRoot%\\exp.dll,-2\0"s);
                         root.SetWide(L"expfile\\shell", L"", REG_EXPAND_SZ, L"%DefaultVerb%\0"s);
                     },
                     L"expfile",
                     L"",
                     L"%SystemRoot%\\exp.dll,-2",
                     L"%DefaultVerb%",
                     {}});
    cases.push_back({"ValuesOfOtherTypesShowEmpty",
                     L".bin",
                     [](ClassRootFixture& root) {
                         root.SetDefault(L".bin", L"binfile");
                         // The lengths 10 and 7 are the bytes of "text/plain" and "run.exe"
                         // without a terminator. Both would read well as text, so they show that
                         // the type decides and not the content.
                         root.SetRaw(L".bin", L"Content Type", REG_BINARY, "text/plain", 10);
                         root.SetWide(L"binfile\\DefaultIcon", L"", REG_MULTI_SZ, L"a.dll\0b.dll\0\0"s);
                         SetDword(root, L"binfile\\shell", L"", 1);
                         // A caption that is not text leaves the verb its key name, so the row
                         // still reads open.
                         SetDword(root, L"binfile\\shell\\open", L"", 2);
                         root.SetRaw(L"binfile\\shell\\open\\command", L"", REG_BINARY, "run.exe", 7);
                     },
                     L"binfile",
                     L"",
                     L"",
                     L"",
                     {{L"open", L""}}});
    cases.push_back({"NulsInsideCutTheTexts",
                     L".nul",
                     [](ClassRootFixture& root) {
                         // Each value carries text after an inner NUL, and only the part before it
                         // counts: "nulfile\0junk" names the class nulfile, whose subkeys are then
                         // read. When adding data, don't let a digit from 0 to 7 follow \0, since
                         // the compiler would take it into the escape.
                         root.SetWide(L".nul", L"", REG_SZ, L"nulfile\0junk\0"s);
                         root.SetWide(L".nul", L"Content Type", REG_SZ, L"text/nul\0more"s);
                         root.SetWide(L"nulfile\\DefaultIcon", L"", REG_SZ, L"nul.dll,1\0nul.dll,2\0"s);
                         root.SetWide(L"nulfile\\shell", L"", REG_SZ, L"\0open\0"s);
                         // The caption starts with a NUL, so nothing is left of it and the row
                         // falls back to the key name open, while the command is cut to nul.exe.
                         root.SetWide(L"nulfile\\shell\\open", L"", REG_SZ, L"\0hidden caption\0"s);
                         root.SetWide(L"nulfile\\shell\\open\\command", L"", REG_SZ, L"nul.exe\0 --evil\0"s);
                     },
                     L"nulfile",
                     L"text/nul",
                     L"nul.dll,1",
                     L"",
                     {{L"open", L"nul.exe"}}});
    cases.push_back({"VerbsWithoutCommands",
                     L".bare",
                     [](ClassRootFixture& root) {
                         root.SetDefault(L".bare", L"barefile");
                         // Three ways to lack a command line: alpha has no command key, beta has
                         // one without a value, and gamma's value holds no text. Each verb keeps
                         // its row, and gamma keeps its caption too.
                         root.CreateKey(L"barefile\\shell\\alpha");
                         root.CreateKey(L"barefile\\shell\\beta\\command");
                         root.SetDefault(L"barefile\\shell\\gamma", L"Gamma caption");
                         root.SetDefault(L"barefile\\shell\\gamma\\command", L"");
                     },
                     L"barefile",
                     L"",
                     L"",
                     L"",
                     {{L"alpha", L""}, {L"beta", L""}, {L"Gamma caption", L""}}});
    cases.push_back({"NoShellKey",
                     L".plain",
                     [](ClassRootFixture& root) {
                         // A class without a shell key must not stop the rest: its icon is still
                         // shown beside an empty verb list.
                         root.SetDefault(L".plain", L"plainfile");
                         root.SetDefault(L"plainfile\\DefaultIcon", L"plain.dll");
                     },
                     L"plainfile",
                     L"",
                     L"plain.dll",
                     L"",
                     {}});
    cases.push_back({"CommandLineOf40000Characters",
                     L".long",
                     [](ClassRootFixture& root) {
                         root.SetDefault(L".long", L"longfile");
                         // "run.exe " is 8 characters, and 8 + 39992 makes 40000. The same
                         // expression builds the expected text, so a command line cut at any
                         // length fails the comparison.
                         root.SetDefault(L"longfile\\shell\\open\\command", L"run.exe " + std::wstring(39992, L'x'));
                     },
                     L"longfile",
                     L"",
                     L"",
                     L"",
                     {{L"open", L"run.exe " + std::wstring(39992, L'x')}}});
    // Names in Chinese, which only 936 holds, and in Latin letters that 936
    // (ö, ç) or both code pages (ß's neighbour ā) lack, are read whole.
    cases.push_back({"ChineseClassName", L".zh",
                     [](ClassRootFixture& root) { ClassWithVerbs(root, L".zh", L"中文类型"); }, L"中文类型",
                     L"text/x-case", L"case.dll,3", L"open", kClassVerbs});
    // Here the extension itself is in Chinese, so the name has to survive the scan, the row and
    // the lookup that the click starts from it.
    cases.push_back({"ChineseExtensionName", L".文档",
                     [](ClassRootFixture& root) { ClassWithVerbs(root, L".文档", L"docfile"); }, L"docfile",
                     L"text/x-case", L"case.dll,3", L"open", kClassVerbs});
    cases.push_back({"ClassOutsideTheCodePage", L".bur",
                     [](ClassRootFixture& root) { ClassWithVerbs(root, L".bur", L"Bürö.Schreiben.1"); },
                     L"Bürö.Schreiben.1", L"text/x-case", L"case.dll,3", L"open", kClassVerbs});
    cases.push_back({"ExtensionOutsideTheCodePage", L".façade",
                     [](ClassRootFixture& root) { ClassWithVerbs(root, L".façade", L"Façade.Projet\u0101"); },
                     L"Façade.Projet\u0101", L"text/x-case", L"case.dll,3", L"open", kClassVerbs});
    return cases;
}

// The lambda names each run after its case, such as
// Registrations/RegistrationTest.PaneShowsTheRegistration/NoShellKey, instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Registrations, RegistrationTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<RegistrationCase>& param) { return param.param.name; });

// Keys whose values no one may read: their names are still listed by their
// parent, but they do not open.
class UnreadableKeyTest : public testing::Test {
protected:
    // The path is noted only after the key's security was really changed, so TearDown restores
    // just those keys.
    void Deny(const std::wstring& path) {
        DenyReading(f.root.root(), path);
        denied.push_back(path);
    }
    // Runs before f is destroyed, and also after a failed assertion, so the keys are open again by
    // the time the fixture removes its root.
    void TearDown() override {
        for (const std::wstring& path : denied) AllowEverything(f.root.root(), path);
    }
    DetailsFixture f;
    std::vector<std::wstring> denied;
};

TEST_F(UnreadableKeyTest, VerbKeyThatDoesNotOpenShowsItsName) {
    ClassWithVerbs(f.root, L".lock", L"lockfile");
    // The caption "Open it" can no longer be read, so the row must show the key name open instead.
    Deny(L"lockfile\\shell\\open");
    registry::Key probe;
    // Makes sure the denial works before anything is concluded from it: were the key still
    // readable, the caption would rightly appear and the test would blame the pane. The probe
    // comes before KeyBalance starts and so stays out of its counts.
    ASSERT_NE(registry::OpenClassKey(L"lockfile\\shell\\open", probe), ERROR_SUCCESS)
        << "this registry does not refuse reading to a key's security descriptor";
    f.Scan();
    const KeyBalance keys;
    f.window.ClickRow(0);
    EXPECT_EQ(keys.Opened(), keys.Closed());
    // The command key below it has no security of its own and opens.
    EXPECT_EQ(f.ReadPane().verbs,
              (std::vector<Verb>{{L"open", L"case.exe \"%1\""}, {L"print", L"case.exe /p \"%1\""}}));
}

TEST_F(UnreadableKeyTest, ExtensionKeyThatDoesNotOpenIsItsOwnClassKey) {
    ClassWithVerbs(f.root, L".lock", L"lockfile");
    // The extension still names lockfile, but that value cannot be read once the key is denied.
    // The keys below it do open, so the pane shows this icon and the verb own, and nothing of
    // lockfile.
    f.root.SetDefault(L".lock\\DefaultIcon", L"own.dll,4");
    f.root.SetDefault(L".lock\\shell\\own\\command", L"own.exe");
    Deny(L".lock");
    f.Scan();
    // The scan must list the extension although its key does not open; otherwise there would be no
    // row to click.
    ASSERT_EQ(f.RowOf(L"lock"), 0);
    const KeyBalance keys;
    f.window.ClickRow(0);
    EXPECT_EQ(keys.Opened(), keys.Closed());
    const Pane pane = f.ReadPane();
    EXPECT_EQ(pane.extension, L".lock");
    EXPECT_EQ(pane.classKey, L"");
    EXPECT_EQ(pane.contentType, L"");
    EXPECT_EQ(pane.defaultIcon, L"own.dll,4");
    EXPECT_EQ(pane.verbs, (std::vector<Verb>{{L"own", L"own.exe"}}));
}

// One click lists the first verbs in enumeration order and says how many
// more there are, however many the shell key holds.
TEST(ManyVerbs, AThousandVerbsShowTheFirstInEnumerationOrderAndACountOfTheRest) {
    DetailsFixture f;
    f.root.SetDefault(L".many", L"manyfile");
    std::vector<Verb> expected;
    for (int verb = 0; verb < 1000; ++verb) {
        wchar_t name[16];
        // Four digits make the name order equal the number order: verb0002 comes before verb0010,
        // while verb2 would come after verb10. The expected list depends on this, as it takes the
        // first verbs in the order they are created.
        swprintf(name, 16, L"verb%04d", verb);
        const std::wstring path = L"manyfile\\shell\\" + std::wstring(name);
        f.root.SetDefault(path + L"\\command", L"run.exe " + std::to_wstring(verb));
        // Stops at the limit the pane itself uses, so the test follows a change of kMostVerbs as
        // long as that stays below 1000.
        if (expected.size() < details::kMostVerbs) expected.emplace_back(name, L"run.exe " + std::to_wstring(verb));
    }
    // The closing row has a fixed caption and gives the number left out in its command column; a
    // limit of 100, for example, would leave 900.
    expected.emplace_back(L"……", L"还有 " + std::to_wstring(1000 - details::kMostVerbs) + L" 个打开方式未列出");
    f.Scan();
    const KeyBalance keys;
    f.window.ClickRow(0);
    // This also proves that the remaining verbs are counted without being opened: opening all of
    // them would give 1 + 1 + 2 * 1000 = 2002 keys.
    EXPECT_EQ(keys.Opened(), keys.Closed());
    // The extension, shell, and each listed verb's key and command (DefaultIcon missing).
    EXPECT_EQ(keys.Opened(), static_cast<long>(1 + 1 + 2 * details::kMostVerbs));
    EXPECT_EQ(f.ReadPane().verbs, expected);
    // One row more than the limit, for the closing row with the count.
    EXPECT_EQ(WindowFixture::RowCount(f.window.VerbList()), static_cast<int>(details::kMostVerbs) + 1);
}

// A verb name that needs more than 259 bytes in the code page would not fit
// the design's 260-byte buffer; the listing ends there, as at its end. Under
// 1252 every Chinese character counts as one substitute byte, so the same
// names fit, and are read by their real names.
TEST(LongVerbName, ANameThatDoesNotFitEndsTheListing) {
    DetailsFixture f;
    f.root.SetDefault(L".lv", L"lvfile");
    // Each character takes two bytes under 936, so 130 of them make 260, one more than the 259
    // that fit. Under 1252 they count as 130.
    const std::wstring longName(130, L'一');  // 260 bytes under 936
    f.root.SetDefault(L"lvfile\\shell\\alpha\\command", L"alpha.exe");
    f.root.SetDefault(L"lvfile\\shell\\" + longName + L"\\command", L"long.exe");
    // Its first character follows the long name's first character in Unicode. Being listed last,
    // it tells a listing that ends at the long name from one that merely skips it.
    f.root.SetDefault(L"lvfile\\shell\\丁\\command", L"after.exe");  // enumerated after the long name
    f.Scan();
    const KeyBalance keys;
    f.window.ClickRow(0);
    EXPECT_EQ(keys.Opened(), keys.Closed());
    if (AnsiIsChinese()) {
        // Neither the long name nor the verb after it has a row, and no closing row says that
        // something was left out.
        EXPECT_EQ(f.ReadPane().verbs, (std::vector<Verb>{{L"alpha", L"alpha.exe"}}));
        EXPECT_EQ(WindowFixture::RowCount(f.window.VerbList()), 1);
    } else {
        EXPECT_EQ(f.ReadPane().verbs,
                  (std::vector<Verb>{{L"alpha", L"alpha.exe"}, {longName, L"long.exe"}, {L"丁", L"after.exe"}}));
    }
}

}  // namespace

namespace {

// Wine's shell32 has these strings in English and in Chinese; the user
// interface language follows the code page the test runs under.
std::wstring Localised(const wchar_t* chinese, const wchar_t* english) { return AnsiIsChinese() ? chinese : english; }

// Verb captions as a menu shows them, and what the command column says of a
// verb that has no command line.
TEST(VerbTexts, CaptionsAreResolvedAndVerbsWithoutACommandLineSayHowTheyRun) {
    // The verbs are named a to k so that they are enumerated in the order written here, and each
    // one matches the row at the same place in the expected list.
    DetailsFixture f;
    f.root.SetDefault(L".vt", L"vtfile");
    const std::wstring shell = L"vtfile\\shell\\";
    const std::wstring run = L"C:\\windows\\notepad.exe \"%1\"";
    // A caption of the form @module,-id stands for a string resource of that module, which is
    // looked up before the caption is shown.
    f.root.SetDefault(shell + L"a", L"@shell32.dll,-24");
    f.root.SetDefault(shell + L"a\\command", run);
    f.root.SetDefault(shell + L"b", L"ignored: MUIVerb comes first");
    // Wine's SHLoadIndirectString does not expand "@%SystemRoot%\\…", which
    // Windows does; the module is named plainly here.
    f.root.SetString(shell + L"b", L"MUIVerb", L"@shell32.dll,-25");
    f.root.SetDefault(shell + L"b\\command", run);
    // A single & only marks the access key and is dropped, while && stands for one real &: the row
    // reads "Rename & more".
    f.root.SetDefault(shell + L"c", L"Re&name && more");
    f.root.SetDefault(shell + L"c\\command", run);
    // An access key added in parentheses goes as a whole, brackets included, which leaves just 编辑.
    f.root.SetDefault(shell + L"d", L"编辑(&E)");
    f.root.SetDefault(shell + L"d\\command", run);
    // The module cannot be loaded, so the reference is shown as it was registered and not replaced
    // by the key name e.
    f.root.SetString(shell + L"e", L"MUIVerb", L"@brisvane-no-such-module.dll,-1");
    // With no command line but a DelegateExecute value on the command key, the command column
    // gives that value's name and its class id.
    f.root.SetString(shell + L"f\\command", L"DelegateExecute", L"{11dbb47c-a525-400b-9e80-a54615a090c0}");
    // A verb that only opens a submenu shows the value behind it and, here, the two commands
    // listed in it.
    f.root.SetString(shell + L"g", L"SubCommands", L"Windows.copy;Windows.paste");
    f.root.SetString(shell + L"h", L"SubCommands", L"");
    // The verb inside h belongs to its submenu, so inner must not get a row of its own.
    f.root.SetDefault(shell + L"h\\shell\\inner\\command", run);
    // The submenu lives under another key; the row shows that key's path as text. The caption
    // comes from MUIVerb, since i has no default value.
    f.root.SetString(shell + L"i", L"ExtendedSubCommandsKey", L"Directory\\ContextMenus\\tools");
    f.root.SetString(shell + L"i", L"MUIVerb", L"工具");
    f.root.CreateKey(shell + L"j");
    // A command line comes before anything else the verb names.
    f.root.SetString(shell + L"k", L"SubCommands", L"Windows.copy");
    // k also carries SubCommands and DelegateExecute, each of which would be shown if it stood
    // alone as in g and f; the command line written next wins over both.
    f.root.SetString(shell + L"k\\command", L"DelegateExecute", L"{00000000-0000-0000-0000-000000000000}");
    f.root.SetDefault(shell + L"k\\command", run);
    f.Scan();
    const KeyBalance keys;
    f.window.ClickRow(0);
    EXPECT_EQ(keys.Opened(), keys.Closed());
    // One row for each verb from a to k. Rows without a caption of their own, such as f and g,
    // show the key name.
    const std::vector<Verb> expected{
        {Localised(L"打开", L"Open"), run},
        {Localised(L"大图标", L"Large Icons"), run},
        {L"Rename & more", run},
        {L"编辑", run},
        {L"@brisvane-no-such-module.dll,-1", L""},
        {L"f", L"DelegateExecute {11dbb47c-a525-400b-9e80-a54615a090c0}"},
        {L"g", L"子菜单（SubCommands: Windows.copy;Windows.paste）"},
        {L"h", L"子菜单（SubCommands）"},
        {L"工具", L"子菜单（ExtendedSubCommandsKey: Directory\\ContextMenus\\tools）"},
        {L"j", L""},
        {L"k", run},
    };
    EXPECT_EQ(f.ReadPane().verbs, expected);
}

}  // namespace
