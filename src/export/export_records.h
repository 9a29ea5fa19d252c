#pragma once
// One record per registered extension and per scheme: what the export, the
// diff and the window's 导出… command all share. Built from the resolution engine's
// answer, so that an export holds the whole chain's outcome as data.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "resolve/applications.h"
#include "resolve/handlers.h"
#include "resolve/resolution.h"

namespace exports {

struct ExportVerb {
    std::wstring verb;     // the verb key's name, e.g. "open"
    std::wstring caption;  // as the user reads it, & markers removed
    std::wstring command;  // as stored
    std::wstring source;   // the layer it came from, as a stable id (resolve::LayerId)
};

// What opens the file: the winning ProgID, where it came from, and its
// default verb's command line and program.
struct EffectiveHandler {
    std::wstring progId;
    std::wstring source;  // resolve::LayerId of the layer, empty without a winner
    std::wstring command;
    std::wstring executable;
    std::wstring application;  // the program's name as Windows shows it; added in minor version 1
};

// Something wrong with the registration. Its kind and subject say what it
// is, for the diff and for scripts; the sentence only says it to people, and
// may be worded differently by another release.
struct ExportProblem {
    std::wstring kind;      // resolve::ProblemKindId, e.g. "program-missing"
    std::wstring severity;  // resolve::SeverityId: "error" or "warning"
    std::wstring subject;   // the key path, ProgID or file concerned, as it is
    std::wstring text;      // the sentence, in Chinese
};

// A shell extension handler the type loads: where it hangs, what kind and
// name, and where its class leads. Added in minor version 2.
struct ExportHandler {
    std::wstring kind;     // resolve::HandlerKindId, e.g. "context-menu"
    std::wstring hangsOn;  // the class key below Software\Classes, e.g. "txtfile" or "*"
    std::wstring name;     // the handler's subkey name
    std::wstring clsid;
    std::wstring dll;  // the DLL as the loader finds it, environment strings expanded
    std::wstring threadingModel;
    std::wstring displayName;
    std::wstring problems;  // the kinds of its problems (resolve::ProblemKindId), space-separated
};

// A type or scheme a registered application claims, and who holds it now.
struct ExportClaim {
    std::wstring name;               // ".txt", or a scheme with its colon ("mailto:")
    std::wstring progId;             // the application's ProgID for it, as stored
    std::wstring holder;             // the ProgID in effect; empty when nothing opens it
    std::wstring holderSource;       // resolve::LayerId of where the holder came from
    std::wstring holderApplication;  // the holder's program as Windows names it
};

// A program registered for Default apps (RegisteredApplications). Added in
// minor version 3.
struct ExportApplication {
    std::wstring registeredName;  // the value name under RegisteredApplications
    std::wstring hive;            // "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE"
    std::wstring name;            // the name Settings shows
    std::wstring description;
    std::wstring icon;
    std::wstring capabilities;  // the Capabilities key's path, as stored
    std::wstring problems;      // the kinds of its problems (resolve::ProblemKindId), space-separated
    std::vector<ExportClaim> types;
};

// An extension's record, or a scheme's: exactly one of the two names is set.
struct ExportRecord {
    std::wstring extension;  // with its full stop
    std::wstring protocol;   // a scheme without its colon ("mailto")
    std::wstring typeName;   // the shell's type name, as the window shows it; a scheme key's default value
    std::wstring className;  // the extension key's default value ("class" in the files)
    std::wstring contentType;
    std::wstring perceivedType;
    std::wstring defaultIcon;
    std::wstring defaultVerb;
    std::vector<ExportVerb> verbs;
    EffectiveHandler effective;
    std::vector<ExportProblem> problems;
    std::vector<ExportHandler> handlers;
};

// Where and when the export was made.
struct ExportHeader {
    std::wstring computer;
    std::wstring user;
    std::wstring createdUtc;  // ISO 8601, e.g. 2025-03-01T08:30:00Z
};

// The version a file declared, for the fields a version lacks.
struct DeclaredVersion {
    int version = 0;
    int minorVersion = 0;  // 0 where the file says none
};

struct ExportDocument {
    ExportHeader header;
    // Set when the document was read from a file; one made here has every field.
    std::optional<DeclaredVersion> declared;
    std::vector<ExportRecord> records;  // in the engine's order: sorted, case-insensitive
    // Every scheme, sorted as well; added in minor version 2, so a document
    // read from an older file has none and is not compared by them.
    std::vector<ExportRecord> protocols;
    // Every registered application; added in minor version 3.
    std::vector<ExportApplication> applications;
};

// This computer, this user, now.
ExportHeader ThisMachineHeader();

// The shell's type name of an extension (SHGetFileInfoW on the name alone,
// no file touched), as the window shows it in its list.
std::wstring ShellTypeName(const std::wstring& extension);

// The record of one resolved extension or scheme with the given type name,
// and its shell extension handlers.
ExportRecord RecordFrom(const resolve::Resolution& resolution, const std::wstring& typeName,
                        const std::vector<resolve::ShellHandler>& handlers = {});

// A registered application as the export holds it.
ExportApplication ApplicationFrom(const resolve::RegisteredApplication& application);

// Every extension registered under the roots and every scheme, resolved,
// with this machine's header. Extensions' type names come from the shell of
// this process.
ExportDocument CollectExport(const resolve::RegistryRoots& roots);
// The same, told after each extension and scheme how many are done of how many; it
// stops early, with the records so far, when told false.
using ExportProgress = std::function<bool(std::size_t done, std::size_t total)>;
ExportDocument CollectExport(const resolve::RegistryRoots& roots, const ExportProgress& progress);

}  // namespace exports
