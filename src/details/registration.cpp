#include "details/registration.h"

#include <windows.h>

#include <algorithm>

#include "registry/class_registry.h"
#include "registry/value_reader.h"

namespace details {
namespace {

// The default value of the class key at path as text. Empty when the key
// does not open, or holds no default value of a text type. The key is closed
// again before this returns; one that failed to open is left alone.
std::wstring DefaultTextOf(const std::wstring& path) {
    registry::ClassKey key;
    if (registry::OpenClassKey(path, key) != ERROR_SUCCESS) return {};
    return registry::ReadValueText(key.get());
}

// The class key's name and the content type from the extension key.
void ReadExtensionKey(const std::wstring& extension, Registration& registration) {
    registry::ClassKey typeKey;
    if (registry::OpenClassKey(extension, typeKey) != ERROR_SUCCESS) return;
    registration.classKey = registry::ReadValueText(typeKey.get());
    registration.contentType = registry::ReadValueText(typeKey.get(), std::wstring(L"content type"));
}

// How many subkeys a key has past the first ones, asked of the key itself
// rather than counted one by one.
std::size_t SubkeysAfter(HKEY key, DWORD listed) {
    DWORD subkeys = 0;
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr) != ERROR_SUCCESS)
        return 0;
    return subkeys > listed ? subkeys - listed : 0;
}

bool SameName(const std::wstring& a, const std::wstring& b) {
    return !a.empty() && CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The command of the verb the rows make the default, by the verbs' names in the rows' order.
std::wstring OpenCommandOf(const Registration& registration, const std::vector<std::wstring>& names) {
    const auto commandOf = [&](const std::wstring& name) -> const std::wstring* {
        for (std::size_t index = 0; index < names.size(); ++index)
            if (SameName(names[index], name)) return &registration.verbs[index].command;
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
    registry::ClassKey shellKey;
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
        const std::wstring verbPath = classKey + L"\\shell\\" + *verb;
        std::wstring caption = DefaultTextOf(verbPath);
        if (caption.empty()) caption = *verb;
        registration.verbs.push_back({std::move(caption), DefaultTextOf(verbPath + L"\\command")});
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
