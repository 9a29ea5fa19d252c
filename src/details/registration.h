#pragma once
// How one extension is registered in the class registry: what the details
// pane shows of it, read by the keys' real names. Reading never writes and
// leaves no key open.
#include <cstddef>
#include <string>
#include <vector>

namespace details {

// How a verb runs: by its command line, or, where it has none, as what
// instead.
enum class VerbRuns {
    CommandLine,             // the command key's default value, possibly empty
    DelegateExecute,         // a COM object named by the command key's DelegateExecute
    SubCommands,             // a submenu of the verbs the verb key's SubCommands lists
    ExtendedSubCommandsKey,  // a submenu of the verbs below the key its ExtendedSubCommandsKey names
};

// One verb under the class key's shell key.
struct VerbRow {
    // What a menu shows: the verb key's MUIVerb, or else its default value,
    // an indirect string loaded and access markers dropped; the verb's name
    // when both are empty.
    std::wstring caption;
    // The command line; for a verb without one, the CLSID, the list or the
    // key that `runs` names.
    std::wstring command;
    VerbRuns runs = VerbRuns::CommandLine;
};

struct Registration {
    std::wstring classKey;       // the extension key's default value
    std::wstring contentType;    // the extension key's "content type"
    std::wstring defaultIcon;    // the default value of the class key's DefaultIcon
    std::wstring defaultVerb;    // the default value of the class key's shell key
    std::vector<VerbRow> verbs;  // the subkeys of shell, in the order the registry lists them
    // The command of the verb these rows make the default: the first verb the
    // shell key's default value lists, else open, else the first verb.
    std::wstring openCommand;
    // The verbs past kMostVerbs that are not listed; a shell key can hold, or
    // link to, hundreds of thousands of keys, and one click must stay quick.
    std::size_t unlistedVerbs = 0;
};

inline constexpr std::size_t kMostVerbs = 500;

// Reads the registration of an extension key below HKEY_CLASSES_ROOT, named
// with its full stop (".txt"). Whatever cannot be read is empty:
// - an extension key that does not open, or names no class key, is its own
//   class key for the default icon and the verbs;
// - a shell key that does not open gives no default verb and no verbs;
// - the verbs end at the first subkey that cannot be enumerated, whatever
//   the reason, as at the last one, or after kMostVerbs;
// - a verb whose name holds a NUL is listed by its name, NUL made visible,
//   and nothing of it is read: opened by that name, the registry would open
//   another key;
// - a verb without a command line but with SubCommands or
//   ExtendedSubCommandsKey is a submenu, and one with the command key's
//   DelegateExecute runs that object;
// - a value larger than registry::kShownValueLimit is read only that far.
Registration ReadRegistration(const std::wstring& extension);

}  // namespace details
