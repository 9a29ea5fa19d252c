#pragma once
// The engine's working state for one extension. Each part of the chain is
// a member defined in a file of its own: the per-user choice, the extension
// key and the ProgID hops, the type's own values, the verbs, and the checks
// of programs and icons on disk.
#include <string>

#include <vector>

#include "resolve/classes_view.h"
#include "resolve/program_names.h"
#include "resolve/command_line.h"
#include "resolve/registry_key.h"
#include "resolve/resolution.h"

namespace resolve::detail {

// Every walk ends: ProgID hops, verbs per layer and list entries are capped.
constexpr int kMaxProgIdHops = 32;
constexpr std::size_t kMaxVerbsPerLayer = 512;
constexpr std::size_t kMaxListEntries = 256;

class Explainer {
public:
    Explainer(const std::wstring& extension, const RegistryRoots& roots, ProgramNames& names);
    Resolution Run();
    // A link's scheme ("mailto", without its colon) instead of an extension.
    struct Scheme {
        std::wstring name;
    };
    Explainer(const Scheme& scheme, const RegistryRoots& roots, ProgramNames& names);
    Resolution RunProtocol();

private:
    // user_choice.cpp
    std::wstring ChoicesPath() const;  // below the current user: FileExts\<ext> or UrlAssociations\<scheme>
    std::wstring SubjectText() const;  // ".txt" or "mailto:"
    void ReadUserChoices();
    bool ReadChoice(Layer layer, const wchar_t* keyName, bool decided);
    void ReadUserOpenWith();
    // protocol_key.cpp
    void ReadSchemeKey();
    void ReadCapabilities();
    void ReadCapability(const RegistryRoot& root, const std::wstring& application, const std::wstring& path);
    void ReadClients();
    // extension_key.cpp
    void ReadExtensionKey();
    void ReadClassOpenWithProgids();
    void FollowCurVer();
    void FallBackToUnknown();
    // type_values.cpp
    void ReadTypeValues();
    void ReadShortcutValues();
    void ReadFirstText(const wchar_t* valueName, std::wstring& into, const wchar_t* what);
    void ReadDefaultIcon();
    // verbs.cpp
    void CollectVerbs();
    void ReadLayerVerbs(Layer layer, const std::wstring& classPath);
    void ReadSubVerbs(Verb& verb, const std::wstring& verbPath, const ClassKey& verbKey);
    void AddApplicationVerb();
    void ChooseDefaultVerb();
    // programs.cpp
    void CheckVerbPrograms();
    void CheckCommandLine(const Verb& verb, const CommandProgram& program);
    void CheckApplication(const std::wstring& exe, Severity severity);
    void CheckOpenWithPrograms();
    std::wstring ApplicationProgram(const std::wstring& exe) const;
    // application_name.cpp
    void NameApplication();
    RegistryKey OpenFullPath(const std::wstring& fullPath) const;

    // The layers of the association array after the ProgID, in the order
    // Windows reads them.
    struct ArrayEntry {
        Layer layer;
        std::wstring path;
    };
    std::vector<ArrayEntry> AssociationArray() const;

    Step& AddStep(Layer layer, const std::wstring& key, const std::wstring& valueName, const std::wstring& data,
                  bool applies, std::wstring why);
    void AddProblem(ProblemKind kind, const std::wstring& subject, std::wstring text);
    void AddProblem(ProblemKind kind, const std::wstring& subject, std::wstring text, Severity severity);
    bool IsRegistered(const std::wstring& progId) const;
    Layer WinnerLayer() const;  // ProgId, or Unknown where that is the fallback
    void AddOpenWithProgId(Layer layer, const std::wstring& key, const std::wstring& progId);
    std::wstring FileExtsPath() const;  // with its hive
    RegistryKey OpenBelowChoices(const std::wstring& below);

    const RegistryRoots& roots_;
    bool protocol_ = false;
    ClassesView view_;
    Resolution result_;
    std::vector<CommandProgram> programs_;  // one per verb, in the same order
    ProgramNames& names_;
    // The current user's FileExts\<ext> or UrlAssociations\<scheme>, opened once.
    struct ChoicesKey {
        bool looked = false;
        LONG status = ERROR_SUCCESS;
        RegistryKey key;
    } choices_;
};

}  // namespace resolve::detail
