#pragma once
// The programs registered for Default apps: each value under either hive's
// Software\RegisteredApplications names a program and the path of its
// Capabilities key in the same hive, whose FileAssociations and
// URLAssociations map the types and schemes it claims to its ProgIDs. For
// each claim, whether the program holds that default now, and if not, who
// does and why.
#include <string>
#include <vector>

#include "resolve/resolution.h"

namespace resolve {

// One type or scheme a program claims.
struct ClaimedType {
    std::wstring name;    // ".txt", or a scheme with its colon ("mailto:")
    std::wstring progId;  // the program's ProgID for it, as stored
    bool progIdRegistered = false;
    // Who opens the type now: the effective ProgID, where it came from and
    // the program's name; empty when nothing opens it.
    std::wstring holder;
    Layer holderSource{};
    std::wstring holderApplication;
    bool holdsDefault = false;  // the holder is this program's ProgID
    // Why the program does not hold it, in plain words; empty when it does.
    std::wstring why;
};

struct RegisteredApplication {
    std::wstring name;               // the value name under RegisteredApplications
    std::wstring hive;               // "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE"
    std::wstring capabilitiesPath;   // as stored, below the hive
    bool capabilitiesFound = false;  // the Capabilities key exists
    std::wstring applicationName;    // Capabilities' ApplicationName, indirect strings resolved
    std::wstring description;        // ApplicationDescription, resolved
    std::wstring icon;               // ApplicationIcon, as stored
    std::vector<ClaimedType> types;  // FileAssociations, then URLAssociations, each sorted
    std::vector<Problem> problems;   // a missing Capabilities key, a ProgID not registered, a program gone

    // The name Settings shows: ApplicationName, else the registered name.
    const std::wstring& ShownName() const { return applicationName.empty() ? name : applicationName; }
    std::size_t DefaultsHeld() const;
};

// Every registered application of both hives, the current user's first,
// each hive's in the order of their names. Each type claimed is explained
// once, however many programs claim it.
std::vector<RegisteredApplication> ListRegisteredApplications(const RegistryRoots& roots);

// One registered application's claim on one type or scheme, read without
// explaining anything: who claims it and through which ProgID.
struct TypeClaim {
    std::wstring application;  // the registered name
    std::wstring shownName;    // ApplicationName, indirect strings resolved; else the registered name
    std::wstring key;          // the FileAssociations or URLAssociations key, with its hive
    std::wstring progId;       // as stored
};

// Every registered application of both hives that claims this extension
// (".txt") or scheme ("mailto:"), in the order ListRegisteredApplications
// gives them.
std::vector<TypeClaim> ClaimsOf(const std::wstring& subject, const RegistryRoots& roots);

// The command a ProgID runs on a double-click, as far as a program check
// needs it: its shell key's default verb if it names one, else open, else
// the first verb that has a command. Empty without one.
class ClassesView;
std::wstring DefaultCommandOf(const ClassesView& classes, const std::wstring& progId);

// The application of that registered name or shown name (case-insensitive);
// null when there is none.
const RegisteredApplication* FindApplication(const std::vector<RegisteredApplication>& applications,
                                             const std::wstring& name);

// The application that holds the default of the type or scheme (".txt",
// "mailto:") now, the current user's first; null when no registered
// application does.
const RegisteredApplication* DefaultHolder(const std::vector<RegisteredApplication>& applications,
                                           const std::wstring& type);

}  // namespace resolve
