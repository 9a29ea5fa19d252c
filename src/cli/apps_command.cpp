// apps and app: the programs registered for Default apps, the types and
// schemes each claims, and for each who holds it now.
#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "cli/commands.h"
#include "export/utf8.h"
#include "resolve/applications.h"

namespace cli {
namespace {

using exports::ToUtf8;
using Json = nlohmann::ordered_json;
using resolve::RegisteredApplication;

// The format and version of apps' and app's JSON, for scripts.
constexpr int kAppsVersion = 1;

Json ProblemsJson(const std::vector<resolve::Problem>& problems) {
    Json json = Json::array();
    for (const resolve::Problem& problem : problems)
        json.push_back({{"kind", ToUtf8(resolve::ProblemKindId(problem.kind))},
                        {"severity", ToUtf8(resolve::SeverityId(problem.severity))},
                        {"subject", ToUtf8(problem.subject)},
                        {"text", ToUtf8(problem.text)}});
    return json;
}

Json ApplicationJson(const RegisteredApplication& application) {
    Json types = Json::array();
    for (const resolve::ClaimedType& type : application.types)
        types.push_back({{"name", ToUtf8(type.name)},
                         {"progId", ToUtf8(type.progId)},
                         {"progIdRegistered", type.progIdRegistered},
                         {"holdsDefault", type.holdsDefault},
                         {"holder", ToUtf8(type.holder)},
                         {"holderSource", type.holder.empty() ? "" : ToUtf8(resolve::LayerId(type.holderSource))},
                         {"holderApplication", ToUtf8(type.holderApplication)},
                         {"why", ToUtf8(type.why)}});
    return {{"name", ToUtf8(application.ShownName())},
            {"registeredName", ToUtf8(application.name)},
            {"hive", ToUtf8(application.hive)},
            {"capabilities", ToUtf8(application.capabilitiesPath)},
            {"capabilitiesFound", application.capabilitiesFound},
            {"description", ToUtf8(application.description)},
            {"icon", ToUtf8(application.icon)},
            {"typesClaimed", application.types.size()},
            {"defaultsHeld", application.DefaultsHeld()},
            {"types", std::move(types)},
            {"problems", ProblemsJson(application.problems)}};
}

void WriteJson(Output& out, Json root) {
    out.WriteUtf8(root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
}

std::wstring ProblemLines(const std::vector<resolve::Problem>& problems) {
    std::wstring text;
    for (const resolve::Problem& problem : problems)
        text += L"  " + resolve::SeverityLabel(problem.severity) + problem.text + L"\n";
    return text;
}

// What a claimed type's line says after its ProgID.
std::wstring HolderText(const resolve::ClaimedType& type) { return type.holdsDefault ? L"是默认程序" : type.why; }

}  // namespace

int AppsCommand(const CommandContext& context, Format format) {
    const std::vector<RegisteredApplication> applications = resolve::ListRegisteredApplications(context.roots);
    if (format == Format::Json) {
        Json list = Json::array();
        for (const RegisteredApplication& application : applications) list.push_back(ApplicationJson(application));
        WriteJson(context.out,
                  {{"format", "brisvane-apps"}, {"version", kAppsVersion}, {"applications", std::move(list)}});
        return kExitOk;
    }
    // One line per program: the name Settings shows, the registered name,
    // its hive, the types claimed, those it holds, its problems; tab-separated.
    std::wstring text;
    for (const RegisteredApplication& application : applications)
        text += application.ShownName() + L"\t" + application.name + L"\t" + application.hive + L"\t" +
                std::to_wstring(application.types.size()) + L"\t" + std::to_wstring(application.DefaultsHeld()) +
                L"\t" + std::to_wstring(application.problems.size()) + L"\n";
    context.out.Write(text);
    return kExitOk;
}

int AppCommand(const CommandContext& context, const std::wstring& name, Format format) {
    const std::vector<RegisteredApplication> applications = resolve::ListRegisteredApplications(context.roots);
    const RegisteredApplication* application = resolve::FindApplication(applications, name);
    if (application == nullptr) {
        context.err.Write(L"brisvane-cli：没有名为 " + resolve::Quoted(name) +
                          L" 的已登记程序（RegisteredApplications）。\n");
        return kExitNotRegistered;
    }
    if (format == Format::Json) {
        WriteJson(context.out, ApplicationJson(*application));
        return kExitOk;
    }
    std::wstring text = L"程序：" + application->ShownName() + L"\n";
    text += L"登记名：" + application->name + L"（" + application->hive + L"\\Software\\RegisteredApplications）\n";
    text += L"Capabilities：" + application->hive + L"\\" + application->capabilitiesPath +
            (application->capabilitiesFound ? L"" : L"（不存在）") + L"\n";
    if (!application->description.empty()) text += L"说明：" + application->description + L"\n";
    if (!application->icon.empty()) text += L"图标：" + application->icon + L"\n";
    text += L"声明的类型和协议：" + std::to_wstring(application->types.size()) + L" 个，现为默认的 " +
            std::to_wstring(application->DefaultsHeld()) + L" 个\n";
    for (const resolve::ClaimedType& type : application->types)
        text += L"  " + type.name + L"\t" + type.progId + L"\t" + HolderText(type) + L"\n";
    if (!application->problems.empty()) text += L"问题：\n" + ProblemLines(application->problems);
    context.out.Write(text);
    return kExitOk;
}

}  // namespace cli
