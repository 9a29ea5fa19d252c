// explain: the resolution chain of one extension, as text for people or as
// JSON for scripts, with its problems and the platform's own answer.
#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "cli/commands.h"
#include "export/utf8.h"

namespace cli {
namespace {

using Json = nlohmann::ordered_json;
using exports::ToUtf8;

std::wstring WinnerSentence(const resolve::Resolution& resolution) {
    if (!resolution.hasWinner) return L"没有程序打开 " + resolution.extension + L" 文件。";
    if (resolution.isShortcut && resolution.command.empty())
        return L"双击 " + resolution.extension + L" 文件时打开快捷方式指向的目标（" + resolution.progId +
               L" 是快捷方式，来自 " + resolve::LayerName(resolution.progIdSource) + L"）。";
    if (resolution.command.empty())
        return L"双击 " + resolution.extension + L" 文件时由 " + resolution.progId + L" 打开，但它没有命令行（来自 " +
               resolve::LayerName(resolution.progIdSource) + L"）。";
    return L"双击 " + resolution.extension + L" 文件时运行：" + resolution.command + L"（来自 " +
           resolve::LayerName(resolution.progIdSource) + L"）";
}

std::wstring ChainText(const resolve::Resolution& resolution, const resolve::PlatformAnswer& platform) {
    std::wstring text = L"解析 " + resolution.extension + L"\n" + WinnerSentence(resolution) + L"\n";
    if (!resolution.application.empty()) text += L"打开程序：" + resolution.application + L"\n";
    text += L"\n解析链：\n";
    for (const resolve::Step& step : resolution.steps) {
        text += std::wstring(step.applies ? L"  [适用]   " : L"  [不适用] ") + resolve::LayerName(step.layer) + L"  " +
                step.key + L"  " + (step.valueName.empty() ? L"(默认)" : step.valueName) + L" = " + step.data + L"\n";
        if (!step.why.empty()) text += L"            " + step.why + L"\n";
    }
    text += L"\n动作：\n";
    if (resolution.verbs.empty()) text += L"  （无）\n";
    for (const resolve::Verb& verb : resolution.verbs) {
        const std::wstring flags = resolve::VerbFlagsText(verb.flags);
        text += L"  " + verb.name + (verb.caption.empty() ? L"" : L"（" + verb.caption + L"）") +
                (verb.isDefault ? L" [默认]" : L"") + (flags.empty() ? L"" : L" [" + flags + L"]") +
                (verb.isCascade ? L" [子菜单]" : L"") + L"  来自 " + resolve::LayerName(verb.source) + L"\n    " +
                verb.command + L"\n";
        for (const resolve::SubVerb& item : verb.items)
            text += L"    > " + item.name + L"（" + item.caption + L"）\n      " + item.command + L"\n";
    }
    text += L"\n问题：\n";
    if (resolution.problems.empty()) text += L"  （无）\n";
    for (const resolve::Problem& problem : resolution.problems)
        text += L"  - " + resolve::SeverityLabel(problem.severity) + problem.text + L"\n";
    text += L"\n系统的回答（AssocQueryStringW）：\n";
    text += L"  ProgID：" + platform.progId + L"\n  命令：" + platform.command + L"\n  程序：" + platform.executable +
            L"\n  应用名称：" + platform.friendlyAppName + L"\n  类型名称：" + platform.friendlyDocName + L"\n";
    return text;
}

Json StepsJson(const resolve::Resolution& resolution) {
    Json steps = Json::array();
    for (const resolve::Step& step : resolution.steps)
        steps.push_back({{"layer", ToUtf8(resolve::LayerId(step.layer))},
                         {"key", ToUtf8(step.key)},
                         {"valueName", ToUtf8(step.valueName)},
                         {"data", ToUtf8(step.data)},
                         {"applies", step.applies},
                         {"why", ToUtf8(step.why)}});
    return steps;
}

Json SubVerbsJson(const resolve::Verb& verb) {
    Json items = Json::array();
    for (const resolve::SubVerb& item : verb.items)
        items.push_back({{"verb", ToUtf8(item.name)},
                         {"caption", ToUtf8(item.caption)},
                         {"command", ToUtf8(item.command)},
                         {"key", ToUtf8(item.key)}});
    return items;
}

Json VerbsJson(const resolve::Resolution& resolution) {
    Json verbs = Json::array();
    for (const resolve::Verb& verb : resolution.verbs)
        verbs.push_back({{"verb", ToUtf8(verb.name)},
                         {"caption", ToUtf8(verb.caption)},
                         {"command", ToUtf8(verb.command)},
                         {"program", ToUtf8(verb.program)},
                         {"source", ToUtf8(resolve::LayerId(verb.source))},
                         {"sourceKey", ToUtf8(verb.sourceKey)},
                         {"isDefault", verb.isDefault},
                         {"flags",
                          {{"extended", verb.flags.extended},
                           {"programmaticAccessOnly", verb.flags.programmaticAccessOnly},
                           {"neverDefault", verb.flags.neverDefault},
                           {"onlyInBrowserWindow", verb.flags.onlyInBrowserWindow},
                           {"commandStateHandler", ToUtf8(verb.flags.commandStateHandler)}}},
                         {"subCommands", SubVerbsJson(verb)}});
    return verbs;
}

Json TextsJson(const std::vector<std::wstring>& texts) {
    Json array = Json::array();
    for (const std::wstring& text : texts) array.push_back(ToUtf8(text));
    return array;
}

std::string ChainJson(const resolve::Resolution& resolution, const resolve::PlatformAnswer& platform) {
    Json problems = Json::array();
    for (const resolve::Problem& problem : resolution.problems)
        problems.push_back({{"kind", ToUtf8(resolve::ProblemKindId(problem.kind))},
                            {"severity", ToUtf8(resolve::SeverityId(problem.severity))},
                            {"text", ToUtf8(problem.text)},
                            {"subject", ToUtf8(problem.subject)}});
    const Json root{{"extension", ToUtf8(resolution.extension)},
                    {"effective",
                     {{"progId", ToUtf8(resolution.hasWinner ? resolution.progId : L"")},
                      {"source", ToUtf8(resolution.hasWinner ? resolve::LayerId(resolution.progIdSource) : L"")},
                      {"defaultVerb", ToUtf8(resolution.defaultVerb)},
                      {"command", ToUtf8(resolution.command)},
                      {"executable", ToUtf8(resolution.executable)},
                      {"application", ToUtf8(resolution.application)},
                      {"isShortcut", resolution.isShortcut}}},
                    {"class", ToUtf8(resolution.className)},
                    {"neverShowExtension", resolution.neverShowExtension},
                    {"steps", StepsJson(resolution)},
                    {"verbs", VerbsJson(resolution)},
                    {"friendlyTypeName", ToUtf8(resolution.friendlyTypeName)},
                    {"infoTip", ToUtf8(resolution.infoTip)},
                    {"defaultIcon", ToUtf8(resolution.defaultIcon)},
                    {"iconFile", ToUtf8(resolution.iconFile)},
                    {"iconIndex", resolution.iconIndex},
                    {"perceivedType", ToUtf8(resolution.perceivedType)},
                    {"contentType", ToUtf8(resolution.contentType)},
                    {"openWithProgids", TextsJson(resolution.openWithProgids)},
                    {"openWithList", TextsJson(resolution.openWithList)},
                    {"problems", std::move(problems)},
                    {"platform",
                     {{"progId", ToUtf8(platform.progId)},
                      {"command", ToUtf8(platform.command)},
                      {"executable", ToUtf8(platform.executable)},
                      {"friendlyAppName", ToUtf8(platform.friendlyAppName)},
                      {"friendlyDocName", ToUtf8(platform.friendlyDocName)}}}};
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

int ExplainCommand(const CommandContext& context, const std::wstring& name, Format format) {
    const std::wstring extension = WithFullStop(name);
    if (!resolve::IsRegisteredExtension(extension, context.roots)) {
        context.err.Write(L"brisvane-cli：扩展名 " + extension + L" 未注册。\n");
        return kExitNotRegistered;
    }
    const resolve::Resolution resolution = resolve::Explain(extension, context.roots);
    const resolve::PlatformAnswer platform = resolve::AskPlatform(extension);
    if (format == Format::Json)
        context.out.WriteUtf8(ChainJson(resolution, platform));
    else
        context.out.Write(ChainText(resolution, platform));
    return kExitOk;
}

}  // namespace cli
