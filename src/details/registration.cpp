#include "details/registration.h"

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

// The default verb, then one row per subkey of the class key's shell key.
void ReadVerbs(const std::wstring& classKey, Registration& registration) {
    registry::ClassKey shellKey;
    if (registry::OpenClassKey(classKey + L"\\shell", shellKey) != ERROR_SUCCESS) return;
    registration.defaultVerb = registry::ReadValueText(shellKey.get());
    for (DWORD index = 0;; ++index) {
        if (index == kMostVerbs) {
            registration.unlistedVerbs = SubkeysAfter(shellKey.get(), index);
            break;
        }
        const auto verb = registry::EnumSubkeyName(shellKey.get(), index);
        if (!verb) break;
        if (verb->find(L'\0') != std::wstring::npos) {
            registration.verbs.push_back({registry::MakeNulsVisible(*verb), {}});
            continue;
        }
        const std::wstring verbPath = classKey + L"\\shell\\" + *verb;
        std::wstring caption = DefaultTextOf(verbPath);
        if (caption.empty()) caption = *verb;
        registration.verbs.push_back({std::move(caption), DefaultTextOf(verbPath + L"\\command")});
    }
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
