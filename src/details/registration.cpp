#include "details/registration.h"

#include <windows.h>

#include <algorithm>

#include "registry/class_registry.h"
#include "registry/value_reader.h"
#include "resolve/texts.h"
#include "win32/text.h"

namespace details {
namespace {

// The default value of the class key at path as text. Empty when the key
// does not open, or holds no default value of a text type. The key is closed
// again before this returns; one that failed to open is left alone.
std::wstring DefaultTextOf(const std::wstring& path) {
    registry::Key key;
    if (registry::OpenClassKey(path, key) != ERROR_SUCCESS) return {};
    return registry::ReadValueText(key.get());
}

// The class key's name and the content type from the extension key.
void ReadExtensionKey(const std::wstring& extension, Registration& registration) {
    registry::Key typeKey;
    if (registry::OpenClassKey(extension, typeKey) != ERROR_SUCCESS) return;
    registration.classKey = registry::ReadValueText(typeKey.get());
    registration.contentType = registry::ReadValueText(typeKey.get(), std::wstring(L"content type"));
}

// How many subkeys a key has past the first ones, asked of the key itself
// rather than counted one by one.
std::size_t SubkeysAfter(HKEY key, DWORD listed) {
    DWORD subkeys = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr) != ERROR_SUCCESS)
        return 0;
    return subkeys > listed ? subkeys - listed : 0;
}

// What a menu shows for a verb, as the shell shows it: MUIVerb before the
// default value, an indirect string loaded, access markers dropped.
std::wstring CaptionOf(HKEY verbKey, const std::wstring& verbName) {
    const registry::RegValue muiVerb = registry::QueryValueEx(verbKey, std::wstring(L"MUIVerb"));
    const std::wstring stored = muiVerb ? registry::GetValueText(muiVerb) : registry::ReadValueText(verbKey);
    if (stored.empty()) return verbName;
    return resolve::RemoveAccessMarkers(resolve::ResolveIndirect(stored));
}

// A value of a text type that is there, even empty, and its text.
std::optional<std::wstring> PresentText(HKEY key, const wchar_t* name) {
    const registry::RegValue value = registry::QueryValueEx(key, std::wstring(name));
    if (!value) return std::nullopt;
    return registry::GetValueText(value);
}

// How a verb without a command line runs: a submenu, or a COM object.
void ReadWithoutCommandLine(HKEY verbKey, HKEY commandKey, VerbRow& row) {
    if (auto key = PresentText(verbKey, L"ExtendedSubCommandsKey")) {
        row = {std::move(row.caption), std::move(*key), VerbRuns::ExtendedSubCommandsKey};
    } else if (auto list = PresentText(verbKey, L"SubCommands")) {
        row = {std::move(row.caption), std::move(*list), VerbRuns::SubCommands};
    } else if (auto clsid = commandKey ? PresentText(commandKey, L"DelegateExecute") : std::nullopt) {
        row = {std::move(row.caption), std::move(*clsid), VerbRuns::DelegateExecute};
    }
}

// One verb's row. Its key and its command key are each opened once.
VerbRow ReadVerb(const std::wstring& verbPath, const std::wstring& verbName) {
    VerbRow row{verbName, {}, VerbRuns::CommandLine};
    registry::Key verbKey;
    if (registry::OpenClassKey(verbPath, verbKey) == ERROR_SUCCESS) row.caption = CaptionOf(verbKey.get(), verbName);
    registry::Key commandKey;
    if (registry::OpenClassKey(verbPath + L"\\command", commandKey) == ERROR_SUCCESS)
        row.command = registry::ReadValueText(commandKey.get());
    if (row.command.empty() && verbKey) ReadWithoutCommandLine(verbKey.get(), commandKey.get(), row);
    return row;
}

// The command of the verb the rows make the default, by the verbs' names in the rows' order.
std::wstring OpenCommandOf(const Registration& registration, const std::vector<std::wstring>& names) {
    const auto commandOf = [&](const std::wstring& name) -> const std::wstring* {
        for (std::size_t index = 0; index < names.size(); ++index)
            if (!names[index].empty() && win32::SameIgnoringCase(names[index], name))
                return &registration.verbs[index].command;
        return nullptr;
    };
    const std::wstring& listed = registration.defaultVerb;
    for (std::size_t start = 0; start < listed.size();) {
        const std::size_t end = std::min(listed.find_first_of(L", ", start), listed.size());
        if (const std::wstring* command = commandOf(listed.substr(start, end - start))) return *command;
        start = end + 1;
    }
    if (const std::wstring* command = commandOf(L"open")) return *command;
    return registration.verbs.empty() ? std::wstring() : registration.verbs.front().command;
}

// The default verb, then one row per subkey of the class key's shell key.
void ReadVerbs(const std::wstring& classKey, Registration& registration) {
    registry::Key shellKey;
    if (registry::OpenClassKey(classKey + L"\\shell", shellKey) != ERROR_SUCCESS) return;
    registration.defaultVerb = registry::ReadValueText(shellKey.get());
    std::vector<std::wstring> names;  // of the verbs listed, one per row; empty for a name with a NUL
    for (DWORD index = 0;; ++index) {
        if (index == kMostVerbs) {
            registration.unlistedVerbs = SubkeysAfter(shellKey.get(), index);
            break;
        }
        const auto verb = registry::EnumSubkeyName(shellKey.get(), index);
        if (!verb) break;
        if (verb->find(L'\0') != std::wstring::npos) {
            registration.verbs.push_back({registry::MakeNulsVisible(*verb), {}});
            names.emplace_back();
            continue;
        }
        registration.verbs.push_back(ReadVerb(classKey + L"\\shell\\" + *verb, *verb));
        names.push_back(*verb);
    }
    registration.openCommand = OpenCommandOf(registration, names);
}

}  // namespace

Registration ReadRegistration(const std::wstring& extension) {
    Registration registration;
    ReadExtensionKey(extension, registration);
    // An extension that names no class key is looked up in its own key.
    const std::wstring classKey = registration.classKey.empty() ? extension : registration.classKey;
    registration.defaultIcon = DefaultTextOf(classKey + L"\\DefaultIcon");
    ReadVerbs(classKey, registration);
    return registration;
}

}  // namespace details
