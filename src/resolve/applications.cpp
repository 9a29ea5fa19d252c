#include "resolve/applications.h"

#include <algorithm>
#include <map>

#include "resolve/classes_view.h"
#include "resolve/command_line.h"
#include "resolve/program_names.h"
#include "resolve/protocol.h"
#include "resolve/registry_key.h"
#include "resolve/texts.h"
#include "win32/text.h"

namespace resolve {
namespace {

constexpr wchar_t kRegisteredApplications[] = L"Software\\RegisteredApplications";
// More than any real program claims; a hostile registry stops here.
constexpr std::size_t kMaxEntries = 100'000;

std::wstring TextValue(HKEY key, const std::wstring& name) {
    const RegistryValue value = ReadValue(key, name);
    return value.IsText() ? value.Text() : std::wstring();
}

// Every program registered for Default apps, the current user's first, each
// hive's in name order: its hive, its registered name and the path of its
// Capabilities key.
template <typename Visit>
void ForEachRegistration(const RegistryRoots& roots, Visit visit) {
    for (const RegistryRoot* root : {&roots.currentUser, &roots.localMachine}) {
        const RegistryKey registered = RegistryKey::Open(root->key, kRegisteredApplications);
        if (!registered) continue;
        std::vector<std::wstring> names = ValueNames(registered.get(), kMaxEntries);
        std::sort(names.begin(), names.end(), win32::LessIgnoringCase{});
        for (const std::wstring& name : names) {
            const RegistryValue path = ReadValue(registered.get(), name);
            if (path.IsText() && !name.empty()) visit(*root, name, path.Text());
        }
    }
}

// What each type and scheme resolves to, explained once for every program
// that claims it.
class Holders {
public:
    explicit Holders(const RegistryRoots& roots) : roots_(roots) {}

    const Resolution& Of(const std::wstring& name) {
        auto found = cache_.find(name);
        if (found != cache_.end()) return found->second;
        Resolution resolution =
            IsProtocolName(name) ? ExplainProtocol(SchemeOf(name), roots_, names_) : Explain(name, roots_, names_);
        return cache_.emplace(name, std::move(resolution)).first->second;
    }

private:
    const RegistryRoots& roots_;
    ProgramNames names_;
    std::map<std::wstring, Resolution, win32::LessIgnoringCase> cache_;
};

class ApplicationReader {
public:
    explicit ApplicationReader(const RegistryRoots& roots) : roots_(roots), classes_(roots), holders_(roots) {}

    std::vector<RegisteredApplication> ReadAll() {
        std::vector<RegisteredApplication> applications;
        ForEachRegistration(roots_, [&](const RegistryRoot& root, const std::wstring& name, const std::wstring& path) {
            applications.push_back(Read(root, name, path));
        });
        return applications;
    }

private:
    RegisteredApplication Read(const RegistryRoot& root, const std::wstring& name, const std::wstring& path) {
        RegisteredApplication application;
        application.name = name;
        application.hive = root.name;
        application.capabilitiesPath = path;
        const RegistryKey capabilities = RegistryKey::Open(root.key, path);
        application.capabilitiesFound = static_cast<bool>(capabilities);
        if (!capabilities) {
            application.problems.push_back({ProblemKind::CapabilitiesMissing,
                                            L"程序 " + Quoted(name) + L" 登记的 Capabilities 键不存在（" + root.name +
                                                L"\\" + path + L"），“默认应用”不会列出它。",
                                            root.name + L"\\" + path, SeverityOf(ProblemKind::CapabilitiesMissing)});
            return application;
        }
        application.applicationName = ResolveIndirect(TextValue(capabilities.get(), L"ApplicationName"));
        application.description = ResolveIndirect(TextValue(capabilities.get(), L"ApplicationDescription"));
        application.icon = TextValue(capabilities.get(), L"ApplicationIcon");
        ReadClaims(application, capabilities.get(), L"FileAssociations", false);
        ReadClaims(application, capabilities.get(), L"URLAssociations", true);
        return application;
    }

    void ReadClaims(RegisteredApplication& application, HKEY capabilities, const wchar_t* list, bool schemes) {
        const RegistryKey associations = RegistryKey::Open(capabilities, list);
        if (!associations) return;
        std::vector<std::wstring> names = ValueNames(associations.get(), kMaxEntries);
        std::sort(names.begin(), names.end(), win32::LessIgnoringCase{});
        for (const std::wstring& stored : names) {
            if (stored.empty()) continue;
            const RegistryValue progId = ReadValue(associations.get(), stored);
            if (!progId.IsText()) continue;
            // A scheme is shown with its colon; an extension always with its full stop.
            const std::wstring name = schemes ? stored + L":" : WithFullStop(stored);
            application.types.push_back(Claim(application, name, progId.Text()));
        }
    }

    ClaimedType Claim(RegisteredApplication& application, const std::wstring& name, const std::wstring& progId) {
        ClaimedType claim;
        claim.name = name;
        claim.progId = progId;
        claim.progIdRegistered = !progId.empty() && classes_.Exists(progId);
        const Resolution& holder = holders_.Of(name);
        if (holder.hasWinner) {
            claim.holder = holder.progId;
            claim.holderSource = holder.progIdSource;
            claim.holderApplication = holder.application;
        }
        claim.holdsDefault = claim.progIdRegistered && holder.hasWinner && SameRegistryName(holder.progId, progId);
        if (!claim.progIdRegistered) {
            claim.why = L"它为 " + name + L" 登记的 ProgID " + Quoted(progId) + L" 没有注册，Windows 不会提供它。";
            application.problems.push_back({ProblemKind::CapabilityProgIdMissing,
                                            L"程序 " + Quoted(application.name) + L" 为 " + name + L" 提供的 ProgID " +
                                                Quoted(progId) + L" 不存在。",
                                            progId, SeverityOf(ProblemKind::CapabilityProgIdMissing)});
            return claim;
        }
        CheckProgram(application, progId);
        if (claim.holdsDefault) return claim;
        if (!holder.hasWinner)
            claim.why = L"现在没有程序打开 " + name + L"；可在“默认应用”中选它。";
        else
            claim.why = L"现在由 " + (holder.application.empty() ? Quoted(holder.progId) : Quoted(holder.application)) +
                        L" 打开（ProgID " + Quoted(holder.progId) + L"，来自 " + LayerName(holder.progIdSource) +
                        L"）。";
        return claim;
    }

    // A ProgID's program that is gone is said once per program, however
    // many types name the ProgID.
    void CheckProgram(RegisteredApplication& application, const std::wstring& progId) {
        const CommandProgram program = ProgramOfCommand(DefaultCommandOf(classes_, progId));
        if (program.program.empty() || program.exists || program.onNetwork || program.runsTheFileItself) return;
        for (const Problem& problem : application.problems)
            if (problem.kind == ProblemKind::ProgramMissing && SameRegistryName(problem.subject, program.program))
                return;
        application.problems.push_back({ProblemKind::ProgramMissing,
                                        L"程序 " + Quoted(application.name) + L" 的 ProgID " + Quoted(progId) +
                                            L" 要运行的程序 " + Quoted(program.program) + L" 不存在。",
                                        program.program, SeverityOf(ProblemKind::ProgramMissing)});
    }

    const RegistryRoots& roots_;
    ClassesView classes_;
    Holders holders_;
};

}  // namespace

std::wstring DefaultCommandOf(const ClassesView& classes, const std::wstring& progId) {
    const ClassKey shell = classes.Open(progId + L"\\shell");
    if (!shell) return {};
    std::vector<std::wstring> verbs;
    const std::wstring listed = TextValue(shell.key.get(), L"");
    const std::size_t end = listed.find_first_of(L", ");
    if (!listed.empty()) verbs.push_back(listed.substr(0, end));
    verbs.push_back(L"open");
    for (std::wstring& verb : SubkeyNames(shell.key.get(), kMaxEntries)) verbs.push_back(std::move(verb));
    for (const std::wstring& verb : verbs) {
        const RegistryKey command = RegistryKey::Open(shell.key.get(), verb + L"\\command");
        if (!command) continue;
        const RegistryValue value = ReadValue(command.get(), L"");
        if (value.IsText() && !value.Text().empty()) return value.Text();
    }
    return {};
}

std::vector<TypeClaim> ClaimsOf(const std::wstring& subject, const RegistryRoots& roots) {
    const bool scheme = IsProtocolName(subject);
    // FileAssociations names extensions with their full stop, URLAssociations schemes without a colon.
    const std::wstring valueName = scheme ? SchemeOf(subject) : WithFullStop(subject);
    const wchar_t* list = scheme ? L"URLAssociations" : L"FileAssociations";
    std::vector<TypeClaim> claims;
    ForEachRegistration(roots, [&](const RegistryRoot& root, const std::wstring& name, const std::wstring& path) {
        const RegistryKey capabilities = RegistryKey::Open(root.key, path);
        if (!capabilities) return;
        const RegistryKey associations = RegistryKey::Open(capabilities.get(), list);
        if (!associations) return;
        const RegistryValue progId = ReadValue(associations.get(), valueName);
        if (!progId.IsText()) return;
        const std::wstring shown = ResolveIndirect(TextValue(capabilities.get(), L"ApplicationName"));
        claims.push_back({name, shown.empty() ? name : shown, root.name + L"\\" + path + L"\\" + list, progId.Text()});
    });
    return claims;
}

std::size_t RegisteredApplication::DefaultsHeld() const {
    return static_cast<std::size_t>(
        std::count_if(types.begin(), types.end(), [](const ClaimedType& type) { return type.holdsDefault; }));
}

std::vector<RegisteredApplication> ListRegisteredApplications(const RegistryRoots& roots) {
    return ApplicationReader(roots).ReadAll();
}

const RegisteredApplication* FindApplication(const std::vector<RegisteredApplication>& applications,
                                             const std::wstring& name) {
    for (const RegisteredApplication& application : applications)
        if (SameRegistryName(application.name, name)) return &application;
    for (const RegisteredApplication& application : applications)
        if (SameRegistryName(application.ShownName(), name)) return &application;
    return nullptr;
}

const RegisteredApplication* DefaultHolder(const std::vector<RegisteredApplication>& applications,
                                           const std::wstring& type) {
    for (const RegisteredApplication& application : applications)
        for (const ClaimedType& claimed : application.types)
            if (claimed.holdsDefault && SameRegistryName(claimed.name, type)) return &application;
    return nullptr;
}

}  // namespace resolve
