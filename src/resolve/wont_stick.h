#pragma once
// Why a default won't stick: what Windows records or enforces that puts a
// type's default back whatever the user or a program chose. Only what
// applies to the type is said; the choice's hash itself is never checked.
#include <string>
#include <vector>

#include "resolve/resolution.h"

namespace resolve {

enum class StickReasonKind {
    Policy,            // an administrator's default-associations file sets the type at each logon
    Toast,             // Windows recorded a reset or a program it will ask about (ApplicationAssociationToasts)
    ProtectionDriver,  // the UserChoice protection driver guards the type's choice
    NoHash,            // the per-user choice has no Hash, so Windows ignores it
};

// A stable ASCII id of the kind for scripts, e.g. "protection-driver".
std::wstring StickReasonId(StickReasonKind kind);

struct StickReason {
    StickReasonKind kind{};
    std::wstring subject;  // the key, value or file concerned, as it is
    std::wstring text;     // in plain words
};

// The types whose per-user choice the protection driver guards, as public
// write-ups of the driver and the platform's own notes name them; the
// driver's list can change with an update, so this is what is known.
inline constexpr const wchar_t* kDriverProtectedTypes[] = {L"http", L"https", L".pdf"};

// The administrators' default-associations policy: the value
// DefaultAssociationsConfiguration of the local machine's
// SOFTWARE\Policies\Microsoft\Windows\System.
struct DefaultsPolicy {
    bool set = false;   // the value is there and names a file
    std::wstring file;  // environment strings expanded
    std::wstring key;   // the policy key, with its hive
};
DefaultsPolicy ReadDefaultsPolicy(const RegistryRoots& roots);

// The reasons read from the registry and the service manager for one
// resolved extension or scheme: the toast entries, the protection driver,
// the missing hash. The policy's file is read above the engine.
std::vector<StickReason> ListStickReasons(const Resolution& resolution, const RegistryRoots& roots);

}  // namespace resolve
