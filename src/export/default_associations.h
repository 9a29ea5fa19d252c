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

// What is in effect for every extension and link scheme under the roots, as
// a default-associations file holds it: each that something opens, with its
// ProgID and the name of its program.
struct EffectiveDefaults {
    std::vector<DefaultAssociation> associations;
    // Those left out because a name holds a character that an XML attribute
    // cannot carry back unchanged (a control character, a lone surrogate).
    std::vector<std::wstring> unwritable;
};
EffectiveDefaults CollectEffectiveDefaults(const resolve::RegistryRoots& roots);

// The associations as a default-associations file, UTF-8, written by
// XmlLite's writer. False with the reason when XmlLite cannot write it.
bool WriteDefaultAssociations(const std::vector<DefaultAssociation>& associations, std::string& bytes,
                              std::wstring& reason);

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
