// Programs on disk: every verb's command and every Applications\<exe> entry
// is checked for the program it would run.
#include "resolve/explainer.h"
#include "resolve/texts.h"

namespace resolve::detail {
namespace {
std::wstring Quoted(const std::wstring& text) { return L"“" + text + L"”"; }
constexpr wchar_t kApplications[] = L"Applications\\";
}  // namespace

void Explainer::CheckVerbPrograms() {
    for (std::size_t i = 0; i < result_.verbs.size() && i < programs_.size(); ++i) {
        const Verb& verb = result_.verbs[i];
        const CommandProgram& program = programs_[i];
        if (verb.command.empty()) continue;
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
                       L"动词 " + Quoted(verb.name) + L" 用 rundll32 运行的库 " + Quoted(program.library) +
                           L" 不存在（" + verb.sourceKey + L"）。");
    }
    const std::wstring prefix = kApplications;
    if (result_.hasWinner && result_.progId.size() > prefix.size() &&
        SameRegistryName(result_.progId.substr(0, prefix.size()), prefix))
        CheckApplication(result_.progId.substr(prefix.size()));
}

// Applications\<exe>: the entry the shell's "open with" uses for a program.
void Explainer::CheckApplication(const std::wstring& exe) {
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
                       command.fullPath + L"）。");
}

}  // namespace resolve::detail
