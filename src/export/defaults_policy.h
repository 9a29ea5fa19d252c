#pragma once
// The administrators' default-associations policy: the file the policy
// names, read within a bound however slow its share, and what it says of one
// type, beside the other reasons a default won't stick.
#include <chrono>
#include <string>
#include <vector>

#include "export/default_associations.h"
#include "resolve/resolution.h"
#include "resolve/wont_stick.h"

namespace exports {

// The longest the policy's file is waited for: it often lies on a share,
// and a share that does not answer can hold a read for tens of seconds.
inline constexpr std::chrono::milliseconds kPolicyFileBound{2000};

struct PolicyFile {
    enum class State {
        NotSet,             // no policy names a file
        Read,               // read and understood: associations holds it
        Unreadable,         // the system refused it: reason says why
        TimedOut,           // not read within the bound
        NotDeploymentFile,  // read, but not a default-associations file: reason says why
    };
    State state = State::NotSet;
    resolve::DefaultsPolicy policy;
    std::wstring reason;
    std::vector<DefaultAssociation> associations;
};

// Reads the file the policy names on a worker thread, waiting for it no
// longer than the bound; a read still hanging then is left to finish on its
// own, its result dropped.
PolicyFile ReadPolicyFile(const resolve::DefaultsPolicy& policy, std::chrono::milliseconds bound = kPolicyFileBound);

// What the policy's file means for one extension or scheme: the reason when
// it sets the type, or when it could not be read (then it may); none when it
// is not set or does not list the type.
std::vector<resolve::StickReason> PolicyReasons(const resolve::Resolution& resolution, const PolicyFile& file);

// Every reason the type's default won't stick: the policy's first, then the
// engine's (toasts, the protection driver, a choice without a hash).
std::vector<resolve::StickReason> WontStickReasons(const resolve::Resolution& resolution,
                                                   const resolve::RegistryRoots& roots);

}  // namespace exports
