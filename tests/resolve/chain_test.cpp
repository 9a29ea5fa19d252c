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
#include "resolve/resolution_text.h"
#include "resolve/resolve_fixture.h"

namespace {

using reliability::Printable;
using resolve::Layer;
using resolve::ProblemKind;

// One row of the expected chain, in the order the engine lists its steps. The field value holds a
// registry value's name, empty for a key's default value, and data holds the text shown for its
// content, so a missing key is a row with empty data and applies false. Rows are compared as
// printed lines through Describe, which makes a wrong layer, key, name, text or flag each show up
// as a differing line.
struct ExpectedStep {
    Layer layer;
    std::wstring key;
    std::wstring value;
    std::wstring data;
    bool applies;
};

// A verb as the menu would list it. The caption is the text after lookup: a canonical verb such as
// edit is expected with the system's caption, while an unknown one such as alpha is expected to
// show its own name. The source is the layer that supplied the verb.
struct ExpectedVerb {
    std::wstring name;
    std::wstring caption;
    Layer source;
    bool isDefault;
};

// A problem's subject is the exact text that identifies what is concerned: a ProgID, a key path or
// an expanded file path, depending on the kind. It must also occur inside the problem's message.
// Severity falls back to Error, so rows spell out warnings and leave errors bare.
struct ExpectedProblem {
    ProblemKind kind;
    std::wstring subject;
    resolve::Severity severity = resolve::Severity::Error;
};
constexpr resolve::Severity kWarning = resolve::Severity::Warning;

// One registry state and the whole answer expected for it. The build function fills an empty
// fixture, and the fields after it are compared with what Explain returns for the extension. The
// text in what also becomes the test's name, so within one array it has to stay different from the
// others even after punctuation is replaced.
struct ChainCase {
    const char* what;
    std::wstring extension;
    std::function<void(ResolveFixture&)> build;
    std::vector<ExpectedStep> steps;
    std::wstring progId;  // empty: no winner
    // Compared when there is a winner. Rows without one still have to fill this position and put
    // UserChoiceLatest there, which says nothing about the result.
    Layer progIdSource;
    std::wstring command;
    std::vector<ExpectedVerb> verbs;
    std::vector<ExpectedProblem> problems;
    // Facts beyond the chain a rule is about: the class, the single values, verb flags, submenus.
    std::function<void(const resolve::Resolution&)> also = nullptr;
};

// Its program has no space in its path and its argument is quoted, so a row using it expects no
// problem from the command itself. It is defined above the case arrays because objects at
// namespace scope in one file are initialized in the order they are written, and the rows copy it.
const std::wstring kNotepad = L"C:\\windows\\notepad.exe \"%1\"";

// Joins step lists end to end, keeping the order of the parts. That order is part of the
// expectation, so a row must pass the choices, the extension keys, the ProgID and the verbs in the
// sequence the engine reports them. The parts are copied because elements of an initializer list
// are constant.
std::vector<ExpectedStep> Steps(std::initializer_list<std::vector<ExpectedStep>> parts) {
    std::vector<ExpectedStep> steps;
    for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

// No per-user choice and no extension key under the current user.
std::vector<ExpectedStep> NoChoice(const std::wstring& extension) {
    // Absent keys are still reported, one ProgId step for each choice layer. No Hash step belongs
    // here: the rows expect one when a ProgId was found, even if the hash itself is missing.
    return {{Layer::UserChoiceLatest, kFileExts + extension + L"\\UserChoiceLatest", L"ProgId", L"", false},
            {Layer::UserChoice, kFileExts + extension + L"\\UserChoice", L"ProgId", L"", false}};
}
// The user's extension key is reported even when it is absent, before the machine's.
std::vector<ExpectedStep> NoUserExtension(const std::wstring& extension) {
    return {{Layer::ExtensionKey, kUserClasses + extension, L"", L"", false}};
}
// The extension key under the machine naming a ProgID, and that ProgID with its type name and one verb.
std::vector<ExpectedStep> MachineRegistration(const std::wstring& extension, const std::wstring& progId,
                                              const std::wstring& typeName, const std::wstring& verb,
                                              const std::wstring& command) {
    // The expectation that matches BuildMachineRegistration when the verb is open. All three steps
    // apply, so it fits rows where the machine's registration wins. Where a choice overrides it,
    // the extension step is written out with applies false and the two ProgID steps disappear.
    return {{Layer::ExtensionKey, kMachineClasses + extension, L"", progId, true},
            {Layer::ProgId, kMachineClasses + progId, L"", typeName, true},
            {Layer::ProgId, kMachineClasses + progId + L"\\shell\\" + verb + L"\\command", L"", command, true}};
}
// Writes a complete, working association: the extension key names the ProgID, which has a type
// name and an open verb. Rows use it as the winner or as the registration that something with
// higher priority must beat.
void BuildMachineRegistration(ResolveFixture& f, const std::wstring& extension, const std::wstring& progId,
                              const std::wstring& typeName, const std::wstring& command = kNotepad) {
    f.MachineClass(extension, L"", progId);
    f.MachineProgId(progId, typeName, L"open", command);
}
// A canonical verb without a caption gets the one Windows gives it; Wine's
// shell32 has no such string, so it is the Chinese caption.
const std::wstring kOpenCaption = L"打开";
// An open verb that is the default, with the system's caption. It can't stand for an open verb
// that loses to another one; those rows write the verb out with isDefault false.
ExpectedVerb Open(Layer source = Layer::ProgId) { return {L"open", kOpenCaption, source, true}; }

// Builds the expected preview of a binary value whose bytes count up from zero, matching what the
// row with the binary Content Type writes. HexPreview(3) gives "00 01 02": the separator goes
// before each pair except the first. The buffer of four holds two digits and the terminator, which
// is enough for counts up to 256.
std::wstring HexPreview(int count) {
    std::wstring text;
    wchar_t pair[4];
    for (int i = 0; i < count; ++i) {
        swprintf(pair, 4, L"%02X", i);
        text += (i ? L" " : L"") + std::wstring(pair);
    }
    return text;
}

// Runs the same existing program as kNotepad but with an extra switch. The program is therefore
// not reported missing, and the command alone shows which of two competing ProgIDs or verbs was
// picked.
const std::wstring kChosenCommand = L"\"C:\\windows\\notepad.exe\" /chosen \"%1\"";
// Mixes accented Latin letters with Chinese characters, so passing the name through a Western code
// page anywhere between the registry and the result would change it and fail the comparison.
const std::wstring kCjkProgId = L"文档Çafé.檔案";

// Each row lists its steps in one fixed sequence: the two per-user choices, the user's open-with
// entries, the extension key of the user and then of the machine, CurVer links, the ProgID with
// its values, verbs layer by layer, and last the shell key's default. A step that loses stays in
// the list with applies false, so a row shows what was passed over as well as what won.
const ChainCase kCases[] = {
    {"a valid per-user choice", L".rc1",
     [](ResolveFixture& f) {
         // This registration works but must lose. Its extension key appears with applies false,
         // and rc1file gets no ProgID steps because the chain goes on from chosen.file.
         BuildMachineRegistration(f, L".rc1", L"rc1file", L"RC1 file");
         f.MachineProgId(L"chosen.file", L"Chosen file", L"open", kChosenCommand);
         f.FileExts(L".rc1", L"UserChoice", L"ProgId", L"chosen.file");
         // The text is arbitrary, and the choice is still expected to win. The row depends on a
         // Hash being there, not on its value matching the user or the ProgID.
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
         // The hash below is present, which leaves the unregistered ProgID as the one reason to
         // drop the choice. Both of the choice's steps then have applies false, the machine's
         // registration wins, and the problem names the ProgID that is gone.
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
         // The ProgID named here is registered, so the missing Hash alone disqualifies the choice.
         // A Hash step with empty data is expected to show what was looked for, and the problem's
         // subject is the UserChoice key, not the ProgID.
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
         // Both choices are complete and name registered ProgIDs, so priority alone decides
         // between them. The ProgIDs carry different commands: kNotepad as the result means the
         // latest choice won, kChosenCommand would mean the older one did. The older choice's two
         // steps remain, not applying.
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
         // With the user's key present, no step is expected for the machine's extension key, which
         // doesn't exist. Compare the rows where neither hive has the extension: there both keys
         // are listed as absent.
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
         // The machine's own association is complete, yet its extension key is expected as not
         // applying, because the user's key for the same extension names another ProgID.
         BuildMachineRegistration(f, L".rc7", L"machine7.file", L"Machine 7");
         f.UserClass(L".rc7", L"", L"user7.file");
         // The ProgID in both hives: the user's key hides the machine's type
         // name, while the machine's verb is still merged in beside the user's.
         f.MachineProgId(L"user7.file", L"Machine's user 7", L"open", kNotepad);
         // Writing this verb creates the user's ProgID key without a default value. That empty
         // value hides the machine's type name, so the type step has empty data and still applies.
         // The verbs merge instead: edit from the user comes first, then open from the machine,
         // and open is the default although it is second.
         f.UserClass(L"user7.file\\shell\\edit\\command", L"", kChosenCommand);
     },
     Steps({NoChoice(L".rc7"),
            {{Layer::ExtensionKey, kUserClasses + L".rc7", L"", L"user7.file", true},
             {Layer::ExtensionKey, kMachineClasses + L".rc7", L"", L"machine7.file", false},
             {Layer::ProgId, kUserClasses + L"user7.file", L"", L"", true},
             {Layer::ProgId, kUserClasses + L"user7.file\\shell\\edit\\command", L"", kChosenCommand, true},
             {Layer::ProgId, kMachineClasses + L"user7.file\\shell\\open\\command", L"", kNotepad, true}}}),
     L"user7.file", Layer::ExtensionKey, kNotepad, {{L"edit", L"编辑", Layer::ProgId, false}, Open()}, {}},

    {"a CurVer chain", L".rc8",
     [](ResolveFixture& f) {
         // Follows app.doc to app.doc.2 to app.doc.3, and the last one is the winning ProgID with
         // its own type name and verb. The type names of the two earlier ones get no step. The
         // winner's source stays ExtensionKey, since it tells where the search began and not how
         // far CurVer carried it.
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
         // Points back to loop.a in different case, so the loop is found only if names are
         // compared without regard to case. The link that closes the loop does not apply and its
         // key is the problem's subject; resolution stops at loop.b, the last new ProgID, whose
         // verb then runs.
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
         // The fixture has no Unknown class either, so the fallback is looked up, reported as
         // absent, and nothing wins. The unregistered ProgID is still reported as a problem.
         f.MachineClass(L".rc9b", L"", L"nowhere.file");
     },
     Steps({NoChoice(L".rc9b"), NoUserExtension(L".rc9b"),
            {{Layer::ExtensionKey, kMachineClasses + L".rc9b", L"", L"nowhere.file", false},
             {Layer::Unknown, kMachineClasses + L"Unknown", L"", L"", false}}}),
     L"", Layer::UserChoiceLatest, L"", {}, {{ProblemKind::ProgIdNotRegistered, L"nowhere.file"}}},

    {"verbs from every layer, the earlier hiding the later", L".rc10",
     [](ResolveFixture& f) {
         f.MachineClass(L".rc10", L"", L"ten.file");
         // Leads to SystemFileAssociations\text further down, which is how the preview verb joins
         // the list. The value gets a step of its own after the extension's default value.
         f.MachineClass(L".rc10", L"PerceivedType", L"text");
         f.MachineClass(L"ten.file", L"", L"Ten");
         f.MachineClass(L"ten.file\\shell\\edit\\command", L"", L"C:\\windows\\notepad.exe /e");
         f.MachineClass(L"ten.file\\shell\\open\\command", L"", L"C:\\windows\\notepad.exe /o");
         // The ProgID already supplies open, so this one is shown with applies false and left out
         // of the verb list. Its print neighbour meets no earlier verb of that name and is kept.
         // Each command has its own switch, so the steps can't be mistaken for one another.
         f.MachineClass(L"SystemFileAssociations\\.rc10\\shell\\open\\command", L"", L"C:\\windows\\notepad.exe /x");
         f.MachineClass(L"SystemFileAssociations\\.rc10\\shell\\print\\command", L"", L"C:\\windows\\notepad.exe /p");
         f.MachineClass(L"SystemFileAssociations\\text\\shell\\preview\\command", L"", L"C:\\windows\\notepad.exe /v");
         // Written in capitals to show that verbs hide each other without regard to case: the
         // ProgID's edit comes from an earlier layer, so this one does not apply.
         f.MachineClass(L"*\\shell\\EDIT\\command", L"", L"C:\\windows\\notepad.exe /e2");
         f.MachineClass(L"*\\shell\\props\\command", L"", L"C:\\windows\\notepad.exe /r");
         // The last layer asked. The finished list runs edit, open, print, preview, props, share:
         // layer order first, then registry order inside a layer. Open is the default because the
         // ProgID's shell key names no other.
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
     {{L"edit", L"编辑", Layer::ProgId, false},
      {L"open", kOpenCaption, Layer::ProgId, true},
      {L"print", L"打印", Layer::SystemFileAssociations, false},
      {L"preview", L"preview", Layer::PerceivedSystemFileAssociations, false},
      {L"props", L"props", Layer::AllFiles, false},
      {L"share", L"share", Layer::AllFilesystemObjects, false}},
     {}},

    {"the shell key's default is an ordered list: the first verb that exists", L".rc11",
     [](ResolveFixture& f) {
         f.MachineClass(L".rc11", L"", L"list.file");
         f.MachineClass(L"list.file", L"", L"List");
         // Read from left to right: missing has no key and is skipped, print exists once the
         // blanks around it are dropped, so print is the default and open after it is not reached.
         // The step applies because one of the names was usable.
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
     {{L"open", kOpenCaption, Layer::ProgId, false}, {L"print", L"打印", Layer::ProgId, true}}, {}},

    {"no default that exists and no open: the first verb", L".rc12",
     [](ResolveFixture& f) {
         f.MachineClass(L".rc12", L"", L"first.file");
         f.MachineClass(L"first.file", L"", L"First");
         // Names a verb that does not exist, so this step does not apply. There is no open verb to
         // fall back on, which leaves alpha, the first in registry order, as the default.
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
         // The extension, the ProgID, the type name and the verb each hold characters beyond
         // ASCII. The verb is not a canonical one, so its caption is its own name, and being the
         // only verb it becomes the default.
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
         // Eight verbs, each with a different form of command. None is called open, so a1 is the
         // default by coming first, and it stays the winning command although its program is
         // missing: a missing program is a problem to report, not a reason to pass over the verb.
         f.MachineClass(L".rc15", L"", L"prog.file");
         f.MachineClass(L"prog.file", L"", L"Programs");
         const std::wstring shell = L"prog.file\\shell\\";
         // The quotes settle where the path ends, spaces included, and the argument is quoted too,
         // so the missing program is the one problem here.
         f.MachineClass(shell + L"a1\\command", L"", L"\"C:\\Gone Folder\\missing.exe\" \"%1\"");
         // Gives three problems. The path is tried with its spaces and is not found, it lacks
         // quotes, and %1 lacks them as well. The first two name the program, while the third
         // names the verb's key.
         f.MachineClass(shell + L"a2\\command", L"", L"C:\\Program Files\\Gone App\\gone.exe %1");
         // The same form as a2, but no missing program is expected, so this file has to exist on
         // the machine that runs the tests. The two warnings about quotes remain.
         f.MachineClass(shell + L"a3\\command", L"", L"C:\\Program Files\\Internet Explorer\\iexplore.exe %1");
         f.MachineClass(shell + L"a4\\command", L"", L"%SystemRoot%\\notepad.exe %1");
         // The step keeps the command as it was written, while the problem names the expanded
         // path, C:\windows\gone-brisvane.exe. The comparison is exact, so it relies on SystemRoot
         // expanding to that spelling of the folder.
         f.MachineClass(shell + L"a5\\command", L"", L"%SystemRoot%\\gone-brisvane.exe %1");
         // Neither file has a folder and both are expected to be found, so there is no missing
         // program. Its unquoted %1 is not expected to draw the warning that a4 gets, and the same
         // holds for a7.
         f.MachineClass(shell + L"a6\\command", L"", L"rundll32.exe shell32.dll,OpenAs_RunDLL %1");
         // rundll32.exe itself exists; what is reported missing is the DLL it is told to load,
         // taken from inside its quotes and without the entry point's name.
         f.MachineClass(shell + L"a7\\command", L"",
                        L"%SystemRoot%\\system32\\rundll32.exe \"C:\\Gone\\brisvane.dll\",Entry %1");
         // A bare name that no search finds is reported just as it was written, without a made-up
         // folder.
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
      {ProblemKind::UnquotedProgramPath, L"C:\\Program Files\\Gone App\\gone.exe", kWarning},
      {ProblemKind::UnquotedFileArgument, kMachineClasses + L"prog.file\\shell\\a2", kWarning},
      {ProblemKind::UnquotedProgramPath, L"C:\\Program Files\\Internet Explorer\\iexplore.exe", kWarning},
      {ProblemKind::UnquotedFileArgument, kMachineClasses + L"prog.file\\shell\\a3", kWarning},
      {ProblemKind::UnquotedFileArgument, kMachineClasses + L"prog.file\\shell\\a4", kWarning},
      {ProblemKind::ProgramMissing, L"C:\\windows\\gone-brisvane.exe"},
      {ProblemKind::UnquotedFileArgument, kMachineClasses + L"prog.file\\shell\\a5", kWarning},
      {ProblemKind::ProgramMissing, L"C:\\Gone\\brisvane.dll"},
      {ProblemKind::ProgramMissing, L"brisvane-gone.exe"},
      {ProblemKind::UnquotedFileArgument, kMachineClasses + L"prog.file\\shell\\a8", kWarning}}},

    {"a DefaultIcon whose file is missing", L".rc16",
     [](ResolveFixture& f) {
         BuildMachineRegistration(f, L".rc16", L"icon.file", L"Icon");
         // The icon's index is not part of the file: from this value the problem names
         // C:\windows\gone-icons.dll, with the variable expanded and ",-3" cut off. The step keeps
         // the raw text and still applies, and the problem is a warning that leaves the winner as
         // it is.
         f.MachineClass(L"icon.file\\DefaultIcon", L"", L"%SystemRoot%\\gone-icons.dll,-3");
     },
     Steps({NoChoice(L".rc16"), NoUserExtension(L".rc16"),
            {{Layer::ExtensionKey, kMachineClasses + L".rc16", L"", L"icon.file", true},
             {Layer::ProgId, kMachineClasses + L"icon.file", L"", L"Icon", true},
             {Layer::ProgId, kMachineClasses + L"icon.file\\DefaultIcon", L"", L"%SystemRoot%\\gone-icons.dll,-3", true},
             {Layer::ProgId, kMachineClasses + L"icon.file\\shell\\open\\command", L"", kNotepad, true}}}),
     L"icon.file", Layer::ExtensionKey, kNotepad, {Open()},
     {{ProblemKind::IconFileMissing, L"C:\\windows\\gone-icons.dll", kWarning}}},

    {"OpenWithProgids naming ProgIDs that do not exist", L".rc17",
     [](ResolveFixture& f) {
         BuildMachineRegistration(f, L".rc17", L"rc17.file", L"RC17");
         // Written in the order the registry lists them.
         f.FileExts(L".rc17", L"OpenWithProgids", L"ghost.file", L"");
         // The entry's name is the ProgID and its data is empty, which is why the expected steps
         // have the ProgID in the value column. This one is registered and applies; the ghost
         // beside it does not and gets a warning.
         f.FileExts(L".rc17", L"OpenWithProgids", L"rc17.file", L"");
         // Lives below the machine's extension key, so its step follows that key's step instead of
         // joining the per-user entries that come earlier in the chain.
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
     {{ProblemKind::OpenWithProgIdMissing, L"ghost.file", kWarning},
      {ProblemKind::OpenWithProgIdMissing, L"other.ghost", kWarning}}},

    {"an Applications entry whose program is gone", L".rc18",
     [](ResolveFixture& f) {
         BuildMachineRegistration(f, L".rc18", L"rc18.file", L"RC18");
         // The letter is the value's name and the program is its data. This step is expected to
         // apply because the entry is there; it is the next one, for the program's Applications
         // key, that carries applies false once its command turns out to point at a file that is
         // gone.
         f.FileExts(L".rc18", L"OpenWithList", L"a", L"goneapp.exe");
         // Holds the order in which the lettered entries were used. It names no program, and no
         // step is expected for it.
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
     {{ProblemKind::ApplicationProgramMissing, L"C:\\Gone Apps\\goneapp.exe", kWarning}}},

    {"values that are not text, and a huge one", L".rc19",
     [](ResolveFixture& f) {
         // A number can't name a ProgID, so the step does not apply and there is no winner. No
         // problem is expected either: nothing was named that could be missing. The number is
         // shown with its type, its size, and its value in hexadecimal and decimal.
         const DWORD seven = 7;
         f.MachineRaw(L".rc19", L"", REG_DWORD, &seven, sizeof seven);
         // Far longer than the 1024 characters a step is expected to show, and still text, so it
         // applies as a perceived type. No SystemFileAssociations step is expected for it.
         f.MachineWide(L".rc19", L"PerceivedType", REG_SZ, std::wstring(100000, L'x'));
         std::string bytes;
         // Appends one byte at a time because the first byte is zero, which would end a string
         // literal. For the same reason the length of 100 is passed on explicitly below.
         for (int i = 0; i < 100; ++i) bytes += static_cast<char>(i);
         f.MachineRaw(L".rc19", L"Content Type", REG_BINARY, bytes.data(), 100);
     },
     Steps({NoChoice(L".rc19"), NoUserExtension(L".rc19"),
            {{Layer::ExtensionKey, kMachineClasses + L".rc19", L"", L"REG_DWORD，4 字节：0x00000007 (7)", false},
             {Layer::ExtensionKey, kMachineClasses + L".rc19", L"PerceivedType",
              std::wstring(1024, L'x') + L"…（共 100000 个字符，已截断）", true},
             {Layer::ExtensionKey, kMachineClasses + L".rc19", L"Content Type",
              L"REG_BINARY，100 字节：" + HexPreview(32) + L" …（已截断）", false},
             {Layer::Unknown, kMachineClasses + L"Unknown", L"", L"", false}}}),
     L"", Layer::UserChoiceLatest, L"", {}, {}},
};

// One row per documented rule the engine follows, each with the answer
// Microsoft's documentation gives (the page is named in the row's comment).
const std::wstring kCommandStore =
    L"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\CommandStore\\shell\\";
// The same branch of the registry has two spellings here. This one is a path below the fixture's
// root and is used for writing; kCommandStore is how the engine shows a key to the user. A command
// written to kMachineBelow + "Explorer\CommandStore\shell\rr10.one\command" is expected in a step
// whose key is kCommandStore + "rr10.one".
const std::wstring kMachineBelow = L"machine\\Software\\Microsoft\\Windows\\CurrentVersion\\";

// The opening two steps of MachineRegistration, for rows where flags, several verbs or the shell
// key's default follow. It fits when nothing stands between the extension and its ProgID; a row
// with a PerceivedType writes these steps out.
std::vector<ExpectedStep> MachineExtension(const std::wstring& extension, const std::wstring& progId,
                                           const std::wstring& typeName) {
    return {{Layer::ExtensionKey, kMachineClasses + extension, L"", progId, true},
            {Layer::ProgId, kMachineClasses + progId, L"", typeName, true}};
}
// One applying step per verb, in the order given, which has to be the order in which the registry
// lists the keys. All of them share one command, so verbs with different commands need one call
// each.
std::vector<ExpectedStep> VerbSteps(const std::wstring& progId, std::initializer_list<const wchar_t*> verbs,
                                    const std::wstring& command = kNotepad) {
    std::vector<ExpectedStep> steps;
    for (const wchar_t* verb : verbs)
        steps.push_back(
            {Layer::ProgId, kMachineClasses + progId + L"\\shell\\" + verb + L"\\command", L"", command, true});
    return steps;
}
// Writes the verbs that VerbSteps expects when its command is left at the default. The two lists
// in a row must name the same verbs unless a flag removes one.
void MachineVerbs(ResolveFixture& f, const std::wstring& progId, std::initializer_list<const wchar_t*> verbs) {
    for (const wchar_t* verb : verbs) f.MachineClass(progId + L"\\shell\\" + verb + L"\\command", L"", kNotepad);
}

// These rows have the same form as the ones above and run through the same test, but each isolates
// one rule. The number at the start of a name groups rows about the same rule, as with the two
// sixes, and the rest of the name keeps them distinct.
const ChainCase kRuleCases[] = {
    // Creating Shortcut Menu Handlers: "a list of items separated by spaces or commas… the first item is the default".
    {"1 the shell key's default list is separated by spaces too", L".rr1",
     [](ResolveFixture& f) {
         f.MachineClass(L".rr1", L"", L"r1.file");
         f.MachineClass(L"r1.file", L"", L"R1");
         // Splitting at the space gives edit and then open. Both exist, so the first one wins,
         // even over open, which would be the default without a list. If the value were read as a
         // single name, "edit open" would match no verb and open would win.
         f.MachineClass(L"r1.file\\shell", L"", L"edit open");
         f.MachineClass(L"r1.file\\shell\\edit\\command", L"", kChosenCommand);
         f.MachineClass(L"r1.file\\shell\\open\\command", L"", kNotepad);
     },
     Steps({NoChoice(L".rr1"), NoUserExtension(L".rr1"), MachineExtension(L".rr1", L"r1.file", L"R1"),
            VerbSteps(L"r1.file", {L"edit"}, kChosenCommand), VerbSteps(L"r1.file", {L"open"}),
            {{Layer::ProgId, kMachineClasses + L"r1.file\\shell", L"", L"edit open", true}}}),
     L"r1.file", Layer::ExtensionKey, kChosenCommand,
     {{L"edit", L"编辑", Layer::ProgId, true}, {L"open", kOpenCaption, Layer::ProgId, false}}, {}},

    // Registering Verbs for Backward Compatibility: LegacyDisable makes the key no verb at all.
    {"2 LegacyDisable: not listed and never the default", L".rr2",
     [](ResolveFixture& f) {
         f.MachineClass(L".rr2", L"", L"r2.file");
         f.MachineClass(L"r2.file", L"", L"R2");
         f.MachineClass(L"r2.file\\shell", L"", L"alpha");
         f.MachineClass(L"r2.file\\shell\\alpha\\command", L"", kChosenCommand);
         // The presence of the value counts, not its data, which is empty. The key still has a
         // command, but its expected step shows LegacyDisable instead, and alpha is missing from
         // the verbs. The shell key's default names alpha, so that step does not apply either and
         // beta becomes the default.
         f.MachineClass(L"r2.file\\shell\\alpha", L"LegacyDisable", L"");
         f.MachineClass(L"r2.file\\shell\\beta\\command", L"", kNotepad);
     },
     Steps({NoChoice(L".rr2"), NoUserExtension(L".rr2"), MachineExtension(L".rr2", L"r2.file", L"R2"),
            {{Layer::ProgId, kMachineClasses + L"r2.file\\shell\\alpha", L"LegacyDisable", L"", false}},
            VerbSteps(L"r2.file", {L"beta"}),
            {{Layer::ProgId, kMachineClasses + L"r2.file\\shell", L"", L"alpha", false}}}),
     L"r2.file", Layer::ExtensionKey, kNotepad, {{L"beta", L"beta", Layer::ProgId, true}}, {}},

    // Application Registration: without a verb the system passes the file name on the command line.
    {"3 Applications entry without verbs runs the program with the file", L".rr3",
     [](ResolveFixture& f) {
         // The choice names an Applications key as if it were a ProgID. That key is therefore
         // expected twice: first as the ProgID, with its empty type name, and then as the
         // Applications entry from which an open verb is made up.
         f.FileExts(L".rr3", L"UserChoice", L"ProgId", L"Applications\\brvapp.exe");
         f.FileExts(L".rr3", L"UserChoice", L"Hash", L"h");
         f.MachineClass(L"Applications\\brvapp.exe", L"FriendlyAppName", L"Brv App");
         // Supplies the full path for the bare name brvapp.exe. The made-up command is that path
         // in quotes followed by "%1", so the result runs notepad.exe although the choice never
         // mentions it.
         f.keys().SetString(kMachineBelow + L"App Paths\\brvapp.exe", L"", L"C:\\windows\\notepad.exe");
         // A real verb that applies to all files. It is listed after the made-up open and must not
         // take its place as the default.
         f.MachineClass(L"*\\shell\\star\\command", L"", kNotepad);
     },
     {{Layer::UserChoiceLatest, kFileExts + L".rr3\\UserChoiceLatest", L"ProgId", L"", false},
      {Layer::UserChoice, kFileExts + L".rr3\\UserChoice", L"ProgId", L"Applications\\brvapp.exe", true},
      {Layer::UserChoice, kFileExts + L".rr3\\UserChoice", L"Hash", L"h", true},
      {Layer::ExtensionKey, kUserClasses + L".rr3", L"", L"", false},
      {Layer::ExtensionKey, kMachineClasses + L".rr3", L"", L"", false},
      {Layer::ProgId, kMachineClasses + L"Applications\\brvapp.exe", L"", L"", true},
      {Layer::Applications, kMachineClasses + L"Applications\\brvapp.exe", L"", L"", true},
      {Layer::AllFiles, kMachineClasses + L"*\\shell\\star\\command", L"", kNotepad, true}},
     L"Applications\\brvapp.exe", Layer::UserChoice, L"\"C:\\windows\\notepad.exe\" \"%1\"",
     {Open(Layer::Applications), {L"star", L"star", Layer::AllFiles, false}}, {}},

    // Association Arrays: a type without a registered ProgID takes HKEY_CLASSES_ROOT\Unknown first.
    {"4 no registered ProgID: Unknown is the fallback", L".rr4",
     [](ResolveFixture& f) {
         f.MachineClass(L".rr4", L"", L"gone.rr4");
         // Unknown now exists, so it is expected twice: once as the fallback that was found, and
         // once as the class whose type name is read, which is empty. Its one verb is the default
         // and Unknown is reported as the winning ProgID, while the unregistered gone.rr4 remains
         // a problem.
         f.MachineClass(L"Unknown\\shell\\openas\\command", L"",
                        L"C:\\windows\\system32\\rundll32.exe shell32.dll,OpenAs_RunDLL \"%1\"");
     },
     Steps({NoChoice(L".rr4"), NoUserExtension(L".rr4"),
            {{Layer::ExtensionKey, kMachineClasses + L".rr4", L"", L"gone.rr4", false},
             {Layer::Unknown, kMachineClasses + L"Unknown", L"", L"", true},
             {Layer::Unknown, kMachineClasses + L"Unknown", L"", L"", true},
             {Layer::Unknown, kMachineClasses + L"Unknown\\shell\\openas\\command", L"",
              L"C:\\windows\\system32\\rundll32.exe shell32.dll,OpenAs_RunDLL \"%1\"", true}}}),
     L"Unknown", Layer::Unknown, L"C:\\windows\\system32\\rundll32.exe shell32.dll,OpenAs_RunDLL \"%1\"",
     {{L"openas", L"打开方式", Layer::Unknown, true}}, {{ProblemKind::ProgIdNotRegistered, L"gone.rr4"}}},

    // Association Arrays: a single value comes from the first entry of the whole array that has it.
    {"5 single values from SystemFileAssociations of the perceived type", L".rr5",
     [](ResolveFixture& f) {
         f.MachineClass(L".rr5", L"", L"r5.file");
         f.MachineClass(L".rr5", L"PerceivedType", L"r5kind");
         // Creating the verb is what makes the ProgID exist. It has no type name, tip or icon of
         // its own, so the three values below have to come from the perceived type. Their steps
         // are listed before the verb's.
         f.MachineClass(L"r5.file\\shell\\open\\command", L"", kNotepad);
         f.MachineClass(L"SystemFileAssociations\\r5kind", L"FriendlyTypeName", L"R5 种类");
         f.MachineClass(L"SystemFileAssociations\\r5kind", L"InfoTip", L"R5 提示");
         f.MachineClass(L"SystemFileAssociations\\r5kind\\DefaultIcon", L"", L"C:\\windows\\notepad.exe,0");
     },
     Steps({NoChoice(L".rr5"), NoUserExtension(L".rr5"),
            {{Layer::ExtensionKey, kMachineClasses + L".rr5", L"", L"r5.file", true},
             {Layer::ExtensionKey, kMachineClasses + L".rr5", L"PerceivedType", L"r5kind", true},
             {Layer::ProgId, kMachineClasses + L"r5.file", L"", L"", true},
             {Layer::PerceivedSystemFileAssociations, kMachineClasses + L"SystemFileAssociations\\r5kind",
              L"FriendlyTypeName", L"R5 种类", true},
             {Layer::PerceivedSystemFileAssociations, kMachineClasses + L"SystemFileAssociations\\r5kind", L"InfoTip",
              L"R5 提示", true},
             {Layer::PerceivedSystemFileAssociations,
              kMachineClasses + L"SystemFileAssociations\\r5kind\\DefaultIcon", L"", L"C:\\windows\\notepad.exe,0",
              true}},
            VerbSteps(L"r5.file", {L"open"})}),
     L"r5.file", Layer::ExtensionKey, kNotepad, {Open()}, {},
     [](const resolve::Resolution& r) {
         // Printable turns both sides into plain text, so a failure shows readable characters. For
         // the icon the value "C:\windows\notepad.exe,0" is expected to lose its index and leave
         // the file alone.
         EXPECT_EQ(Printable(r.friendlyTypeName), Printable(L"R5 种类"));
         EXPECT_EQ(Printable(r.infoTip), Printable(L"R5 提示"));
         EXPECT_EQ(Printable(r.iconFile), Printable(L"C:\\windows\\notepad.exe"));
     }},

    // The merged view: the user's extension key hides the machine's, its class with it.
    {"6 the class is the user's key's, even naming a ProgID that is gone", L".rr6",
     [](ResolveFixture& f) {
         BuildMachineRegistration(f, L".rr6", L"m6.file", L"M6");
         // The machine's m6.file would work, but it is not a second chance: the user's key
         // decides, its ProgID is gone, and so there is no winner. The class name is still
         // expected to be gone.rr6, the name that was read.
         f.UserClass(L".rr6", L"", L"gone.rr6");
     },
     Steps({NoChoice(L".rr6"),
            {{Layer::ExtensionKey, kUserClasses + L".rr6", L"", L"gone.rr6", false},
             {Layer::ExtensionKey, kMachineClasses + L".rr6", L"", L"m6.file", false},
             {Layer::Unknown, kMachineClasses + L"Unknown", L"", L"", false}}}),
     L"", Layer::UserChoiceLatest, L"", {}, {{ProblemKind::ProgIdNotRegistered, L"gone.rr6"}},
     [](const resolve::Resolution& r) { EXPECT_EQ(Printable(r.className), Printable(L"gone.rr6")); }},

    {"6 the class is the user's key's, even without a default value", L".rr6b",
     [](ResolveFixture& f) {
         BuildMachineRegistration(f, L".rr6b", L"m6b.file", L"M6b");
         // The user's key exists but has no default value, and that emptiness hides the machine's
         // m6b.file as well. Nothing is named, so there is no problem to report. Content Type
         // itself applies, and its step comes after the default values of both hives.
         f.UserClass(L".rr6b", L"Content Type", L"text/x-rr6");
     },
     Steps({NoChoice(L".rr6b"),
            {{Layer::ExtensionKey, kUserClasses + L".rr6b", L"", L"", false},
             {Layer::ExtensionKey, kMachineClasses + L".rr6b", L"", L"m6b.file", false},
             {Layer::ExtensionKey, kUserClasses + L".rr6b", L"Content Type", L"text/x-rr6", true},
             {Layer::Unknown, kMachineClasses + L"Unknown", L"", L"", false}}}),
     L"", Layer::UserChoiceLatest, L"", {}, {},
     [](const resolve::Resolution& r) { EXPECT_EQ(Printable(r.className), Printable(L"")); }},

    // Shell Links: a ProgID with IsShortcut opens the shortcut's target.
    {"7 a shortcut opens its target, not the verbs of *", L".rr7",
     [](ResolveFixture& f) {
         f.MachineClass(L".rr7", L"", L"r7.link");
         f.MachineClass(L"r7.link", L"", L"R7 快捷方式");
         // A marker whose presence is enough; its data is empty. With it, the star verb is listed
         // but is not made the default, though it is the only verb and would otherwise be the
         // first to pick. The ProgID still wins, with an empty command.
         f.MachineClass(L"r7.link", L"IsShortcut", L"");
         f.MachineClass(L"r7.link", L"NeverShowExt", L"");
         f.MachineClass(L"*\\shell\\star\\command", L"", kNotepad);
     },
     Steps({NoChoice(L".rr7"), NoUserExtension(L".rr7"), MachineExtension(L".rr7", L"r7.link", L"R7 快捷方式"),
            {{Layer::ProgId, kMachineClasses + L"r7.link", L"IsShortcut", L"", true},
             {Layer::ProgId, kMachineClasses + L"r7.link", L"NeverShowExt", L"", true},
             {Layer::AllFiles, kMachineClasses + L"*\\shell\\star\\command", L"", kNotepad, true}}}),
     L"r7.link", Layer::ExtensionKey, L"", {{L"star", L"star", Layer::AllFiles, false}}, {},
     [](const resolve::Resolution& r) {
         EXPECT_TRUE(r.isShortcut);
         EXPECT_TRUE(r.neverShowExtension);
         EXPECT_TRUE(r.defaultVerb.empty());
         // With no verb to name, the sentence for the user has to say that the shortcut's target
         // is opened. The search is for that phrase alone, so the wording around it is free to
         // change.
         EXPECT_NE(resolve::WinnerSentence(r).find(L"快捷方式指向的目标"), std::wstring::npos);
     }},

    // Creating Shortcut Menu Handlers: Extended, ProgrammaticAccessOnly; NeverDefault is never the default.
    {"8 verb flags shown, and a verb that can't be the default isn't chosen", L".rr8",
     [](ResolveFixture& f) {
         f.MachineClass(L".rr8", L"", L"r8.file");
         f.MachineClass(L"r8.file", L"", L"R8");
         // Both names exist, but beta is marked NeverDefault and gamma ProgrammaticAccessOnly, so
         // neither may be picked and the step does not apply. Open is chosen next, ahead of alpha,
         // although alpha comes first in registry order.
         f.MachineClass(L"r8.file\\shell", L"", L"beta gamma");
         MachineVerbs(f, L"r8.file", {L"alpha", L"beta", L"gamma", L"open"});
         f.MachineClass(L"r8.file\\shell\\alpha", L"Extended", L"");
         f.MachineClass(L"r8.file\\shell\\beta", L"NeverDefault", L"");
         f.MachineClass(L"r8.file\\shell\\gamma", L"ProgrammaticAccessOnly", L"");
         f.MachineClass(L"r8.file\\shell\\open", L"OnlyInBrowserWindow", L"");
         // An arbitrary class identifier. The row expects the flags on open to be shown without
         // costing it the place of default verb, and the identifier to be kept exactly as written.
         f.MachineClass(L"r8.file\\shell\\open", L"CommandStateHandler", L"{11111111-2222-3333-4444-555555555555}");
     },
     Steps({NoChoice(L".rr8"), NoUserExtension(L".rr8"), MachineExtension(L".rr8", L"r8.file", L"R8"),
            VerbSteps(L"r8.file", {L"alpha", L"beta", L"gamma", L"open"}),
            {{Layer::ProgId, kMachineClasses + L"r8.file\\shell", L"", L"beta gamma", false}}}),
     L"r8.file", Layer::ExtensionKey, kNotepad,
     {{L"alpha", L"alpha", Layer::ProgId, false},
      {L"beta", L"beta", Layer::ProgId, false},
      {L"gamma", L"gamma", Layer::ProgId, false},
      Open()},
     {},
     [](const resolve::Resolution& r) {
         // Stops here if the count is wrong, because the lines below index four verbs. A fatal
         // assertion returns from this lambda only, and nothing follows its call in the test.
         ASSERT_EQ(r.verbs.size(), 4u);
         EXPECT_EQ(Printable(resolve::VerbFlagsText(r.verbs[0].flags)), Printable(L"Extended"));
         EXPECT_EQ(Printable(resolve::VerbFlagsText(r.verbs[1].flags)), Printable(L"NeverDefault"));
         EXPECT_EQ(Printable(resolve::VerbFlagsText(r.verbs[2].flags)), Printable(L"ProgrammaticAccessOnly"));
         // Several flags are joined by a space, in this order. The handler's identifier is not
         // part of the text and is compared on its own.
         EXPECT_EQ(Printable(resolve::VerbFlagsText(r.verbs[3].flags)), Printable(L"OnlyInBrowserWindow CommandStateHandler"));
         EXPECT_EQ(Printable(r.verbs[3].flags.commandStateHandler), Printable(L"{11111111-2222-3333-4444-555555555555}"));
     }},

    // Creating Shortcut Menu Handlers, Canonical Verbs: the system gives them a localized caption.
    {"9 canonical verbs without a caption get Windows' caption", L".rr9",
     [](ResolveFixture& f) {
         f.MachineClass(L".rr9", L"", L"r9.file");
         f.MachineClass(L"r9.file", L"", L"R9");
         // Custom is not a canonical verb, so its own name is its caption; the others get one from
         // the system unless the key supplies it. Custom also comes first, which shows that open
         // is preferred as the default over the first verb.
         MachineVerbs(f, L"r9.file",
                      {L"custom", L"edit", L"explore", L"find", L"open", L"openas", L"opennew", L"print", L"printto",
                       L"properties", L"runas"});
         // A caption in the registry beats the system's one for open. It is expected without
         // "(&Z)": the part that marks the keyboard shortcut belongs to the menu and not to the
         // text.
         f.MachineClass(L"r9.file\\shell\\open", L"MUIVerb", L"自定义打开(&Z)");
     },
     Steps({NoChoice(L".rr9"), NoUserExtension(L".rr9"), MachineExtension(L".rr9", L"r9.file", L"R9"),
            VerbSteps(L"r9.file", {L"custom", L"edit", L"explore", L"find", L"open", L"openas", L"opennew", L"print",
                                   L"printto", L"properties", L"runas"})}),
     L"r9.file", Layer::ExtensionKey, kNotepad,
     {{L"custom", L"custom", Layer::ProgId, false},
      {L"edit", L"编辑", Layer::ProgId, false},
      {L"explore", L"资源管理器", Layer::ProgId, false},
      {L"find", L"搜索", Layer::ProgId, false},
      {L"open", L"自定义打开", Layer::ProgId, true},
      {L"openas", L"打开方式", Layer::ProgId, false},
      {L"opennew", L"在新窗口中打开", Layer::ProgId, false},
      {L"print", L"打印", Layer::ProgId, false},
      {L"printto", L"打印到", Layer::ProgId, false},
      {L"properties", L"属性", Layer::ProgId, false},
      {L"runas", L"以管理员身份运行", Layer::ProgId, false}},
     {}},

    // Creating Shortcut Menu Handlers, Creating Static Cascading Menus: SubCommands and ExtendedSubCommandsKey.
    {"10 cascading verbs list their items with their commands", L".rr10",
     [](ResolveFixture& f) {
         f.MachineClass(L".rr10", L"", L"r10.file");
         f.MachineClass(L"r10.file", L"", L"R10");
         f.MachineClass(L"r10.file\\shell\\more", L"MUIVerb", L"更多");
         // Names another class key whose shell subkey holds the items, here two. The parent has no
         // command, so its step has empty data. The item's step names the item's key without
         // "\command" but shows the command found below it.
         f.MachineClass(L"r10.file\\shell\\more", L"ExtendedSubCommandsKey", L"rr10.menu");
         f.MachineClass(L"rr10.menu\\shell\\two\\command", L"", kChosenCommand);
         // Empty but present, which makes this a submenu whose items sit in its own shell subkey,
         // one level further down.
         f.MachineClass(L"r10.file\\shell\\nested", L"SubCommands", L"");
         f.MachineClass(L"r10.file\\shell\\nested\\shell\\three\\command", L"", kNotepad);
         MachineVerbs(f, L"r10.file", {L"open"});
         f.MachineClass(L"r10.file\\shell\\tools", L"MUIVerb", L"工具");
         // A semicolon separates names that are looked up in the CommandStore. The first is
         // registered below. The second is not: it gets a step that does not apply, no item in the
         // menu, and no problem.
         f.MachineClass(L"r10.file\\shell\\tools", L"SubCommands", L"rr10.one;rr10.gone");
         f.keys().SetString(kMachineBelow + L"Explorer\\CommandStore\\shell\\rr10.one", L"MUIVerb", L"第一项");
         f.keys().SetString(kMachineBelow + L"Explorer\\CommandStore\\shell\\rr10.one\\command", L"", kNotepad);
     },
     Steps({NoChoice(L".rr10"), NoUserExtension(L".rr10"), MachineExtension(L".rr10", L"r10.file", L"R10"),
            {{Layer::ProgId, kMachineClasses + L"r10.file\\shell\\more", L"", L"", true},
             {Layer::ProgId, kMachineClasses + L"rr10.menu\\shell\\two", L"", kChosenCommand, true},
             {Layer::ProgId, kMachineClasses + L"r10.file\\shell\\nested", L"", L"", true},
             {Layer::ProgId, kMachineClasses + L"r10.file\\shell\\nested\\shell\\three", L"", kNotepad, true}},
            VerbSteps(L"r10.file", {L"open"}),
            {{Layer::ProgId, kMachineClasses + L"r10.file\\shell\\tools", L"", L"", true},
             {Layer::ProgId, kCommandStore + L"rr10.one", L"", kNotepad, true},
             {Layer::ProgId, kCommandStore + L"rr10.gone", L"", L"", false}}}),
     L"r10.file", Layer::ExtensionKey, kNotepad,
     {{L"more", L"更多", Layer::ProgId, false},
      {L"nested", L"nested", Layer::ProgId, false},
      Open(),
      {L"tools", L"工具", Layer::ProgId, false}},
     {},
     [](const resolve::Resolution& r) {
         // Flattens the menu to text, one line per verb with its items behind it as name, caption
         // and command. One comparison then covers which verbs are submenus and what each of them
         // holds, in order.
         std::string shown;
         for (const resolve::Verb& verb : r.verbs) {
             shown += Printable(verb.name) + (verb.isCascade ? " [cascade]" : "") + ":";
             for (const resolve::SubVerb& item : verb.items) {
                 shown += ' ';
                 shown += Printable(item.name);
                 shown += '=';
                 shown += Printable(item.caption);
                 shown += '=';
                 shown += Printable(item.command);
             }
             shown += "\n";
         }
         // Open has no mark and no items, so its line ends at the colon. Tools has a single item,
         // because rr10.gone must not appear, and that item's caption comes from the MUIVerb
         // written in the store.
         EXPECT_EQ(shown, "\"more\" [cascade]: \"two\"=\"two\"=" + Printable(kChosenCommand) +
                              "\n\"nested\" [cascade]: \"three\"=\"three\"=" + Printable(kNotepad) +
                              "\n\"open\":\n\"tools\" [cascade]: \"rr10.one\"=" + Printable(L"第一项") + "=" +
                              Printable(kNotepad) + "\n");
     }},

    // The key "." is the association of files that have no extension.
    {"11 files without an extension", L".",
     [](ResolveFixture& f) { BuildMachineRegistration(f, L".", L"noext.file", L"无扩展名"); },
     Steps({NoChoice(L"."), NoUserExtension(L"."),
            MachineRegistration(L".", L"noext.file", L"无扩展名", L"open", kNotepad)}),
     L"noext.file", Layer::ExtensionKey, kNotepad, {Open()}, {}},

    // A per-user choice counts even where no class key exists for the extension.
    {"12 a per-user choice without a class key", L".rr12",
     [](ResolveFixture& f) {
         // No Classes key exists for the extension in either hive, and both are expected as absent
         // steps. The choice has a hash and a registered ProgID, which is enough for it to win.
         f.FileExts(L".rr12", L"UserChoice", L"ProgId", L"chosen12.file");
         f.FileExts(L".rr12", L"UserChoice", L"Hash", L"h");
         f.MachineProgId(L"chosen12.file", L"Chosen 12", L"open", kChosenCommand);
     },
     {{Layer::UserChoiceLatest, kFileExts + L".rr12\\UserChoiceLatest", L"ProgId", L"", false},
      {Layer::UserChoice, kFileExts + L".rr12\\UserChoice", L"ProgId", L"chosen12.file", true},
      {Layer::UserChoice, kFileExts + L".rr12\\UserChoice", L"Hash", L"h", true},
      {Layer::ExtensionKey, kUserClasses + L".rr12", L"", L"", false},
      {Layer::ExtensionKey, kMachineClasses + L".rr12", L"", L"", false},
      {Layer::ProgId, kMachineClasses + L"chosen12.file", L"", L"Chosen 12", true},
      {Layer::ProgId, kMachineClasses + L"chosen12.file\\shell\\open\\command", L"", kChosenCommand, true}},
     L"chosen12.file", Layer::UserChoice, kChosenCommand, {Open()}, {}},

    // exefile, batfile, cmdfile: "%1" %* runs the file itself; there is no program to be missing.
    {"problems: a command that runs the file itself", L".rp1",
     [](ResolveFixture& f) {
         f.MachineClass(L".rp1", L"", L"rp1.file");
         f.MachineClass(L"rp1.file", L"", L"RP1");
         // The unquoted %1 stands where the program goes, so it must be reported neither as a
         // missing program nor as an unquoted argument. The %L form in the next verb is treated
         // the same way, with quotes around it.
         f.MachineClass(L"rp1.file\\shell\\bare\\command", L"", L"%1");
         f.MachineClass(L"rp1.file\\shell\\long\\command", L"", L"\"%L\"");
         // The default, although bare and long come before it. The trailing %* passes on the
         // remaining arguments and is not expected to draw a warning.
         f.MachineClass(L"rp1.file\\shell\\open\\command", L"", L"\"%1\" %*");
         f.MachineClass(L"rp1.file\\shell\\runas\\command", L"", L"\"%1\" %*");
     },
     Steps({NoChoice(L".rp1"), NoUserExtension(L".rp1"), MachineExtension(L".rp1", L"rp1.file", L"RP1"),
            VerbSteps(L"rp1.file", {L"bare"}, L"%1"), VerbSteps(L"rp1.file", {L"long"}, L"\"%L\""),
            VerbSteps(L"rp1.file", {L"open", L"runas"}, L"\"%1\" %*")}),
     L"rp1.file", Layer::ExtensionKey, L"\"%1\" %*",
     {{L"bare", L"bare", Layer::ProgId, false},
      {L"long", L"long", Layer::ProgId, false},
      Open(),
      {L"runas", L"以管理员身份运行", Layer::ProgId, false}},
     {}},

    {"problems: an OpenWithProgids entry whose program is missing is a warning", L".rp2",
     [](ResolveFixture& f) {
         BuildMachineRegistration(f, L".rp2", L"rp2.file", L"RP2");
         f.FileExts(L".rp2", L"OpenWithProgids", L"rp2.other", L"");
         // The ProgID is registered, so its OpenWithProgids step applies, unlike that of a ghost
         // entry. It is only offered and not chosen, so no steps for its own keys are expected,
         // and its missing program is a warning that names the path without the quotes.
         f.MachineProgId(L"rp2.other", L"Other", L"open", L"\"C:\\Gone Other\\other.exe\" \"%1\"");
     },
     Steps({NoChoice(L".rp2"),
            {{Layer::OpenWithProgids, kFileExts + L".rp2\\OpenWithProgids", L"rp2.other", L"", true}},
            NoUserExtension(L".rp2"), MachineRegistration(L".rp2", L"rp2.file", L"RP2", L"open", kNotepad)}),
     L"rp2.file", Layer::ExtensionKey, kNotepad, {Open()},
     {{ProblemKind::OpenWithProgramMissing, L"C:\\Gone Other\\other.exe", kWarning}}},
};

// Prints a step as one line. Layers are printed by their identifier and not as a bare number, and
// Printable makes the wide text fit a narrow string, so a failure can be read whatever characters
// a key holds.
std::string Describe(const ExpectedStep& step) {
    std::string data = Printable(step.data);
    // Applied to the expected and the shown step alike, so long data is compared by its first 120
    // printed characters and the output stays readable even for the row that stores a value of
    // 100000 characters.
    if (data.size() > 120) data = data.substr(0, 120) + "...";
    return Printable(resolve::LayerId(step.layer)) + " | " + Printable(step.key) + " | " + Printable(step.value) +
           " | " + data + " | " + (step.applies ? "applies" : "-");
}

// Puts a whole chain into one string. Comparing two such strings checks the number, the order and
// the content of the steps at once, and since each step has its own line, a failure shows which
// ones differ.
std::string Table(const std::vector<ExpectedStep>& steps) {
    std::string table;
    for (const ExpectedStep& step : steps) table += "\n    " + Describe(step);
    return table;
}

// Holds no state of its own. The registry fixture is created inside the test body, so one row
// can't see keys written for another.
class ChainTest : public testing::TestWithParam<ChainCase> {};

// Runs one row from start to end: build the registry, resolve the extension, then compare steps,
// winner, command, verbs and problems. The comparisons are non-fatal, so one run of a failing row
// shows each part of the answer that is wrong, and not just the first.
TEST_P(ChainTest, TheChainWinnerVerbsAndProblemsAreThoseWindowsRulesGive) {
    const ChainCase& c = GetParam();
    ResolveFixture fixture;
    c.build(fixture);

    // Taken after the fixture is built, so that the keys opened while writing it stay out of the
    // count.
    const resolve::KeyCounts before = resolve::CurrentKeyCounts();
    const resolve::Resolution result = resolve::Explain(c.extension, fixture.roots());
    const resolve::KeyCounts after = resolve::CurrentKeyCounts();
    // The two differences are compared rather than the totals, so keys opened earlier in the same
    // process make no difference. A key that Explain leaves open makes the left side larger.
    EXPECT_EQ(after.opens - before.opens, after.closes - before.closes) << "every key opened is closed";

    std::vector<ExpectedStep> shown;
    for (const resolve::Step& step : result.steps) {
        // Turns the engine's step into the type used for expectations, so both lists go through
        // the same Table and can't differ in formatting alone.
        shown.push_back({step.layer, step.key, step.valueName, step.data, step.applies});
        // The reason for a step is left out of the table, so its wording may change freely, but
        // each step must give one, including those that do not apply.
        EXPECT_FALSE(step.why.empty()) << Describe(shown.back());
    }
    EXPECT_EQ(Table(shown), Table(c.steps));

    // A row says that nothing wins by leaving its ProgID empty. The next comparison then also
    // requires the engine's ProgID to be empty, so a loser's name can't be left behind in the
    // result.
    EXPECT_EQ(result.hasWinner, !c.progId.empty());
    EXPECT_EQ(Printable(result.progId), Printable(c.progId));
    if (result.hasWinner) {
        EXPECT_EQ(resolve::LayerId(result.progIdSource), resolve::LayerId(c.progIdSource));
    }
    EXPECT_EQ(Printable(result.command), Printable(c.command));

    // Verbs are compared as text in the same manner as the steps: order counts, and the mark for
    // the default is part of the line, so a second default or a missing one is noticed.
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
        problemsShown += "\n    " + Printable(resolve::ProblemKindId(problem.kind)) + " | " +
                         Printable(problem.subject) + " | " + Printable(resolve::SeverityId(problem.severity));
        // Checks the message without fixing its wording: whatever it says, it must contain the
        // subject, so the user can see which file, key or ProgID is meant.
        EXPECT_NE(problem.text.find(problem.subject), std::wstring::npos) << "the text names what is concerned";
    }
    for (const ExpectedProblem& problem : c.problems)
        problemsExpected += "\n    " + Printable(resolve::ProblemKindId(problem.kind)) + " | " +
                            Printable(problem.subject) + " | " + Printable(resolve::SeverityId(problem.severity));
    EXPECT_EQ(problemsShown, problemsExpected);
    // Most rows have no further check, and calling an empty function object would throw, hence the
    // test before the call. It runs last, on the same result that was compared above.
    if (c.also) c.also(result);
}

// GoogleTest accepts only letters, digits and underscores in the name of a parameterized test, so
// each other character becomes an underscore: "a CurVer loop" turns into "a_CurVer_loop". Two
// names that differ in punctuation alone would collide, and names must be unique within one
// instantiation.
std::string CaseName(const testing::TestParamInfo<ChainCase>& testCase) {
    std::string name;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold for bytes outside ASCII.
    for (const char* c = testCase.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// The prefixes keep the two arrays apart in test names and filters, so a name has to be unique
// within its own array and not across both.
INSTANTIATE_TEST_SUITE_P(Fixtures, ChainTest, testing::ValuesIn(kCases), CaseName);
INSTANTIATE_TEST_SUITE_P(DocumentedRules, ChainTest, testing::ValuesIn(kRuleCases), CaseName);

// The extensions list and export walk: "." and a per-user choice without a class key are extensions too.
TEST(ExtensionListTest, FilesWithoutAnExtensionAndChoicesWithoutAClassKeyAreListed) {
    ResolveFixture fixture;
    fixture.MachineClass(L".", L"", L"noext.file");
    // The ProgID x is registered nowhere, yet the extension is expected in the list: having a
    // class key is enough, whether or not it leads to a program.
    fixture.UserClass(L".rl1", L"", L"x");
    // This choice has no hash, so by the rule for choices it could not win. It is listed all the
    // same, because listing asks whether a choice names a ProgID and not whether that choice
    // holds.
    fixture.FileExts(L".rl2", L"UserChoice", L"ProgId", L"chosen.file");
    fixture.FileExts(L".rl3", L"OpenWithList", L"a", L"notepad.exe");  // no choice: not an extension of its own
    std::vector<std::string> listed;
    for (const std::wstring& extension : resolve::ListExtensions(fixture.roots()))
        listed.push_back(Printable(extension));
    // An exact comparison, so it checks the order and also that .rl3 is left out.
    EXPECT_EQ(listed, (std::vector<std::string>{"\".\"", "\".rl1\"", "\".rl2\""}));
    // The check for a single extension has to agree with the list: what is listed is registered,
    // including the bare dot and the extension known from a choice alone.
    for (const wchar_t* registered : {L".", L".rl1", L".rl2"})
        EXPECT_TRUE(resolve::IsRegisteredExtension(registered, fixture.roots())) << Printable(registered);
    // Two of these are well formed but have neither a class key nor a choice. The others are not
    // extensions at all: the empty name, a name without its dot, and one with a backslash, which
    // as a registry path would mean a subkey of .rl1.
    for (const wchar_t* unknown : {L".rl3", L".rl4", L"", L"rl1", L".rl1\\x"})
        EXPECT_FALSE(resolve::IsRegisteredExtension(unknown, fixture.roots())) << Printable(unknown);
}

}  // namespace
