// Programs on disk: every verb's command and every Applications\<exe> entry
// is checked for the program it would run.
#include "resolve/explainer.h"
#include "resolve/texts.h"

namespace resolve::detail {
namespace {
constexpr wchar_t kApplications[] = L"Applications\\";
constexpr wchar_t kAppPaths[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
}  // namespace

void Explainer::CheckVerbPrograms() {
    for (std::size_t i = 0; i < result_.verbs.size() && i < programs_.size(); ++i)
        if (!result_.verbs[i].command.empty()) CheckCommandLine(result_.verbs[i], programs_[i]);
    const std::wstring prefix = kApplications;
    if (result_.hasWinner && result_.progId.size() > prefix.size() &&
        SameRegistryName(result_.progId.substr(0, prefix.size()), prefix))
        CheckApplication(result_.progId.substr(prefix.size()), Severity::Error);
}

void Explainer::CheckCommandLine(const Verb& verb, const CommandProgram& program) {
    // "%1" %*: the file runs itself; there is no program to look for.
    if (program.runsTheFileItself) return;
    const bool libraryOnNetwork = program.exists && program.runsLibrary && program.libraryOnNetwork;
    if (program.onNetwork || libraryOnNetwork) {
        const std::wstring& file = program.onNetwork ? program.program : program.library;
        AddStep(verb.source, verb.sourceKey, L"", file, true,
                L"动词 " + Quoted(verb.name) + L" 要运行的 " + Quoted(file) + kNotCheckedOnNetwork + L"。");
    } else if (!program.exists)
        AddProblem(ProblemKind::ProgramMissing, program.program,
                   L"动词 " + Quoted(verb.name) + L" 的命令要运行的程序 " + Quoted(program.program) + L" 不存在（" +
                       verb.sourceKey + L"）。");
    else if (program.runsLibrary && !program.libraryExists)
        AddProblem(ProblemKind::ProgramMissing, program.library,
                   L"动词 " + Quoted(verb.name) + L" 用 rundll32 运行的库 " + Quoted(program.library) + L" 不存在（" +
                       verb.sourceKey + L"）。");
    if (program.unquotedWithSpaces) {
        const std::wstring firstTry = program.program.substr(0, program.program.find(L' '));
        AddProblem(ProblemKind::UnquotedProgramPath, program.program,
                   L"动词 " + Quoted(verb.name) + L" 的程序路径 " + Quoted(program.program) +
                       L" 含空格却没有引号：Windows 会先尝试运行 " + Quoted(firstTry + L".exe") + L"（" +
                       verb.sourceKey + L"）。");
    }
    // rundll32 hands its entry point the rest of the line as one string: spaces there split nothing.
    if (!program.runsLibrary && HasUnquotedFileArgument(verb.command))
        AddProblem(ProblemKind::UnquotedFileArgument, verb.sourceKey,
                   L"动词 " + Quoted(verb.name) + L" 的命令中 %1 没有引号：名称含空格的文件会被拆成几个参数（" +
                       verb.sourceKey + L"）。");
}

// The program Applications\<exe> stands for: its App Paths entry, else the
// file the search path finds, else the name as it is.
std::wstring Explainer::ApplicationProgram(const std::wstring& exe) const {
    for (const RegistryRoot* root : {&roots_.currentUser, &roots_.localMachine}) {
        const RegistryKey key = RegistryKey::Open(root->key, kAppPaths + exe);
        std::wstring path = ExpandEnvironment(ReadValue(key.get(), L"").Text());
        if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') path = path.substr(1, path.size() - 2);
        if (!path.empty()) return path;
    }
    const LocatedFile found = LocateFile(exe, nullptr);
    return found.path.empty() ? exe : found.path;
}

// Applications\<exe>: the entry the shell's "open with" uses for a program.
// Its program missing is an error where it opens the file, a warning where
// it is only offered.
void Explainer::CheckApplication(const std::wstring& exe, Severity severity) {
    if (exe.empty() || exe.find(L'\\') != std::wstring::npos) return;
    const std::wstring shellPath = kApplications + exe + L"\\shell";
    ClassKey command = view_.Open(shellPath + L"\\open\\command");
    if (!command) {
        const std::vector<std::wstring> verbs = view_.SubkeyNames(shellPath, 1, nullptr);
        if (verbs.empty()) return;
        command = view_.Open(shellPath + L"\\" + verbs.front() + L"\\command");
        if (!command) return;
    }
    const RegistryValue value = ReadValue(command.key.get(), L"");
    if (value.Text().empty()) return;
    const CommandProgram program = ProgramOfCommand(value.Text());
    std::wstring why = L"应用程序 " + Quoted(exe) + L" 的命令；程序存在。";
    if (program.onNetwork)
        why = L"应用程序 " + Quoted(exe) + L" 的程序 " + Quoted(program.program) + kNotCheckedOnNetwork + L"。";
    else if (!program.exists)
        why = L"应用程序 " + Quoted(exe) + L" 的程序 " + Quoted(program.program) + L" 已不存在。";
    AddStep(Layer::Applications, command.fullPath, L"", DescribeValue(value), program.exists || program.onNetwork,
            std::move(why));
    if (!program.exists && !program.onNetwork)
        AddProblem(ProblemKind::ApplicationProgramMissing, program.program,
                   L"应用程序 " + Quoted(exe) + L" 的程序 " + Quoted(program.program) + L" 已不存在（" +
                       command.fullPath + L"）。",
                   severity);
}

// Each ProgID "open with" offers: its default verb's program should exist.
void Explainer::CheckOpenWithPrograms() {
    for (const std::wstring& progId : result_.openWithProgids) {
        if (!IsRegistered(progId) || (result_.hasWinner && SameRegistryName(progId, result_.progId))) continue;
        const ClassKey shell = view_.Open(progId + L"\\shell");
        std::wstring verb = L"open";
        if (const std::vector<std::wstring> listed = SubkeyNames(shell.key.get(), 1, nullptr);
            !view_.Exists(progId + L"\\shell\\open") && !listed.empty())
            verb = listed.front();
        const ClassKey command = view_.Open(progId + L"\\shell\\" + verb + L"\\command");
        const std::wstring line = ReadValue(command.key.get(), L"").Text();
        if (line.empty()) continue;
        const CommandProgram program = ProgramOfCommand(line);
        if (program.exists || program.runsTheFileItself) continue;
        AddProblem(ProblemKind::OpenWithProgramMissing, program.program,
                   L"“打开方式”列出的 ProgID " + Quoted(progId) + L" 要运行的程序 " + Quoted(program.program) +
                       L" 不存在（" + command.fullPath + L"）。");
    }
}

}  // namespace resolve::detail
