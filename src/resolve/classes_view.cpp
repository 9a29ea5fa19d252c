#include "resolve/classes_view.h"

namespace resolve {
namespace {
constexpr wchar_t kClasses[] = L"Software\\Classes";

std::wstring Joined(const std::wstring& root, const std::wstring& path) {
    return path.empty() ? root : root + L"\\" + path;
}
}  // namespace

ClassesView::ClassesView(const RegistryRoots& roots)
    : roots_(roots),
      user_(RegistryKey::Open(roots.currentUser.key, kClasses)),
      machine_(RegistryKey::Open(roots.localMachine.key, kClasses)) {}

std::wstring ClassesView::UserPath(const std::wstring& path) const {
    return Joined(roots_.currentUser.name + L"\\" + kClasses, path);
}
std::wstring ClassesView::MachinePath(const std::wstring& path) const {
    return Joined(roots_.localMachine.name + L"\\" + kClasses, path);
}

ClassKey ClassesView::OpenInUser(const std::wstring& path) const {
    ClassKey found;
    if (!user_ || path.empty()) return found;
    found.key = RegistryKey::Open(user_.get(), path);
    found.fullPath = UserPath(path);
    found.fromUser = true;
    return found;
}

ClassKey ClassesView::OpenInMachine(const std::wstring& path) const {
    ClassKey found;
    if (!machine_ || path.empty()) return found;
    found.key = RegistryKey::Open(machine_.get(), path);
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
