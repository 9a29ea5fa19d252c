// Every extension either hive registers, each once, in the order a reader
// expects: case-insensitive.
#include <algorithm>

#include "resolve/classes_view.h"
#include "resolve/resolution.h"

namespace resolve {
namespace {
// More than any real machine holds; a hostile registry stops here.
constexpr std::size_t kMaxClasses = 1'000'000;

bool LessIgnoringCase(const std::wstring& a, const std::wstring& b) {
    const int order =
        CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE);
    return order == CSTR_LESS_THAN;
}
}  // namespace

std::vector<std::wstring> ListExtensions(const RegistryRoots& roots) {
    std::vector<std::wstring> extensions;
    for (const RegistryRoot* root : {&roots.currentUser, &roots.localMachine}) {
        const RegistryKey classes = RegistryKey::Open(root->key, L"Software\\Classes");
        if (!classes) continue;
        for (std::wstring& name : SubkeyNames(classes.get(), kMaxClasses))
            if (name.size() > 1 && name[0] == L'.') extensions.push_back(std::move(name));
    }
    // Stable: where both hives hold a name, the current user's spelling stays.
    std::stable_sort(extensions.begin(), extensions.end(), LessIgnoringCase);
    extensions.erase(std::unique(extensions.begin(), extensions.end(), SameRegistryName), extensions.end());
    return extensions;
}

}  // namespace resolve
