// The chain for one extension, fixture by fixture: every step the engine
// shows (layer, key, value, data, whether it applies), the winner, the verbs
// and the problems, against a table written from how Windows decides.
#include <windows.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reliability/pane_reading.h"
#include "resolve/resolution.h"
#include "resolve/resolve_fixture.h"

namespace {

using reliability::Printable;
using resolve::Layer;
using resolve::ProblemKind;

struct ExpectedStep {
    Layer layer;
    std::wstring key;
    std::wstring value;
    std::wstring data;
    bool applies;
};

struct ExpectedVerb {
    std::wstring name;
    std::wstring caption;
    Layer source;
    bool isDefault;
};

struct ExpectedProblem {
    ProblemKind kind;
    std::wstring subject;
};

struct ChainCase {
    const char* what;
    std::wstring extension;
    std::function<void(ResolveFixture&)> build;
    std::vector<ExpectedStep> steps;
    std::wstring progId;  // empty: no winner
    Layer progIdSource;
    std::wstring command;
    std::vector<ExpectedVerb> verbs;
    std::vector<ExpectedProblem> problems;
};

const std::wstring kNotepad = L"C:\\windows\\notepad.exe \"%1\"";

std::vector<ExpectedStep> Steps(std::initializer_list<std::vector<ExpectedStep>> parts) {
    std::vector<ExpectedStep> steps;
    for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

// No per-user choice and no extension key under the current user.
std::vector<ExpectedStep> NoChoice(const std::wstring& extension) {
    return {{Layer::UserChoiceLatest, kFileExts + extension + L"\\UserChoiceLatest", L"ProgId", L"", false},
            {Layer::UserChoice, kFileExts + extension + L"\\UserChoice", L"ProgId", L"", false}};
}
std::vector<ExpectedStep> NoUserExtension(const std::wstring& extension) {
    return {{Layer::ExtensionKey, kUserClasses + extension, L"", L"", false}};
}
// The extension key under the machine naming a ProgID, and that ProgID with its type name and one verb.
std::vector<ExpectedStep> MachineRegistration(const std::wstring& extension, const std::wstring& progId,
                                              const std::wstring& typeName, const std::wstring& verb,
                                              const std::wstring& command) {
    return {{Layer::ExtensionKey, kMachineClasses + extension, L"", progId, true},
            {Layer::ProgId, kMachineClasses + progId, L"", typeName, true},
            {Layer::ProgId, kMachineClasses + progId + L"\\shell\\" + verb + L"\\command", L"", command, true}};
}
void BuildMachineRegistration(ResolveFixture& f, const std::wstring& extension, const std::wstring& progId,
                              const std::wstring& typeName, const std::wstring& command = kNotepad) {
    f.MachineClass(extension, L"", progId);
    f.MachineProgId(progId, typeName, L"open", command);
}
ExpectedVerb Open(Layer source = Layer::ProgId) { return {L"open", L"open", source, true}; }

std::wstring HexPreview(int count) {
    std::wstring text;
    wchar_t pair[4];
    for (int i = 0; i < count; ++i) {
        swprintf(pair, 4, L"%02X", i);
        text += (i ? L" " : L"") + std::wstring(pair);
    }
    return text;
}

const std::wstring kChosenCommand = L"\"C:\\windows\\notepad.exe\" /chosen \"%1\"";
const std::wstring kCjkProgId = L"文档Çafé.檔案";

const ChainCase kCases[] = {
    {"a valid per-user choice", L".rc1",
     [](ResolveFixture& f) {
         BuildMachineRegistration(f, L".rc1", L"rc1file", L"RC1 file");
         f.MachineProgId(L"chosen.file", L"Chosen file", L"open", kChosenCommand);
         f.FileExts(L".rc1", L"UserChoice", L"ProgId", L"chosen.file");
         f.FileExts(L".rc1", L"UserChoice", L"Hash", L"h4sh=");
     },
     {{Layer::UserChoiceLatest, kFileExts + L".rc1\\UserChoiceLatest", L"ProgId", L"", false},
      {Layer::UserChoice, kFileExts + L".rc1\\UserChoice", L"ProgId", L"chosen.file", true},
      {Layer::UserChoice, kFileExts + L".rc1\\UserChoice", L"Hash", L"h4sh=", true},
      {Layer::ExtensionKey, kUserClasses + L".rc1", L"", L"", false},
      {Layer::ExtensionKey, kMachineClasses + L".rc1", L"", L"rc1file", false},
      {Layer::ProgId, kMachineClasses + L"chosen.file", L"", L"Chosen file", true},
      {Layer::ProgId, kMachineClasses + L"chosen.file\\shell\\open\\command", L"", kChosenCommand, true}},
     L"chosen.file", Layer::UserChoice, kChosenCommand, {Open()}, {}},

    {"a per-user choice naming an unregistered ProgID", L".rc2",
     [](ResolveFixture& f) {
         BuildMachineRegistration(f, L".rc2", L"rc2file", L"RC2 file");
         f.FileExts(L".rc2", L"UserChoice", L"ProgId", L"gone.file");
         f.FileExts(L".rc2", L"UserChoice", L"Hash", L"h");
     },
     Steps({{{Layer::UserChoiceLatest, kFileExts + L".rc2\\UserChoiceLatest", L"ProgId", L"", false},
             {Layer::UserChoice, kFileExts + L".rc2\\UserChoice", L"ProgId", L"gone.file", false},
             {Layer::UserChoice, kFileExts + L".rc2\\UserChoice", L"Hash", L"h", false}},
            NoUserExtension(L".rc2"), MachineRegistration(L".rc2", L"rc2file", L"RC2 file", L"open", kNotepad)}),
     L"rc2file", Layer::ExtensionKey, kNotepad, {Open()}, {{ProblemKind::UserChoiceNotRegistered, L"gone.file"}}},

    {"a per-user choice without a hash", L".rc3",
     [](ResolveFixture& f) {
         BuildMachineRegistration(f, L".rc3", L"rc3file", L"RC3 file");
         f.MachineProgId(L"chosen.file", L"Chosen file", L"open", kChosenCommand);
         f.FileExts(L".rc3", L"UserChoice", L"ProgId", L"chosen.file");
     },
     Steps({{{Layer::UserChoiceLatest, kFileExts + L".rc3\\UserChoiceLatest", L"ProgId", L"", false},
             {Layer::UserChoice, kFileExts + L".rc3\\UserChoice", L"ProgId", L"chosen.file", false},
             {Layer::UserChoice, kFileExts + L".rc3\\UserChoice", L"Hash", L"", false}},
            NoUserExtension(L".rc3"), MachineRegistration(L".rc3", L"rc3file", L"RC3 file", L"open", kNotepad)}),
     L"rc3file", Layer::ExtensionKey, kNotepad, {Open()},
     {{ProblemKind::UserChoiceWithoutHash, kFileExts + L".rc3\\UserChoice"}}},

    {"UserChoiceLatest over UserChoice", L".rc4",
     [](ResolveFixture& f) {
         BuildMachineRegistration(f, L".rc4", L"rc4file", L"RC4 file");
         f.MachineProgId(L"chosen.file", L"Chosen file", L"open", kChosenCommand);
         f.MachineProgId(L"latest.file", L"Latest file", L"open", kNotepad);
         f.FileExts(L".rc4", L"UserChoiceLatest", L"ProgId", L"latest.file");
         f.FileExts(L".rc4", L"UserChoiceLatest", L"Hash", L"h1");
         f.FileExts(L".rc4", L"UserChoice", L"ProgId", L"chosen.file");
         f.FileExts(L".rc4", L"UserChoice", L"Hash", L"h2");
     },
     {{Layer::UserChoiceLatest, kFileExts + L".rc4\\UserChoiceLatest", L"ProgId", L"latest.file", true},
      {Layer::UserChoiceLatest, kFileExts + L".rc4\\UserChoiceLatest", L"Hash", L"h1", true},
      {Layer::UserChoice, kFileExts + L".rc4\\UserChoice", L"ProgId", L"chosen.file", false},
      {Layer::UserChoice, kFileExts + L".rc4\\UserChoice", L"Hash", L"h2", false},
      {Layer::ExtensionKey, kUserClasses + L".rc4", L"", L"", false},
      {Layer::ExtensionKey, kMachineClasses + L".rc4", L"", L"rc4file", false},
      {Layer::ProgId, kMachineClasses + L"latest.file", L"", L"Latest file", true},
      {Layer::ProgId, kMachineClasses + L"latest.file\\shell\\open\\command", L"", kNotepad, true}},
     L"latest.file", Layer::UserChoiceLatest, kNotepad, {Open()}, {}},

    {"a registration only in HKCU", L".rc5",
     [](ResolveFixture& f) {
         f.UserClass(L".rc5", L"", L"user5.file");
         f.UserProgId(L"user5.file", L"User 5", L"open", kNotepad);
     },
     Steps({NoChoice(L".rc5"),
            {{Layer::ExtensionKey, kUserClasses + L".rc5", L"", L"user5.file", true},
             {Layer::ProgId, kUserClasses + L"user5.file", L"", L"User 5", true},
             {Layer::ProgId, kUserClasses + L"user5.file\\shell\\open\\command", L"", kNotepad, true}}}),
     L"user5.file", Layer::ExtensionKey, kNotepad, {Open()}, {}},

    {"a registration only in HKLM", L".rc6", [](ResolveFixture& f) { BuildMachineRegistration(f, L".rc6", L"m6.file", L"M6"); },
     Steps({NoChoice(L".rc6"), NoUserExtension(L".rc6"), MachineRegistration(L".rc6", L"m6.file", L"M6", L"open", kNotepad)}),
     L"m6.file", Layer::ExtensionKey, kNotepad, {Open()}, {}},

    {"HKCU hides HKLM key by key", L".rc7",
     [](ResolveFixture& f) {
         BuildMachineRegistration(f, L".rc7", L"machine7.file", L"Machine 7");
         f.UserClass(L".rc7", L"", L"user7.file");
         // The ProgID in both hives: the user's key hides the machine's type
         // name, while the machine's verb is still merged in beside the user's.
         f.MachineProgId(L"user7.file", L"Machine's user 7", L"open", kNotepad);
         f.UserClass(L"user7.file\\shell\\edit\\command", L"", kChosenCommand);
     },
     Steps({NoChoice(L".rc7"),
            {{Layer::ExtensionKey, kUserClasses + L".rc7", L"", L"user7.file", true},
             {Layer::ExtensionKey, kMachineClasses + L".rc7", L"", L"machine7.file", false},
             {Layer::ProgId, kUserClasses + L"user7.file", L"", L"", true},
             {Layer::ProgId, kUserClasses + L"user7.file\\shell\\edit\\command", L"", kChosenCommand, true},
             {Layer::ProgId, kMachineClasses + L"user7.file\\shell\\open\\command", L"", kNotepad, true}}}),
     L"user7.file", Layer::ExtensionKey, kNotepad, {{L"edit", L"edit", Layer::ProgId, false}, Open()}, {}},

    {"a CurVer chain", L".rc8",
     [](ResolveFixture& f) {
         f.MachineClass(L".rc8", L"", L"app.doc");
         f.MachineClass(L"app.doc", L"", L"App");
         f.MachineClass(L"app.doc\\CurVer", L"", L"app.doc.2");
         f.MachineClass(L"app.doc.2", L"", L"App 2");
         f.MachineClass(L"app.doc.2\\CurVer", L"", L"app.doc.3");
         f.MachineProgId(L"app.doc.3", L"App 3", L"open", kNotepad);
     },
     Steps({NoChoice(L".rc8"), NoUserExtension(L".rc8"),
            {{Layer::ExtensionKey, kMachineClasses + L".rc8", L"", L"app.doc", true},
             {Layer::CurVer, kMachineClasses + L"app.doc\\CurVer", L"", L"app.doc.2", true},
             {Layer::CurVer, kMachineClasses + L"app.doc.2\\CurVer", L"", L"app.doc.3", true},
             {Layer::ProgId, kMachineClasses + L"app.doc.3", L"", L"App 3", true},
             {Layer::ProgId, kMachineClasses + L"app.doc.3\\shell\\open\\command", L"", kNotepad, true}}}),
     L"app.doc.3", Layer::ExtensionKey, kNotepad, {Open()}, {}},

    {"a CurVer loop", L".rc9",
     [](ResolveFixture& f) {
         f.MachineClass(L".rc9", L"", L"loop.a");
         f.MachineClass(L"loop.a\\CurVer", L"", L"loop.b");
         f.MachineClass(L"loop.b\\CurVer", L"", L"LOOP.A");
         f.MachineProgId(L"loop.b", L"Loop B", L"open", kNotepad);
     },
     Steps({NoChoice(L".rc9"), NoUserExtension(L".rc9"),
            {{Layer::ExtensionKey, kMachineClasses + L".rc9", L"", L"loop.a", true},
             {Layer::CurVer, kMachineClasses + L"loop.a\\CurVer", L"", L"loop.b", true},
             {Layer::CurVer, kMachineClasses + L"loop.b\\CurVer", L"", L"LOOP.A", false},
             {Layer::ProgId, kMachineClasses + L"loop.b", L"", L"Loop B", true},
             {Layer::ProgId, kMachineClasses + L"loop.b\\shell\\open\\command", L"", kNotepad, true}}}),
     L"loop.b", Layer::ExtensionKey, kNotepad, {Open()},
     {{ProblemKind::CurVerLoop, kMachineClasses + L"loop.b\\CurVer"}}},

    {"an extension naming an unregistered ProgID", L".rc9b",
     [](ResolveFixture& f) {
         f.MachineClass(L".rc9b", L"", L"nowhere.file");
     },
     Steps({NoChoice(L".rc9b"), NoUserExtension(L".rc9b"),
            {{Layer::ExtensionKey, kMachineClasses + L".rc9b", L"", L"nowhere.file", false}}}),
     L"", Layer::UserChoiceLatest, L"", {}, {{ProblemKind::ProgIdNotRegistered, L"nowhere.file"}}},

    {"verbs from every layer, the earlier hiding the later", L".rc10",
     [](ResolveFixture& f) {
         f.MachineClass(L".rc10", L"", L"ten.file");
         f.MachineClass(L".rc10", L"PerceivedType", L"text");
         f.MachineClass(L"ten.file", L"", L"Ten");
         f.MachineClass(L"ten.file\\shell\\edit\\command", L"", L"C:\\windows\\notepad.exe /e");
         f.MachineClass(L"ten.file\\shell\\open\\command", L"", L"C:\\windows\\notepad.exe /o");
         f.MachineClass(L"SystemFileAssociations\\.rc10\\shell\\open\\command", L"", L"C:\\windows\\notepad.exe /x");
         f.MachineClass(L"SystemFileAssociations\\.rc10\\shell\\print\\command", L"", L"C:\\windows\\notepad.exe /p");
         f.MachineClass(L"SystemFileAssociations\\text\\shell\\preview\\command", L"", L"C:\\windows\\notepad.exe /v");
         f.MachineClass(L"*\\shell\\EDIT\\command", L"", L"C:\\windows\\notepad.exe /e2");
         f.MachineClass(L"*\\shell\\props\\command", L"", L"C:\\windows\\notepad.exe /r");
         f.MachineClass(L"AllFilesystemObjects\\shell\\share\\command", L"", L"C:\\windows\\notepad.exe /s");
     },
     Steps({NoChoice(L".rc10"), NoUserExtension(L".rc10"),
            {{Layer::ExtensionKey, kMachineClasses + L".rc10", L"", L"ten.file", true},
             {Layer::ExtensionKey, kMachineClasses + L".rc10", L"PerceivedType", L"text", true},
             {Layer::ProgId, kMachineClasses + L"ten.file", L"", L"Ten", true},
             {Layer::ProgId, kMachineClasses + L"ten.file\\shell\\edit\\command", L"", L"C:\\windows\\notepad.exe /e", true},
             {Layer::ProgId, kMachineClasses + L"ten.file\\shell\\open\\command", L"", L"C:\\windows\\notepad.exe /o", true},
             {Layer::SystemFileAssociations, kMachineClasses + L"SystemFileAssociations\\.rc10\\shell\\open\\command", L"",
              L"C:\\windows\\notepad.exe /x", false},
             {Layer::SystemFileAssociations, kMachineClasses + L"SystemFileAssociations\\.rc10\\shell\\print\\command",
              L"", L"C:\\windows\\notepad.exe /p", true},
             {Layer::PerceivedSystemFileAssociations,
              kMachineClasses + L"SystemFileAssociations\\text\\shell\\preview\\command", L"",
              L"C:\\windows\\notepad.exe /v", true},
             {Layer::AllFiles, kMachineClasses + L"*\\shell\\EDIT\\command", L"", L"C:\\windows\\notepad.exe /e2", false},
             {Layer::AllFiles, kMachineClasses + L"*\\shell\\props\\command", L"", L"C:\\windows\\notepad.exe /r", true},
             {Layer::AllFilesystemObjects, kMachineClasses + L"AllFilesystemObjects\\shell\\share\\command", L"",
              L"C:\\windows\\notepad.exe /s", true}}}),
     L"ten.file", Layer::ExtensionKey, L"C:\\windows\\notepad.exe /o",
     {{L"edit", L"edit", Layer::ProgId, false},
      {L"open", L"open", Layer::ProgId, true},
      {L"print", L"print", Layer::SystemFileAssociations, false},
      {L"preview", L"preview", Layer::PerceivedSystemFileAssociations, false},
      {L"props", L"props", Layer::AllFiles, false},
      {L"share", L"share", Layer::AllFilesystemObjects, false}},
     {}},

    {"the shell key's default is an ordered list: the first verb that exists", L".rc11",
     [](ResolveFixture& f) {
         f.MachineClass(L".rc11", L"", L"list.file");
         f.MachineClass(L"list.file", L"", L"List");
         f.MachineClass(L"list.file\\shell", L"", L"missing, print ,open");
         f.MachineClass(L"list.file\\shell\\open\\command", L"", kNotepad);
         f.MachineClass(L"list.file\\shell\\print\\command", L"", kChosenCommand);
     },
     Steps({NoChoice(L".rc11"), NoUserExtension(L".rc11"),
            {{Layer::ExtensionKey, kMachineClasses + L".rc11", L"", L"list.file", true},
             {Layer::ProgId, kMachineClasses + L"list.file", L"", L"List", true},
             {Layer::ProgId, kMachineClasses + L"list.file\\shell\\open\\command", L"", kNotepad, true},
             {Layer::ProgId, kMachineClasses + L"list.file\\shell\\print\\command", L"", kChosenCommand, true},
             {Layer::ProgId, kMachineClasses + L"list.file\\shell", L"", L"missing, print ,open", true}}}),
     L"list.file", Layer::ExtensionKey, kChosenCommand,
     {{L"open", L"open", Layer::ProgId, false}, {L"print", L"print", Layer::ProgId, true}}, {}},

    {"no default that exists and no open: the first verb", L".rc12",
     [](ResolveFixture& f) {
         f.MachineClass(L".rc12", L"", L"first.file");
         f.MachineClass(L"first.file", L"", L"First");
         f.MachineClass(L"first.file\\shell", L"", L"gone");
         f.MachineClass(L"first.file\\shell\\alpha\\command", L"", kNotepad);
         f.MachineClass(L"first.file\\shell\\beta\\command", L"", kChosenCommand);
     },
     Steps({NoChoice(L".rc12"), NoUserExtension(L".rc12"),
            {{Layer::ExtensionKey, kMachineClasses + L".rc12", L"", L"first.file", true},
             {Layer::ProgId, kMachineClasses + L"first.file", L"", L"First", true},
             {Layer::ProgId, kMachineClasses + L"first.file\\shell\\alpha\\command", L"", kNotepad, true},
             {Layer::ProgId, kMachineClasses + L"first.file\\shell\\beta\\command", L"", kChosenCommand, true},
             {Layer::ProgId, kMachineClasses + L"first.file\\shell", L"", L"gone", false}}}),
     L"first.file", Layer::ExtensionKey, kNotepad,
     {{L"alpha", L"alpha", Layer::ProgId, true}, {L"beta", L"beta", Layer::ProgId, false}}, {}},

    {"names outside the code page", L".rö14",
     [](ResolveFixture& f) {
         f.UserClass(L".rö14", L"", kCjkProgId);
         f.UserProgId(kCjkProgId, L"Ünïcödé 文档", L"öffnen", kNotepad);
     },
     Steps({NoChoice(L".rö14"),
            {{Layer::ExtensionKey, kUserClasses + L".rö14", L"", kCjkProgId, true},
             {Layer::ProgId, kUserClasses + kCjkProgId, L"", L"Ünïcödé 文档", true},
             {Layer::ProgId, kUserClasses + kCjkProgId + L"\\shell\\öffnen\\command", L"", kNotepad, true}}}),
     kCjkProgId, Layer::ExtensionKey, kNotepad, {{L"öffnen", L"öffnen", Layer::ProgId, true}}, {}},

    {"programs missing on disk: quoted, unquoted with spaces, environment strings, rundll32", L".rc15",
     [](ResolveFixture& f) {
         f.MachineClass(L".rc15", L"", L"prog.file");
         f.MachineClass(L"prog.file", L"", L"Programs");
         const std::wstring shell = L"prog.file\\shell\\";
         f.MachineClass(shell + L"a1\\command", L"", L"\"C:\\Gone Folder\\missing.exe\" \"%1\"");
         f.MachineClass(shell + L"a2\\command", L"", L"C:\\Program Files\\Gone App\\gone.exe %1");
         f.MachineClass(shell + L"a3\\command", L"", L"C:\\Program Files\\Internet Explorer\\iexplore.exe %1");
         f.MachineClass(shell + L"a4\\command", L"", L"%SystemRoot%\\notepad.exe %1");
         f.MachineClass(shell + L"a5\\command", L"", L"%SystemRoot%\\gone-brisvane.exe %1");
         f.MachineClass(shell + L"a6\\command", L"", L"rundll32.exe shell32.dll,OpenAs_RunDLL %1");
         f.MachineClass(shell + L"a7\\command", L"",
                        L"%SystemRoot%\\system32\\rundll32.exe \"C:\\Gone\\brisvane.dll\",Entry %1");
         f.MachineClass(shell + L"a8\\command", L"", L"brisvane-gone.exe %1");
     },
     Steps({NoChoice(L".rc15"), NoUserExtension(L".rc15"),
            {{Layer::ExtensionKey, kMachineClasses + L".rc15", L"", L"prog.file", true},
             {Layer::ProgId, kMachineClasses + L"prog.file", L"", L"Programs", true},
             {Layer::ProgId, kMachineClasses + L"prog.file\\shell\\a1\\command", L"",
              L"\"C:\\Gone Folder\\missing.exe\" \"%1\"", true},
             {Layer::ProgId, kMachineClasses + L"prog.file\\shell\\a2\\command", L"",
              L"C:\\Program Files\\Gone App\\gone.exe %1", true},
             {Layer::ProgId, kMachineClasses + L"prog.file\\shell\\a3\\command", L"",
              L"C:\\Program Files\\Internet Explorer\\iexplore.exe %1", true},
             {Layer::ProgId, kMachineClasses + L"prog.file\\shell\\a4\\command", L"", L"%SystemRoot%\\notepad.exe %1",
              true},
             {Layer::ProgId, kMachineClasses + L"prog.file\\shell\\a5\\command", L"",
              L"%SystemRoot%\\gone-brisvane.exe %1", true},
             {Layer::ProgId, kMachineClasses + L"prog.file\\shell\\a6\\command", L"",
              L"rundll32.exe shell32.dll,OpenAs_RunDLL %1", true},
             {Layer::ProgId, kMachineClasses + L"prog.file\\shell\\a7\\command", L"",
              L"%SystemRoot%\\system32\\rundll32.exe \"C:\\Gone\\brisvane.dll\",Entry %1", true},
             {Layer::ProgId, kMachineClasses + L"prog.file\\shell\\a8\\command", L"", L"brisvane-gone.exe %1", true}}}),
     L"prog.file", Layer::ExtensionKey, L"\"C:\\Gone Folder\\missing.exe\" \"%1\"",
     {{L"a1", L"a1", Layer::ProgId, true},
      {L"a2", L"a2", Layer::ProgId, false},
      {L"a3", L"a3", Layer::ProgId, false},
      {L"a4", L"a4", Layer::ProgId, false},
      {L"a5", L"a5", Layer::ProgId, false},
      {L"a6", L"a6", Layer::ProgId, false},
      {L"a7", L"a7", Layer::ProgId, false},
      {L"a8", L"a8", Layer::ProgId, false}},
     {{ProblemKind::ProgramMissing, L"C:\\Gone Folder\\missing.exe"},
      {ProblemKind::ProgramMissing, L"C:\\Program Files\\Gone App\\gone.exe"},
      {ProblemKind::ProgramMissing, L"C:\\windows\\gone-brisvane.exe"},
      {ProblemKind::ProgramMissing, L"C:\\Gone\\brisvane.dll"},
      {ProblemKind::ProgramMissing, L"brisvane-gone.exe"}}},

    {"a DefaultIcon whose file is missing", L".rc16",
     [](ResolveFixture& f) {
         BuildMachineRegistration(f, L".rc16", L"icon.file", L"Icon");
         f.MachineClass(L"icon.file\\DefaultIcon", L"", L"%SystemRoot%\\gone-icons.dll,-3");
     },
     Steps({NoChoice(L".rc16"), NoUserExtension(L".rc16"),
            {{Layer::ExtensionKey, kMachineClasses + L".rc16", L"", L"icon.file", true},
             {Layer::ProgId, kMachineClasses + L"icon.file", L"", L"Icon", true},
             {Layer::ProgId, kMachineClasses + L"icon.file\\DefaultIcon", L"", L"%SystemRoot%\\gone-icons.dll,-3", true},
             {Layer::ProgId, kMachineClasses + L"icon.file\\shell\\open\\command", L"", kNotepad, true}}}),
     L"icon.file", Layer::ExtensionKey, kNotepad, {Open()},
     {{ProblemKind::IconFileMissing, L"C:\\windows\\gone-icons.dll"}}},

    {"OpenWithProgids naming ProgIDs that do not exist", L".rc17",
     [](ResolveFixture& f) {
         BuildMachineRegistration(f, L".rc17", L"rc17.file", L"RC17");
         // Written in the order the registry lists them.
         f.FileExts(L".rc17", L"OpenWithProgids", L"ghost.file", L"");
         f.FileExts(L".rc17", L"OpenWithProgids", L"rc17.file", L"");
         f.MachineClass(L".rc17\\OpenWithProgids", L"other.ghost", L"");
     },
     Steps({NoChoice(L".rc17"),
            {{Layer::OpenWithProgids, kFileExts + L".rc17\\OpenWithProgids", L"ghost.file", L"", false},
             {Layer::OpenWithProgids, kFileExts + L".rc17\\OpenWithProgids", L"rc17.file", L"", true}},
            NoUserExtension(L".rc17"),
            {{Layer::ExtensionKey, kMachineClasses + L".rc17", L"", L"rc17.file", true},
             {Layer::OpenWithProgids, kMachineClasses + L".rc17\\OpenWithProgids", L"other.ghost", L"", false},
             {Layer::ProgId, kMachineClasses + L"rc17.file", L"", L"RC17", true},
             {Layer::ProgId, kMachineClasses + L"rc17.file\\shell\\open\\command", L"", kNotepad, true}}}),
     L"rc17.file", Layer::ExtensionKey, kNotepad, {Open()},
     {{ProblemKind::OpenWithProgIdMissing, L"ghost.file"}, {ProblemKind::OpenWithProgIdMissing, L"other.ghost"}}},

    {"an Applications entry whose program is gone", L".rc18",
     [](ResolveFixture& f) {
         BuildMachineRegistration(f, L".rc18", L"rc18.file", L"RC18");
         f.FileExts(L".rc18", L"OpenWithList", L"a", L"goneapp.exe");
         f.FileExts(L".rc18", L"OpenWithList", L"MRUList", L"a");
         f.MachineClass(L"Applications\\goneapp.exe\\shell\\open\\command", L"",
                        L"\"C:\\Gone Apps\\goneapp.exe\" \"%1\"");
     },
     Steps({NoChoice(L".rc18"),
            {{Layer::OpenWithList, kFileExts + L".rc18\\OpenWithList", L"a", L"goneapp.exe", true},
             {Layer::Applications, kMachineClasses + L"Applications\\goneapp.exe\\shell\\open\\command", L"",
              L"\"C:\\Gone Apps\\goneapp.exe\" \"%1\"", false}},
            NoUserExtension(L".rc18"), MachineRegistration(L".rc18", L"rc18.file", L"RC18", L"open", kNotepad)}),
     L"rc18.file", Layer::ExtensionKey, kNotepad, {Open()},
     {{ProblemKind::ApplicationProgramMissing, L"C:\\Gone Apps\\goneapp.exe"}}},

    {"values that are not text, and a huge one", L".rc19",
     [](ResolveFixture& f) {
         const DWORD seven = 7;
         f.MachineRaw(L".rc19", L"", REG_DWORD, &seven, sizeof seven);
         f.MachineWide(L".rc19", L"PerceivedType", REG_SZ, std::wstring(100000, L'x'));
         std::string bytes;
         for (int i = 0; i < 100; ++i) bytes += static_cast<char>(i);
         f.MachineRaw(L".rc19", L"Content Type", REG_BINARY, bytes.data(), 100);
     },
     Steps({NoChoice(L".rc19"), NoUserExtension(L".rc19"),
            {{Layer::ExtensionKey, kMachineClasses + L".rc19", L"", L"REG_DWORD，4 字节：0x00000007 (7)", false},
             {Layer::ExtensionKey, kMachineClasses + L".rc19", L"PerceivedType",
              std::wstring(1024, L'x') + L"…（共 100000 个字符，已截断）", true},
             {Layer::ExtensionKey, kMachineClasses + L".rc19", L"Content Type",
              L"REG_BINARY，100 字节：" + HexPreview(32) + L" …（已截断）", false}}}),
     L"", Layer::UserChoiceLatest, L"", {}, {}},
};

std::string Describe(const ExpectedStep& step) {
    std::string data = Printable(step.data);
    if (data.size() > 120) data = data.substr(0, 120) + "...";
    return Printable(resolve::LayerId(step.layer)) + " | " + Printable(step.key) + " | " + Printable(step.value) +
           " | " + data + " | " + (step.applies ? "applies" : "-");
}

std::string Table(const std::vector<ExpectedStep>& steps) {
    std::string table;
    for (const ExpectedStep& step : steps) table += "\n    " + Describe(step);
    return table;
}

class ChainTest : public testing::TestWithParam<ChainCase> {};

TEST_P(ChainTest, TheChainWinnerVerbsAndProblemsAreThoseWindowsRulesGive) {
    const ChainCase& c = GetParam();
    ResolveFixture fixture;
    c.build(fixture);

    const resolve::KeyCounts before = resolve::CurrentKeyCounts();
    const resolve::Resolution result = resolve::Explain(c.extension, fixture.roots());
    const resolve::KeyCounts after = resolve::CurrentKeyCounts();
    EXPECT_EQ(after.opens - before.opens, after.closes - before.closes) << "every key opened is closed";

    std::vector<ExpectedStep> shown;
    for (const resolve::Step& step : result.steps) {
        shown.push_back({step.layer, step.key, step.valueName, step.data, step.applies});
        EXPECT_FALSE(step.why.empty()) << Describe(shown.back());
    }
    EXPECT_EQ(Table(shown), Table(c.steps));

    EXPECT_EQ(result.hasWinner, !c.progId.empty());
    EXPECT_EQ(Printable(result.progId), Printable(c.progId));
    if (result.hasWinner) {
        EXPECT_EQ(resolve::LayerId(result.progIdSource), resolve::LayerId(c.progIdSource));
    }
    EXPECT_EQ(Printable(result.command), Printable(c.command));

    std::string verbsShown, verbsExpected;
    for (const resolve::Verb& verb : result.verbs)
        verbsShown += "\n    " + Printable(verb.name) + " | " + Printable(verb.caption) + " | " +
                      Printable(resolve::LayerId(verb.source)) + (verb.isDefault ? " | default" : "");
    for (const ExpectedVerb& verb : c.verbs)
        verbsExpected += "\n    " + Printable(verb.name) + " | " + Printable(verb.caption) + " | " +
                         Printable(resolve::LayerId(verb.source)) + (verb.isDefault ? " | default" : "");
    EXPECT_EQ(verbsShown, verbsExpected);

    std::string problemsShown, problemsExpected;
    for (const resolve::Problem& problem : result.problems) {
        problemsShown +=
            "\n    " + Printable(resolve::ProblemKindId(problem.kind)) + " | " + Printable(problem.subject);
        EXPECT_NE(problem.text.find(problem.subject), std::wstring::npos) << "the text names what is concerned";
    }
    for (const ExpectedProblem& problem : c.problems)
        problemsExpected +=
            "\n    " + Printable(resolve::ProblemKindId(problem.kind)) + " | " + Printable(problem.subject);
    EXPECT_EQ(problemsShown, problemsExpected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ChainTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ChainCase>& testCase) {
                             std::string name;
                             for (const char* c = testCase.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

}  // namespace
