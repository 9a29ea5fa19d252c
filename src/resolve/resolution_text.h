#pragma once
// A resolution in words: the sentence that says what a double-click runs,
// and the chain as plain text for the clipboard and the console.
#include <string>
#include <string_view>

#include "resolve/offers.h"
#include "resolve/resolution.h"
#include "resolve/wont_stick.h"

namespace resolve {

// The chain's columns, and the headings of the problems and of the
// platform's answer, in the 解析 window and in the chain as text alike.
inline constexpr const wchar_t* kChainColumns[] = {L"层级", L"键", L"值", L"数据", L"适用", L"说明"};
inline constexpr wchar_t kProblemsLabel[] = L"问题：";
inline constexpr wchar_t kPlatformLabel[] = L"系统的答案（AssocQueryString）：";

// The sections that follow the platform's answer: the programs Windows
// would offer for the type, and why its default won't stick.
inline constexpr const wchar_t* kCandidateColumns[] = {L"列表", L"程序", L"ProgID", L"提供", L"来自", L"说明"};
inline constexpr wchar_t kCandidatesLabel[] = L"可选的程序（打开方式、默认应用）：";
inline constexpr wchar_t kWontStickLabel[] = L"默认程序为何不能保持：";

struct TypeSections {
    std::vector<OfferCandidate> candidates;
    std::vector<StickReason> wontStick;
};

// Lines end as the clipboard and edit boxes want them; the console's end in "\n".
inline constexpr wchar_t kWindowsNewLine[] = L"\r\n";

// 双击 .txt 文件时运行："C:\Windows\notepad.exe" "%1"（来自 用户选择）
std::wstring WinnerSentence(const Resolution& resolution);

// The layer a double-click's program comes from: that of the default verb
// where a later layer of the association array gives it, CurVer where the
// extension key's ProgID hopped to its current version, else the layer the
// ProgID came from.
Layer AnswerLayer(const Resolution& resolution);

// "(默认)" for a key's default value, the name itself otherwise.
std::wstring ValueNameText(const std::wstring& valueName);

// "是" or "否".
std::wstring AppliesText(bool applies);

// One step as one line of tab-separated fields: layer, key, value, data,
// applies and why.
std::wstring StepLine(const Step& step);

// The platform's answer, one "name：value" line each, with a note on each
// line where it differs from the engine's answer.
std::wstring PlatformText(const Resolution& resolution, const PlatformAnswer& platform,
                          std::wstring_view newLine = kWindowsNewLine);

// The problems, one line each, or a line saying there are none.
std::wstring ProblemsText(const Resolution& resolution, std::wstring_view newLine = kWindowsNewLine);

// One candidate as one line of tab-separated fields, in kCandidateColumns' order.
std::wstring CandidateLine(const OfferCandidate& candidate);
// The candidates, one line each, or a line saying there are none.
std::wstring CandidatesText(const std::vector<OfferCandidate>& candidates, std::wstring_view newLine = kWindowsNewLine);
// The reasons a default won't stick, one line each, or a line saying none applies.
std::wstring WontStickText(const std::vector<StickReason>& reasons, std::wstring_view newLine = kWindowsNewLine);

// Everything: the winner sentence, the chain with a header line, the
// problems and the platform's answer.
std::wstring ChainText(const Resolution& resolution, const PlatformAnswer& platform,
                       std::wstring_view newLine = kWindowsNewLine);
// The same, followed by the candidates and the reasons a default won't stick.
std::wstring ChainText(const Resolution& resolution, const PlatformAnswer& platform, const TypeSections& sections,
                       std::wstring_view newLine = kWindowsNewLine);

}  // namespace resolve
