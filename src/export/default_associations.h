#pragma once
// A default-associations file, as the platform's deployment tooling exports
// it (<DefaultAssociations><Association Identifier=".txt" ProgId="txtfile"
// ApplicationName="Notepad" />…), read with the platform's XmlLite, and what
// is in effect compared with it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/input_error.h"
#include "resolve/resolution.h"

namespace exports {

struct DefaultAssociation {
    std::wstring identifier;  // an extension with its full stop, or a protocol
    std::wstring progId;
    std::wstring applicationName;
    int line = 0;  // where the element stands in the file
};

// The associations in file order. On a fault, fills the error with the
// line and column XmlLite reports.
std::optional<std::vector<DefaultAssociation>> ReadDefaultAssociations(std::string_view bytes, InputError& error);

enum class DefaultsVerdict {
    Matches,
    Differs,        // another ProgID is in effect
    NotRegistered,  // nothing opens the extension or the link
    NotCompared,    // an identifier that names neither an extension nor a scheme (empty, or with a backslash)
};

struct DefaultsComparison {
    DefaultAssociation wanted;
    DefaultsVerdict verdict{};
    std::wstring effectiveProgId;
    std::wstring effectiveSource;  // resolve::LayerName of where it came from
};

// Each association against what the engine says is in effect under the roots.
std::vector<DefaultsComparison> CompareDefaults(const std::vector<DefaultAssociation>& wanted,
                                                const resolve::RegistryRoots& roots);

}  // namespace exports
