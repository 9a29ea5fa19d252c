#include "resolve/offers.h"

#include "resolve/applications.h"
#include "resolve/classes_view.h"
#include "resolve/command_line.h"
#include "resolve/protocol.h"
#include "resolve/registry_key.h"
#include "resolve/texts.h"

namespace resolve {
namespace {

constexpr wchar_t kFileExts[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";
constexpr wchar_t kApplications[] = L"Applications\\";
// More than any real type lists; a hostile registry stops here.
constexpr std::size_t kMaxEntries = 4096;

// Reads what Windows would list for one type, each candidate judged by the
// rules Open with and Default apps follow.
class OfferReader {
public:
    OfferReader(const std::wstring& subject, const RegistryRoots& roots)
        : subject_(subject), roots_(roots), classes_(roots) {}

    std::vector<OfferCandidate> Read() {
        if (!IsProtocolName(subject_)) {
            ReadProgIdList(roots_.currentUser.key, roots_.currentUser.name, kFileExts + subject_ + L"\\OpenWithProgids",
                           OfferSource::OpenWithProgids);
            ReadClassProgIdList(subject_ + L"\\OpenWithProgids", OfferSource::OpenWithProgids);
            ReadClassProgIdList(L"SystemFileAssociations\\" + subject_ + L"\\OpenWithProgids",
                                OfferSource::SystemOpenWithProgids);
            ReadUserOpenWithList();
            ReadClassOpenWithList(subject_ + L"\\OpenWithList");
            ReadClassOpenWithList(L"SystemFileAssociations\\" + subject_ + L"\\OpenWithList");
            ReadSupportedTypes();
        }
        for (const TypeClaim& claim : ClaimsOf(subject_, roots_)) AddClaim(claim);
        return std::move(candidates_);
    }

private:
    // The ProgIDs named as values of one key.
    void ReadProgIdList(HKEY root, const std::wstring& hive, const std::wstring& path, OfferSource source) {
        const RegistryKey key = RegistryKey::Open(root, path);
        if (!key) return;
        for (const std::wstring& progId : ValueNames(key.get(), kMaxEntries))
            if (!progId.empty()) AddProgId(OfferList::OpenWith, source, progId, progId, hive + L"\\" + path);
    }

    // Each hive's class key of that path: HKEY_CLASSES_ROOT merges their lists.
    void ReadClassProgIdList(const std::wstring& path, OfferSource source) {
        ReadProgIdList(roots_.currentUser.key, roots_.currentUser.name, L"Software\\Classes\\" + path, source);
        ReadProgIdList(roots_.localMachine.key, roots_.localMachine.name, L"Software\\Classes\\" + path, source);
    }

    // The user's list keeps one value per program (a, b, c…) and their order in MRUList.
    void ReadUserOpenWithList() {
        const std::wstring path = kFileExts + subject_ + L"\\OpenWithList";
        const RegistryKey key = RegistryKey::Open(roots_.currentUser.key, path);
        if (!key) return;
        for (const std::wstring& name : ValueNames(key.get(), kMaxEntries)) {
            if (SameRegistryName(name, L"MRUList")) continue;
            const RegistryValue exe = ReadValue(key.get(), name);
            if (exe.IsText() && !exe.Text().empty())
                AddApplication(OfferSource::OpenWithList, exe.Text(), roots_.currentUser.name + L"\\" + path);
        }
    }

    // A class key's list names each program as a subkey.
    void ReadClassOpenWithList(const std::wstring& path) {
        for (const std::wstring& exe : classes_.SubkeyNames(path, kMaxEntries, nullptr)) {
            const ClassKey key = classes_.Open(path + L"\\" + exe);
            AddApplication(OfferSource::OpenWithList, exe, key.fullPath);
        }
    }

    // Applications\<exe>\SupportedTypes lists the types a program opens.
    void ReadSupportedTypes() {
        for (const std::wstring& exe : classes_.SubkeyNames(L"Applications", kMaxEntries, nullptr)) {
            const ClassKey supported = classes_.Open(kApplications + exe + L"\\SupportedTypes");
            if (!supported || !ReadValue(supported.key.get(), subject_).exists) continue;
            if (AlreadyListed(exe)) continue;
            AddApplication(OfferSource::SupportedTypes, exe, supported.fullPath);
        }
    }

    bool AlreadyListed(const std::wstring& exe) const {
        for (const OfferCandidate& candidate : candidates_)
            if (candidate.progId.empty() && SameRegistryName(candidate.program, exe)) return true;
        return false;
    }

    void AddClaim(const TypeClaim& claim) {
        const OfferSource source =
            IsProtocolName(subject_) ? OfferSource::UrlAssociations : OfferSource::FileAssociations;
        AddProgId(OfferList::DefaultApps, source, claim.shownName, claim.progId, claim.key);
    }

    void AddProgId(OfferList list, OfferSource source, const std::wstring& program, const std::wstring& progId,
                   const std::wstring& key) {
        OfferCandidate candidate{list, source, program, progId, key, false, {}};
        const ClassKey progIdKey = classes_.Open(progId);
        if (progId.empty() || !progIdKey) {
            candidate.why = L"ProgID " + Quoted(progId) + L" 没有注册，Windows 不会列出它。";
        } else if (list == OfferList::OpenWith && ReadValue(progIdKey.key.get(), L"NoOpenWith").exists) {
            candidate.why =
                L"ProgID " + Quoted(progId) + L" 带 NoOpenWith 值（" + progIdKey.fullPath + L"），“打开方式”不列出它。";
        } else if (const std::wstring missing = MissingProgram(DefaultCommandOf(classes_, progId)); !missing.empty()) {
            candidate.why = L"ProgID " + Quoted(progId) + L" 要运行的程序 " + Quoted(missing) + L" 不存在。";
        } else {
            candidate.offered = true;
            candidate.why = list == OfferList::OpenWith ? L"列在 " + OfferListName(list) + L" 中。"
                                                        : L"在“默认应用”中可选，ProgID " + Quoted(progId) + L"。";
        }
        candidates_.push_back(std::move(candidate));
    }

    // A program named by its file name, through Applications\<exe>.
    void AddApplication(OfferSource source, const std::wstring& exe, const std::wstring& key) {
        OfferCandidate candidate{OfferList::OpenWith, source, exe, L"", key, false, {}};
        const ClassKey application = classes_.Open(kApplications + exe);
        const bool noOpenWith = application && ReadValue(application.key.get(), L"NoOpenWith").exists;
        const ClassKey supported = application ? classes_.Open(kApplications + exe + L"\\SupportedTypes") : ClassKey{};
        if (noOpenWith && source == OfferSource::SupportedTypes) {
            // The type's own lists outweigh NoOpenWith; the program's own claim does not.
            candidate.why = L"Applications\\" + exe +
                            L" 带 NoOpenWith 值，而此类型的 OpenWithList 和 OpenWithProgids "
                            L"都没有列出它，“打开方式”不列出它。";
        } else if (supported && !ReadValue(supported.key.get(), subject_).exists) {
            candidate.why =
                L"它的 SupportedTypes（" + supported.fullPath + L"）没有列出 " + subject_ + L"，“打开方式”不列出它。";
        } else if (const std::wstring missing = MissingApplicationProgram(exe, application); !missing.empty()) {
            candidate.why = L"程序 " + Quoted(missing) + L" 不存在，“打开方式”不列出它。";
        } else {
            candidate.offered = true;
            candidate.why = noOpenWith ? L"列在 打开方式 中：此类型的列表点名了它，Applications\\" + exe +
                                             L" 的 NoOpenWith 只对没有点名它的类型起作用。"
                                       : L"列在 打开方式 中。";
        }
        candidates_.push_back(std::move(candidate));
    }

    // The program a command runs when it is gone; empty when it is there, on
    // the network (never looked at), or the command runs the file itself.
    static std::wstring MissingProgram(const std::wstring& command) {
        if (command.empty()) return {};
        const CommandProgram program = ProgramOfCommand(command);
        if (program.program.empty() || program.exists || program.onNetwork || program.runsTheFileItself) return {};
        return program.program;
    }

    // Applications\<exe>'s open command's program, or without one the file
    // name found the way CreateProcess finds it.
    std::wstring MissingApplicationProgram(const std::wstring& exe, const ClassKey& application) const {
        if (application) {
            const ClassKey command = classes_.Open(kApplications + exe + L"\\shell\\open\\command");
            if (command) return MissingProgram(ReadValue(command.key.get(), L"").Text());
        }
        const LocatedFile found = LocateFile(exe, nullptr);
        return found.presence == FilePresence::Missing ? exe : std::wstring();
    }

    const std::wstring& subject_;
    const RegistryRoots& roots_;
    ClassesView classes_;
    std::vector<OfferCandidate> candidates_;
};

}  // namespace

std::wstring OfferListName(OfferList list) { return list == OfferList::OpenWith ? L"打开方式" : L"默认应用"; }

std::wstring OfferListId(OfferList list) { return list == OfferList::OpenWith ? L"open-with" : L"default-apps"; }

std::wstring OfferSourceId(OfferSource source) {
    switch (source) {
        case OfferSource::OpenWithProgids:
            return L"open-with-progids";
        case OfferSource::SystemOpenWithProgids:
            return L"system-open-with-progids";
        case OfferSource::OpenWithList:
            return L"open-with-list";
        case OfferSource::SupportedTypes:
            return L"supported-types";
        case OfferSource::FileAssociations:
            return L"file-associations";
        case OfferSource::UrlAssociations:
            return L"url-associations";
    }
    return L"";
}

std::vector<OfferCandidate> ListOfferCandidates(const std::wstring& subject, const RegistryRoots& roots) {
    const std::wstring name = IsProtocolName(subject) ? subject : WithFullStop(subject);
    return OfferReader(name, roots).Read();
}

}  // namespace resolve
