// handlers: the shell extension handlers of one type or link, or of the
// whole class root with the overlay icon identifiers, each followed to its
// DLL, with what keeps it from loading.
#include "cli/handlers_json.h"

#include "cli/cli.h"
#include "cli/commands.h"
#include "export/utf8.h"
#include "resolve/protocol.h"

namespace cli {
namespace {

using Json = nlohmann::ordered_json;
using exports::ToUtf8;

// Answers with an empty string when the server has no DLL path, since there is then no file to
// speak of. States other than Present and OnNetwork fall to the default and read as not there.
std::wstring PresenceText(const resolve::HandlerServer& server) {
    if (server.dllPath.empty()) return L"";
    switch (server.presence) {
        case resolve::FilePresence::Present:
            return L"存在";
        case resolve::FilePresence::OnNetwork:
            return resolve::kNotCheckedOnNetwork;
        default:
            return L"不存在";
    }
}

// Makes the same choices as PresenceText but gives fixed English words for the JSON, so a script
// needn't match the Chinese wording. A new presence state has to be handled in both functions, or
// each reports it as missing.
std::wstring PresenceId(const resolve::HandlerServer& server) {
    if (server.dllPath.empty()) return L"";
    switch (server.presence) {
        case resolve::FilePresence::Present:
            return L"present";
        case resolve::FilePresence::OnNetwork:
            return L"on-network";
        default:
            return L"missing";
    }
}

// Writes the same six keys whatever the server holds: an unregistered one still appears, with
// "registered" false and its other texts as stored, so a reader never has to test whether a key
// exists.
Json ServerJson(const resolve::HandlerServer& server) {
    return {{"registered", server.registered},
            {"key", ToUtf8(server.key)},
            {"dll", ToUtf8(server.dll)},
            {"dllPath", ToUtf8(server.dllPath)},
            {"presence", ToUtf8(PresenceId(server))},
            {"threadingModel", ToUtf8(server.threadingModel)}};
}

Json HandlerJson(const resolve::ShellHandler& handler) {
    // Started as an explicit array so that a handler without problems gives [] and not null.
    Json problems = Json::array();
    for (const resolve::Problem& problem : handler.problems)
        problems.push_back({{"kind", ToUtf8(resolve::ProblemKindId(problem.kind))},
                            {"severity", ToUtf8(resolve::SeverityId(problem.severity))},
                            {"text", ToUtf8(problem.text)},
                            {"subject", ToUtf8(problem.subject)}});
    // The layer is optional, and one that is absent becomes an empty string. Because Json is
    // ordered_json, the keys come out in the order written here.
    return {{"kind", ToUtf8(resolve::HandlerKindId(handler.kind))},
            {"name", ToUtf8(handler.name)},
            {"clsid", ToUtf8(handler.clsid)},
            {"hangsOn", ToUtf8(handler.hangsOn)},
            {"layer", ToUtf8(handler.layer ? resolve::LayerId(*handler.layer) : L"")},
            {"key", ToUtf8(handler.key)},
            {"displayName", ToUtf8(handler.displayName)},
            {"loads", resolve::HandlerLoads(handler)},
            {"blocked", handler.blocked},
            {"server", ServerJson(handler.native)},
            {"server32", ServerJson(handler.wow32)},
            {"problems", std::move(problems)}};
}

// One line for one registry view. An unregistered server stops at that word; otherwise the parts
// are added only where there is something to say, and a registered server with no DLL says so in
// brackets.
std::wstring ServerText(const wchar_t* label, const resolve::HandlerServer& server) {
    if (!server.registered) return std::wstring(L"    ") + label + L"：未注册\n";
    std::wstring text = std::wstring(L"    ") + label + L"：" + (server.dll.empty() ? L"（没有 DLL）" : server.dll);
    // The resolved path is shown only when it differs from the registered text: a.dll found as
    // C:\x\a.dll prints both with an arrow between, while a full path that resolves to itself is
    // printed once.
    if (!server.dllPath.empty() && server.dllPath != server.dll) text += L" → " + server.dllPath;
    if (!server.dllPath.empty()) text += L"（" + PresenceText(server) + L"）";
    if (!server.threadingModel.empty()) text += L"  线程模型 " + server.threadingModel;
    return text + L"\n";
}

// One handler: its kind, name and class on the first line, then where it
// hangs, its DLL in each view, and its problems.
std::wstring HandlerText(const resolve::ShellHandler& handler) {
    std::wstring text = L"  " + resolve::HandlerKindName(handler.kind) + L"  " + handler.name;
    // A handler whose name is its class identifier would otherwise show the same text twice.
    if (handler.clsid != handler.name) text += L"  " + handler.clsid;
    if (!handler.displayName.empty()) text += L"（" + handler.displayName + L"）";
    if (!resolve::HandlerLoads(handler)) text += L" [不加载]";
    text += L"\n    来自：" + (handler.layer ? resolve::LayerName(*handler.layer) + L"  " : L"") + handler.key + L"\n";
    text += ServerText(L"DLL", handler.native);
    // The 32-bit line appears only when that view has a registration, whereas the line above it is
    // written even for an unregistered server. A handler missing from both views therefore says so
    // once.
    if (handler.wow32.registered) text += ServerText(L"32 位视图", handler.wow32);
    for (const resolve::Problem& problem : handler.problems)
        text += L"    " + resolve::SeverityLabel(problem.severity) + problem.text + L"\n";
    return text;
}

// Adds up problems by severity over many handlers. Whatever is neither an error nor a warning
// counts as a note, and the conditional picks the counter itself to increment, so the three must
// stay variables of one type.
struct Tally {
    std::size_t errors = 0, warnings = 0, notes = 0;
    void Count(const std::vector<resolve::Problem>& problems) {
        for (const resolve::Problem& problem : problems)
            ++(problem.severity == resolve::Severity::Error     ? errors
               : problem.severity == resolve::Severity::Warning ? warnings
                                                                : notes);
    }
    std::wstring Text() const {
        return std::to_wstring(errors) + L" 个错误、" + std::to_wstring(warnings) + L" 个警告、" +
               std::to_wstring(notes) + L" 个提示";
    }
};

// The overlay section of the text output, with the position and, where the overlay is not shown, a
// mark put before the handler's usual text.
std::wstring OverlaysText(const std::vector<resolve::OverlayIdentifier>& overlays) {
    std::wstring text =
        L"覆盖图标（按名称顺序，资源管理器只显示前 " + std::to_wstring(resolve::kOverlaySlots) + L" 个）：\n";
    if (overlays.empty()) text += L"  （无）\n";
    for (const resolve::OverlayIdentifier& overlay : overlays) {
        text += L"  " + std::to_wstring(overlay.position) + L". " + (overlay.shown ? L"" : L"[不显示] ");
        // HandlerText begins with two spaces of indent, which are cut here because the number
        // already starts the line: "  3. " is followed directly by the kind. Changing that indent
        // means changing this 2 as well.
        text += HandlerText(overlay.handler).substr(2);
    }
    return text;
}

Json OverlaysJson(const std::vector<resolve::OverlayIdentifier>& overlays) {
    Json array = Json::array();
    for (const resolve::OverlayIdentifier& overlay : overlays) {
        // An overlay is a handler's object with two more keys, so a reader of "handlers" can read
        // "overlays" the same way.
        Json json = HandlerJson(overlay.handler);
        json["position"] = overlay.position;
        json["shown"] = overlay.shown;
        array.push_back(std::move(json));
    }
    return array;
}

}  // namespace

// Kept outside the unnamed namespace because handlers_json.h declares it for other callers. The
// list's order is kept, and an empty list gives [].
Json HandlersJson(const std::vector<resolve::ShellHandler>& handlers) {
    Json array = Json::array();
    for (const resolve::ShellHandler& handler : handlers) array.push_back(HandlerJson(handler));
    return array;
}

// Gathers the handlers first, then writes them as JSON or as text from the same lists. With all
// set the name is ignored; without it the overlays stay empty, as they belong to no single type or
// link.
int HandlersCommand(const CommandContext& context, const std::wstring& name, bool all, Format format) {
    std::vector<resolve::ShellHandler> handlers;
    std::vector<resolve::OverlayIdentifier> overlays;
    std::wstring subject;
    if (all) {
        handlers = resolve::ListAllHandlers(context.roots);
        overlays = resolve::ListOverlayIdentifiers(context.roots);
    } else {
        const bool link = resolve::IsProtocolName(name);
        subject = link ? name : WithFullStop(name);
        // Checked before anything is resolved, so an unknown name ends with the message and exit
        // code of NotRegistered and writes nothing to the standard output.
        if (!IsRegistered(subject, context.roots)) return NotRegistered(context, subject);
        handlers = resolve::ListHandlers(resolve::ExplainNamed(subject, context.roots), context.roots);
    }
    Tally tally;
    for (const resolve::ShellHandler& handler : handlers) tally.Count(handler.problems);
    for (const resolve::OverlayIdentifier& overlay : overlays) tally.Count(overlay.handler.problems);
    if (format == Format::Json) {
        Json root{{"format", "brisvane-handlers"}, {"version", 1}};
        // The key tells a reader which sort of subject was asked for. A run over the whole class
        // root has neither key and carries "overlays" instead.
        if (!all) root[resolve::IsProtocolName(subject) ? "protocol" : "extension"] = ToUtf8(subject);
        root["handlers"] = HandlersJson(handlers);
        if (all) root["overlays"] = OverlaysJson(overlays);
        // Indents by two spaces and leaves non-ASCII characters unescaped. The replace handler
        // matters: with the default one, a string that is not valid UTF-8 would make dump throw
        // and lose the whole output.
        context.out.WriteUtf8(root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
        return kExitOk;
    }
    std::wstring text = (all ? L"类根中的全部外壳扩展" : subject + L" 的外壳扩展") + std::wstring(L"：\n");
    if (handlers.empty()) text += L"  （无）\n";
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        // A heading is written when the key differs from the previous handler's, so the grouping
        // relies on the list keeping equal keys together: A, A, B gives two headings, but A, B, A
        // would give three.
        if (all && (i == 0 || handlers[i].hangsOn != handlers[i - 1].hangsOn))
            text += L"[" + handlers[i].hangsOn + L"]\n";
        text += HandlerText(handlers[i]);
    }
    if (all) text += L"\n" + OverlaysText(overlays);
    // Counts only the handlers, not the overlays, while the tally above covers the problems of
    // both. The closing line can thus report errors though every handler it counts loads.
    std::size_t loading = 0;
    for (const resolve::ShellHandler& handler : handlers) loading += resolve::HandlerLoads(handler) ? 1 : 0;
    text += L"\n共 " + std::to_wstring(handlers.size()) + L" 个外壳扩展，" + std::to_wstring(loading) + L" 个会加载；" +
            tally.Text() + (all ? L"；" + std::to_wstring(overlays.size()) + L" 个覆盖图标" : L"") + L"。\n";
    context.out.Write(text);
    return kExitOk;
}

}  // namespace cli
