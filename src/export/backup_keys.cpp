/*
 * Boils the keys that resolutions name down to a sorted list of separate subtrees. KeysToBackUp
 * feeds one Collector with full paths, which KeyOfFullPath splits into root and path, and with
 * class paths, which ClassAnchor cuts down to the key that holds the type. The Collector's map
 * drops repeats, and Keys() drops what lies inside another entry. The returned keys point into the
 * caller's RegistryRoots, which must outlive them.
 */
#include "export/backup_keys.h"

#include <algorithm>
#include <map>

#include "win32/text.h"

namespace exports {
namespace {

// The closing backslash makes a prefix end at a whole name: Software\ClassesOld does not start
// with kClasses.
const std::wstring kClasses = L"Software\\Classes\\";
const std::wstring kFileExts = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";
const std::wstring kUrlAssociations = L"Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\";

bool StartsWith(std::wstring_view text, std::wstring_view start) {
    return text.size() >= start.size() && win32::SameIgnoringCase(text.substr(0, start.size()), start);
}

// The first `count` names of a path.
std::wstring Leading(const std::wstring& path, int count) {
    std::size_t from = 0;
    // For a\b\c and a count of 2 the backslashes are found at 1 and 3, and a\b is returned. A path
    // with fewer names comes back whole.
    for (int i = 0; i < count; ++i) {
        const std::size_t end = path.find(L'\\', from);
        if (end == std::wstring::npos) return path;
        if (i + 1 == count) return path.substr(0, end);
        from = end + 1;
    }
    return path;
}

// The class key that holds a path of the class view: its first name, or
// its first two below the folders of many (SystemFileAssociations\.txt,
// Applications\notepad.exe, CLSID\{…}). Of every file's keys only their
// verbs are read, not their handlers. A folder of many named alone (a
// ProgID called "CLSID") is no one type's to back up: nothing.
std::wstring ClassAnchor(const std::wstring& classPath) {
    const std::wstring first = Leading(classPath, 1);
    for (const wchar_t* folder : {L"SystemFileAssociations", L"Applications", L"CLSID"}) {
        if (!win32::SameIgnoringCase(first, folder)) continue;
        const std::wstring two = Leading(classPath, 2);
        return two.size() > first.size() + 1 ? two : std::wstring();
    }
    for (const wchar_t* everyFile : {L"*", L"AllFilesystemObjects"})
        if (win32::SameIgnoringCase(first, everyFile)) return first + L"\\shell";
    return first;
}

class Collector {
public:
    explicit Collector(const resolve::RegistryRoots& roots) : roots_(roots) {}

    // A key the engine showed by its full path.
    void AddFullPath(const std::wstring& fullPath) {
        if (const std::optional<BackupKey> key = KeyOfFullPath(fullPath, roots_)) AddBelow(*key->root, key->path);
    }
    // A key of the class view, in both hives.
    void AddClass(const std::wstring& classPath) {
        if (classPath.empty()) return;
        const std::wstring anchor = ClassAnchor(classPath);
        if (anchor.empty()) return;
        Add(roots_.currentUser, kClasses + anchor);
        Add(roots_.localMachine, kClasses + anchor);
    }
    std::vector<BackupKey> Keys() const;

private:
    // A class path loses the hive it was shown under, since AddClass enters it for both. A
    // per-user path is cut after the extension or scheme, so FileExts\.txt\UserChoice becomes
    // FileExts\.txt. Other paths are kept as they are.
    void AddBelow(const resolve::RegistryRoot& root, const std::wstring& path) {
        if (StartsWith(path, kClasses)) return AddClass(path.substr(kClasses.size()));
        for (const std::wstring* perUser : {&kFileExts, &kUrlAssociations})
            if (StartsWith(path, *perUser))
                return Add(root,
                           perUser->substr(0, perUser->size() - 1) + L"\\" + Leading(path.substr(perUser->size()), 1));
        Add(root, path);
    }
    void Add(const resolve::RegistryRoot& root, const std::wstring& path) {
        // A root without a key adds nothing, even where AddClass asks for both hives.
        if (root.key == nullptr) return;
        keys_.emplace(root.name + L"\\" + path, BackupKey{&root, path, root.name + L"\\" + path});
    }

    const resolve::RegistryRoots& roots_;
    // By full path, ignoring case; of two spellings of one key the first stays.
    std::map<std::wstring, BackupKey, win32::LessIgnoringCase> keys_;
};

std::vector<BackupKey> Collector::Keys() const {
    std::vector<BackupKey> keys;
    for (const auto& [fullPath, key] : keys_) {
        bool inside = false;
        // Looks up each ancestor by cutting at the backslashes from the right, so .txt\shell falls
        // to .txt but .txtfile does not. A cut at 0 must end the loop: 0 - 1 would wrap to npos
        // and find the same backslash again.
        for (std::size_t cut = fullPath.rfind(L'\\'); cut != std::wstring::npos && !inside;
             cut = cut == 0 ? std::wstring::npos : fullPath.rfind(L'\\', cut - 1))
            inside = keys_.contains(fullPath.substr(0, cut));
        if (!inside) keys.push_back(key);
    }
    return keys;
}

}  // namespace

// The root's name needs a backslash after it to match, so a root named alone gives nothing.
std::optional<BackupKey> KeyOfFullPath(const std::wstring& fullPath, const resolve::RegistryRoots& roots) {
    for (const resolve::RegistryRoot* root : {&roots.currentUser, &roots.localMachine}) {
        const std::wstring prefix = root->name + L"\\";
        if (root->key != nullptr && StartsWith(fullPath, prefix))
            return BackupKey{root, fullPath.substr(prefix.size()), fullPath};
    }
    return std::nullopt;
}

std::vector<BackupKey> KeysToBackUp(const std::vector<resolve::Resolution>& resolutions,
                                    const resolve::RegistryRoots& roots) {
    Collector collector(roots);
    for (const resolve::Resolution& resolution : resolutions) {
        for (const resolve::Step& step : resolution.steps) collector.AddFullPath(step.key);
        for (const resolve::Verb& verb : resolution.verbs) {
            collector.AddFullPath(verb.sourceKey);
            for (const resolve::SubVerb& item : verb.items) collector.AddFullPath(item.key);
        }
        // The keys that decide the result, even where no step names them.
        if (!resolution.extension.empty()) {
            collector.AddClass(resolution.extension);
            collector.AddClass(L"SystemFileAssociations\\" + resolution.extension);
            if (!resolution.perceivedType.empty())
                collector.AddClass(L"SystemFileAssociations\\" + resolution.perceivedType);
            // The per-user choice is looked for under the current user alone, unlike the class
            // keys above.
            collector.AddFullPath(roots.currentUser.name + L"\\" + kFileExts + resolution.extension);
        } else {
            collector.AddClass(resolution.protocol);
            collector.AddFullPath(roots.currentUser.name + L"\\" + kUrlAssociations + resolution.protocol);
        }
        collector.AddClass(resolution.className);
        if (resolution.hasWinner) collector.AddClass(resolution.progId);
        for (const std::wstring& progId : resolution.openWithProgids) collector.AddClass(progId);
        // An empty program name leaves Applications\, for which ClassAnchor gives nothing.
        for (const std::wstring& program : resolution.openWithList) collector.AddClass(L"Applications\\" + program);
    }
    return collector.Keys();
}

}  // namespace exports
