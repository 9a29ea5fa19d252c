#include "resolve/classes_view.h"

namespace resolve {
namespace {
constexpr wchar_t kClasses[] = L"Software\\Classes";

// At most this many first keys stay open per hive: one resolution meets a
// dozen, and a walk over the whole class root opens the rest as it goes.
constexpr std::size_t kMostTopKeys = 64;

std::wstring Joined(const std::wstring& root, const std::wstring& path) {
    return path.empty() ? root : root + L"\\" + path;
}

// Where a path's first key ends, for a path the registry reads as its keys
// joined by single backslashes; npos for any other, which is opened whole.
std::size_t FirstKeyEnd(const std::wstring& path) {
    if (path.empty() || path.front() == L'\\' || path.back() == L'\\' || path.find(L'\0') != std::wstring::npos ||
        path.find(L"\\\\") != std::wstring::npos)
        return std::wstring::npos;
    const std::size_t end = path.find(L'\\');
    return end == std::wstring::npos ? path.size() : end;
}
}  // namespace

const ClassesView::Hive::TopKey* ClassesView::Hive::Top(const std::wstring& name) const {
    for (const TopKey& top : tops_)
        if (SameRegistryName(top.name, name)) return &top;
    if (tops_.size() == kMostTopKeys) return nullptr;
    LONG status = ERROR_SUCCESS;
    RegistryKey key = RegistryKey::Open(classes_, name, &status);
    // Only a key that is not there says its paths are not there either: one
    // refused to this user may still hold keys that open.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return nullptr;
    tops_.push_back({name, std::move(key)});
    return &tops_.back();
}

RegistryKey ClassesView::Hive::Open(const std::wstring& path) const {
    const std::size_t end = FirstKeyEnd(path);
    const TopKey* top = end == std::wstring::npos ? nullptr : Top(path.substr(0, end));
    if (!top) return RegistryKey::Open(classes_, path);
    if (!top->key) return {};
    // The first key itself is opened again, as its own handle for the caller.
    return RegistryKey::Open(top->key.get(), end == path.size() ? std::wstring() : path.substr(end + 1));
}

ClassesView::ClassesView(const RegistryRoots& roots)
    : roots_(roots),
      user_(RegistryKey::Open(roots.currentUser.key, kClasses)),
      machine_(RegistryKey::Open(roots.localMachine.key, kClasses)),
      userHive_(user_.get()),
      machineHive_(machine_.get()) {}

std::wstring ClassesView::UserPath(const std::wstring& path) const {
    return Joined(roots_.currentUser.name + L"\\" + kClasses, path);
}
std::wstring ClassesView::MachinePath(const std::wstring& path) const {
    return Joined(roots_.localMachine.name + L"\\" + kClasses, path);
}

ClassKey ClassesView::OpenInUser(const std::wstring& path) const {
    ClassKey found;
    if (!user_ || path.empty()) return found;
    found.key = userHive_.Open(path);
    found.fullPath = UserPath(path);
    found.fromUser = true;
    return found;
}

ClassKey ClassesView::OpenInMachine(const std::wstring& path) const {
    ClassKey found;
    if (!machine_ || path.empty()) return found;
    found.key = machineHive_.Open(path);
    found.fullPath = MachinePath(path);
    return found;
}

ClassKey ClassesView::Open(const std::wstring& path) const {
    ClassKey user = OpenInUser(path);
    if (user) return user;
    ClassKey machine = OpenInMachine(path);
    if (machine) return machine;
    machine.fullPath = MachinePath(path);
    return machine;
}

bool ClassesView::Exists(const std::wstring& path) const { return static_cast<bool>(Open(path)); }

std::vector<std::wstring> ClassesView::SubkeyNames(const std::wstring& path, std::size_t limit, bool* more) const {
    bool userCut = false, machineCut = false;
    std::vector<std::wstring> names;
    if (const ClassKey user = OpenInUser(path)) names = resolve::SubkeyNames(user.key.get(), limit, &userCut);
    const std::size_t fromUser = names.size();
    if (const ClassKey machine = OpenInMachine(path); machine && names.size() < limit) {
        for (std::wstring& name : resolve::SubkeyNames(machine.key.get(), limit, &machineCut)) {
            bool hidden = false;
            for (std::size_t i = 0; i < fromUser && !hidden; ++i) hidden = SameRegistryName(names[i], name);
            if (hidden) continue;
            if (names.size() == limit) {
                machineCut = true;
                break;
            }
            names.push_back(std::move(name));
        }
    }
    if (more) *more = userCut || machineCut;
    return names;
}

}  // namespace resolve
