#pragma once
// The resolution engine: for one extension, what really opens it and why,
// layer by layer, the way Windows decides it. Read-only and Unicode
// throughout (the W entry points), so every name shows whole. It never
// writes to the registry and never creates a file.
#include <windows.h>

#include <string>
#include <vector>

#include "registry/key.h"

namespace resolve {

// One registry root the engine reads, with the name it shows in key paths.
// Tests point the engine at fixture keys they own; the programs pass the real
// hives.
struct RegistryRoot {
    HKEY key = nullptr;
    std::wstring name;  // "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"
};

struct RegistryRoots {
    RegistryRoot currentUser;   // reads Software\Classes and Software\Microsoft\...\FileExts below it
    RegistryRoot localMachine;  // reads Software\Classes below it
};

// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE of this machine.
RegistryRoots MachineRoots();

// Where a verb, a ProgID or a single value came from.
enum class Layer {
    UserChoiceLatest,
    UserChoice,
    OpenWithProgids,
    OpenWithList,
    ExtensionKey,                     // the extension key's default value
    CurVer,                           // a CurVer hop from one ProgID to the next
    ProgId,                           // the ProgID (the winner) itself
    SystemFileAssociations,           // SystemFileAssociations\<ext>
    PerceivedSystemFileAssociations,  // SystemFileAssociations\<PerceivedType>
    AllFiles,                         // *
    AllFilesystemObjects,
    Applications,  // Applications\<exe>
    Unknown,       // HKEY_CLASSES_ROOT\Unknown: the type of a file whose type has no registered ProgID
    // Links (URL schemes) only:
    ProtocolKey,   // the scheme's own key, HKEY_CLASSES_ROOT\<scheme>, with its URL Protocol value
    Capabilities,  // a program's Capabilities\URLAssociations, found through RegisteredApplications
    Clients,       // Software\Clients\StartMenuInternet (browsers) and Software\Clients\Mail
};

// The layer's name as the user reads it, in Chinese, e.g. "用户选择".
std::wstring LayerName(Layer layer);
// A stable ASCII id of the layer for scripts, e.g. "user-choice".
std::wstring LayerId(Layer layer);

// One step of the chain: one value that Windows looks at, in the order it does.
struct Step {
    Layer layer{};
    std::wstring key;        // full path with its hive: HKEY_CURRENT_USER\Software\Classes\.txt
    std::wstring valueName;  // empty for the key's default value
    std::wstring data;       // the value as text, or its type and a cut preview when it is not text
    bool applies = false;    // whether this step decides or contributes to the result
    std::wstring why;        // one sentence, in Chinese, saying why it applies or not
};

// The values on a verb key that change where the shell shows it and
// whether a double-click may run it.
struct VerbFlags {
    bool extended = false;                // shown only when Shift is held
    bool programmaticAccessOnly = false;  // never in a menu; only a program that names it runs it
    bool neverDefault = false;            // never the default verb
    bool onlyInBrowserWindow = false;     // shown only in a browser window
    std::wstring commandStateHandler;     // the CLSID that decides whether the verb is shown, as stored
};

// One item of a cascading verb's submenu.
struct SubVerb {
    std::wstring name;
    std::wstring caption;  // as Verb::caption
    std::wstring command;  // as stored
    std::wstring key;      // the full key path of the item
};

struct Verb {
    std::wstring name;       // the verb key's name, e.g. "open"
    std::wstring caption;    // MUIVerb or the default value, indirect strings resolved, & markers removed
    std::wstring command;    // the command key's default value, as stored (not expanded)
    Layer source{};          // the layer the verb came from
    std::wstring sourceKey;  // the full key path of the verb
    bool isDefault = false;
    std::wstring program;  // the program the command runs, environment strings expanded; empty without a command
    VerbFlags flags;
    // A verb with SubCommands or ExtendedSubCommandsKey is a submenu of these items.
    bool isCascade = false;
    std::vector<SubVerb> items;
};

// The flags a verb has, as their registry value names ("Extended NeverDefault"); empty without any.
std::wstring VerbFlagsText(const VerbFlags& flags);
// Whether the shell may choose this verb as the default.
bool CanBeDefault(const Verb& verb);

enum class ProblemKind {
    ProgIdNotRegistered,      // named (by the extension key or a CurVer) but not registered
    UserChoiceNotRegistered,  // the per-user choice names a ProgID that is not registered
    ProgramMissing,           // a command's program does not exist on disk
    IconFileMissing,          // the DefaultIcon file does not exist
    CurVerLoop,
    OpenWithProgIdMissing,      // an OpenWithProgids entry names a ProgID that does not exist
    ApplicationProgramMissing,  // an Applications\<exe> entry whose program is gone
    UserChoiceWithoutHash,      // the per-user choice has no Hash, so Windows ignores it
    UnquotedProgramPath,        // C:\Program Files\App\app.exe %1: Windows tries C:\Program.exe first
    UnquotedFileArgument,       // an unquoted %1: a file name with spaces reaches the program in pieces
    OpenWithProgramMissing,     // an OpenWithProgids entry whose ProgID's program does not exist
    CurVerChainTooLong,         // more CurVer hops than are followed, none of them back to one already passed
    NotUrlProtocol,             // a scheme's key without the URL Protocol value: links to it launch nothing
    CapabilityProgIdMissing,    // a program's URLAssociations names a ProgID that does not exist
    CapabilitiesMissing,        // RegisteredApplications names a Capabilities key that does not exist
    // Shell extension handlers:
    HandlerClassNotRegistered,  // the CLSID a handler names is not registered
    HandlerDllMissing,          // the DLL its InprocServer32 names is not there
    HandlerOnly32Bit,           // registered only in the 32-bit view: 64-bit Explorer never loads it
    HandlerBlocked,             // listed under Shell Extensions\Blocked: Explorer refuses it
};

// A stable ASCII id of the problem kind for scripts, e.g. "program-missing".
std::wstring ProblemKindId(ProblemKind kind);

// How bad a problem is: an error means that what runs is broken or
// misleading; a warning is untidy but harmless; a note says what was set on
// purpose and explains what the user sees.
enum class Severity { Error, Warning, Note };

// The severity a problem of this kind has unless the engine says otherwise.
Severity SeverityOf(ProblemKind kind);
// A stable ASCII id of the severity for scripts: "error", "warning" or "note".
std::wstring SeverityId(Severity severity);
// The severity as the user reads it, before a problem's text: "错误：", "警告：" or "提示：".
std::wstring SeverityLabel(Severity severity);

struct Problem {
    ProblemKind kind{};
    std::wstring text;     // in plain Chinese words, naming the key or file concerned
    std::wstring subject;  // the key path, ProgID or file concerned, as it is
    Severity severity = Severity::Error;
};

// What the platform itself says (AssocQueryStringW), shown beside the
// engine's answer and never copied into it. Empty where the platform has no
// answer.
struct PlatformAnswer {
    std::wstring progId;
    std::wstring command;
    std::wstring executable;
    std::wstring friendlyAppName;
    std::wstring friendlyDocName;
};

struct Resolution {
    std::wstring extension;  // with its full stop; "." stands for files without an extension
    std::wstring protocol;   // a link's scheme without its colon ("mailto"); then extension is empty
    std::vector<Step> steps;

    // The extension key's default value in the key the merged view shows:
    // the current user's where it exists, else the local machine's. For a
    // link: the ProgID its per-user choice names, as stored.
    std::wstring className;

    // The winner: the ProgID that opens the file, where it came from, and
    // its default verb's command line and program.
    std::wstring progId;
    Layer progIdSource{};
    bool hasWinner = false;
    std::wstring defaultVerb;
    std::wstring command;     // as stored
    std::wstring executable;  // the program the command runs, environment strings expanded
    // The winner is a shortcut (IsShortcut): a double-click opens what it points at.
    bool isShortcut = false;
    bool neverShowExtension = false;  // NeverShowExt: the shell hides the extension
    // The name Windows shows for the winner's program: the packaged app's
    // ApplicationName, the FriendlyAppName of the default verb or of
    // Applications\<exe>, the program's FileDescription, else its file name.
    // Empty when nothing opens the type.
    std::wstring application;

    std::vector<Verb> verbs;  // the union of every layer's verbs, the winner's first

    std::wstring friendlyTypeName;     // resolved
    std::wstring infoTip;              // resolved
    std::wstring defaultIcon;          // as stored
    std::wstring iconFile;             // resolved to a file (environment strings expanded) ...
    int iconIndex = 0;                 // ... and an index (negative: a resource id)
    bool iconIsTheFileItself = false;  // DefaultIcon is "%1": each file carries its own icon
    std::wstring perceivedType;
    std::wstring contentType;
    std::vector<std::wstring> openWithProgids;
    std::vector<std::wstring> openWithList;

    std::vector<Problem> problems;
};

class ProgramNames;

// Explains one extension ("txt" or ".txt") against the given roots.
Resolution Explain(const std::wstring& extension, const RegistryRoots& roots);
// The same, each program file's name read once for every extension explained with these names.
Resolution Explain(const std::wstring& extension, const RegistryRoots& roots, ProgramNames& names);

// The platform's own answer for one extension, from the real class registry
// of this process.
PlatformAnswer AskPlatform(const std::wstring& extension);

// How many registry keys this process has opened and closed, the engine's
// among them, so that tests can prove every key opened is closed again.
using registry::CurrentKeyCounts;
using registry::KeyCounts;

// Every extension registered under either root's Software\Classes, and every
// one the current user chose a program for (FileExts\<ext>\UserChoice) even
// without a class key, merged and sorted case-insensitively, each once, with
// its full stop. "." is the association of files without an extension.
std::vector<std::wstring> ListExtensions(const RegistryRoots& roots);
// Whether the extension (with its full stop) is one ListExtensions lists.
bool IsRegisteredExtension(const std::wstring& extension, const RegistryRoots& roots);

}  // namespace resolve
