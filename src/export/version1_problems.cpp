#include "export/version1_problems.h"

#include <string_view>
#include <vector>

#include "resolve/resolution.h"

namespace exports {
namespace {

using resolve::ProblemKind;

// Every sentence version 1 wrote, as the engine worded it then: {subject}
// stands for the subject, {} for any other name.
struct Version1Wording {
    ProblemKind kind;
    std::wstring_view pattern;
};

constexpr Version1Wording kWordings[] = {
    {ProblemKind::ProgIdNotRegistered, L"扩展名键指定的 ProgID “{subject}” 没有注册（{}）。"},
    {ProblemKind::ProgIdNotRegistered, L"CurVer 指定的 ProgID “{subject}” 没有注册（{}）。"},
    {ProblemKind::CurVerLoop, L"CurVer 形成循环：“{}” 指回 “{}”（{subject}）。"},
    {ProblemKind::ProgramMissing, L"动词 “{}” 的命令要运行的程序 “{subject}” 不存在（{}）。"},
    {ProblemKind::ProgramMissing, L"动词 “{}” 用 rundll32 运行的库 “{subject}” 不存在（{}）。"},
    {ProblemKind::ApplicationProgramMissing, L"应用程序 “{}” 的程序 “{subject}” 已不存在（{}）。"},
    {ProblemKind::IconFileMissing, L"DefaultIcon 指定的文件 “{subject}” 不存在（{}）。"},
    {ProblemKind::UserChoiceNotRegistered, L"用户选择 “{subject}” 没有注册（{}）。"},
    {ProblemKind::UserChoiceWithoutHash, L"用户选择 “{}” 没有 Hash 值，Windows 会忽略它（{subject}）。"},
    {ProblemKind::OpenWithProgIdMissing, L"“打开方式”列出的 ProgID “{subject}” 不存在（{}）。"},
};

constexpr std::wstring_view kSubjectHole = L"{subject}";
constexpr std::wstring_view kNameHole = L"{}";

// The subject, when the sentence has the pattern's wording: its fixed parts
// in order, the first at the start and the last at the end, the names
// between them taken as the shortest that fit.
bool MatchWording(std::wstring_view sentence, std::wstring_view pattern, std::wstring& subject) {
    std::size_t at = 0;  // in the sentence
    bool subjectNext = false;
    bool first = true;
    while (true) {
        const std::size_t subjectHole = pattern.find(kSubjectHole);
        const std::size_t nameHole = pattern.find(kNameHole);
        const std::size_t hole = subjectHole < nameHole ? subjectHole : nameHole;
        const std::wstring_view fixed = pattern.substr(0, hole);
        std::size_t found = 0;
        if (first) {
            if (sentence.substr(0, fixed.size()) != fixed) return false;
        } else if (hole == std::wstring_view::npos) {
            if (sentence.size() < at + fixed.size() || sentence.substr(sentence.size() - fixed.size()) != fixed)
                return false;
            found = sentence.size() - fixed.size();
        } else {
            found = sentence.find(fixed, at);
            if (found == std::wstring_view::npos) return false;
        }
        if (!first && subjectNext) subject.assign(sentence.substr(at, found - at));
        if (hole == std::wstring_view::npos) return true;
        at = first ? fixed.size() : found + fixed.size();
        first = false;
        subjectNext = hole == subjectHole;
        pattern.remove_prefix(hole + (subjectNext ? kSubjectHole.size() : kNameHole.size()));
    }
}

}  // namespace

ExportProblem ProblemFromVersion1(const std::wstring& sentence) {
    for (const Version1Wording& wording : kWordings) {
        std::wstring subject;
        if (MatchWording(sentence, wording.pattern, subject))
            return {resolve::ProblemKindId(wording.kind), resolve::SeverityId(resolve::SeverityOf(wording.kind)),
                    std::move(subject), sentence};
    }
    return {L"", L"", sentence, sentence};
}

}  // namespace exports
