#include "resolve/resolution_text.h"

#include <iterator>

#include "resolve/protocol.h"
#include "win32/text.h"

namespace resolve {
namespace {

void AppendPlatformLine(std::wstring& text, const wchar_t* name, const std::wstring& platformValue,
                        const std::wstring* ours, std::wstring_view newLine) {
    text += name;
    text += L"：";
    text += platformValue.empty() ? std::wstring(L"（没有答案）") : platformValue;
    if (ours && !win32::SameIgnoringCase(platformValue, *ours)) {
        text += L"（解析结果：";
        text += ours->empty() ? std::wstring(L"无") : *ours;
        text += L"）";
    }
    text += newLine;
}

}  // namespace

std::wstring WinnerSentence(const Resolution& resolution) {
    const std::wstring opening = resolution.protocol.empty() ? L"双击 " + resolution.extension + L" 文件时"
                                                             : L"打开 " + SubjectName(resolution) + L" 链接时";
    if (!resolution.hasWinner) return opening + L"：没有找到打开它的程序。";
    const std::wstring source = L"（来自 " + LayerName(resolution.progIdSource) + L"）";
    if (resolution.isShortcut && resolution.command.empty())
        return opening + L"打开快捷方式指向的目标（" + resolution.progId + L" 是快捷方式）" + source;
    if (resolution.command.empty())
        return opening + L"由 " + resolution.progId + L" 打开，但它的默认动作没有命令行" + source;
    return opening + L"运行：" + resolution.command + source;
}

Layer AnswerLayer(const Resolution& resolution) {
    for (const Verb& verb : resolution.verbs) {
        if (!verb.isDefault) continue;
        switch (verb.source) {
            case Layer::SystemFileAssociations:
            case Layer::PerceivedSystemFileAssociations:
            case Layer::AllFiles:
            case Layer::AllFilesystemObjects:
                return verb.source;
            default:
                break;
        }
    }
    // The extension key named a ProgID whose CurVer moved on to another: that hop decided.
    if (resolution.progIdSource == Layer::ExtensionKey)
        for (const Step& step : resolution.steps)
            if (step.layer == Layer::CurVer && step.applies) return Layer::CurVer;
    return resolution.progIdSource;
}

std::wstring ValueNameText(const std::wstring& valueName) { return valueName.empty() ? L"(默认)" : valueName; }

std::wstring AppliesText(bool applies) { return applies ? L"是" : L"否"; }

std::wstring StepLine(const Step& step) {
    return LayerName(step.layer) + L"\t" + step.key + L"\t" + ValueNameText(step.valueName) + L"\t" + step.data +
           L"\t" + AppliesText(step.applies) + L"\t" + step.why;
}

std::wstring PlatformText(const Resolution& resolution, const PlatformAnswer& platform, std::wstring_view newLine) {
    std::wstring text;
    AppendPlatformLine(text, L"ProgID", platform.progId, &resolution.progId, newLine);
    AppendPlatformLine(text, L"命令", platform.command, &resolution.command, newLine);
    AppendPlatformLine(text, L"程序", platform.executable, &resolution.executable, newLine);
    AppendPlatformLine(text, L"程序名称", platform.friendlyAppName, nullptr, newLine);
    AppendPlatformLine(text, L"类型名称", platform.friendlyDocName, nullptr, newLine);
    return text;
}

std::wstring ProblemsText(const Resolution& resolution, std::wstring_view newLine) {
    if (resolution.problems.empty()) return L"没有发现问题。" + std::wstring(newLine);
    std::wstring text;
    for (const Problem& problem : resolution.problems)
        text += SeverityLabel(problem.severity) + problem.text + std::wstring(newLine);
    return text;
}

std::wstring CandidateLine(const OfferCandidate& candidate) {
    return OfferListName(candidate.list) + L"\t" + candidate.program + L"\t" + candidate.progId + L"\t" +
           AppliesText(candidate.offered) + L"\t" + candidate.key + L"\t" + candidate.why;
}

std::wstring CandidatesText(const std::vector<OfferCandidate>& candidates, std::wstring_view newLine) {
    if (candidates.empty()) return L"没有程序为此类型登记。" + std::wstring(newLine);
    std::wstring text;
    for (std::size_t column = 0; column < std::size(kCandidateColumns); ++column)
        text += (column == 0 ? L"" : L"\t") + std::wstring(kCandidateColumns[column]);
    text += newLine;
    for (const OfferCandidate& candidate : candidates) text += CandidateLine(candidate) + std::wstring(newLine);
    return text;
}

std::wstring WontStickText(const std::vector<StickReason>& reasons, std::wstring_view newLine) {
    if (reasons.empty()) return L"没有发现让默认程序被重设的原因。" + std::wstring(newLine);
    std::wstring text;
    for (const StickReason& reason : reasons) text += reason.text + std::wstring(newLine);
    return text;
}

std::wstring ChainText(const Resolution& resolution, const PlatformAnswer& platform, const TypeSections& sections,
                       std::wstring_view newLine) {
    return ChainText(resolution, platform, newLine) + std::wstring(newLine) + kCandidatesLabel + std::wstring(newLine) +
           CandidatesText(sections.candidates, newLine) + std::wstring(newLine) + kWontStickLabel +
           std::wstring(newLine) + WontStickText(sections.wontStick, newLine);
}

std::wstring ChainText(const Resolution& resolution, const PlatformAnswer& platform, std::wstring_view newLine) {
    const std::wstring blankLine = std::wstring(newLine) + std::wstring(newLine);
    std::wstring text = WinnerSentence(resolution) + blankLine;
    for (std::size_t column = 0; column < std::size(kChainColumns); ++column)
        text += (column == 0 ? L"" : L"\t") + std::wstring(kChainColumns[column]);
    text += newLine;
    for (const Step& step : resolution.steps) text += StepLine(step) + std::wstring(newLine);
    text += newLine;
    text += kProblemsLabel + std::wstring(newLine) + ProblemsText(resolution, newLine) + std::wstring(newLine);
    text += kPlatformLabel + std::wstring(newLine) + PlatformText(resolution, platform, newLine);
    return text;
}

}  // namespace resolve
