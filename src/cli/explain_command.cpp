// explain: the resolution chain of one extension, as text for people or as
// JSON for scripts, with its problems and the platform's own answer.
#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "cli/handlers_json.h"
#include "cli/commands.h"
#include "export/defaults_policy.h"
#include "export/utf8.h"
#include "resolve/protocol.h"
#include "resolve/resolution_text.h"

namespace cli {
namespace {

using Json = nlohmann::ordered_json;
using exports::ToUtf8;

// The verbs, each with its caption, marks and layer, and its command line
// below it; a cascading verb's items below that.
std::wstring VerbsText(const resolve::Resolution& resolution) {
    std::wstring text = L"动作：\n";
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
    return text;
}

// The chain as the 解析 window copies it, under the extension's or the scheme's
// name, then the verbs.
std::wstring ExplainText(const resolve::Resolution& resolution, const resolve::PlatformAnswer& platform,
                         const resolve::TypeSections& sections) {
    std::wstring text = L"解析 " + resolve::SubjectName(resolution) + L"\n" +
                        resolve::ChainText(resolution, platform, sections, L"\n") + L"\n";
    if (!resolution.application.empty()) text += L"打开程序：" + resolution.application + L"\n\n";
    return text + VerbsText(resolution);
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

Json CandidatesJson(const std::vector<resolve::OfferCandidate>& candidates) {
    Json array = Json::array();
    for (const resolve::OfferCandidate& candidate : candidates)
        array.push_back({{"list", ToUtf8(resolve::OfferListId(candidate.list))},
                         {"source", ToUtf8(resolve::OfferSourceId(candidate.source))},
                         {"program", ToUtf8(candidate.program)},
                         {"progId", ToUtf8(candidate.progId)},
                         {"key", ToUtf8(candidate.key)},
                         {"offered", candidate.offered},
                         {"why", ToUtf8(candidate.why)}});
    return array;
}

Json WontStickJson(const std::vector<resolve::StickReason>& reasons) {
    Json array = Json::array();
    for (const resolve::StickReason& reason : reasons)
        array.push_back({{"kind", ToUtf8(resolve::StickReasonId(reason.kind))},
                         {"subject", ToUtf8(reason.subject)},
                         {"text", ToUtf8(reason.text)}});
    return array;
}

std::string ChainJson(const resolve::Resolution& resolution, const resolve::PlatformAnswer& platform,
                      const resolve::RegistryRoots& roots, const resolve::TypeSections& sections) {
    Json problems = Json::array();
    for (const resolve::Problem& problem : resolution.problems)
        problems.push_back({{"kind", ToUtf8(resolve::ProblemKindId(problem.kind))},
                            {"severity", ToUtf8(resolve::SeverityId(problem.severity))},
                            {"text", ToUtf8(problem.text)},
                            {"subject", ToUtf8(problem.subject)}});
    Json root = resolution.protocol.empty() ? Json{{"extension", ToUtf8(resolution.extension)}}
                                            : Json{{"protocol", ToUtf8(resolution.protocol)}};
    root.update(Json{{"effective",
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
                     {"handlers", HandlersJson(resolve::ListHandlers(resolution, roots))},
                     {"candidates", CandidatesJson(sections.candidates)},
                     {"wontStick", WontStickJson(sections.wontStick)},
                     {"platform",
                      {{"progId", ToUtf8(platform.progId)},
                       {"command", ToUtf8(platform.command)},
                       {"executable", ToUtf8(platform.executable)},
                       {"friendlyAppName", ToUtf8(platform.friendlyAppName)},
                       {"friendlyDocName", ToUtf8(platform.friendlyDocName)}}}});
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

int ExplainCommand(const CommandContext& context, const std::wstring& name, Format format) {
    const bool link = resolve::IsProtocolName(name);
    const std::wstring subject = link ? name : WithFullStop(name);
    if (!IsRegistered(subject, context.roots)) return NotRegistered(context, subject);
    const resolve::Resolution resolution = resolve::ExplainNamed(subject, context.roots);
    const resolve::PlatformAnswer platform = resolve::AskPlatformNamed(subject);
    const resolve::TypeSections sections{resolve::ListOfferCandidates(subject, context.roots),
                                         exports::WontStickReasons(resolution, context.roots)};
    if (format == Format::Json)
        context.out.WriteUtf8(ChainJson(resolution, platform, context.roots, sections));
    else
        context.out.Write(ExplainText(resolution, platform, sections));
    return kExitOk;
}

}  // namespace cli
