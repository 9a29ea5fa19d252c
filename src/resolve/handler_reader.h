#pragma once
// Reads the handlers below one class key's shellex and follows each CLSID
// to its DLL. Each CLSID is looked up once however many types name it, and
// the Blocked lists are read once.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "resolve/classes_view.h"
#include "resolve/handlers.h"
#include "win32/text.h"

namespace resolve::detail {

// No real class key has this many handlers of one kind.
constexpr std::size_t kMaxHandlersPerList = 256;

class HandlerReader {
public:
    explicit HandlerReader(const RegistryRoots& roots);

    // Every handler below <classPath>\shellex, in the table's order of kinds.
    void ReadClass(const std::wstring& classPath, std::optional<Layer> layer, std::vector<ShellHandler>& into);
    // The property handler of one extension, if it has one.
    void ReadPropertyHandler(const std::wstring& extension, std::optional<Layer> layer,
                             std::vector<ShellHandler>& into);
    // A handler named by a CLSID, followed to its DLL, with its problems.
    ShellHandler Resolved(HandlerKind kind, const std::wstring& name, const std::wstring& clsid,
                          const std::wstring& key);

    const ClassesView& view() const { return view_; }

private:
    struct ClassInfo {
        HandlerServer native;
        HandlerServer wow32;
        std::wstring displayName;
    };
    const ClassInfo& Lookup(const std::wstring& clsid);
    // The display name is the first registered view's class key's default value.
    HandlerServer ReadServer(const std::wstring& classPath, bool wow32, std::wstring& displayName) const;
    ClassKey OpenBelow(const ClassKey& parent, const std::wstring& parentPath, const std::wstring& name) const;
    std::vector<std::wstring> NamesBelow(const ClassKey& key, const std::wstring& path) const;
    void ReadBlocked(const RegistryRoot& root);
    void ReadList(HandlerKind kind, const ClassKey& list, const std::wstring& listPath,
                  std::vector<ShellHandler>& into);
    static void AddProblems(ShellHandler& handler);

    const RegistryRoots& roots_;
    ClassesView view_;
    std::set<std::wstring, win32::LessIgnoringCase> blocked_;
    std::map<std::wstring, ClassInfo, win32::LessIgnoringCase> classes_;
};

}  // namespace resolve::detail
